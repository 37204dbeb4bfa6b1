// Names the host writes for the user to paste: a real shell reads each back as the very
// name and opens that file, and nothing but printable text reaches the terminal.
#include "platform/host/ShellWord.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "platform/shared/Unicode.h"

namespace {

// What bash, the user's shell, prints for the script.
std::string BashOutput(const std::string& text)
{
    // mkstemp fills in the X's in place, so this must be a writable array; afterwards it holds the
    // real path.
    char script[] = "/tmp/pcxlens-word-XXXXXX";
    const int fd = mkstemp(script);
    if (fd < 0) return "(no script)";
    // A short write counts as a failure: bash is then not started and the empty result fails the
    // caller's comparison.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    std::string out;
    // popen hands its command to sh, so bash is named outright to read the script, whose words may
    // use the $'...' form.
    if (std::FILE* p = written ? popen(("bash " + std::string(script)).c_str(), "r") : nullptr) {
        char buf[256];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    // Only after pclose has waited for bash, which reads the script as it runs.
    unlink(script);
    return out;
}

// Printable text only: valid UTF-8, no C0, DEL or C1 control, no bidirectional control.
bool PrintableText(const std::string& s)
{
    // Steps by whole characters, since the ranges below are code points: É is C3 89, and its
    // second byte alone would look like a C1 control.
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char u = DecodeUtf8(s.data() + i, s.size() - i);
        if (u.What != Utf8Char::Valid) return false;
        const char32_t c = u.Code;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            return false;
        i += u.Used;
    }
    return true;
}

// Name holds the raw bytes of a file name, Word the exact shell text expected for it.
struct Case {
    const char* What;
    std::string Name, Word;
};

// Three forms are expected: bare, '...' and $'...'. Inside '...' a quote becomes '\'' (close,
// escaped quote, reopen). In $'...' bash takes at most two hex digits after \x, so \x9B2J is byte
// 9B and then "2J"; C++ takes as many as follow, hence the split literals. Names without a slash
// must differ, or a later file would overwrite an earlier one before bash runs.
const Case Cases[] = {
    {"plain", "photo.pcx", "photo.pcx"},
    {"every plain sign", "/tmp/a-b_c/d+e,f:g=h@i%j.pcx", "/tmp/a-b_c/d+e,f:g=h@i%j.pcx"},
    {"accents stay readable", "été-ß.pcx", "été-ß.pcx"},
    {"CJK stays readable", "写真.pcx", "写真.pcx"},
    {"a space", "big photo.pcx", "'big photo.pcx'"},
    {"shell signs", "it's $HOME `x` \\ \"q\"!.pcx", "'it'\\''s $HOME `x` \\ \"q\"!.pcx'"},
    {"an accent beside a quote", "l'été.pcx", "'l'\\''été.pcx'"},
    {"an escape sequence", "a\x1b[31mred.pcx", "$'a\\x1B[31mred.pcx'"},
    {"a tab, a quote, a backslash", "tab\there'\\.pcx", "$'tab\\x09here\\'\\\\.pcx'"},
    {"a newline", "two\nlines.pcx", "$'two\\x0Alines.pcx'"},
    {"DEL", "del\x7f", "$'del\\x7F'"},
    {"U+009B (CSI)",
     "c1\xc2\x9b"
     "2J.pcx",
     "$'c1\\xC2\\x9B2J.pcx'"},
    {"U+0080, the first C1", "\xc2\x80.pcx", "$'\\xC2\\x80.pcx'"},
    {"U+00A0, just past C1",
     "a\xc2\xa0"
     "b.pcx",
     "a\xc2\xa0"
     "b.pcx"},
    {"a lone 9B byte",
     "c1\x9b"
     "2J.pcx",
     "$'c1\\x9B2J.pcx'"},
    {"Latin-1, not UTF-8", "caf\xe9.pcx", "$'caf\\xE9.pcx'"},
    {"an FF byte", "\xff.pcx", "$'\\xFF.pcx'"},
    {"an overlong slash",
     "a\xc0\xaf"
     "b.pcx",
     "$'a\\xC0\\xAFb.pcx'"},
    {"a surrogate", "\xed\xa0\x80.pcx", "$'\\xED\\xA0\\x80.pcx'"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80.pcx", "$'\\xF4\\x90\\x80\\x80.pcx'"},
    {"a sequence broken off at the end", "photo\xe2\x82", "$'photo\\xE2\\x82'"},
    {"a sequence broken by ASCII", "\xe2\x82x.pcx", "$'\\xE2\\x82x.pcx'"},
    {"valid then invalid", "é\xff.pcx", "$'é\\xFF.pcx'"},
    {"U+202E reverses the line",
     "photo\xe2\x80\xae"
     "xcp.exe",
     "$'photo\\xE2\\x80\\xAExcp.exe'"},
    {"U+202A, the first embedding",
     "\xe2\x80\xaa"
     "a.pcx",
     "$'\\xE2\\x80\\xAAa.pcx'"},
    {"U+2066 and U+2069, isolates",
     "\xe2\x81\xa6"
     "a\xe2\x81\xa9.pcx",
     "$'\\xE2\\x81\\xA6a\\xE2\\x81\\xA9.pcx'"},
    {"U+2029 and U+2065, beside the controls", "\xe2\x80\xa9\xe2\x81\xa5.pcx", "\xe2\x80\xa9\xe2\x81\xa5.pcx"},
    {"a quote among controls", "'\x01'", "$'\\'\\x01\\''"},
};

TEST(ShellWord, EachNameIsWrittenByItsRule)
{
    for (const Case& c : Cases) {
        const std::string got = ShellWord(c.Name);
        EXPECT_EQ(got, c.Word) << c.What;
        EXPECT_TRUE(PrintableText(got)) << c.What << ": " << got;
    }
}

// One script covers the whole table and its output is compared in one piece, so the order of want
// must follow that of the script.
TEST(ShellWord, BashReadsBackTheNameAndOpensThatFile)
{
    char dir[] = "/tmp/pcxlens-names-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The cat lines use bare names, so they work only from inside the directory.
    std::string script = "cd " + std::string(dir) + " || exit 1\n";
    std::string want;
    int files = 0;
    for (const Case& c : Cases) {
        // Each word once as the shell's argument, once as a file to open.
        script += "printf '%s|' " + ShellWord(c.Name) + "\n";
        // printf repeats its format for each argument, so a word that split would show: an
        // unquoted "big photo.pcx" gives "big|photo.pcx|".
        want += c.Name + "|";
        // A slash would lead into directories that don't exist here, so such a name is only
        // printed back.
        if (c.Name.find('/') != std::string::npos) continue;
        const std::string path = std::string(dir) + "/" + c.Name;
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr) << c.What;
        // The number tells the files apart: photo.pcx holds <0>, the slashed name takes none, and
        // été-ß.pcx holds <1>.
        std::fprintf(f, "<%d>", files);
        std::fclose(f);
        // After -- a name that begins with a dash is not taken for an option.
        script += "cat -- " + ShellWord(c.Name) + "\n";
        want += "<" + std::to_string(files++) + ">";
    }
    const std::string got = BashOutput(script);
    EXPECT_EQ(got, want);
    // rmdir removes only an empty directory, so the files go first.
    for (const Case& c : Cases)
        if (c.Name.find('/') == std::string::npos) unlink((std::string(dir) + "/" + c.Name).c_str());
    rmdir(dir);
}

}  // namespace

// Spaces stay unquoted here, but control characters, bidirectional controls and invalid UTF-8
// still bring the $'...' form. A path ending in a slash has an empty last part.
TEST(ShellWord, TitleIsTheLastPartAsItIsUnlessUnsafe)
{
    const struct {
        const char* Path;
        const char* Title;
    } cases[] = {
        {"demo.pcx", "demo.pcx"},
        {"/home/me/Pictures/big photo.pcx", "big photo.pcx"},  // no quotes: a title is no shell
        {"./-dropped one.pcx", "-dropped one.pcx"},
        {"dir.v2/\xc3\xa9t\xc3\xa9.pcx", "\xc3\xa9t\xc3\xa9.pcx"},
        {"x/\x1b]0;owned\x07.pcx", "$'\\x1B]0;owned\\x07.pcx'"},
        {"bidi\xe2\x80\xae.pcx", "$'bidi\\xE2\\x80\\xAE.pcx'"},
        {"bad\xff.pcx", "$'bad\\xFF.pcx'"},
        {"folder/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TitleName(c.Path), c.Title) << c.Path;
}
