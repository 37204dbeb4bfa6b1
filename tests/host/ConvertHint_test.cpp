// The command a refused picture's hint gives: bash runs it, from the user's folder, as the
// converter of the viewer's own install or build, on the very picture, into the name the
// converter's rule makes.
#include "platform/host/ConvertHint.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// What bash prints for the script, run from the folder.
std::string BashOutput(const std::string& folder, const std::string& script)
{
    std::string out;
    // mkstemp writes the name it picked over the X's, so this has to be a writable array.
    char file[] = "/tmp/pcxlens-hint-script-XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return "(no script)";
    // A short write leaves p null below and the output empty, which fails the caller's comparison
    // instead of running half a script.
    const bool written = write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
    close(fd);
    // The script goes by file, so its quotes meet only bash and not the shell popen starts. Single
    // quotes let the folder hold spaces, though not a quote. Error messages join the output and so
    // show in a failed comparison.
    if (std::FILE* p = written ? popen(("cd '" + folder + "' && bash " + file + " 2>&1").c_str(), "r") : nullptr) {
        char buf[256];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // Waits for bash to end; the script file must stay until then.
        pclose(p);
    }
    unlink(file);
    return out;
}

struct NameCase {
    const char* What;
    std::string Name, Command;
};

// Quotes in a command are part of the expected text. The new name loses its last extension, looked
// for after the last slash only, then gains -320.pcx: dir.v2/x keeps its folder's dot and gives
// dir.v2/x-320.pcx.
const NameCase NameCases[] = {
    {"plain", "photo.pcx", "pcxlens-convert photo.pcx photo-320.pcx"},
    {"several dots: the last extension goes", "photo.png.pcx", "pcxlens-convert photo.png.pcx photo.png-320.pcx"},
    {"a folder with a dot", "dir.v2/x.pcx", "pcxlens-convert dir.v2/x.pcx dir.v2/x-320.pcx"},
    {"a folder with a dot, a name without one", "dir.v2/x", "pcxlens-convert dir.v2/x dir.v2/x-320.pcx"},
    {"a dot file: its dot is no extension", "a.b/.hidden", "pcxlens-convert a.b/.hidden a.b/.hidden-320.pcx"},
    {"from the root", "/pics.d/a.b.c.pcx", "pcxlens-convert /pics.d/a.b.c.pcx /pics.d/a.b.c-320.pcx"},
    {"a leading '-' would be an option", "-v.pcx", "pcxlens-convert ./-v.pcx ./-v-320.pcx"},
    {"'-' alone would be standard input", "-", "pcxlens-convert ./- ./--320.pcx"},
    {"a '-' inside a path is a name", "a.b/-c.d.pcx", "pcxlens-convert a.b/-c.d.pcx a.b/-c.d-320.pcx"},
    {"a leading '~' would be a home folder", "~/x.pcx", "pcxlens-convert '~/x.pcx' '~/x-320.pcx'"},
    {"a leading '~' with a user's name", "~root.pcx", "pcxlens-convert '~root.pcx' '~root-320.pcx'"},
    {"a space", "big photo.pcx", "pcxlens-convert 'big photo.pcx' 'big photo-320.pcx'"},
};

// Checks each command's text, then the words bash makes of it. A shell function takes the
// converter's name and prints its arguments; one bash run serves all cases, so the output lines
// must come in table order.
TEST(ConvertHint, TheNamesAreMadeByTheRuleAndBashReadsThemBack)
{
    std::string script, want;
    for (const NameCase& c : NameCases) {
        const std::string got = ConvertCommand("pcxlens-convert", c.Name);
        EXPECT_EQ(got, c.Command) << c.What;
        // The converter gets the picture and, beside it, the new name; no word starts with
        // "-" or stands for another file.
        script += "pcxlens-convert() { printf '%s|%s\\n' \"$@\"; }; " + got + "\n";
        // Only a dash that opens the whole name gains "./": "-" is wanted as "./-" and
        // "./--320.pcx", while a.b/-c.d.pcx stays as it is.
        const bool dash = c.Name[0] == '-';
        const std::string out = ConvertedName(c.Name);
        want += (dash ? "./" : "") + c.Name + "|" + (dash ? "./" : "") + out + "\n";
    }
    // With this HOME an unquoted ~/x.pcx would come back as /nowhere/x.pcx and differ from the
    // wanted line.
    EXPECT_EQ(BashOutput("/", "HOME=/nowhere\n" + script), want);
}

// A scratch folder of installs and trees; "@" in a case stands for it.
class ConverterPlace : public ::testing::Test {
protected:
    std::string Top;

