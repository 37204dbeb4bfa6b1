// Terminal bytes to PC keystrokes.
#include "platform/host/TermKeys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/PcModel.h"

namespace {

struct Case {
    const char* Bytes;
    bool TimedOut;
    TermInput::Kind What;
    int Used;
    int Character, Scan;
};

const Case Cases[] = {
    // Cursor keys in both forms, with and without modifiers.
    {"\x1b[A", false, TermInput::Keystroke, 3, 0, 0x48},
    {"\x1b[B", false, TermInput::Keystroke, 3, 0, 0x50},
    {"\x1b[C", false, TermInput::Keystroke, 3, 0, 0x4D},
    {"\x1b[D", false, TermInput::Keystroke, 3, 0, 0x4B},
    {"\x1bOA", false, TermInput::Keystroke, 3, 0, 0x48},
    {"\x1bOD", false, TermInput::Keystroke, 3, 0, 0x4B},
    {"\x1b[1;5A", false, TermInput::Keystroke, 6, 0, 0x48},
    {"\x1b[1;2D", false, TermInput::Keystroke, 6, 0, 0x4B},
    // Home and End in every form terminals use.
    {"\x1b[H", false, TermInput::Keystroke, 3, 0, 0x47},
    {"\x1bOH", false, TermInput::Keystroke, 3, 0, 0x47},
    {"\x1b[1~", false, TermInput::Keystroke, 4, 0, 0x47},
    {"\x1b[7~", false, TermInput::Keystroke, 4, 0, 0x47},
    {"\x1b[F", false, TermInput::Keystroke, 3, 0, 0x4F},
    {"\x1bOF", false, TermInput::Keystroke, 3, 0, 0x4F},
    {"\x1b[4~", false, TermInput::Keystroke, 4, 0, 0x4F},
    {"\x1b[8~", false, TermInput::Keystroke, 4, 0, 0x4F},
    // The editing keypad.
    {"\x1b[2~", false, TermInput::Keystroke, 4, 0, 0x52},
    {"\x1b[3~", false, TermInput::Keystroke, 4, 0, 0x53},
    {"\x1b[3;5~", false, TermInput::Keystroke, 6, 0, 0x53},
    {"\x1b[5~", false, TermInput::Keystroke, 4, 0, 0x49},
    {"\x1b[6~", false, TermInput::Keystroke, 4, 0, 0x51},
    // Function keys: xterm, VT220 and the Linux console.
    {"\x1bOP", false, TermInput::Keystroke, 3, 0, 0x3B},
    {"\x1bOS", false, TermInput::Keystroke, 3, 0, 0x3E},
    {"\x1b[1;2Q", false, TermInput::Keystroke, 6, 0, 0x3C},
    {"\x1b[11~", false, TermInput::Keystroke, 5, 0, 0x3B},
    {"\x1b[15~", false, TermInput::Keystroke, 5, 0, 0x3F},
    {"\x1b[17~", false, TermInput::Keystroke, 5, 0, 0x40},
    {"\x1b[21~", false, TermInput::Keystroke, 5, 0, 0x44},
    {"\x1b[[A", false, TermInput::Keystroke, 4, 0, 0x3B},
    {"\x1b[[E", false, TermInput::Keystroke, 4, 0, 0x3F},
    // Keys the PC codes do not have, and sequences nobody asked for, are dropped whole.
    {"\x1b[23~", false, TermInput::Skip, 5, 0, 0},
    {"\x1b[200~", false, TermInput::Skip, 6, 0, 0},
    {"\x1b[?1;2c", false, TermInput::Skip, 7, 0, 0},
    {"\x1bOE", false, TermInput::Skip, 3, 0, 0},
    {"\x1b[Z", false, TermInput::Keystroke, 3, 0, 0x0F},  // Shift+Tab
    // The keypad in application mode: its characters, + and - for the zoom among them.
    {"\x1bOk", false, TermInput::Keystroke, 3, '+', 0},
    {"\x1bOm", false, TermInput::Keystroke, 3, '-', 0},
    {"\x1bOj", false, TermInput::Keystroke, 3, '*', 0},
    {"\x1bOo", false, TermInput::Keystroke, 3, '/', 0},
    {"\x1bOl", false, TermInput::Keystroke, 3, ',', 0},
    {"\x1bOn", false, TermInput::Keystroke, 3, '.', 0},
    {"\x1bOX", false, TermInput::Keystroke, 3, '=', 0},
    {"\x1bOp", false, TermInput::Keystroke, 3, '0', 0},
    {"\x1bOy", false, TermInput::Keystroke, 3, '9', 0},
    {"\x1bOM", false, TermInput::Keystroke, 3, 13, 0x1C},
    // A lone Escape is known by the silence after it.
    {"\x1b", false, TermInput::Incomplete, 0, 0, 0},
    {"\x1b", true, TermInput::Keystroke, 1, 27, 0x01},
    {"\x1b[", false, TermInput::Incomplete, 0, 0, 0},
    {"\x1b[", true, TermInput::Keystroke, 1, 27, 0x01},
    {"\x1b[1;5", false, TermInput::Incomplete, 0, 0, 0},
    {"\x1bO", true, TermInput::Keystroke, 1, 27, 0x01},
    {"\x1b[[", false, TermInput::Incomplete, 0, 0, 0},
    {"\x1bx", false, TermInput::Keystroke, 1, 27, 0x01},
    {"\x1b\x1b[A", false, TermInput::Keystroke, 1, 27, 0x01},
    // Control keys.
    {"\r", false, TermInput::Keystroke, 1, 13, 0x1C},
    {"\n", false, TermInput::Keystroke, 1, 13, 0x1C},
    {"\x7f", false, TermInput::Keystroke, 1, 8, 0x0E},
    {"\b", false, TermInput::Keystroke, 1, 8, 0x0E},
    {"\t", false, TermInput::Keystroke, 1, 9, 0x0F},
    {"\x03", false, TermInput::Break, 1, 0, 0},
    {"\x01", false, TermInput::Keystroke, 1, 1, 0},
    // Characters, in UTF-8, become code page 850 codes; the others are dropped.
    {"a", false, TermInput::Keystroke, 1, 'a', 0},
    {"+", false, TermInput::Keystroke, 1, '+', 0},
    {"\xc3\xa9", false, TermInput::Keystroke, 2, 0x82, 0},      // é
    {"\xe2\x94\x94", false, TermInput::Keystroke, 3, 0xC0, 0},  // └
    {"\xe2\x82\xac", false, TermInput::Skip, 3, 0, 0},          // € has no code
    {"\xf0\x9f\x98\x80", false, TermInput::Skip, 4, 0, 0},      // an emoji
    {"\xc3", false, TermInput::Incomplete, 0, 0, 0},
    {"\xc3", true, TermInput::Skip, 1, 0, 0},
    {"\xe2\x94", false, TermInput::Incomplete, 0, 0, 0},
    {"\xc3"
     "a",
     false, TermInput::Skip, 1, 0, 0},
    {"\x80", false, TermInput::Skip, 1, 0, 0},
    {"\xff", false, TermInput::Skip, 1, 0, 0},
    // Malformed UTF-8 is dropped as the argument conversion replaces it: byte by byte.
    {"\xc0\xaf", false, TermInput::Skip, 1, 0, 0},      // an overlong slash
    {"\xe0\x80", false, TermInput::Skip, 1, 0, 0},      // overlong from its second byte on
    {"\xed\xa0\x80", false, TermInput::Skip, 1, 0, 0},  // a surrogate
    {"\xe2\x94"
     "a",
     false, TermInput::Skip, 2, 0, 0},
};

TEST(TermKeys, SequencesAndCharactersDecodeToPcKeystrokes)
{
    for (const Case& c : Cases) {
        std::string bytes = c.Bytes;
        TermInput in = DecodeTermInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), c.TimedOut);
        SCOPED_TRACE(::testing::PrintToString(bytes) + (c.TimedOut ? " timed out" : ""));
        EXPECT_EQ(in.What, c.What);
        EXPECT_EQ(in.Used, c.Used);
        if (c.What == TermInput::Keystroke) {
            EXPECT_EQ(in.Key.Character, c.Character);
            EXPECT_EQ(in.Key.Scan, c.Scan);
        }
    }
}

