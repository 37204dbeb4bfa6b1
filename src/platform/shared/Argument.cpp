// The first argument, from the host's UTF-8 into the PC's code page 850.
#include "platform/shared/Argument.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/PcModel.h"
#include "platform/ShortString.h"
#include "platform/shared/Unicode.h"

void SetArgumentFromUtf8(const char* arg)
{
    std::string cp850;
    Utf8ToCp850(arg, cp850, '?');
    ShortString s{};
    s.Len = static_cast<uint8_t>(cp850.size() > 255 ? 255 : cp850.size());
    for (int i = 0; i < s.Len; ++i) s.Ch[i] = static_cast<uint8_t>(cp850[static_cast<std::size_t>(i)]);
    SetFirstArgument(s, arg);
}
