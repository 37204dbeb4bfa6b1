// Names written for the user to paste into a shell.
#include "platform/host/ShellWord.h"

#include <cstdio>
#include <cstring>

namespace {

bool PlainInShell(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
           (c != 0 && std::strchr("_./+,:=@%-", c) != nullptr);
}

// The length of the control character at i, or 0: C0, DEL, or C1 (U+0080 to U+009F).
std::size_t ControlAt(const std::string& s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return 1;
    if (c == 0xC2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0x80) return 2;
    return 0;
}

}  // namespace

std::string ShellWord(const std::string& name)
{
    bool plain = !name.empty(), control = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        control = control || ControlAt(name, i) > 0;
        plain = plain && PlainInShell(static_cast<unsigned char>(name[i]));
    }
    if (plain && !control) return name;
    std::string out = control ? "$'" : "'";
    for (std::size_t i = 0; i < name.size();) {
        if (const std::size_t n = ControlAt(name, i)) {
            for (std::size_t k = 0; k < n; ++k) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(name[i + k]));
                out += hex;
            }
            i += n;
            continue;
        }
        const char c = name[i++];
        if (c == '\'')
            out += control ? "\\'" : "'\\''";
        else if (c == '\\' && control)
            out += "\\\\";
        else
            out += c;
    }
    return out + "'";
}
