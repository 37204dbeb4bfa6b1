#pragma once
// The run time's string: a length byte and up to 255 characters of code page 850.
#include <cstddef>
#include <cstdint>

#include "platform/CodePage850.h"
#include "platform/shared/Unicode.h"

struct ShortString {
    uint8_t Len;
    uint8_t Ch[255];  // Ch[0] is the first character
};

// The text of a UTF-8 literal in code page 850, made at compile time; a character without a
// code page 850 code, or a text longer than 255 characters, stops the build.
template <std::size_t N>
consteval ShortString Cp850(const char (&utf8)[N])
{
    ShortString s{};
    std::size_t i = 0;
    while (i + 1 < N) {
        const Utf8Char c = DecodeUtf8(utf8 + i, N - 1 - i);
        if (c.What != Utf8Char::Valid) throw "malformed UTF-8";
        i += c.Used;
        int code = Cp850FromUnicode(c.Code);
        if (code < 0) throw "character without a code page 850 code";
        if (s.Len == 255) throw "text longer than 255 characters";
        s.Ch[s.Len++] = static_cast<uint8_t>(code);
    }
    return s;
}

// Joining keeps the first 255 characters, as the run time's concatenation does.
ShortString operator+(const ShortString& a, const ShortString& b);
bool operator==(const ShortString& a, const ShortString& b);

ShortString CharStr(uint8_t c);
ShortString LeftStr(const ShortString& s, int n);  // the first n characters (all when shorter)
ShortString IntStr(int32_t v);                     // decimal, no leading blanks
ShortString BytesStr(const char* bytes);           // bytes taken as code page 850