    void SetUp() override
    {
        char dir[] = "/tmp/pcxlens-hint-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        Top = dir;
        // Each converter says which it is; one without the right to run is no converter.
        Converter("tree/tools", "the tree's", 0755);
        Converter("my tree/tools", "the spaced tree's", 0755);
        Converter("opt/bin", "the install's", 0755);
        Converter("path", "PATH's", 0755);
        // Stands first on PATH in the first case, so the search has to pass over it to reach the
        // next folder.
        Converter("notrun", "not runnable", 0644);
        // "lone" gets a build but no tools folder, and "tr" is a prefix of "tree" in letters only.
        // The viewer itself is not created: the cases use its path as text.
        for (const char* d : {"tree/build/release", "my tree/build/release", "lone/build/release", "tr", "elsewhere"})
            Make(d);
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + Top + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string At(const std::string& s) const
    {
        std::string out;
        for (char c : s) out += c == '@' ? Top : std::string(1, c);
        return out;
    }
    // Makes the folder and its parents, one level per turn: "tree/tools" makes Top/tree, then
    // Top/tree/tools. mkdir's result is ignored because parents shared between calls already
    // exist.
    void Make(const std::string& dir) const
    {
        std::string path = Top;
        std::size_t at = 0;
        while (at <= dir.size()) {
            const std::size_t slash = dir.find('/', at);
            path += "/" + dir.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
            mkdir(path.c_str(), 0755);
            if (slash == std::string::npos) break;
            at = slash + 1;
        }
    }
    void Converter(const std::string& dir, const std::string& says, mode_t mode) const
    {
        // fopen creates the file but not its folders.
        Make(dir);
        const std::string file = Top + "/" + dir + "/pcxlens-convert";
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The text lands inside the script's double quotes: an apostrophe passes, but a double
        // quote, "$" or backquote would be read by sh.
        std::fprintf(f, "#!/bin/sh\necho \"%s\"\n", says.c_str());
        std::fclose(f);
        // fopen gives no right to run, so the mode is set afterwards, which also keeps the umask
        // out of it.
        chmod(file.c_str(), mode);
    }
};

struct PlaceCase {
    const char* What;
    const char *Viewer, *Cwd, *Path;  // Path: nullptr when unset
    const char *Word, *Runs;          // Runs: what the converter run says, nullptr for none
};

// The first case has converters both on PATH and in the tree, and PATH wins. Otherwise the word is
// relative when the converter lies below the current folder, and absolute when it does not.
const PlaceCase PlaceCases[] = {
    {"on PATH: its name", "@/tree/build/release/pcxlens", "@/tree", "@/notrun:@/path", "pcxlens-convert", "PATH's"},
    {"a build in the tree, from the tree", "@/tree/build/release/pcxlens", "@/tree", "@/notrun",
     "tools/pcxlens-convert", "the tree's"},
    {"a build in the tree, from above it", "@/tree/build/release/pcxlens", "@", nullptr, "tree/tools/pcxlens-convert",
     "the tree's"},
    {"a build in the tree, from elsewhere", "@/tree/build/release/pcxlens", "@/elsewhere", nullptr,
     "@/tree/tools/pcxlens-convert", "the tree's"},
    {"a folder whose name begins as the tree's", "@/tree/build/release/pcxlens", "@/tr", nullptr,
     "@/tree/tools/pcxlens-convert", "the tree's"},
    {"a build from inside it", "@/tree/build/release/pcxlens", "@/tree/build/release", nullptr,
     "@/tree/tools/pcxlens-convert", "the tree's"},
    {"a tree with a space", "@/my tree/build/release/pcxlens", "@", nullptr, "'my tree/tools/pcxlens-convert'",
     "the spaced tree's"},
    {"an install's bin folder, from there", "@/opt/bin/pcxlens", "@/opt/bin", nullptr, "./pcxlens-convert",
     "the install's"},
    {"an install's bin folder, from elsewhere", "@/opt/bin/pcxlens", "@/elsewhere", "@/notrun",
     "@/opt/bin/pcxlens-convert", "the install's"},
    {"none anywhere: its name", "@/lone/build/release/pcxlens", "@/lone", nullptr, "pcxlens-convert", nullptr},
};

TEST_F(ConverterPlace, TheCommandRunsTheViewersConverterFromTheUsersFolder)
{
    for (const PlaceCase& c : PlaceCases) {
        // Kept in a variable so that the pointer passed below stays valid; an unset PATH is passed
        // as nullptr, not as an empty string.
        const std::string path = c.Path != nullptr ? At(c.Path) : "";
        const std::string word = ConverterWord(At(c.Viewer), At(c.Cwd), c.Path != nullptr ? path.c_str() : nullptr);
        EXPECT_EQ(word, At(c.Word)) << c.What;
        if (c.Runs == nullptr) continue;
        // PATH is set inside the script because bash itself must first be found through the real
        // one. /nowhere keeps a converter installed on the test machine from answering.
        const std::string script = "PATH='" + (c.Path != nullptr ? path : "/nowhere") + "'\n" + word + "\n";
        EXPECT_EQ(BashOutput(At(c.Cwd), script), std::string(c.Runs) + "\n") << c.What;
    }
}

}  // namespace
