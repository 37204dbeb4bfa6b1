#pragma once
// Output on the 80x25 colour text screen, its cursor, and the line editor.
#include <cstdint>

#include "platform/ShortString.h"

struct CursorPos {
    uint8_t Column, Row;
};

extern uint8_t ConAttr;
extern CursorPos ConSavedCursor;

void TextConsoleInit();

void ConSetTextMode();
void ConClear();
void ConGotoXY(uint8_t column, uint8_t row);
void ConSetCursorOffset(uint16_t offset);
void ConSetColumn(uint8_t column);
void ConSaveCursor();
void ConRestoreCursor();
void ConMoveCursor(int16_t delta);
void ConCursorUnderline();
void ConSetCursorShape(uint8_t first, uint8_t last);
void ConScrollUp();
void ConNewLine();
void ConWrite(const ShortString& text);
void ConWriteAttr(const ShortString& text, uint8_t attr);
void ConWriteLn(const ShortString& text);
void ConWriteLnAttr(const ShortString& text, uint8_t attr);
void ConFillCells(uint8_t count, uint8_t character, uint8_t attr);

// The line editor: true on Enter, false on Esc (Text is then empty).
bool ConReadLine(ShortString& text, uint8_t maxLen, uint8_t textAttr, uint8_t fillAttr);
