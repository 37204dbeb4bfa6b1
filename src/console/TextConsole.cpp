// Output on the 80x25 colour text screen: characters and attributes go straight into the
// cell memory, and the cursor is the BIOS's own, so the shell carries on where we stopped.
#include "console/TextConsole.h"

#include <cstring>

#include "platform/Bios.h"
#include "platform/Ports.h"
#include "platform/RunTime.h"

ModuleState uint8_t ConAttr;
ModuleState CursorPos ConSavedCursor;

namespace {

constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr int RowBytes = Columns * 2;
constexpr int ScreenBytes = Rows * RowBytes;           // 4000, also "one past the last cell"
constexpr int LastRowOffset = ScreenBytes - RowBytes;  // 3840

uint8_t CursorColumn() { return BiosDataArea()[BdaCursorColumn]; }
uint8_t CursorRow() { return BiosDataArea()[BdaCursorRow]; }
int CursorOffset() { return CursorRow() * RowBytes + CursorColumn() * 2; }

void CrtWrite(uint8_t index, uint8_t value)
{
    // Index in the low byte, value in the high byte: one word transfer sets a CRT register.
    PortWrite16(PortCrtIndex, static_cast<uint16_t>(index | value << 8));
}

// Both halves of the cursor: the BIOS bytes that DOS and the shell use, and the hardware
// cursor that the user sees.
void SetCursor(int column, int row)
{
    BiosDataArea()[BdaCursorColumn] = static_cast<uint8_t>(column);
    BiosDataArea()[BdaCursorRow] = static_cast<uint8_t>(row);
    uint16_t location = static_cast<uint16_t>(row * Columns + column);
    CrtWrite(CrtCursorHigh, static_cast<uint8_t>(location >> 8));
    CrtWrite(CrtCursorLow, static_cast<uint8_t>(location));
}

// A blank with attribute 7, twice: the unit of the whole-screen fills.
uint32_t BlankPair()
{
    const uint8_t cells[4] = {' ', 7, ' ', 7};
    uint32_t unit;
    std::memcpy(&unit, cells, 4);
    return unit;
}

void FillUnits(uint8_t* at, int units)
{
    const uint32_t blank = BlankPair();
    for (int i = 0; i < units; ++i) std::memcpy(at + i * 4, &blank, 4);
}

void StoreCells(int offset, const uint8_t* chars, int count, uint8_t attr)
{
    uint8_t* cell = TextMemory() + offset;
    for (int i = 0; i < count; ++i) {
        cell[i * 2] = chars[i];
        cell[i * 2 + 1] = attr;
    }
}

// Writes the text from the cursor, scrolling as often as it needs, and gives the offset just
// after its last character. The two tests differ at the exact fit: a text that ends in the
// bottom right cell without a scroll stays there, a remainder that fills row 24 after a scroll
// is scrolled up once more.
int WriteText(const ShortString& text, uint8_t attr)
{
    int offset = CursorOffset();
    // A cursor set below the screen by a caller writes from one past the last cell, not
    // outside the cell memory.
    if (offset > ScreenBytes) offset = ScreenBytes;
    const uint8_t* chars = text.Ch;
    int length = text.Len;
    if (offset + 2 * length <= ScreenBytes) {
        StoreCells(offset, chars, length, attr);
        return offset + 2 * length;
    }
    for (;;) {
        int left = (ScreenBytes - offset) / 2;
        StoreCells(offset, chars, left, attr);
        ConScrollUp();
        offset = LastRowOffset;
        chars += left;
        length -= left;
        if (offset + 2 * length < ScreenBytes) break;
    }
    StoreCells(offset, chars, length, attr);
    return offset + 2 * length;
}

// The end of a WriteLn: a line that stopped within a row goes on to the start of the next one;
// one that ended at a row's end is there already.
void ConEndLine(int offset)
{
    int column = (offset % RowBytes) / 2;
    int row = offset / RowBytes;
    if (column != 0) {
        ++row;
        column = 0;
        if (row == Rows) {
            ConScrollUp();
            row = Rows - 1;
        }
    }
    SetCursor(column, row);
}

}  // namespace

void TextConsoleInit() { ConAttr = 7; }

void ConSetTextMode()
{
    // The mode set clears the screen to blanks in attribute 7 and homes the cursor.
    VideoSetMode(VideoModeText80x25);
    ConAttr = 7;
}

void ConClear()
{
    FillUnits(TextMemory(), ScreenBytes / 4);
    SetCursor(0, 0);
}

void ConGotoXY(uint8_t column, uint8_t row) { SetCursor(column, row); }

void ConSetCursorOffset(uint16_t offset) { SetCursor((offset % RowBytes) / 2, offset / RowBytes); }

void ConSetColumn(uint8_t column) { SetCursor(column > Columns - 1 ? Columns - 1 : column, CursorRow()); }

void ConSaveCursor() { ConSavedCursor = CursorPos{CursorColumn(), CursorRow()}; }

void ConRestoreCursor() { ConGotoXY(ConSavedCursor.Column, ConSavedCursor.Row); }

void ConMoveCursor(int16_t delta)
{
    int target = CursorRow() * Columns + CursorColumn() + delta;
    // No caller leaves the screen; should one try, the cursor stops at its first cell or one
    // past its last.
    if (target < 0) target = 0;
    if (target > Columns * Rows) target = Columns * Rows;
    SetCursor(target % Columns, target / Columns);
}

void ConCursorUnderline() { ConSetCursorShape(14, 15); }

void ConSetCursorShape(uint8_t first, uint8_t last)
{
    CrtWrite(CrtCursorStart, first);
    CrtWrite(CrtCursorEnd, last);
}

void ConScrollUp()
{
    // Four bytes a step, as the 386 string moves do it: 960 units up, 40 units of blanks.
    uint8_t* screen = TextMemory();
    std::memmove(screen, screen + RowBytes, LastRowOffset);
    FillUnits(screen + LastRowOffset, RowBytes / 4);
}

void ConNewLine()
{
    int row = CursorRow() + 1;
    // One past the last cell is the start of a row below the screen; its new line leaves
    // that row empty, as a new line from the start of any row does: scroll it up, then one
    // more for the row the cursor goes to.
    while (row > Rows - 1) {
        ConScrollUp();
        --row;
    }
    SetCursor(0, row);
}

void ConWrite(const ShortString& text) { ConSetCursorOffset(static_cast<uint16_t>(WriteText(text, ConAttr))); }

void ConWriteAttr(const ShortString& text, uint8_t attr)
{
    ConSetCursorOffset(static_cast<uint16_t>(WriteText(text, attr)));
}

void ConWriteLn(const ShortString& text)
{
    if (text.Len == 0) {
        ConNewLine();
        return;
    }
    ConEndLine(WriteText(text, ConAttr));
}

void ConWriteLnAttr(const ShortString& text, uint8_t attr) { ConEndLine(WriteText(text, attr)); }

void ConFillCells(uint8_t count, uint8_t character, uint8_t attr)
{
    int offset = CursorOffset();
    int end = offset + 2 * count;
    // The cells must lie on the screen; any that would not are left out.
    if (end > ScreenBytes) end = ScreenBytes;
    uint8_t* cell = TextMemory();
    for (int at = offset; at < end; at += 2) {
        cell[at] = character;
        cell[at + 1] = attr;
    }
    ConSetCursorOffset(static_cast<uint16_t>(end < offset ? offset : end));
}
