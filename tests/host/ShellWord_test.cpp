// Names the host writes for the user to paste: a real shell reads each back as the very
// name, and no control character reaches the terminal.
#include "platform/host/ShellWord.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// What bash, the user's shell, makes of the word.
std::string ShellReads(const std::string& word)
{
    char script[] = "/tmp/pcxlens-word-XXXXXX";
    const int fd = mkstemp(script);
    if (fd < 0) return "(no script)";
    const std::string text = "printf %s " + word + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    std::string out;
    if (std::FILE* p = written ? popen(("bash " + std::string(script)).c_str(), "r") : nullptr) {
        char buf[256];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    unlink(script);
    return out;
}

TEST(ShellWord, TheShellReadsBackTheNameAndTheTerminalGetsNoControl)
{
    const std::pair<std::string, std::string> cases[] = {
        {"photo.pcx", "photo.pcx"},
        {"/tmp/a-b_c/d+e,f:g=h@i%j.pcx", "/tmp/a-b_c/d+e,f:g=h@i%j.pcx"},
        {"été.pcx", "été.pcx"},
        {"big photo.pcx", "'big photo.pcx'"},
        {"it's $HOME `x` \\ \"q\".pcx", "'it'\\''s $HOME `x` \\ \"q\".pcx'"},
        {"a\x1b[31mred.pcx", "$'a\\x1B[31mred.pcx'"},
        {"tab\there'\\.pcx", "$'tab\\x09here\\'\\\\.pcx'"},
        {"c1\xc2\x9b"
         "2J.pcx",
         "$'c1\\xC2\\x9B2J.pcx'"},
        {"del\x7f", "$'del\\x7F'"},
    };
    for (const auto& [name, word] : cases) {
        const std::string got = ShellWord(name);
        EXPECT_EQ(got, word);
        EXPECT_EQ(ShellReads(got), name) << got;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const auto c = static_cast<unsigned char>(got[i]);
            const bool c1 = c == 0xC2 && i + 1 < got.size() && static_cast<unsigned char>(got[i + 1]) < 0xA0;
            EXPECT_TRUE(c >= 0x20 && c != 0x7F && !c1) << got;
        }
    }
}

}  // namespace
