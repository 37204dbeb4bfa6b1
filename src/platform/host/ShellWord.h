#pragma once
#include <string>

// A name as a shell reads it back, and safe to show on a terminal: a pasted line names the
// very file, and no byte of it can move the cursor, recolour, reverse the line's display or
// begin a control sequence. The rules (the converter follows the same):
// - Unsafe bytes: C0 (00-1F) and DEL (7F); every byte of malformed UTF-8 (a stray
//   continuation byte, C0, C1 or F5-FF, an overlong form, a surrogate, a code above
//   U+10FFFF, a sequence broken off, at the end too: the bytes that Python's
//   decode("utf-8", "surrogateescape") turns into U+DC80-U+DCFF); the bytes of the
//   characters U+0080-U+009F (C1 controls), U+202A-U+202E and U+2066-U+2069
//   (bidirectional controls).
// - A name of ASCII letters, digits and _./+,:=@%- and of other valid UTF-8 characters,
//   none unsafe, not empty, is written as it is.
// - Otherwise, a name without unsafe bytes is written in single quotes, each ' as '\''.
// - A name with unsafe bytes is one $'...' word: each unsafe byte as \xHH (two upper-case
//   hex digits), ' as \', \ as \\, every other byte as it is.
std::string ShellWord(const std::string& name);

// The last part of a path as a window's title shows it: as it is, unless it has unsafe
// bytes, then as ShellWord writes it; empty for a path that ends in "/".
std::string TitleName(const std::string& path);
