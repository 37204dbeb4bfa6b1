#pragma once
// The page's keyboard events to PC keystrokes, as the Linux host types them.
#include <cstddef>

#include "platform/shared/PcKeys.h"

// A keydown event as the page reports it: the key's name (KeyboardEvent.key, in UTF-8) and
// whether Shift, Ctrl, Alt or Meta were held.
struct PageKey {
    const char* Name;
    bool Shift, Control, Alt, Meta;
};

// The keystroke of a key, or false when the PC keyboard has none: the browser then keeps the
// key for itself (shortcuts, F11, ...).
bool PcKeyOfPageKey(const PageKey& key, PcKey& out);
