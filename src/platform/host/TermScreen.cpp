// Terminal output for the text screen.
#include "platform/host/TermScreen.h"

#include <cstdio>
#include <cstring>

#include "platform/CodePage850.h"
#include "platform/PcModel.h"
#include "platform/shared/TextColours.h"

namespace {

// The PC numbers its colours blue 1, green 2, red 4; ANSI numbers them red 1, green 2, blue 4.
constexpr uint8_t AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string MoveTo(int column, int row)
{
    char text[32];
    std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, column + 1);
    return text;
}

bool Blank(uint8_t c) { return c == ' ' || c == 0; }

}  // namespace

std::string AttributeSgr(uint8_t attr, bool trueColour)
{
    if (attr == 0x07) return "\x1b[0m";
    // Bit 7 makes the PC blink; a terminal's blink is not the same, so it is left out.
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    char text[64];
    if (trueColour)
        std::snprintf(text, sizeof text, "\x1b[0;38;2;%d;%d;%d;48;2;%d;%d;%dm", TextRgb[fg][0], TextRgb[fg][1],
                      TextRgb[fg][2], TextRgb[bg][0], TextRgb[bg][1], TextRgb[bg][2]);
    else
        std::snprintf(text, sizeof text, "\x1b[0;%d;%dm", (fg & 8 ? 90 : 30) + AnsiOfPc[fg & 7], 40 + AnsiOfPc[bg]);
    return text;
}

std::string GlyphUtf8(uint8_t code)
{
    std::string out;
    AppendUtf8(out, code == 0 ? U' ' : Cp850Glyph[code]);
    return out;
}

std::string DrawChangedCells(const uint8_t* shown, const uint8_t* now, int cols, int rows, bool trueColour)
{
    std::string out;
    int lastCols = cols < ScreenColumns ? cols : ScreenColumns;
    int lastRows = rows < ScreenRows ? rows : ScreenRows;
    int atColumn = -1, atRow = -1;  // where the terminal's cursor is known to stand
    int attr = -1;
    for (int row = 0; row < lastRows; ++row) {
        for (int column = 0; column < lastCols; ++column) {
            int i = (row * ScreenColumns + column) * 2;
            if (shown[i] == now[i] && shown[i + 1] == now[i + 1]) continue;
            if (column != atColumn || row != atRow) out += MoveTo(column, row);
            if (now[i + 1] != attr) {
                attr = now[i + 1];
                out += AttributeSgr(now[i + 1], trueColour);
            }
            out += GlyphUtf8(now[i]);
            // Only an ASCII glyph is surely one column wide everywhere; after any other, and
            // after the terminal's last column, the next cell is addressed afresh.
            bool narrow = now[i] >= 0x20 && now[i] < 0x7F;
            atRow = row;
            atColumn = narrow && column + 1 < cols ? column + 1 : -1;
        }
    }
    if (attr != -1 && attr != 0x07) out += "\x1b[0m";
    return out;
}

CursorLook CursorFromCrt(uint16_t location, uint8_t start, uint8_t end)
{
    CursorLook c{};
    // Bit 5 of the start register turns the cursor off; a start after the end shows nothing.
    c.Visible = location < ScreenColumns * ScreenRows && !(start & 0x20) && (start & 0x1F) <= (end & 0x1F);
    c.Column = location % ScreenColumns;
    c.Row = location / ScreenColumns;
    c.Block = (start & 0x1F) < 8;
    return c;
}

std::string CursorSequence(const CursorLook& c, int cols, int rows)
{
    if (!c.Visible || c.Column >= cols || c.Row >= rows) return "\x1b[?25l";
    // DECSCUSR: 1 a blinking block, 3 a blinking underline, as the PC's cursor blinks.
    return MoveTo(c.Column, c.Row) + (c.Block ? "\x1b[1 q" : "\x1b[3 q") + "\x1b[?25h";
}

std::string ScreenDump(const uint8_t* cells)
{
    std::string out;
    for (int row = 0; row < ScreenRows; ++row) {
        const uint8_t* line = cells + row * ScreenColumns * 2;
        int length = ScreenColumns;
        while (length > 0 && Blank(line[(length - 1) * 2])) --length;
        if (length == 0) continue;
        for (int column = 0; column < length; ++column) out += GlyphUtf8(line[column * 2]);
        out += '\n';
    }
    return out;
}

namespace {
// A cell shows something: a character, or a background that is not black.
bool Shows(const uint8_t* cell) { return !Blank(cell[0]) || (cell[1] & 0x70) != 0; }
}  // namespace

std::string RowsForShell(const uint8_t* cells, int cursorColumn, int cursorRow, int cols, bool trueColour)
{
    const int width = cols < ScreenColumns ? cols : ScreenColumns;
    int last = -1;
    for (int row = 0; row < ScreenRows; ++row)
        for (int column = 0; column < width; ++column)
            if (Shows(cells + (row * ScreenColumns + column) * 2)) last = row;
    const bool cursorOnScreen = cursorRow >= 0 && cursorRow < ScreenRows;
    if (cursorOnScreen && cursorRow > last) last = cursorRow;
    std::string out;
    char text[32];
    for (int row = 0; row <= last; ++row) {
        const uint8_t* line = cells + row * ScreenColumns * 2;
        int length = width;
        while (length > 0 && !Shows(line + (length - 1) * 2)) --length;
        int attr = -1;
        bool placed = true;
        for (int column = 0; column < length; ++column) {
            const uint8_t* cell = line + column * 2;
            if (!placed) {
                // After a glyph that may not be one column wide, the column is set again.
                std::snprintf(text, sizeof text, "\r\x1b[%dC", column);
                out += text;
            }
            if (cell[1] != attr) {
                attr = cell[1];
                out += AttributeSgr(cell[1], trueColour);
            }
            out += GlyphUtf8(cell[0]);
            placed = cell[0] >= 0x20 && cell[0] < 0x7F;
        }
        if (attr != -1 && attr != 0x07) out += "\x1b[0m";
        if (row < last) out += "\r\n";
    }
    if (!cursorOnScreen) {
        if (last >= 0) out += "\r\n";
        return out;
    }
    out += '\r';
    if (last > cursorRow) {
        std::snprintf(text, sizeof text, "\x1b[%dA", last - cursorRow);
        out += text;
    }
    int column = cursorColumn < width ? cursorColumn : width - 1;
    if (column > 0) {
        std::snprintf(text, sizeof text, "\x1b[%dC", column);
        out += text;
    }
    return out;
}

bool HasAlternateScreen(const char* term)
{
    if (term == nullptr) return false;
    // The terminals that have one, by the names they give TERM; any other keeps the screen it has.
    static const char* const families[] = {"xterm", "screen", "tmux",   "rxvt",    "alacritty", "foot",
                                           "kitty", "st",     "vte",    "gnome",   "konsole",   "wezterm",
                                           "putty", "iterm",  "mlterm", "contour", "ghostty",   "terminator"};
    for (const char* family : families) {
        std::size_t n = std::strlen(family);
        if (std::strncmp(term, family, n) == 0 && (term[n] == '\0' || term[n] == '-' || term[n] == '.')) return true;
    }
    return false;
}
