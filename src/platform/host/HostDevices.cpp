// The real devices: for now standard output and the process only.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Devices.h"
#include "platform/PcModel.h"
#include "platform/RunTime.h"

// Stubs out the video and mouse hooks, answers every waiting input pump with an Escape key and
// writes output to descriptor 1 as UTF-8. The PC model is reset before the first argument is
// handed over, and the program runs last.
void DevVideoModeChanged(uint8_t) {}
void DevPumpInput(bool wait)
{
    if (wait) KeyboardPush(27, 1);
}
void DevMouseStateRequested() {}
bool DevMouseInstalled() { return false; }
bool DevMouseConnected() { return false; }
int64_t DevFreeMemory() { return 64 << 20; }

bool DevWriteStdout(const uint8_t* bytes, std::size_t n)
{
    std::string text = Cp850ToUtf8(bytes, n);
    return write(1, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void DevEndProgram(uint8_t code) { std::exit(code); }

int main(int argc, char** argv)
{
    PcModelReset();
    if (argc > 1) {
        std::string cp850;
        Utf8ToCp850(argv[1], cp850, '?');
        ShortString arg{};
        // The length is a single byte, so a 300-byte name is cut to 255.
        arg.Len = static_cast<uint8_t>(cp850.size() > 255 ? 255 : cp850.size());
        for (int i = 0; i < arg.Len; ++i) arg.Ch[i] = static_cast<uint8_t>(cp850[i]);
        SetFirstArgument(arg, argv[1]);
    }
    RunProgram();
}
