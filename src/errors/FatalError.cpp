// The report that ends the program: what was being done, why it failed, and for some
// failures a detail, on a cleared text screen.
#include "errors/FatalError.h"

#include "console/TextConsole.h"
#include "platform/Dos.h"
#include "platform/RunTime.h"

ModuleState uint8_t ErrorExitCode;

namespace {

// The cuts keep every row within 80 columns: 15 + 63 + 2, 3 + 76 + 1 and 1 + 78 + 1.
constexpr int ActionLimit = 63;
constexpr int MessageLimit = 76;
constexpr int DetailLimit = 78;

constexpr uint8_t AttrAction = 12;
constexpr uint8_t AttrCorner = 15;
constexpr uint8_t AttrMessage = 7;
constexpr uint8_t AttrDetail = 13;

void WriteActionLine(const ShortString& action)
{
    ConSetTextMode();
    ConAttr = AttrAction;
    ConWrite(Cp850("Erreur lors de "));
    ConWrite(action);
    ConWriteLn(Cp850(" :"));
}

void WriteMessageLine(const ShortString& message)
{
    ConWriteAttr(Cp850("└> "), AttrCorner);
    ConAttr = AttrMessage;
    ConWrite(message);
    ConWriteLn(Cp850("."));
}

// One empty row between the report and whatever the shell writes next.
[[noreturn]] void EndReport()
{
    ConNewLine();
    ProgramEnd(ErrorExitCode);
}

}  // namespace

void FatalErrorInit() { ErrorExitCode = 1; }

void Fatal(const ShortString& action, const ShortString& message)
{
    const ShortString a = LeftStr(action, ActionLimit);
    const ShortString m = LeftStr(message, MessageLimit);
    WriteActionLine(a);
    WriteMessageLine(m);
    EndReport();
}

void FatalDetail(const ShortString& action, const ShortString& message, const ShortString& detail)
{
    const ShortString a = LeftStr(action, ActionLimit);
    const ShortString m = LeftStr(message, MessageLimit);
    const ShortString d = LeftStr(detail, DetailLimit);
    WriteActionLine(a);
    WriteMessageLine(m);
    ConAttr = AttrDetail;
    ConWrite(Cp850("("));
    ConWrite(d);
    ConWriteLn(Cp850(")"));
    ConAttr = AttrMessage;
    EndReport();
}
