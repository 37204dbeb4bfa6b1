#pragma once
// Terminal input bytes to PC keystrokes: escape sequences of the cursor, editing and function
// keys, UTF-8 characters to code page 850, and the control keys the PC keyboard has.
#include <cstddef>
#include <cstdint>

#include "platform/shared/PcKeys.h"

// Escape bytes arriving closer together than this belong to one sequence; a lone Escape is
// told from the start of a sequence by the silence after it.
constexpr int EscapeTimeoutMs = 50;

struct TermInput {
    enum Kind : uint8_t {
        Incomplete,  // the bytes may begin a sequence: wait for more (nothing used)
        Skip,        // Used bytes carry no key the PC has
        Keystroke,   // Used bytes make the keystroke Key
        Break,       // Ctrl+C: the PC's Ctrl+Break
    } What;
    uint8_t Used;
    PcKey Key;
};

// Decodes the first keystroke of the n bytes (n > 0). With timedOut set no more bytes are
// coming soon, so a prefix that is still incomplete is taken as it stands.
TermInput DecodeTermInput(const uint8_t* bytes, std::size_t n, bool timedOut);
