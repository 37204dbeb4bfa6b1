// The browser's key names for the PC's keys.
#include "platform/web/WebKeys.h"

#include <string_view>

#include "platform/CodePage850.h"
#include "platform/shared/Unicode.h"

namespace {

struct Named {
    std::string_view Name;
    PcKey Key;
};

// The keys that type no character, and the control keys with theirs.
constexpr Named Keys[] = {
    {"Escape", {27, ScanEsc}},      {"Enter", {13, ScanEnter}},   {"Backspace", {8, ScanBackspace}},
    {"ArrowUp", {0, ScanUp}},       {"ArrowDown", {0, ScanDown}}, {"ArrowLeft", {0, ScanLeft}},
    {"ArrowRight", {0, ScanRight}}, {"Home", {0, ScanHome}},      {"End", {0, ScanEnd}},
    {"PageUp", {0, ScanPgUp}},      {"PageDown", {0, ScanPgDn}},  {"Insert", {0, ScanIns}},
    {"Delete", {0, ScanDel}},
};

}  // namespace

bool PcKeyOfPageKey(const PageKey& key, PcKey& out)
{
    const std::string_view name = key.Name;
    // The browser keeps its shortcuts; Ctrl with Alt is AltGr on some systems and types.
    if ((key.Control && !key.Alt) || key.Meta) return false;
    if (name == "Tab") {
        out = {static_cast<uint8_t>(key.Shift ? 0 : 9), ScanTab};
        return true;
    }
    for (const Named& k : Keys) {
        if (k.Name == name) {
            out = k.Key;
            return true;
        }
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        const int n = name.size() == 2 ? name[1] - '0' : (name[1] - '0') * 10 + (name[2] - '0');
        if (n < 1 || n > 10 || (name.size() == 3 && name[1] != '1')) return false;
        out = {0, static_cast<uint8_t>(ScanF1 + n - 1)};
        return true;
    }
    // A key that types one character: its code page 850 code, as typed text reaches the window.
    if (name.empty()) return false;
    const Utf8Char c = DecodeUtf8(reinterpret_cast<const uint8_t*>(name.data()), name.size());
    if (c.What != Utf8Char::Valid || c.Used != name.size()) return false;
    const int code = Cp850FromUnicode(c.Code);
    if (code < 0x20 || code == 0x7F) return false;
    out = {static_cast<uint8_t>(code), 0};
    return true;
}
