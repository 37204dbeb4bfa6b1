#pragma once
// The window's keyboard events to PC keystrokes: SDL's keys and typed text in, the BIOS's
// keystrokes out, as the terminal's keys and the page's are.
#include <SDL_keycode.h>

#include <cstddef>

#include "platform/shared/PcKeys.h"

// What a key pressed in the window does.
enum class WindowKeyUse {
    Text,        // nothing of its own: a character it types comes as text
    Keystroke,   // the PC keystroke given
    Fullscreen,  // the window's own (F11, Alt+Enter): the whole screen and back
};

// A key as SDL reports it pressed: its key code (after the keyboard layout) and modifiers.
WindowKeyUse UseOfWindowKey(SDL_Keycode key, uint16_t mod, PcKey& out);

// Typed text (UTF-8, as SDL's text events bring it) as keystrokes, at most max: one per
// character that has a code page 850 code and is no control; "q" ends the viewer as Escape,
// as it does in every X picture viewer. Returns how many.
std::size_t PcKeysOfWindowText(const char* text, PcKey* out, std::size_t max);
