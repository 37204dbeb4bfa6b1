#pragma once
// The command line's rules, apart from what they start: the host's options, and the names.
#include <string>
#include <vector>

struct HostOptions {
    enum Action { Run, Help, Version, BadOption } What = Run;
    bool Fullscreen = false;
    const char* Picture = nullptr;     // the first name, or none: the viewer asks
    std::vector<const char*> Ignored;  // the names after it
    const char* Bad = nullptr;         // the option not understood
};

// Up to "--", an argument that begins with "-" (but "-" alone) is an option; the first of
// --help, -h, --version or an unknown one decides and the rest is not read. After "--",
// every argument is a name.
HostOptions ReadHostOptions(int argc, char** argv);

// The one line an unknown option gets on standard error.
std::string BadOptionLine(const char* option);
constexpr int BadOptionExit = 2;
