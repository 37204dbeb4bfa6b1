// The command line's rules, as Linux programs follow them.
#include "platform/host/HostOptions.h"

#include <cstring>

#include "platform/host/ShellWord.h"

// Sorts argv into a HostOptions and prints or starts nothing itself, leaving that to the caller.
// Names and the bad option are kept as pointers into argv, which must outlive the result.
HostOptions ReadHostOptions(int argc, char** argv)
{
    HostOptions o;
    bool names = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!names && a[0] == '-' && a[1] != '\0') {
            if (!std::strcmp(a, "--")) {
                names = true;
            } else if (!std::strcmp(a, "--fullscreen")) {
                o.Fullscreen = true;
            } else {
                o.What = !std::strcmp(a, "--help") || !std::strcmp(a, "-h") ? HostOptions::Help
                         : !std::strcmp(a, "--version")                     ? HostOptions::Version
                                                                            : HostOptions::BadOption;
                if (o.What == HostOptions::BadOption) o.Bad = a;
                // The first deciding option wins: "a.pcx --bogus --help" returns BadOption with
                // Picture already set, and --help is never seen.
                return o;
            }
        } else if (o.Picture == nullptr) {
            o.Picture = a;
        } else {
            o.Ignored.push_back(a);
        }
    }
    return o;
}

std::string BadOptionLine(const char* option)
{
    return "pcxlens: unknown option " + ShellWord(option) +
           "; usage: pcxlens [--fullscreen] [--] [PICTURE] (pcxlens --help tells more)\n";
}
