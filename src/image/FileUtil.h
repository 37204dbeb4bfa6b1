#pragma once
// Opening files with a default extension, and the French texts of file error codes.
#include <cstdint>

#include "platform/Dos.h"
#include "platform/ShortString.h"

void AddDefaultExt(ShortString& name, const ShortString& ext);
uint8_t OpenWithDefaultExt(FileVar& f, uint8_t mode, ShortString& name, const ShortString& ext);
void CheckFileError(uint8_t code, const ShortString& action, const ShortString& name);
ShortString DosErrorText(uint8_t code);
