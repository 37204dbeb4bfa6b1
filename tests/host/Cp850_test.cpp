// Code page 850 and UTF-8 at the host's edge: standard output, file names, the argument.
#include <gtest/gtest.h>
#include <string>

#include "platform/PcModel.h"

namespace {

// Converts between code page 850 and UTF-8 in both directions, first as a round trip of each
// single code, then on fixed texts, then on input that has no code. Utf8ToCp850 returns how many
// characters it replaced, so 0 means a lossless conversion.
TEST(Cp850, AllCodesGoToUtf8AndBack)
{
    for (int code = 0; code < 256; ++code) {
        uint8_t b = static_cast<uint8_t>(code);
        std::string utf8 = Cp850ToUtf8(&b, 1);
        std::string back;
        EXPECT_EQ(Utf8ToCp850(utf8, back, '?'), 0) << code;
        ASSERT_EQ(back.size(), 1u) << code;
        // char may be signed, which would turn 0x82 into -126.
        EXPECT_EQ(static_cast<uint8_t>(back[0]), code) << code;
    }
}

// Fixed bytes pin the table itself; a round trip alone would also pass with two codes swapped.
TEST(Cp850, KnownTextsBothWays)
{
    const std::pair<const char*, const char*> cases[] = {
        {"fonctionement", "fonctionement"},
        {"\xc3\xa9t\xc3\xa9", "\x82t\x82"},            // été
        {"\xe2\x94\x94> ", "\xc0> "},                  // └>
        {"m\xc3\xa9moire libre", "m\x82moire libre"},  // mémoire
        {"\xc3\x89\xc3\x80\xc3\x87", "\x90\xb7\x80"},  // ÉÀÇ
        {"\xc2\xa0\xc3\x9f", "\xff\xe1"},              // no-break space, ß
        {"\r\n", "\r\n"},
    };
    for (auto [utf8, cp850] : cases) {
        std::string back;
        EXPECT_EQ(Utf8ToCp850(utf8, back, '?'), 0) << utf8;
        EXPECT_EQ(back, cp850) << utf8;
        std::string s = cp850;
        EXPECT_EQ(Cp850ToUtf8(reinterpret_cast<const uint8_t*>(s.data()), s.size()), utf8) << utf8;
    }
}

TEST(Cp850, CharactersWithoutACodeAreReplacedAndCounted)
{
    std::string out;
    // The literal is split because "\xac5" would read as one hex escape. Replacement counts
    // characters, not bytes: three bytes of €, four of the emoji and the lone 0xFF give one "?"
    // each.
    EXPECT_EQ(Utf8ToCp850("\xe2\x82\xac"
                          "5 \xf0\x9f\x98\x80\xff",
                          out, '?'),
              3);  // €, emoji, a stray byte
    EXPECT_EQ(out, "?5 ??");
}

}  // namespace
