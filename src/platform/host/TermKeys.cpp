// Terminal key decoding: what xterm-like terminals and the Linux console send for PC keys.
#include "platform/host/TermKeys.h"

#include "platform/CodePage850.h"
#include "platform/shared/Unicode.h"

namespace {

constexpr std::size_t LongestSequence = 32;  // longer unfinished sequences are noise

TermInput KeyOf(std::size_t used, uint8_t character, uint8_t scan)
{
    return TermInput{TermInput::Keystroke, static_cast<uint8_t>(used), PcKey{character, scan}};
}

TermInput SkipOf(std::size_t used) { return TermInput{TermInput::Skip, static_cast<uint8_t>(used), PcKey{0, 0}}; }

constexpr TermInput NeedMore{TermInput::Incomplete, 0, PcKey{0, 0}};

// A sequence without its final byte after i bytes: more may come; once the wait is over the
// Escape was a key of its own; past the longest sequence it is noise.
TermInput Unfinished(std::size_t i, std::size_t n, bool timedOut)
{
    if (i < n || i >= LongestSequence) return SkipOf(i);
    return timedOut ? KeyOf(1, 27, ScanEsc) : NeedMore;
}

// The final letters that xterm sends after CSI or SS3 for the cursor keys and F1 to F4.
uint8_t ScanOfFinal(uint8_t final)
{
    switch (final) {
        case 'A':
            return ScanUp;
        case 'B':
            return ScanDown;
        case 'C':
            return ScanRight;
        case 'D':
            return ScanLeft;
        case 'H':
            return ScanHome;
        case 'F':
            return ScanEnd;
        case 'P':
            return ScanF1;
        case 'Q':
            return ScanF1 + 1;
        case 'R':
            return ScanF1 + 2;
        case 'S':
            return ScanF1 + 3;
        default:
            return 0;
    }
}

// The numbered keys of the "CSI n ~" form (VT220 editing keypad and function keys).
uint8_t ScanOfTilde(int n)
{
    switch (n) {
        case 1:
        case 7:
            return ScanHome;
        case 2:
            return ScanIns;
        case 3:
            return ScanDel;
        case 4:
        case 8:
            return ScanEnd;
        case 5:
            return ScanPgUp;
        case 6:
            return ScanPgDn;
        default:
            break;
    }
    if (n >= 11 && n <= 15) return static_cast<uint8_t>(ScanF1 + n - 11);
    if (n >= 17 && n <= 21) return static_cast<uint8_t>(ScanF1 + 5 + n - 17);
    return 0;
}

TermInput DecodeCsi(const uint8_t* b, std::size_t n, bool timedOut)
{
    // ESC [ [ A..E: the Linux console's F1 to F5.
    if (n >= 3 && b[2] == '[') {
        if (n < 4) return Unfinished(n, n, timedOut);
        if (b[3] >= 'A' && b[3] <= 'E') return KeyOf(4, 0, static_cast<uint8_t>(ScanF1 + b[3] - 'A'));
        return SkipOf(4);
    }
    // Parameters 0x30-0x3F, intermediates 0x20-0x2F, then one final byte 0x40-0x7E. Only the
    // first number counts; what follows it carries modifiers, which the PC codes do not tell.
    std::size_t limit = n < LongestSequence ? n : LongestSequence;
    int first = 0;
    std::size_t i = 2;
    for (; i < limit && b[i] >= '0' && b[i] <= '9'; ++i)
        if (first < 1000) first = first * 10 + (b[i] - '0');
    while (i < limit && b[i] >= 0x20 && b[i] <= 0x3F) ++i;
    if (i == limit) return Unfinished(i, n, timedOut);
    uint8_t final = b[i];
    if (final < 0x40 || final > 0x7E) return SkipOf(i);  // broken off: drop what came so far
    std::size_t used = i + 1;
    if (final == '~') {
        uint8_t scan = ScanOfTilde(first);
        return scan ? KeyOf(used, 0, scan) : SkipOf(used);
    }
    if (final == 'Z') return KeyOf(used, 0, ScanTab);  // Shift+Tab
    uint8_t scan = ScanOfFinal(final);
    return scan ? KeyOf(used, 0, scan) : SkipOf(used);
}

TermInput DecodeSs3(const uint8_t* b, std::size_t n, bool timedOut)
{
    std::size_t limit = n < LongestSequence ? n : LongestSequence;
    std::size_t i = 2;
    while (i < limit && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;  // modifiers
    if (i == limit) return Unfinished(i, n, timedOut);
    uint8_t final = b[i];
    std::size_t used = i + 1;
    if (uint8_t scan = ScanOfFinal(final)) return KeyOf(used, 0, scan);
    // The keypad in application mode.
    if (final == 'M') return KeyOf(used, 13, ScanEnter);
    if (final >= 'p' && final <= 'y') return KeyOf(used, static_cast<uint8_t>('0' + final - 'p'), 0);
    switch (final) {
        case 'k':
            return KeyOf(used, '+', 0);
        case 'm':
            return KeyOf(used, '-', 0);
        case 'j':
            return KeyOf(used, '*', 0);
        case 'o':
            return KeyOf(used, '/', 0);
        case 'l':
            return KeyOf(used, ',', 0);
        case 'n':
            return KeyOf(used, '.', 0);
        case 'X':
            return KeyOf(used, '=', 0);
        default:
            return SkipOf(used);
    }
}

TermInput CharacterOf(const uint8_t* b, std::size_t n, bool timedOut)
{
    const Utf8Char d = DecodeUtf8(b, n);
    if (d.What == Utf8Char::Truncated) return timedOut ? SkipOf(n) : NeedMore;
    if (d.What == Utf8Char::Malformed) return SkipOf(d.Used);
    int code = Cp850FromUnicode(d.Code);
    // Characters without a code page 850 code are dropped: the PC keyboard cannot type them.
    if (code <= 0) return SkipOf(d.Used);
    return KeyOf(d.Used, static_cast<uint8_t>(code), 0);
}

}  // namespace

TermInput DecodeTermInput(const uint8_t* b, std::size_t n, bool timedOut)
{
    uint8_t c = b[0];
    switch (c) {
        case 3:
            return TermInput{TermInput::Break, 1, PcKey{0, 0}};
        case 8:
        case 0x7F:
            return KeyOf(1, 8, ScanBackspace);  // terminals send either for Backspace
        case 9:
            return KeyOf(1, 9, ScanTab);
        case 10:
        case 13:
            return KeyOf(1, 13, ScanEnter);  // a line end from a pipe is Enter as well
        case 0:
            return SkipOf(1);
        case 27:
            if (n == 1) return timedOut ? KeyOf(1, 27, ScanEsc) : NeedMore;
            if (b[1] == '[') return DecodeCsi(b, n, timedOut);
            if (b[1] == 'O') return DecodeSs3(b, n, timedOut);
            return KeyOf(1, 27, ScanEsc);  // what follows is a key of its own
        default:
            break;
    }
    if (c < 0x20) return KeyOf(1, c, 0);  // Ctrl+letter gives the letter's control code
    if (c < 0x80) return KeyOf(1, c, 0);
    return CharacterOf(b, n, timedOut);
}
