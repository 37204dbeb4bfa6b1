#include "image/FileUtil.h"

void AddDefaultExt(ShortString&, const ShortString&) {}
uint8_t OpenWithDefaultExt(FileVar&, uint8_t, ShortString&, const ShortString&) { return 0; }
void CheckFileError(uint8_t, const ShortString&, const ShortString&) {}
ShortString DosErrorText(uint8_t) { return ShortString{}; }
