/*
 * Builds and compares length-prefixed strings by value, so no function changes its arguments.
 * Results longer than 255 characters are cut without an error. Only the first Len bytes count: the
 * rest may hold leftovers, which comparison ignores.
 */
#include "platform/ShortString.h"

#include <cstring>

ShortString operator+(const ShortString& a, const ShortString& b)
{
    ShortString r = a;
    // With 250 characters in a and 10 in b, only 5 of b fit.
    int room = 255 - r.Len;
    int n = b.Len < room ? b.Len : room;
    std::memcpy(r.Ch + r.Len, b.Ch, static_cast<std::size_t>(n));
    r.Len = static_cast<uint8_t>(r.Len + n);
    return r;
}

bool operator==(const ShortString& a, const ShortString& b)
{
    return a.Len == b.Len && std::memcmp(a.Ch, b.Ch, a.Len) == 0;
}

ShortString CharStr(uint8_t c)
{
    ShortString s{};
    s.Len = 1;
    s.Ch[0] = c;
    return s;
}

ShortString LeftStr(const ShortString& s, int n)
{
    ShortString r = s;
    if (n < 0) n = 0;
    if (r.Len > n) r.Len = static_cast<uint8_t>(n);
    return r;
}

ShortString IntStr(int32_t v)
{
    char buf[12];
    int n = 0;
    // Negating as unsigned also handles -2147483648, whose magnitude does not fit int32_t. Digits
    // come out last first.
    uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    do {
        buf[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    ShortString s{};
    if (v < 0) s.Ch[s.Len++] = '-';
    while (n > 0) s.Ch[s.Len++] = static_cast<uint8_t>(buf[--n]);
    return s;
}

ShortString BytesStr(const char* bytes)
{
    ShortString s{};
    std::size_t n = std::strlen(bytes);
    if (n > 255) n = 255;
    std::memcpy(s.Ch, bytes, n);
    s.Len = static_cast<uint8_t>(n);
    return s;
}
