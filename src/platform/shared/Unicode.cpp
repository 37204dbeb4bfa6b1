// UTF-8 decoding and encoding, and code page 850 through them.
#include "platform/shared/Unicode.h"

#include "platform/CodePage850.h"

// Converts text between code page 850 and UTF-8 a character at a time, in both directions through
// Unicode code points. The number of bytes follows from the size of the code: U+20AC lies below
// 0x10000 and becomes the three bytes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Cp850ToUtf8(const uint8_t* bytes, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i) AppendUtf8(out, bytes[i] < 0x80 ? bytes[i] : Cp850Glyph[bytes[i]]);
    return out;
}

int Utf8ToCp850(const std::string& utf8, std::string& out, uint8_t replacement)
{
    int replaced = 0;
    const auto* b = reinterpret_cast<const uint8_t*>(utf8.data());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const Utf8Char d = DecodeUtf8(b + i, utf8.size() - i);
        // Used is at least 1, so the loop moves on with bad input too. A sequence cut off by the
        // end of the text uses up the rest and counts as one replacement.
        i += d.Used;
        const int code = d.What == Utf8Char::Valid ? Cp850FromUnicode(d.Code) : -1;
        if (code < 0) {
            out += static_cast<char>(replacement);
            ++replaced;
        } else {
            out += static_cast<char>(code);
        }
    }
    return replaced;
}
