#pragma once
#include <string>

// A name as the shell reads it back, quoted where it must be, and safe to show on a
// terminal: control characters (C0, DEL and C1) become \xHH escapes of a $'...' word.
std::string ShellWord(const std::string& name);
