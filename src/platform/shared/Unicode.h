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

// Reads the first character of n bytes (n > 0). A malformed sequence uses its longest start
// that could still have been correct, so the byte that broke it begins the next read.
Utf8Char DecodeUtf8(const uint8_t* bytes, std::size_t n);

// Appends a character as UTF-8; a surrogate or a code beyond U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// The UTF-8 of code page 850 text, each code as the glyph it shows on the PC screen; codes
// below 32 and DEL stay the control characters they are in text.
std::string Cp850ToUtf8(const uint8_t* bytes, std::size_t n);

// Appends the code page 850 codes of the UTF-8 text; a character without one, and each
// malformed sequence, is replaced by the given code. Returns how many were replaced.
int Utf8ToCp850(const std::string& utf8, std::string& out, uint8_t replacement);