// Decodes a whole input as the terminal device does, and lists the keys.
std::vector<PcKey> DecodeAll(const std::string& bytes)
{
    std::vector<PcKey> keys;
    std::size_t at = 0;
    while (at < bytes.size()) {
        TermInput in = DecodeTermInput(reinterpret_cast<const uint8_t*>(bytes.data()) + at, bytes.size() - at, true);
        if (in.What == TermInput::Keystroke) keys.push_back(in.Key);
        at += in.Used;
    }
    return keys;
}

TEST(TermKeys, OneReadHoldingSeveralKeysGivesThemInOrder)
{
    std::vector<PcKey> keys = DecodeAll("a\x1b[Ab\x1b\x1bOPc\xc3\xa9\x1b");
    ASSERT_EQ(keys.size(), 8u);
    const int expected[7][2] = {{'a', 0}, {0, 0x48}, {'b', 0}, {27, 1}, {0, 0x3B}, {'c', 0}, {0x82, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(keys[i].Character, expected[i][0]) << i;
        EXPECT_EQ(keys[i].Scan, expected[i][1]) << i;
    }
    EXPECT_EQ(keys[7].Character, 27);  // the trailing Escape, once nothing else comes
}

TEST(TermKeys, EveryCodePage850CharacterTypedComesBackAsItsCode)
{
    for (int code = 0x20; code < 0x100; ++code) {
        if (code == 0x7F) continue;  // DEL is the Backspace key
        uint8_t b = static_cast<uint8_t>(code);
        std::string utf8 = Cp850ToUtf8(&b, 1);
        TermInput in = DecodeTermInput(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), false);
        ASSERT_EQ(in.What, TermInput::Keystroke) << code;
        EXPECT_EQ(in.Used, utf8.size()) << code;
        EXPECT_EQ(in.Key.Character, code) << code;
    }
}

