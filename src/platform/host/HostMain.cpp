// The host process: start-up, the device hooks of the PC model, memory, and the one way out.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Bios.h"
#include "platform/Devices.h"
#include "platform/Dos.h"
#include "platform/PcModel.h"
#include "platform/host/Host.h"
#include "platform/host/HostMemory.h"

namespace {

// Sends input and mouse-state requests to the window while it is shown and to the terminal side
// otherwise; mode changes reach both, and standard output goes through the terminal. Notes
// gathered here during the run come out at the end.
std::string EndNotes;

}  // namespace

void HostNoteForEnd(const std::string& line) { EndNotes += line + "\n"; }

void DevVideoModeChanged(uint8_t mode)
{
    WindowVideoModeChanged(mode);
    TerminalVideoModeChanged(mode);
}

void DevPumpInput(bool wait)
{
    if (WindowShown())
        WindowPump(wait);
    else
        TerminalPump(wait);
}

void DevMouseStateRequested()
{
    if (WindowShown())
        WindowMouseStateRequested();
    else
        SignalsCheck();
}

void DevMousePositionSet(int x, int y) { WindowSetPointer(x, y); }
bool DevMouseInstalled() { return WindowPointerPresent(); }
bool DevMouseConnected() { return WindowPointerPresent(); }

int64_t DevFreeMemory()
{
    int64_t m = HostFreeMemory();
    return m > INT32_MAX ? INT32_MAX : m;
}

bool DevWriteStdout(const uint8_t* bytes, std::size_t n) { return TerminalWriteStdout(bytes, n); }

void DevEndProgram(uint8_t code)
{
    // The notes are written only after both screens are closed, so the text screen cannot hide
    // them; the refusal check comes first because it may add one.
    WindowEnd();
    TerminalEnd();
    HostNoteRefusal(code);
    if (!EndNotes.empty()) {
        ssize_t ignored = write(2, EndNotes.data(), EndNotes.size());
        (void)ignored;
    }
    SignalsExit(code);
}

int main(int argc, char** argv)
{
    ProcessStart();
    PcModelReset();
    // Help, version and bad options exit here, before there is a window or terminal to restore.
    HostTakeArguments(argc, argv);
    SignalsInstall();
    WindowStart();
    TerminalStart();
    RunProgram();
}
