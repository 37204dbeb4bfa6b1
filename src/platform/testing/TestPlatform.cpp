// Scripted devices: keystrokes, pointer steps and buttons, memory figure, captured output.
#include "platform/testing/TestPlatform.h"

#include <cstring>
#include <deque>

#include "platform/Bios.h"
#include "platform/Devices.h"
#include "platform/RunTime.h"

namespace {

// Stands in for the PC's devices with a script kept in file-wide state. TestReset comes first, as
// it clears the queues and counters; the test then queues keys and mouse steps and runs the
// program, which calls the Dev functions. Each mouse state request advances Polls, which times
// both the steps and the keys. The end of the program and a script run dry leave as exceptions.
struct ScriptedKey {
    uint8_t Character, Scan;
    int AtPoll;
};

std::deque<ScriptedKey> Keys;
std::vector<MouseStep> Steps;
std::size_t NextStep;
int Polls;
int IdlePumps;
bool Installed = true, Connected = true;
int64_t FreeMemory;
std::string Stdout;
std::vector<uint8_t> Modes;

constexpr int IdleLimit = 200000;  // pumps with nothing left to give before the test gives up

// Keys go out in the order they were queued, so one that is not yet due holds back those behind
// it. force lets a single key through early, after which the poll times count again. A key that
// KeyboardPush refuses stays at the front for the next pump.
void FeedKeys(bool force)
{
    while (!Keys.empty() && (Keys.front().AtPoll <= Polls || force)) {
        if (!KeyboardPush(Keys.front().Character, Keys.front().Scan)) break;
        Keys.pop_front();
        force = false;
    }
}

}  // namespace

void TestReset()
{
    PcModelReset();
    ClearModuleState();
    Keys.clear();
    Steps.clear();
    NextStep = 0;
    Polls = 0;
    IdlePumps = 0;
    Installed = Connected = true;
    FreeMemory = 4 << 20;
    Stdout.clear();
    Modes.clear();
    VbeAnswers& v = Vbe();
    v.Present = true;
    VbeSetVersion(2, 0);
    v.ModeList = {0x0100, 0x0101, 0x0153};
    v.Modes[0x0100] = VbeModeEntry(640, 400, 8);
    v.Modes[0x0101] = VbeModeEntry(640, 480, 8);
    v.Modes[0x0153] = VbeModeEntry(320, 200, 8);
}

void TestSetArgument(const ShortString& cp850) { SetFirstArgument(cp850, ""); }
void TestSetFreeMemory(int64_t bytes) { FreeMemory = bytes; }

void TestSetMouse(bool driverInstalled, bool mouseConnected)
{
    Installed = driverInstalled;
    Connected = mouseConnected;
}

void TestTypeKey(uint8_t character, uint8_t scan, int atPoll) { Keys.push_back({character, scan, atPoll}); }

void TestTypeText(const ShortString& text)
{
    for (int i = 0; i < text.Len; ++i) TestTypeKey(text.Ch[i]);
}

void TestMouseScript(const std::vector<MouseStep>& steps)
{
    Steps = steps;
    NextStep = 0;
}

int TestMousePolls() { return Polls; }
const std::string& TestStdout() { return Stdout; }
const std::vector<uint8_t>& TestModeSets() { return Modes; }

int TestRunProgram()
{
    // Only ProgramEnded is caught on the way; ScriptExhausted passes through to the test.
    return TestRunUntilEnd([] { RunProgram(); });
}

std::string TestScreenRow(int row)
{
    std::string s;
    // A row is 80 cells of two bytes, the character and then its attribute, hence 160 bytes a row.
    for (int c = 0; c < 80; ++c) s += static_cast<char>(TextMemory()[row * 160 + c * 2]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

uint8_t TestScreenAttr(int column, int row) { return TextMemory()[row * 160 + column * 2 + 1]; }
int TestCursorColumn() { return BiosDataArea()[BdaCursorColumn]; }
int TestCursorRow() { return BiosDataArea()[BdaCursorRow]; }

// The devices.

void DevVideoModeChanged(uint8_t mode) { Modes.push_back(mode); }

void DevPumpInput(bool wait)
{
    FeedKeys(false);
    if (!wait) {
        // Pumps count as idle only when neither keys nor mouse steps are left, and a step taken
        // sets the count back to 0.
        if (Keys.empty() && NextStep >= Steps.size() && ++IdlePumps > IdleLimit) throw ScriptExhausted{};
        return;
    }
    if (Keys.empty()) throw ScriptExhausted{};
    // Polls does not advance inside a wait, so a key timed for a later poll would never come due;
    // the next one is forced.
    FeedKeys(true);
}

// Every driver state request takes the next step of the script; the polls also time the keys.
void DevMouseStateRequested()
{
    // Counted before the pump below, so a key with an AtPoll of 1 is offered during the first
    // request.
    ++Polls;
    if (NextStep < Steps.size()) {
        const MouseStep& s = Steps[NextStep++];
        // The pointer moves first, so that the buttons change with it already at the step's place.
        if (s.Moves) MouseDriverPointerAt(s.X, s.Y);
        MouseDriverButtons(s.Buttons);
        IdlePumps = 0;
    }
    DevPumpInput(false);
}

void DevMousePositionSet(int, int) {}
bool DevMouseInstalled() { return Installed; }
bool DevMouseConnected() { return Connected; }
int64_t DevFreeMemory() { return FreeMemory; }

bool DevWriteStdout(const uint8_t* bytes, std::size_t n)
{
    Stdout.append(reinterpret_cast<const char*>(bytes), n);
    return true;
}

// Throwing unwinds the running program back to TestRunUntilEnd, which returns the code.
void DevEndProgram(uint8_t code) { throw ProgramEnded{code}; }
