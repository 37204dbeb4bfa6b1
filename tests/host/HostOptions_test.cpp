// The command line's rules: options up to "--", names after it, and the first of help,
// version or an unknown option decides.
#include "platform/host/HostOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs ReadHostOptions over a table of command lines and compares the result with the values in
// each row, then checks the message for an unknown option. Read builds the arguments as main
// receives them, with the program name first and a null pointer last. A null Picture means that no
// name was given, which differs from an empty name. Ignored holds the names after the first, and
// Bad the option that ended the reading.
struct Case {
    const char* What;
    std::vector<const char*> Args;
    HostOptions::Action Action;
    bool Fullscreen;
    const char* Picture;
    std::vector<std::string> Ignored;
    const char* Bad;
};

HostOptions Read(std::vector<const char*> args)
{
    // The casts only fit the type of argv; the pointers lead to string literals, which must not be
    // written to.
    std::vector<char*> argv{const_cast<char*>("pcxlens")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    // The closing null is left out of the count, as in main: two arguments make four entries and a
    // count of 3.
    return ReadHostOptions(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(HostOptions, OptionsUpToTheDoubleDashNamesAfterIt)
{
    using A = HostOptions::Action;
    // Whatever was read before the deciding option is kept: "photo --help" asks for help and still
    // has its Picture, while "--bogus --help" stops at the first.
    const Case cases[] = {
        {"nothing: the prompt", {}, A::Run, false, nullptr, {}, nullptr},
        {"a picture", {"photo.pcx"}, A::Run, false, "photo.pcx", {}, nullptr},
        {"fullscreen before", {"--fullscreen", "photo"}, A::Run, true, "photo", {}, nullptr},
        {"fullscreen after", {"photo", "--fullscreen"}, A::Run, true, "photo", {}, nullptr},
        {"a second name", {"a", "b", "c"}, A::Run, false, "a", {"b", "c"}, nullptr},
        {"-- ends the options", {"--", "-v.pcx"}, A::Run, false, "-v.pcx", {}, nullptr},
        {"-- then --help", {"--", "--help"}, A::Run, false, "--help", {}, nullptr},
        {"-- then --", {"--", "--"}, A::Run, false, "--", {}, nullptr},
        {"-- after the picture", {"a", "--", "-b"}, A::Run, false, "a", {"-b"}, nullptr},
        {"options before --", {"--fullscreen", "--", "--fullscreen"}, A::Run, true, "--fullscreen", {}, nullptr},
        {"./-x is a name", {"./-x"}, A::Run, false, "./-x", {}, nullptr},
        {"- alone is a name", {"-"}, A::Run, false, "-", {}, nullptr},
        {"an empty name", {""}, A::Run, false, "", {}, nullptr},
        {"--help", {"--help"}, A::Help, false, nullptr, {}, nullptr},
        {"-h", {"-h"}, A::Help, false, nullptr, {}, nullptr},
        {"--version", {"--version"}, A::Version, false, nullptr, {}, nullptr},
        {"--help after a name", {"photo", "--help"}, A::Help, false, "photo", {}, nullptr},
        {"-v", {"-v"}, A::BadOption, false, nullptr, {}, "-v"},
        {"--bogus after a name", {"photo", "--bogus"}, A::BadOption, false, "photo", {}, "--bogus"},
        {"a short option group", {"-hv"}, A::BadOption, false, nullptr, {}, "-hv"},
        {"an option with a value", {"--fullscreen=yes"}, A::BadOption, false, nullptr, {}, "--fullscreen=yes"},
        {"a name like an option, no --", {"-v.pcx"}, A::BadOption, false, nullptr, {}, "-v.pcx"},
        {"the first decides", {"--bogus", "--help"}, A::BadOption, false, nullptr, {}, "--bogus"},
        {"help first decides", {"--help", "--bogus"}, A::Help, false, nullptr, {}, nullptr},
    };
    for (const Case& c : cases) {
        // The argv vector is gone once Read returns. The result may keep pointers to the argument
        // strings, since those are literals, but none into the vector itself.
        const HostOptions o = Read(c.Args);
        EXPECT_EQ(o.What, c.Action) << c.What;
        EXPECT_EQ(o.Fullscreen, c.Fullscreen) << c.What;
        // A std::string must not be built from a null pointer, so null becomes "(none)", which
        // also keeps it apart from the empty name.
        EXPECT_EQ(o.Picture == nullptr ? "(none)" : std::string(o.Picture), c.Picture == nullptr ? "(none)" : c.Picture)
            << c.What;
        EXPECT_EQ(std::vector<std::string>(o.Ignored.begin(), o.Ignored.end()), c.Ignored) << c.What;
        EXPECT_EQ(o.Bad == nullptr ? "(none)" : std::string(o.Bad), c.Bad == nullptr ? "(none)" : c.Bad) << c.What;
    }
}

TEST(HostOptions, AnUnknownOptionGetsOneLineThatShowsItSafely)
{
    EXPECT_EQ(BadOptionLine("-v"),
              "pcxlens: unknown option -v; usage: pcxlens [--fullscreen] [--] [PICTURE] (pcxlens --help tells more)\n");
    // Sent raw, these bytes would clear the user's screen; the message spells the escape byte as
    // \x1B inside a quoted shell word.
    EXPECT_EQ(BadOptionLine("--x\x1b[2J"),
              "pcxlens: unknown option $'--x\\x1B[2J'; usage: pcxlens [--fullscreen] [--] [PICTURE] (pcxlens --help "
              "tells more)\n");
}

}  // namespace
