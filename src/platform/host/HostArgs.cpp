// The command line as a Linux user gives it: the host's own options, the one picture's name
// for the system, and, when a picture is refused for its layout, the command that makes one
// the viewer shows.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Dos.h"
#include "platform/DosInternal.h"
#include "platform/PcModel.h"
#include "platform/host/ConvertHint.h"
#include "platform/host/Host.h"
#include "platform/host/HostOptions.h"
#include "platform/host/ShellWord.h"
#include "platform/shared/Argument.h"

namespace {

const char Usage[] =
    "usage: pcxlens [--fullscreen] [--] [PICTURE]\n"
    "\n"
    "Shows PICTURE, a 320x200 PCX file of 256 colours, with a magnifying lens that\n"
    "follows the mouse. A name without an extension gets .pcx, and case does not\n"
    "matter when one file matches. Without PICTURE, the viewer asks for the name.\n"
    "The program speaks French, as the DOS original did.\n"
    "\n"
    "In the window: move the mouse; + and - zoom from 1x to 9x; F11 or Alt+Enter\n"
    "switches to the full screen and back; a click, Escape, q or closing the window\n"
    "quits; a picture dropped on the window opens in its place.\n"
    "\n"
    "  --fullscreen  open the window on the whole screen\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "  --            what follows is a name, even if it begins with \"-\"\n"
    "\n"
    "A picture whose name begins with \"-\" is given after -- or as ./-name.\n"
    "pcxlens-convert IN OUT makes OUT.pcx, one the viewer shows, from any picture.\n";

char* ProgramName;
bool FullscreenAsked;

[[noreturn]] void PrintAndExit(const std::string& text)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    std::exit(std::fflush(stdout) == 0 && written ? 0 : 1);
}

// The viewer takes a version 5, run-length coded PCX of 320x200 with 8 bits per pixel: the
// header alone tells.
bool ViewerTakes(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return true;  // gone since: nothing to say about it
    unsigned char h[128];
    std::size_t got = 0;
    while (got < sizeof h) {
        const ssize_t n = read(fd, h + got, sizeof h - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got < sizeof h) return false;
    const unsigned xmax = h[8] | h[9] << 8, ymax = h[10] | h[11] << 8;
    return h[0] == 10 && h[1] == 5 && h[2] == 1 && static_cast<uint8_t>(h[3] * h[65]) == 8 && xmax == 319 &&
           ymax == 199;
}

}  // namespace

void HostTakeArguments(int argc, char** argv)
{
    const HostOptions o = ReadHostOptions(argc, argv);
    if (o.What == HostOptions::Help) PrintAndExit(Usage);
    if (o.What == HostOptions::Version) PrintAndExit("pcxlens " PCXLENS_VERSION "\n");
    if (o.What == HostOptions::BadOption) {
        // Nothing started yet: no terminal or window to restore.
        const std::string line = BadOptionLine(o.Bad);
        const bool written = std::fwrite(line.data(), 1, line.size(), stderr) == line.size();
        (void)written;
        std::exit(BadOptionExit);
    }
    ProgramName = argv[0];
    FullscreenAsked = o.Fullscreen;
    if (o.Fullscreen) WindowStartFullscreen();
    if (o.Picture != nullptr) SetArgumentFromUtf8(o.Picture);
    std::string ignored;
    for (const char* name : o.Ignored) ignored.append(" ").append(ShellWord(name));
    if (!ignored.empty()) HostNoteForEnd("pcxlens: one picture at a time; ignored:" + ignored);
}

void HostNoteRefusal(uint8_t code)
{
    // 1 ends the check of the picture's size and depth and every refusal of the load; the
    // other reports of that code (no display, no memory for the read buffer) come before
    // any file is opened or leave a header the viewer takes, so the header decides.
    const std::string& name = LastOpenedHostName();
    if (code != 1 || name.empty() || ViewerTakes(name)) return;
    char viewer[4096], cwd[4096];
    const ssize_t n = readlink("/proc/self/exe", viewer, sizeof viewer - 1);
    viewer[n > 0 ? n : 0] = '\0';
    if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
    HostNoteForEnd("pcxlens: " + ShellWord(name) + " is not a 320x200 PCX of 256 colours; " +
                   ConvertCommand(ConverterWord(viewer, cwd, std::getenv("PATH")), name) + " makes one");
}

void HostStartAgainOn(const char* name)
{
    // The new start finds the terminal as the shell has it, and none of this one's files:
    // an X connection left open would keep this window on the screen.
    TerminalSuspend();
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
    static char fullscreen[] = "--fullscreen", names[] = "--";
    std::vector<char*> args{ProgramName != nullptr ? ProgramName : names};
    if (FullscreenAsked) args.push_back(fullscreen);
    args.push_back(names);
    args.push_back(const_cast<char*>(name));
    args.push_back(nullptr);
    execv("/proc/self/exe", args.data());
    const int error = errno;
    TerminalResume();
    HostNoteForEnd("pcxlens: " + ShellWord(name) + " could not be opened in a new start (" + std::strerror(error) +
                   ")");
}
