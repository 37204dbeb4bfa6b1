// Hexadecimal text of bytes and words.
#include "errors/HexText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Checks ByteToHex and WordToHex against one table of values, comparing their length-counted
// strings as std::string through this helper.
std::string Text(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.Ch), s.Len); }

TEST(HexText, BytesAndWords)
{
    struct Case {
        uint16_t Value;
        const char* Byte;  // nullptr: not a byte
        const char* Word;
    };
    // Leading zeros are dropped, but a number that would start with a letter gets one "0" in
    // front: 0x0C00 gives "0C00h" and 0x1000 gives "1000h". Zero keeps its single digit.
    const Case cases[] = {
        {0, "0h", "0h"},
        {5, "5h", "5h"},
        {10, "0Ah", "0Ah"},
        {0x13, "13h", "13h"},
        {0x4F, "4Fh", "4Fh"},
        {0xA0, "0A0h", "0A0h"},
        {0xFF, "0FFh", "0FFh"},
        {0x101, nullptr, "101h"},
        {0x4F00, nullptr, "4F00h"},
        {0xFFFF, nullptr, "0FFFFh"},
        {0x0A5, "0A5h", "0A5h"},
        {0x1000, nullptr, "1000h"},
        {0xB800, nullptr, "0B800h"},
        {0x0C00, nullptr, "0C00h"},
    };
    for (const Case& c : cases) {
        if (c.Byte) {
            EXPECT_EQ(Text(ByteToHex(static_cast<uint8_t>(c.Value))), c.Byte) << "byte " << c.Value;
        }
        EXPECT_EQ(Text(WordToHex(c.Value)), c.Word) << "word " << c.Value;
    }
}

}  // namespace
