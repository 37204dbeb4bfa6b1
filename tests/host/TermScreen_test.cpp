// The text screen's terminal output: colours, glyphs, the diffing renderer, cursor, dump.
#include "platform/host/TermScreen.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the functions that turn PC text memory, a character and an attribute byte for each of 80
// by 25 cells, into terminal output. Short results are compared as exact strings, while drawing is
// judged by its effect: the output is fed to Terminal, a small emulator, whose grid is then
// compared with the cells. For DrawChangedCells the grid must first be set with Show, because only
// differences are sent. Terminal takes its expected glyphs and colours from GlyphUtf8 and
// AttributeSgr, so the first two tests hold those to fixed values.
TEST(TermScreen, AttributesShowAsThePcColours)
{
    struct Case {
        uint8_t Attr;
        const char* Ansi16;
        const char* Rgb;
    };
    // The low four bits are the foreground, the next three the background, and the top bit is
    // ignored. 0x1E is foreground 14 on background 1, hence 93 and 44. The PC counts blue as 1 and
    // red as 4, the terminal the other way round, so 0x41 gives 34;41. Only 0x07 itself becomes
    // the default: 0x87 looks the same on a PC but gets explicit colours.
    const Case cases[] = {
        // The blank screen's light grey on black is the terminal's own default.
        {0x07, "\x1b[0m", "\x1b[0m"},
        {0x0C, "\x1b[0;91;40m", "\x1b[0;38;2;255;85;85;48;2;0;0;0m"},
        {0x0D, "\x1b[0;95;40m", "\x1b[0;38;2;255;85;255;48;2;0;0;0m"},
        {0x0E, "\x1b[0;93;40m", "\x1b[0;38;2;255;255;85;48;2;0;0;0m"},
        {0x0F, "\x1b[0;97;40m", "\x1b[0;38;2;255;255;255;48;2;0;0;0m"},
        {0x1E, "\x1b[0;93;44m", "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
        {0x3F, "\x1b[0;97;46m", "\x1b[0;38;2;255;255;255;48;2;0;170;170m"},
        {0x06, "\x1b[0;33;40m", "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},  // brown
        {0x70, "\x1b[0;30;47m", "\x1b[0;38;2;0;0;0;48;2;170;170;170m"},
        {0x41, "\x1b[0;34;41m", "\x1b[0;38;2;0;0;170;48;2;170;0;0m"},
        {0x08, "\x1b[0;90;40m", "\x1b[0;38;2;85;85;85;48;2;0;0;0m"},
        {0x9E, "\x1b[0;93;44m", "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},  // blink left out
        {0x87, "\x1b[0;37;40m", "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
    };
    for (const Case& c : cases) {
        // The cast makes a failure show the attribute as a number; a uint8_t would print as a
        // character.
        EXPECT_EQ(AttributeSgr(c.Attr, false), c.Ansi16) << int(c.Attr);
        EXPECT_EQ(AttributeSgr(c.Attr, true), c.Rgb) << int(c.Attr);
    }
}

TEST(TermScreen, GlyphsAreTheCodePage850Characters)
{
    EXPECT_EQ(GlyphUtf8(0), " ");
    EXPECT_EQ(GlyphUtf8('A'), "A");
    // Codes that would be controls in a byte stream must come out as pictures, or the terminal
    // would act on them.
    EXPECT_EQ(GlyphUtf8(0x01), "\u263A");
    EXPECT_EQ(GlyphUtf8(0x0D), "\u266A");  // text memory shows a carriage return as a note
    EXPECT_EQ(GlyphUtf8(0x7F), "\u2302");
    EXPECT_EQ(GlyphUtf8(0x82), "\u00E9");
    EXPECT_EQ(GlyphUtf8(0xC0), "\u2514");
    EXPECT_EQ(GlyphUtf8(0xDB), "\u2588");
    EXPECT_EQ(GlyphUtf8(0xFF), "\u00A0");
}

// A small terminal: cursor addressing, colours, printing; it fails the test when the output
// leans on line wrapping or writes beyond the terminal.
struct Terminal {
    int Cols, Rows;
    // Both grids run row by row, cell (c, r) at r * Cols + c. Sgr keeps the full colour sequence
    // in force when the cell was printed, so colours are compared by their spelling.
    std::vector<std::string> Glyph, Sgr;
    // Counted from 0, though the cursor sequence counts from 1. Column may equal Cols after a
    // character in the last column; printing again from there fails the test.
    int Column = 0, Row = 0;
    std::string CurrentSgr = "\x1b[0m";
    int Printed = 0;
    // Rows lost off the top, from which a test works out where its starting row has moved.
    int Scrolled = 0;
    bool CursorVisible = true;
    std::string CursorShape;

    Terminal(int cols, int rows) : Cols(cols), Rows(rows), Glyph(cols * rows, " "), Sgr(cols * rows, "\x1b[0m") {}

    // Puts the cells straight into the grid without moving the cursor or adding to Printed, so a
    // later count covers only what was fed.
    void Show(const uint8_t* cells)
    {
        for (int r = 0; r < Rows && r < 25; ++r)
            for (int c = 0; c < Cols && c < 80; ++c) {
                // The grid is Cols wide but text memory is always 80: on 120 columns the start of
                // row 1 is grid cell 120 and byte 160.
                Glyph[r * Cols + c] = GlyphUtf8(cells[(r * 80 + c) * 2]);
                Sgr[r * Cols + c] = AttributeSgr(cells[(r * 80 + c) * 2 + 1], false);
            }
    }

    // Cursor, colours and counts carry over from one call to the next, but a sequence must be
    // complete within one string. A failed ASSERT leaves only this method, and the calling test
    // goes on.
    void Feed(const std::string& s)
    {
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\x1b') {
                ASSERT_LT(i + 1, s.size());
                ASSERT_EQ(s[i + 1], '[');
                // The sequence ends at its first byte from 0x40 to 0x7E; what lies between is the
                // parameters. "\x1b[2;5H" gives "2;5" and H.
                std::size_t j = i + 2;
                while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
                ASSERT_LT(j, s.size());
                std::string params = s.substr(i + 2, j - i - 2);
                char final = s[j];
                if (final == 'H') {
                    // Missing numbers keep the value 1, so a bare "\x1b[H" goes to the top left.
                    int r = 1, c = 1;
                    std::sscanf(params.c_str(), "%d;%d", &r, &c);
                    // A real terminal would pull an outside position back to its edge and hide the
                    // mistake; here it fails.
                    ASSERT_GE(r, 1);
                    ASSERT_LE(r, Rows);
                    ASSERT_GE(c, 1);
                    ASSERT_LE(c, Cols);
                    Row = r - 1;
                    Column = c - 1;
                } else if (final == 'm') {
                    // Replaces the colours instead of adding to them, which suits sequences that
                    // begin with a reset, as those of AttributeSgr do.
                    CurrentSgr = s.substr(i, j - i + 1);
                } else if (final == 'J') {
                    // Clears the whole grid whatever the parameter, in the current colours, and
                    // leaves the cursor where it is.
                    std::fill(Glyph.begin(), Glyph.end(), " ");
                    std::fill(Sgr.begin(), Sgr.end(), CurrentSgr);
                } else if (params == "?25" && final == 'l') {
                    CursorVisible = false;
                } else if (params == "?25" && final == 'h') {
                    CursorVisible = true;
                } else if (final == 'q') {
                    // The space before q counts as a parameter byte, so "\x1b[3 q" is stored as
                    // "3" with the space after it.
                    CursorShape = params;
                } else if (final == 'A' || final == 'C') {
                    int n = 1;
                    std::sscanf(params.c_str(), "%d", &n);
                    ASSERT_GE(n, 1);
                    // Relative moves stop at the edge, as on a real terminal: from column 78 of
                    // 80, five to the right ends at 79.
                    if (final == 'A') Row = Row - n < 0 ? 0 : Row - n;
                    if (final == 'C') Column = Column + n >= Cols ? Cols - 1 : Column + n;
                } else {
                    ADD_FAILURE() << "unexpected sequence " << s.substr(i, j - i + 1);
                }
                i = j + 1;
                continue;
            }
            if (s[i] == '\r') {
                // A carriage return changes only the column and a line feed only the row, so
                // starting a new line takes both.
                Column = 0;
                ++i;
                continue;
            }
            if (s[i] == '\n') {
                // The bottom row scrolls the screen up, as on the shell's own screen.
                if (Row + 1 < Rows) {
                    ++Row;
                } else {
                    // The top row goes and a blank one joins at the bottom; Row stays on the last
                    // line.
                    Glyph.erase(Glyph.begin(), Glyph.begin() + Cols);
                    Glyph.resize(static_cast<std::size_t>(Cols * Rows), " ");
                    Sgr.erase(Sgr.begin(), Sgr.begin() + Cols);
                    Sgr.resize(static_cast<std::size_t>(Cols * Rows), "\x1b[0m");
                    ++Scrolled;
                }
                ++i;
                continue;
            }
            // The first byte alone tells the length, 0xE2 meaning three bytes, and the whole
            // character fills one cell.
            std::size_t n = 1;
            unsigned char b = static_cast<unsigned char>(s[i]);
            if (b >= 0xF0)
                n = 4;
            else if (b >= 0xE0)
                n = 3;
            else if (b >= 0xC0)
                n = 2;
            // Escape, carriage return and line feed were dealt with above, so another byte below
            // 0x20 has no business here.
            ASSERT_GE(b, 0x20) << "control byte in the output";
            ASSERT_LT(Column, Cols) << "printing past the last column";
            ASSERT_LT(Row, Rows);
            Glyph[Row * Cols + Column] = s.substr(i, n);
            Sgr[Row * Cols + Column] = CurrentSgr;
            ++Column;
            ++Printed;
            i += n;
        }
    }

    // Compares only the area that the terminal and the 80 by 25 screen share; a caller with a
    // larger terminal must check the rest itself.
    void ExpectShows(const uint8_t* cells)
    {
        for (int r = 0; r < Rows && r < 25; ++r)
            for (int c = 0; c < Cols && c < 80; ++c) {
                EXPECT_EQ(Glyph[r * Cols + c], GlyphUtf8(cells[(r * 80 + c) * 2])) << c << "," << r;
                EXPECT_EQ(Sgr[r * Cols + c], AttributeSgr(cells[(r * 80 + c) * 2 + 1], false)) << c << "," << r;
            }
    }
};

// A text screen in memory, blank at first: spaces in attribute 0x07, each character byte followed
// by its attribute.
struct Cells {
    uint8_t Bytes[ScreenBytes];
    Cells()
    {
        for (int i = 0; i < ScreenBytes; i += 2) {
            Bytes[i] = ' ';
            Bytes[i + 1] = 0x07;
        }
    }
    // Does no clipping: text past column 79 runs on into the next row, and the caller must keep
    // its end inside Bytes. A zero ends the text, so code 0 has to be stored in Bytes directly.
    void Put(int column, int row, const char* text, uint8_t attr)
    {
        for (int k = 0; text[k]; ++k) {
            Bytes[(row * 80 + column + k) * 2] = static_cast<uint8_t>(text[k]);
            Bytes[(row * 80 + column + k) * 2 + 1] = attr;
        }
    }
};

// Counts a cell once whether its character, its attribute or both differ, within the clipped area.
int ChangedCells(const Cells& a, const Cells& b, int cols, int rows)
{
    int n = 0;
    for (int r = 0; r < rows && r < 25; ++r)
        for (int c = 0; c < cols && c < 80; ++c) {
            int i = (r * 80 + c) * 2;
            if (a.Bytes[i] != b.Bytes[i] || a.Bytes[i + 1] != b.Bytes[i + 1]) ++n;
        }
    return n;
}

TEST(TermScreen, OnlyTheChangedCellsAreRewritten)
{
    Cells before, after;
    before.Put(0, 0, "Entrez le nom", 0x0F);
    before.Put(0, 1, "photo", 0x3F);
    after = before;
    after.Put(5, 1, "x", 0x3F);                 // one cell typed
    after.Put(6, 1, "\xc0\xc4", 0x1E);          // box glyphs, wide in some fonts
    after.Put(76, 24, "abcd", 0x0C);            // the bottom right corner
    // A blank and code 0 look alike, but the bytes differ, so this cell counts as changed. The
    // edits come to 1 + 2 + 4 + 1 + 1 = 9 cells.
    after.Bytes[(3 * 80 + 10) * 2] = 0;         // code 0 shows blank
    after.Bytes[(3 * 80 + 11) * 2 + 1] = 0x70;  // attribute only
    Terminal t(80, 25);
    t.Show(before.Bytes);
    // The last argument must be false here, because Terminal compares with the sixteen-colour
    // sequences.
    std::string out = DrawChangedCells(before.Bytes, after.Bytes, 80, 25, false);
    t.Feed(out);
    t.ExpectShows(after.Bytes);
    // Redrawing an unchanged cell would leave the grid correct; only this count catches it.
    EXPECT_EQ(t.Printed, ChangedCells(before, after, 80, 25));
    EXPECT_EQ(t.CurrentSgr, "\x1b[0m");  // the colours are left as the terminal had them

    EXPECT_EQ(DrawChangedCells(after.Bytes, after.Bytes, 80, 25, false), "");
}

TEST(TermScreen, ASmallTerminalIsClippedNotScrambled)
{
    Cells blank, full;
    // Each row gets its own letter, A to Y, so a row drawn in the wrong place shows.
    for (int r = 0; r < 25; ++r) full.Put(0, r, std::string(80, static_cast<char>('A' + r)).c_str(), 0x1E);
    // Smaller both ways, one row short, one column short, and larger both ways. Every cell
    // differs, so 40 by 10 must print 400 characters and 120 by 40 just the screen's 2000.
    for (auto [cols, rows] : {std::pair{40, 10}, std::pair{80, 24}, std::pair{79, 25}, std::pair{120, 40}}) {
        Terminal t(cols, rows);
        t.Show(blank.Bytes);
        t.Feed(DrawChangedCells(blank.Bytes, full.Bytes, cols, rows, false));
        t.ExpectShows(full.Bytes);
        EXPECT_EQ(t.Printed, ChangedCells(blank, full, cols, rows)) << cols << "x" << rows;
        for (int r = 25; r < rows; ++r) EXPECT_EQ(t.Glyph[r * cols], " ");  // nothing below the screen
    }
}

TEST(TermScreen, CursorPlaceAndShapeComeFromTheCrtRegisters)
{
    struct Case {
        uint16_t Location;
        uint8_t Start, End;
        bool Visible;
        int Column, Row;
        bool Block;
    };
    // The location is a cell number: 81 is 1 * 80 + 1, column 1 of row 1. A hidden cursor still
    // reports its place, which is why 2000 gives row 25.
    const Case cases[] = {
        {0, 0x0D, 0x0E, true, 0, 0, false},                                       // the mode set's underline
        {81, 14, 15, true, 1, 1, false},                                          // the editor's overwrite cursor
        {160, 0, 15, true, 0, 2, true},                                           // insert mode: a full block
        {1999, 6, 7, true, 79, 24, true},   {2000, 14, 15, false, 0, 25, false},  // one past the last cell: no cursor
        {5, 0x20, 15, false, 5, 0, true},                                         // switched off
        {5, 15, 14, false, 5, 0, false},                                          // start after end shows nothing
    };
    for (const Case& c : cases) {
        CursorLook look = CursorFromCrt(c.Location, c.Start, c.End);
        EXPECT_EQ(look.Visible, c.Visible) << c.Location;
        EXPECT_EQ(look.Column, c.Column) << c.Location;
        EXPECT_EQ(look.Row, c.Row) << c.Location;
        EXPECT_EQ(look.Block, c.Block) << c.Location;
    }
    // Place, shape, then show, with the place counted from 1. A hidden or clipped cursor gives
    // only the hiding sequence: cell 1920 starts row 24, which a 24-row terminal lacks.
    EXPECT_EQ(CursorSequence(CursorFromCrt(81, 14, 15), 80, 25), "\x1b[2;2H\x1b[3 q\x1b[?25h");
    EXPECT_EQ(CursorSequence(CursorFromCrt(160, 0, 15), 80, 25), "\x1b[3;1H\x1b[1 q\x1b[?25h");
    EXPECT_EQ(CursorSequence(CursorFromCrt(1920, 14, 15), 80, 24), "\x1b[?25l");  // row 24 is clipped
    EXPECT_EQ(CursorSequence(CursorFromCrt(2000, 14, 15), 80, 30), "\x1b[?25l");
}

TEST(TermScreen, DumpHoldsTheNonBlankRowsAsUtf8Lines)
{
    Cells s;
    s.Put(0, 0, "Erreur lors de la lecture :", 0x0C);
    s.Put(0, 1, "\xc0> ", 0x0F);
    s.Put(3, 1, "Fichier introuvable.", 0x07);
    s.Put(10, 4, "\x82t\x82", 0x07);
    s.Put(60, 4, "fin   ", 0x1E);
    s.Bytes[(6 * 80 + 3) * 2] = 0;  // a row of blanks and a code 0 is blank
    // Blank rows are left out altogether, not written as empty lines. Row 4 keeps its inner gap:
    // the first word ends at column 12 and the next begins at 60, hence 47 spaces. The spaces
    // after "fin" are cut although their background is blue.
    EXPECT_EQ(ScreenDump(s.Bytes),
              "Erreur lors de la lecture :\n"
              "\u2514> Fichier introuvable.\n"
              "          \u00e9t\u00e9" +
                  std::string(47, ' ') + "fin\n");
    EXPECT_EQ(ScreenDump(Cells().Bytes), "");
}

TEST(TermScreen, TheFinalScreenGoesBelowTheShellsOutput)
{
    Cells report;
    report.Put(0, 0, "Erreur lors de la lecture :", 0x0C);
    report.Put(0, 1, "\xc0> ", 0x0F);  // a box glyph, then ASCII after it
    report.Put(3, 1, "Fichier introuvable.", 0x07);
    report.Put(0, 2, "(fichier:'x.pcx')", 0x0D);
    Cells prompt;
    prompt.Put(0, 0, "Entrez le nom", 0x0F);
    prompt.Put(0, 1, "no", 0x3F);
    prompt.Put(2, 1, "           ", 0x1E);  // the field's blue shows without a character
    struct Case {
        const char* What;
        const Cells& Screen;
        int CursorColumn, CursorRow;  // the PC's
        int Cols, Rows, StartRow;     // the terminal, and where the shell left its cursor
        int EndColumn, EndRow;        // where the shell goes on
        int RowsShown;                // rows of the screen that must show, from StartRow on
    };
    // In the first row the shell's cursor starts on row 2 and the PC's is on row 3, so the shell
    // goes on at row 5. A cursor below the screen falls back to the row after the last one shown,
    // and column 70 on a 12-column terminal becomes 11.
    const Case cases[] = {
        {"report, cursor on the row after", report, 0, 3, 80, 30, 2, 0, 5, 3},
        {"report, cursor further down", report, 0, 6, 80, 30, 2, 0, 8, 3},
        {"prompt, cursor in the field", prompt, 2, 1, 80, 30, 5, 2, 6, 2},
        {"cursor below the screen", report, 0, 25, 80, 30, 0, 0, 3, 3},
        {"narrow terminal: clipped", report, 70, 1, 12, 30, 0, 11, 1, 3},
        {"at the bottom: the rows scroll up", report, 10, 2, 80, 10, 9, 10, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Terminal t(c.Cols, c.Rows);
        t.Row = c.StartRow;
        t.Column = 0;
        // Neither the terminal's height nor the starting row is passed in, so the output has to
        // move the cursor relative to where it stands.
        t.Feed(RowsForShell(c.Screen.Bytes, c.CursorColumn, c.CursorRow, c.Cols, false));
        EXPECT_EQ(t.Column, c.EndColumn);
        EXPECT_EQ(t.Row, c.EndRow);
        EXPECT_EQ(t.CurrentSgr, "\x1b[0m");
        // Each scroll moves the start up by one. At the bottom of ten rows, two scrolls bring it
        // from 9 to 7, and the third row shown lands on row 9.
        const int top = c.StartRow - t.Scrolled;
        for (int r = 0; r < c.RowsShown; ++r)
            for (int col = 0; col < c.Cols && col < 80; ++col) {
                const uint8_t* cell = c.Screen.Bytes + (r * 80 + col) * 2;
                const int at = (top + r) * c.Cols + col;
                EXPECT_EQ(t.Glyph[at], GlyphUtf8(cell[0])) << col << "," << r;
                // Blank cells past a row's end keep the terminal's own colours.
                if (cell[0] != ' ' || (cell[1] & 0x70) != 0) {
                    EXPECT_EQ(t.Sgr[at], AttributeSgr(cell[1], false));
                }
            }
    }
    // Nothing to show: the shell stays where it is.
    Terminal t(80, 30);
    t.Row = 4;
    t.Feed(RowsForShell(Cells().Bytes, 0, 0, 80, false));
    EXPECT_EQ(t.Printed, 0);
    EXPECT_EQ(t.Row, 4);
}

TEST(TermScreen, AlternateScreenByTerminalName)
{
    // A known name counts alone or with a suffix after "-" or ".", so "screen.xterm-256color"
    // passes while "xtermish" does not.
    for (const char* yes : {"xterm", "xterm-256color", "screen", "screen.xterm-256color", "tmux-256color",
                            "rxvt-unicode-256color", "alacritty", "foot", "xterm-kitty", "st-256color", "vte-256color"})
        EXPECT_TRUE(HasAlternateScreen(yes)) << yes;
    for (const char* no : {"linux", "vt100", "vt220", "dumb", "ansi", "cons25", "", "xtermish", "sun"})
        EXPECT_FALSE(HasAlternateScreen(no)) << no;
    // getenv gives null when TERM is not set, which counts as no alternate screen.
    EXPECT_FALSE(HasAlternateScreen(nullptr));
}

}  // namespace
