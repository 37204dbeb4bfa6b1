// Hexadecimal text for messages: upper-case digits, suffix "h", no leading zeros, and a "0"
// before a leading letter so that the text reads as a number.
#include "errors/HexText.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

void Append(ShortString& s, uint8_t c) { s.Ch[s.Len++] = c; }

void DeleteFirst(ShortString& s)
{
    for (int i = 1; i < s.Len; ++i) s.Ch[i - 1] = s.Ch[i];
    --s.Len;
}

void ZeroBeforeLetter(ShortString& s)
{
    if (s.Ch[0] < 'A' || s.Ch[0] > 'F') return;
    for (int i = s.Len; i > 0; --i) s.Ch[i] = s.Ch[i - 1];
    s.Ch[0] = '0';
    ++s.Len;
}

}  // namespace

ShortString ByteToHex(uint8_t value)
{
    ShortString s{};
    Append(s, static_cast<uint8_t>(HexDigits[value >> 4]));
    Append(s, static_cast<uint8_t>(HexDigits[value & 15]));
    Append(s, 'h');
    // Once only: a byte keeps at least one digit.
    if (s.Ch[0] == '0') DeleteFirst(s);
    ZeroBeforeLetter(s);
    return s;
}

ShortString WordToHex(uint16_t value)
{
    ShortString s{};
    for (int shift = 12; shift >= 0; shift -= 4) Append(s, static_cast<uint8_t>(HexDigits[(value >> shift) & 15]));
    Append(s, 'h');
    while (s.Ch[0] == '0' && s.Len > 2) DeleteFirst(s);
    ZeroBeforeLetter(s);
    return s;
}