TEST(TermKeys, AnUnfinishedSequenceOfTheLongestLengthIsNoise)
{
    // 32 bytes without a final byte are dropped whole, waited for or not; one byte fewer may
    // still end, and once the wait is over its Escape was a key of its own.
    struct Row {
        std::string Bytes;
        bool TimedOut;
        TermInput::Kind What;
        int Used;
    };
    const Row rows[] = {
        {"\x1b[" + std::string(30, '1'), false, TermInput::Skip, 32},
        {"\x1b[" + std::string(30, '1'), true, TermInput::Skip, 32},
        {"\x1bO" + std::string(30, '1'), false, TermInput::Skip, 32},
        {"\x1bO" + std::string(30, '1'), true, TermInput::Skip, 32},
        {"\x1b[" + std::string(29, '1'), false, TermInput::Incomplete, 0},
        {"\x1b[" + std::string(29, '1'), true, TermInput::Keystroke, 1},
        {"\x1bO" + std::string(29, '1'), true, TermInput::Keystroke, 1},
    };
    for (const Row& r : rows) {
        TermInput in = DecodeTermInput(reinterpret_cast<const uint8_t*>(r.Bytes.data()), r.Bytes.size(), r.TimedOut);
        SCOPED_TRACE(::testing::PrintToString(r.Bytes) + (r.TimedOut ? " timed out" : ""));
        EXPECT_EQ(in.What, r.What);
        EXPECT_EQ(in.Used, r.Used);
        if (r.What == TermInput::Keystroke) {
            EXPECT_EQ(in.Key.Character, 27);
        }
    }
}

TEST(TermKeys, AnOverlongUnfinishedSequenceIsDropped)
{
    std::string bytes = "\x1b[" + std::string(40, '1');
    TermInput in = DecodeTermInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
    EXPECT_EQ(in.What, TermInput::Skip);
    EXPECT_GT(in.Used, 0);
}

}  // namespace
