// Names written for the user to paste into a shell.
#include "platform/host/ShellWord.h"

#include <cstdio>
#include <cstring>

#include "platform/shared/Unicode.h"

namespace {

bool PlainInShell(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
           (c != 0 && std::strchr("_./+,:=@%-", c) != nullptr);
}

// A terminal acts on these instead of showing them: C0, DEL and C1 are controls, and the
// bidirectional embeddings, overrides and isolates reorder what follows on the line.
bool ControlCode(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The character at i, or the bad bytes there: how many bytes, and whether they are escaped.
struct Piece {
    std::size_t Size;
    bool Unsafe;
};

Piece PieceAt(const std::string& s, std::size_t i)
{
    const Utf8Char u = DecodeUtf8(s.data() + i, s.size() - i);
    // A bad sequence is escaped as far as its longest start that could have been right; the
    // byte that broke it is read again as the start of the next piece.
    if (u.What != Utf8Char::Valid) return {u.Used, true};
    return {u.Used, ControlCode(u.Code)};
}

}  // namespace

std::string ShellWord(const std::string& name)
{
    bool plain = !name.empty(), unsafe = false;
    for (std::size_t i = 0; i < name.size();) {
        const Piece p = PieceAt(name, i);
        unsafe = unsafe || p.Unsafe;
        for (std::size_t k = 0; k < p.Size; ++k) plain = plain && PlainInShell(static_cast<unsigned char>(name[i + k]));
        i += p.Size;
    }
    if (plain && !unsafe) return name;
    std::string out = unsafe ? "$'" : "'";
    for (std::size_t i = 0; i < name.size();) {
        const Piece p = PieceAt(name, i);
        if (p.Unsafe) {
            for (std::size_t k = 0; k < p.Size; ++k) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(name[i + k]));
                out += hex;
            }
        } else if (name[i] == '\'') {
            out += unsafe ? "\\'" : "'\\''";
        } else if (name[i] == '\\' && unsafe) {
            out += "\\\\";
        } else {
            out.append(name, i, p.Size);
        }
        i += p.Size;
    }
    return out + "'";
}

std::string TitleName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return name;
    std::string word = ShellWord(name);
    return word.starts_with("$'") ? word : name;
}
