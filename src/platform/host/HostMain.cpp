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

namespace {

std::string EndNotes;

int64_t AvailableMemory()
{
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        long long kb = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) break;
        std::fclose(f);
        if (kb >= 0) return static_cast<int64_t>(kb) * 1024;
    }
    long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<int64_t>(pages) * size : 0;
}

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
    int64_t m = AvailableMemory();
    return m > INT32_MAX ? INT32_MAX : m;
}

bool DevWriteStdout(const uint8_t* bytes, std::size_t n) { return TerminalWriteStdout(bytes, n); }

void DevEndProgram(uint8_t code)
{
    WindowEnd();
    TerminalEnd();
    HostNoteRefusal(code);
    if (!EndNotes.empty()) {
        ssize_t ignored = write(2, EndNotes.data(), EndNotes.size());
        (void)ignored;
    }
    std::exit(code);
}

int main(int argc, char** argv)
{
    PcModelReset();
    HostTakeArguments(argc, argv);
    SignalsInstall();
    WindowStart();
    TerminalStart();
    RunProgram();
}
