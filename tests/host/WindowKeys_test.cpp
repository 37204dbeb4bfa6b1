// The window's keys and typed text to PC keystrokes.
#include "platform/host/WindowKeys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks how window input becomes PcKey pairs of character and scan code. A key press goes through
// UseOfWindowKey, which sorts it into a keystroke, a fullscreen request or a key left to the text
// path; typed text goes through PcKeysOfWindowText as UTF-8 bytes. The two halves meet at keys
// that type: the letter a must be Text in the first table and give its character in the second.
// The tables hold the expected values and the tests loop over them, so a new case is usually just
// a new row.
struct KeyCase {
    const char* What;
    SDL_Keycode Key;
    uint16_t Mod;
    WindowKeyUse Use;
    // Compared only when the call returns Keystroke; rows with another use hold 0 as filler.
    int Character, Scan;
};

const KeyCase KeyCases[] = {
    {"Escape", SDLK_ESCAPE, KMOD_NONE, WindowKeyUse::Keystroke, 27, 0x01},
    {"Enter", SDLK_RETURN, KMOD_NONE, WindowKeyUse::Keystroke, 13, 0x1C},
    {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, WindowKeyUse::Keystroke, 13, 0x1C},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, WindowKeyUse::Keystroke, 8, 0x0E},
    {"Tab", SDLK_TAB, KMOD_NONE, WindowKeyUse::Keystroke, 9, 0x0F},
    {"Shift+Tab: the scan code alone", SDLK_TAB, KMOD_LSHIFT, WindowKeyUse::Keystroke, 0, 0x0F},
    {"Up", SDLK_UP, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x48},
    {"Down", SDLK_DOWN, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x50},
    {"Left", SDLK_LEFT, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x4B},
    {"Right with Ctrl", SDLK_RIGHT, KMOD_LCTRL, WindowKeyUse::Keystroke, 0, 0x4D},
    {"Home", SDLK_HOME, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x47},
    {"End", SDLK_END, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x4F},
    {"Page Up", SDLK_PAGEUP, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x49},
    {"Page Down", SDLK_PAGEDOWN, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x51},
    {"Insert", SDLK_INSERT, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x52},
    {"Delete", SDLK_DELETE, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x53},
    {"F1", SDLK_F1, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x3B},
    {"F10", SDLK_F10, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x44},
    // The window's own keys.
    {"F11", SDLK_F11, KMOD_NONE, WindowKeyUse::Fullscreen, 0, 0},
    {"Alt+Enter", SDLK_RETURN, KMOD_LALT, WindowKeyUse::Fullscreen, 0, 0},
    {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, WindowKeyUse::Fullscreen, 0, 0},
    {"F12: no PC key", SDLK_F12, KMOD_NONE, WindowKeyUse::Text, 0, 0},
    // The keypad: cursor keys without Num Lock, digits (as text) with it.
    {"keypad 8 without Num Lock", SDLK_KP_8, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x48},
    {"keypad 1 without Num Lock", SDLK_KP_1, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x4F},
    {"keypad 0 without Num Lock", SDLK_KP_0, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x52},
    {"keypad . without Num Lock", SDLK_KP_PERIOD, KMOD_NONE, WindowKeyUse::Keystroke, 0, 0x53},
    {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, WindowKeyUse::Text, 0, 0},
    // Keys that type: their characters come as text.
    {"a", SDLK_a, KMOD_NONE, WindowKeyUse::Text, 0, 0},
    {"q", SDLK_q, KMOD_NONE, WindowKeyUse::Text, 0, 0},
    {"+", SDLK_PLUS, KMOD_LSHIFT, WindowKeyUse::Text, 0, 0},
    {"keypad +", SDLK_KP_PLUS, KMOD_NONE, WindowKeyUse::Text, 0, 0},
};

TEST(WindowKeys, KeysTable)
{
    for (const KeyCase& c : KeyCases) {
        // No row expects 0xEE, so a keystroke that leaves either field unwritten fails.
        PcKey key{0xEE, 0xEE};
        const WindowKeyUse use = UseOfWindowKey(c.Key, c.Mod, key);
        EXPECT_EQ(use, c.Use) << c.What;
        if (use == WindowKeyUse::Keystroke) {
            EXPECT_EQ(key.Character, c.Character) << c.What;
            EXPECT_EQ(key.Scan, c.Scan) << c.What;
        }
    }
}

struct TextCase {
    const char* What;
    std::string Text;
    // The keystrokes expected, in order; an empty list means that the text gives none.
    std::vector<PcKey> Keys;
};

// The bytes are UTF-8. C3 A9 is U+00E9, which code page 850 holds at 0x82, and E2 96 88 is U+2588,
// at 0xDB. C0 AF would be "/" written in two bytes, and ED A0 80 would be U+D800. After a
// malformed sequence the z must still come through, so the reader has to pick up again at the next
// good character.
const TextCase TextCases[] = {
    {"a letter", "a", {{'a', 0}}},
    {"+ and - from any row", "+-", {{'+', 0}, {'-', 0}}},
    {"q quits as Escape", "q", {{27, 0x01}}},
    {"Q is only a letter", "Q", {{'Q', 0}}},
    {"q among others", "aqb", {{'a', 0}, {27, 0x01}, {'b', 0}}},
    {"accented letters in code page 850", "\xC3\xA9\xC3\xA0\xC3\xA7", {{0x82, 0}, {0x85, 0}, {0x87, 0}}},
    {"the euro sign has no code", "\xE2\x82\xAC", {}},
    {"a three-byte character with a code", "\xE2\x96\x88", {{0xDB, 0}}},
    {"a four-byte character without one", "\xF0\x9F\x98\x80x", {{'x', 0}}},
    {"controls are no typed text", "\x01\x7F\xE2\x98\xBA", {}},
    {"a stray continuation byte is dropped", "\x80z", {{'z', 0}}},
    {"an overlong form is dropped", "\xC0\xAFz", {{'z', 0}}},
    {"a surrogate is dropped", "\xED\xA0\x80z", {{'z', 0}}},
    {"a character broken off at the end", "z\xC3", {{'z', 0}}},
    {"empty", "", {}},
};

TEST(WindowKeys, TextTable)
{
    for (const TextCase& c : TextCases) {
        // Room for far more than the three keys of the longest rows, so the limit plays no part
        // here.
        PcKey keys[32];
        const std::size_t n = PcKeysOfWindowText(c.Text.c_str(), keys, 32);
        // An assertion that stops the test, because the loop below indexes the expected keys up to
        // n.
        ASSERT_EQ(n, c.Keys.size()) << c.What;
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(keys[i].Character, c.Keys[i].Character) << c.What << " #" << i;
            EXPECT_EQ(keys[i].Scan, c.Keys[i].Scan) << c.What << " #" << i;
        }
    }
}

TEST(WindowKeys, TextStopsAtTheRoomGiven)
{
    // The third slot lies outside the room of 2 passed below. It must still hold 0xEE afterwards,
    // which shows that nothing is stored past the limit, while the count returned is that of keys
    // stored, not of letters in the text.
    PcKey keys[3] = {{0xEE, 0xEE}, {0xEE, 0xEE}, {0xEE, 0xEE}};
    EXPECT_EQ(PcKeysOfWindowText("abcdef", keys, 2), 2u);
    EXPECT_EQ(keys[1].Character, 'b');
    EXPECT_EQ(keys[2].Character, 0xEE);
}

}  // namespace
