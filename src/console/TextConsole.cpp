#include "console/TextConsole.h"

#include "platform/Bios.h"
#include "platform/RunTime.h"

ModuleState uint8_t ConAttr;
ModuleState CursorPos ConSavedCursor;

void TextConsoleInit() { ConAttr = 7; }
void ConSetTextMode() { VideoSetMode(VideoModeText80x25), ConAttr = 7; }
void ConClear() {}
void ConGotoXY(uint8_t, uint8_t) {}
void ConSetCursorOffset(uint16_t) {}
void ConSetColumn(uint8_t) {}
void ConSaveCursor() {}
void ConRestoreCursor() {}
void ConMoveCursor(int16_t) {}
void ConCursorUnderline() {}
void ConSetCursorShape(uint8_t, uint8_t) {}
void ConScrollUp() {}
void ConNewLine() {}
void ConWrite(const ShortString&) {}
void ConWriteAttr(const ShortString&, uint8_t) {}
void ConWriteLn(const ShortString&) {}
void ConWriteLnAttr(const ShortString&, uint8_t) {}
void ConFillCells(uint8_t, uint8_t, uint8_t) {}
