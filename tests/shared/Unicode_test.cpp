// UTF-8 and code page 850 at the host's edge: standard output, file names, the argument,
// typed text. One decoder serves them all.
#include "platform/shared/Unicode.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(Cp850, AllCodesGoToUtf8AndBack)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        uint8_t b = static_cast<uint8_t>(code);
        std::string utf8 = Cp850ToUtf8(&b, 1);
        std::string back;
        EXPECT_EQ(Utf8ToCp850(utf8, back, '?'), 0) << code;
        // This has to stop the test, since the next line reads back[0].
        ASSERT_EQ(back.size(), 1u) << code;
        EXPECT_EQ(static_cast<uint8_t>(back[0]), code) << code;
    }
}

TEST(Cp850, KnownTextsBothWays)
{
    // UTF-8 comes first, code page 850 second. Hex escapes keep the cases independent of the
    // source file's encoding.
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
    // The literal is split after \xac because '5' is a hex digit and would be taken into the
    // escape. The four bytes of the emoji count as one replacement, not four.
    EXPECT_EQ(Utf8ToCp850("\xe2\x82\xac"
                          "5 \xf0\x9f\x98\x80\xff",
                          out, '?'),
              3);  // €, emoji, a stray byte
    EXPECT_EQ(out, "?5 ??");
}

// Each malformed input and the reads it splits into: bytes used by each read and whether it
// was a character. Each malformed read is one replacement in the argument conversion.
struct Split {
    const char* Bytes;
    std::vector<std::pair<int, bool>> Reads;  // used, valid
    const char* Why;
};

// A lead byte is given up as soon as the next byte cannot follow it: E0 80 AF is three reads of
// one byte, as 80 is too low after E0. A good beginning is dropped in one piece: E2 94 before 'A'
// is one read of two bytes. The last two rows are valid neighbours of the refused ranges.
const Split Malformed[] = {
    {"\xc0\xaf", {{1, false}, {1, false}}, "overlong slash (C0 never leads)"},
    {"\xc1\xbf", {{1, false}, {1, false}}, "overlong DEL"},
    {"\xe0\x80\xaf", {{1, false}, {1, false}, {1, false}}, "overlong slash in three bytes"},
    {"\xe0\x9f\xbf", {{1, false}, {1, false}, {1, false}}, "overlong U+07FF"},
    {"\xf0\x80\x80\xaf", {{1, false}, {1, false}, {1, false}, {1, false}}, "overlong slash in four bytes"},
    {"\xf0\x8f\xbf\xbf", {{1, false}, {1, false}, {1, false}, {1, false}}, "overlong U+FFFF"},
    {"\xed\xa0\x80", {{1, false}, {1, false}, {1, false}}, "high surrogate"},
    {"\xed\xbf\xbf", {{1, false}, {1, false}, {1, false}}, "low surrogate"},
    {"\xf4\x90\x80\x80", {{1, false}, {1, false}, {1, false}, {1, false}}, "beyond U+10FFFF"},
    {"\xf5\x80\x80\x80", {{1, false}, {1, false}, {1, false}, {1, false}}, "F5 never leads"},
    {"\xff", {{1, false}}, "FF"},
    {"\x80", {{1, false}}, "lone continuation byte"},
    {"\xc3"
     "A",
     {{1, false}, {1, true}},
     "two-byte lead before ASCII"},
    {"\xe2\x94"
     "A",
     {{2, false}, {1, true}},
     "three bytes broken off after two"},
    {"\xf0\x9f\x98\xc3\xa9", {{3, false}, {2, true}}, "four bytes broken off by another character"},
    {"\xed\x9f\xbf", {{3, true}}, "U+D7FF, just below the surrogates"},
    {"\xf4\x8f\xbf\xbf", {{4, true}}, "U+10FFFF, the last code"},
};

// The compile-time texts of the system read their literals with the same decoder.
static_assert(DecodeUtf8("\xc3\xa9", 2).Code == U'\u00e9');
// C0 is refused at once although a second byte is there. Being a static_assert, this also holds
// the decoder to working in constant expressions.
static_assert(DecodeUtf8("\xc0\xaf", 2).What == Utf8Char::Malformed);

TEST(Utf8, MalformedSequencesSplitAlike)
{
    for (const Split& c : Malformed) {
        const std::string s = c.Bytes;
        const auto* b = reinterpret_cast<const uint8_t*>(s.data());
        std::vector<std::pair<int, bool>> reads;
        int invalid = 0;
        for (std::size_t i = 0; i < s.size();) {
            const Utf8Char d = DecodeUtf8(b + i, s.size() - i);
            // Truncated would mean waiting for more bytes. The broken sequences here are followed
            // by a byte that settles the matter.
            ASSERT_NE(d.What, Utf8Char::Truncated) << c.Why;
            // A read of no bytes would keep the loop at the same place for good.
            ASSERT_GE(d.Used, 1) << c.Why;
            reads.emplace_back(d.Used, d.What == Utf8Char::Valid);
            if (d.What != Utf8Char::Valid) ++invalid;
            i += d.Used;
        }
        EXPECT_EQ(reads, c.Reads) << c.Why;
        std::string cp850;
        const int replaced = Utf8ToCp850(s, cp850, '?');
        // At least, not exactly: U+D7FF decodes as valid, so invalid stays 0, but code page 850
        // has no code for it and one replacement is counted.
        EXPECT_GE(replaced, invalid) << c.Why;
        EXPECT_EQ(cp850.size(), c.Reads.size()) << c.Why;  // one code for every read
    }
}

TEST(Utf8, UnfinishedSequencesWaitForMore)
{
    // Each text is a correct beginning of a longer sequence, so the decoder may not call it
    // malformed yet. Used then spans what is there.
    for (const char* s : {"\xc3", "\xe2", "\xe2\x94", "\xf0\x9f", "\xf0\x9f\x98", "\xf4\x8f"}) {
        const std::string t = s;
        const Utf8Char d = DecodeUtf8(reinterpret_cast<const uint8_t*>(t.data()), t.size());
        EXPECT_EQ(d.What, Utf8Char::Truncated) << t.size();
        EXPECT_EQ(d.Used, t.size());
    }
    // A prefix that is already wrong is not waited on.
    const uint8_t early[] = {0xE0, 0x80};
    EXPECT_EQ(DecodeUtf8(early, 2).What, Utf8Char::Malformed);
}

TEST(Utf8, EncoderAndDecoderAgreeAtTheBoundaries)
{
    // The pairs sit where the encoded length grows, as 7F/80, 7FF/800 and FFFF/10000, and on both
    // sides of the surrogates. U+0000 must give one real zero byte, which is why sizes are passed
    // and not terminators.
    for (char32_t c : {U'\0', U'\x7f', U'\x80', U'\x7ff', U'\x800', U'\xd7ff', U'\xe000', U'\xfffd', U'\xffff',
                       U'\x10000', U'\x10ffff'}) {
        std::string s;
        AppendUtf8(s, c);
        const Utf8Char d = DecodeUtf8(reinterpret_cast<const uint8_t*>(s.data()), s.size());
        EXPECT_EQ(d.What, Utf8Char::Valid) << static_cast<unsigned>(c);
        EXPECT_EQ(d.Used, s.size()) << static_cast<unsigned>(c);
        EXPECT_EQ(d.Code, c);
    }
    // Written as numbers because the language allows no character literal for a surrogate or for a
    // code above 10FFFF.
    for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string s;
        AppendUtf8(s, c);
        EXPECT_EQ(s, "\xef\xbf\xbd") << static_cast<unsigned>(c);  // U+FFFD
    }
}

}  // namespace
