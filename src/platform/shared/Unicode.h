#pragma once
// UTF-8 at the edges of the PC: the one decoder and the one encoder every device set and the
// file layer use, and the conversions between code page 850 and UTF-8 built on them.
#include <cstddef>
#include <cstdint>
#include <string>

// One character read from the front of some bytes.
struct Utf8Char {
    enum Kind : uint8_t {
        Valid,      // Used bytes are the character Code
        Malformed,  // Used bytes (at least one) are no character: a stray or wrong byte, an
                    // overlong form, a surrogate, a code beyond U+10FFFF, a sequence broken off
        Truncated,  // all the bytes begin a sequence that is still correct so far: more may come
    } What;
    uint8_t Used;
    char32_t Code;
};

// Reads the first character of n bytes (n > 0), of char or uint8_t, at run time or in a
// constant expression. A malformed sequence uses its longest start that could still have been
// correct, so the byte that broke it begins the next read.
template <typename Byte>
constexpr Utf8Char DecodeUtf8(const Byte* b, std::size_t n)
{
    const uint8_t lead = static_cast<uint8_t>(b[0]);
    if (lead < 0x80) return {Utf8Char::Valid, 1, lead};
    std::size_t extra = 0;
    char32_t c = 0;
    // The range the second byte must fall in shuts out overlong forms (E0, F0), surrogates
    // (ED) and codes beyond U+10FFFF (F4); C0, C1 and F5 to FF never begin a character.
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {Utf8Char::Malformed, 1, 0};
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if (k >= n) return {Utf8Char::Truncated, static_cast<uint8_t>(n), 0};
        const uint8_t next = static_cast<uint8_t>(b[k]);
        if (next < low || next > high) return {Utf8Char::Malformed, static_cast<uint8_t>(k), 0};
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (next & 0x3F);
    }
    return {Utf8Char::Valid, static_cast<uint8_t>(extra + 1), c};
}

// Appends a character as UTF-8; a surrogate or a code beyond U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// The UTF-8 of code page 850 text, each code as the glyph it shows on the PC screen; codes
// below 32 and DEL stay the control characters they are in text.
std::string Cp850ToUtf8(const uint8_t* bytes, std::size_t n);

// Appends the code page 850 codes of the UTF-8 text; a character without one, and each
// malformed sequence, is replaced by the given code. Returns how many were replaced.
int Utf8ToCp850(const std::string& utf8, std::string& out, uint8_t replacement);
