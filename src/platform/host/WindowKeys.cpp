// The window's keys: the PC keyboard's keys that type no character by SDL key code, and the
// characters by the text SDL brings, decoded as every device set decodes UTF-8.
#include "platform/host/WindowKeys.h"

#include <cstring>

#include "platform/CodePage850.h"
#include "platform/shared/Unicode.h"

namespace {

struct Named {
    SDL_Keycode Key;
    PcKey Pc;
};

// Keys with the same keystroke whatever the modifiers.
constexpr Named Keys[] = {
    {SDLK_ESCAPE, {27, ScanEsc}},     {SDLK_RETURN, {13, ScanEnter}},
    {SDLK_KP_ENTER, {13, ScanEnter}}, {SDLK_BACKSPACE, {8, ScanBackspace}},
    {SDLK_UP, {0, ScanUp}},           {SDLK_DOWN, {0, ScanDown}},
    {SDLK_LEFT, {0, ScanLeft}},       {SDLK_RIGHT, {0, ScanRight}},
    {SDLK_HOME, {0, ScanHome}},       {SDLK_END, {0, ScanEnd}},
    {SDLK_PAGEUP, {0, ScanPgUp}},     {SDLK_PAGEDOWN, {0, ScanPgDn}},
    {SDLK_INSERT, {0, ScanIns}},      {SDLK_DELETE, {0, ScanDel}},
};

// The keypad's keys without Num Lock: its digits come as text when it is on.
constexpr Named Keypad[] = {
    {SDLK_KP_8, {0, ScanUp}},   {SDLK_KP_2, {0, ScanDown}},     {SDLK_KP_4, {0, ScanLeft}}, {SDLK_KP_6, {0, ScanRight}},
    {SDLK_KP_7, {0, ScanHome}}, {SDLK_KP_1, {0, ScanEnd}},      {SDLK_KP_9, {0, ScanPgUp}}, {SDLK_KP_3, {0, ScanPgDn}},
    {SDLK_KP_0, {0, ScanIns}},  {SDLK_KP_PERIOD, {0, ScanDel}},
};

bool Find(const Named* table, std::size_t n, SDL_Keycode key, PcKey& out)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (table[i].Key == key) {
            out = table[i].Pc;
            return true;
        }
    }
    return false;
}

}  // namespace

WindowKeyUse UseOfWindowKey(SDL_Keycode key, uint16_t mod, PcKey& out)
{
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11 || (enter && (mod & KMOD_ALT))) return WindowKeyUse::Fullscreen;
    if (key == SDLK_TAB) {
        out = {static_cast<uint8_t>((mod & KMOD_SHIFT) ? 0 : 9), ScanTab};
        return WindowKeyUse::Keystroke;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        out = {0, static_cast<uint8_t>(ScanF1 + (key - SDLK_F1))};
        return WindowKeyUse::Keystroke;
    }
    if (Find(Keys, std::size(Keys), key, out)) return WindowKeyUse::Keystroke;
    if (!(mod & KMOD_NUM) && Find(Keypad, std::size(Keypad), key, out)) return WindowKeyUse::Keystroke;
    return WindowKeyUse::Text;
}

std::size_t PcKeysOfWindowText(const char* text, PcKey* out, std::size_t max)
{
    std::size_t n = std::strlen(text), count = 0;
    while (n > 0 && count < max) {
        const Utf8Char c = DecodeUtf8(text, n);
        text += c.Used;
        n -= c.Used;
        if (c.What != Utf8Char::Valid) continue;  // what SDL could not have meant is dropped
        if (c.Code == U'q') {
            out[count++] = {27, ScanEsc};
            continue;
        }
        const int code = Cp850FromUnicode(c.Code);
        if (code >= 0x20 && code != 0x7F) out[count++] = {static_cast<uint8_t>(code), 0};
    }
    return count;
}
