#pragma once
// The program's first argument as a device hands it over: UTF-8 bytes from the outside.

// The system sees the code page 850 form, cut as a DOS string; the file layer keeps the
// argument's own bytes, so the file it names is the one opened.
void SetArgumentFromUtf8(const char* arg);
