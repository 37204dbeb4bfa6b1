#pragma once
// The 80x25 text screen as terminal output: colours, glyphs, the cursor, and the sequence that
// turns a terminal showing one set of cells into one showing another. Pure text in and out.
#include <cstdint>
#include <string>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2;  // character, attribute per cell

// The SGR sequence (ESC [ ... m) that shows an attribute: the PC's 16 colours, as 24-bit
// colour when trueColour is set. Attribute 7, the screen's blank, is the terminal's own
// default colours, so what the shell writes after the end matches the blank cells.
std::string AttributeSgr(uint8_t attr, bool trueColour);

// The UTF-8 of what a cell shows: the code page 850 glyph, code 0 as a blank.
std::string GlyphUtf8(uint8_t code);

// Rewrites, on a terminal of cols x rows that shows `shown`, every cell of `now` that differs,
// and nothing else; cells beyond the terminal are left out. Ends with the colours reset.
std::string DrawChangedCells(const uint8_t* shown, const uint8_t* now, int cols, int rows, bool trueColour);

// The hardware cursor as the CRT controller holds it: location (cell index) and the first
// and last scan line of the 16-line cell.
struct CursorLook {
    bool Visible;
    int Column, Row;
    bool Block;  // the cursor covers the cell's upper half: a block; otherwise an underline
    bool operator==(const CursorLook&) const = default;
};
CursorLook CursorFromCrt(uint16_t location, uint8_t start, uint8_t end);
// Puts the terminal cursor there with its shape, or hides it when it is off the screen or
// beyond the terminal.
std::string CursorSequence(const CursorLook& c, int cols, int rows);

// The screen for a log: each row that is not blank, without its trailing blanks, as a UTF-8
// line.
std::string ScreenDump(const uint8_t* cells);

// The screen written onto the shell's own screen at the end, below what the shell wrote
// before: the rows down to the last one that shows something or holds the cursor, each up to
// its last cell that shows something (clipped to cols), in their colours; then the cursor
// where the PC's stands, by moves relative to where the rows began. A cursor below the
// screen leaves the shell on the line after the rows.
std::string RowsForShell(const uint8_t* cells, int cursorColumn, int cursorRow, int cols, bool trueColour);

// The terminal named by TERM has an alternate screen, which a program can draw on and leave
// with the shell's screen as it was.
bool HasAlternateScreen(const char* term);
