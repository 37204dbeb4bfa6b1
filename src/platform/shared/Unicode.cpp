// UTF-8 decoding and encoding, and code page 850 through them.
#include "platform/shared/Unicode.h"

#include "platform/CodePage850.h"

Utf8Char DecodeUtf8(const uint8_t* b, std::size_t n)
{
    const uint8_t lead = b[0];
    if (lead < 0x80) return {Utf8Char::Valid, 1, lead};
    std::size_t extra;
    char32_t c;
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
        const uint8_t next = b[k];
        if (next < low || next > high) return {Utf8Char::Malformed, static_cast<uint8_t>(k), 0};
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (next & 0x3F);
    }
    return {Utf8Char::Valid, static_cast<uint8_t>(extra + 1), c};
}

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
