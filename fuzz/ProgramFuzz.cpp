// The whole program on the test devices with any picture, keystrokes and pointer steps: the
// prompt and its line editor, the zoom keys and the lens at every place end in a picture, a
// report or a run-time error, never touch memory they do not own, and end when the script
// does: waiting for input after it would be a hang.
//
// An input is a small script and the picture file:
//   byte 0        bit 0: the name is typed at the prompt instead of given as the argument
//                 bit 1: no mouse driver; bit 2: no mouse; bit 3: no VESA BIOS
//                 bits 4-6: the free memory, from the table below
//   byte 1        k, the number of keystrokes
//   byte 2        m, the number of pointer steps
//   k x 3 bytes   character, scan code, polls after the keystroke before it
//   m x 5 bytes   bit 0: the pointer moves, bits 1-3: the buttons; x and y, 16 bits each
//   the rest      the picture, p.pcx in the working directory
// The script ends with Escape, for the prompt, and once every key has been taken, with a
// click and the buttons up: a zoom change drops the keys typed ahead, Escape among them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "platform/PcModel.h"
#include "platform/ShortString.h"

namespace {

// Plenty, and the edges of the two picture buffers and of the reader's least buffer.
constexpr int64_t FreeMemory[8] = {4 << 20, 0, 127999, 128000, 128255, 128256, 128000 + 65535, 150000};

class Script {
public:
    Script(const uint8_t* data, size_t size) : Data(data), Size(size) {}
    uint8_t Byte() { return At < Size ? Data[At++] : 0; }
    uint16_t Word()
    {
        const uint8_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    const uint8_t* Rest() const { return Data + (At < Size ? At : Size); }
    size_t RestSize() const { return At < Size ? Size - At : 0; }

private:
    const uint8_t* Data;
    size_t Size, At = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The picture's directory is the working one only while the program runs: the fuzzer
    // reads and writes its own files by the names it was given.
    static MemoryFile file;
    static const int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    static const int there = open(file.Directory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home < 0 || there < 0) __builtin_trap();

    Script s(data, size);
    const uint8_t flags = s.Byte();
    const int keyCount = s.Byte();
    const int stepCount = s.Byte();

    TestReset();
    TestSetFreeMemory(FreeMemory[flags >> 4 & 7]);
    TestSetMouse((flags & 2) == 0, (flags & 4) == 0);
    if (flags & 8) Vbe().Present = false;
    if ((flags & 1) == 0) TestSetArgument(BytesStr("p"));

    int poll = 0;
    for (int i = 0; i < keyCount; ++i) {
        const uint8_t character = s.Byte(), scan = s.Byte();
        poll += s.Byte();
        TestTypeKey(character, scan, poll);
    }
    std::vector<MouseStep> steps;
    for (int i = 0; i < stepCount; ++i) {
        const uint8_t how = s.Byte();
        const int16_t x = static_cast<int16_t>(s.Word()), y = static_cast<int16_t>(s.Word());
        steps.push_back({(how & 1) != 0, x, y, static_cast<uint16_t>(how >> 1 & 7)});
    }
    // The ring holds 15 keys, and the loop takes one a poll.
    const int last = (poll > stepCount ? poll : stepCount) + 16;
    while (static_cast<int>(steps.size()) < last) steps.push_back({false, 0, 0, 0});
    steps.push_back({false, 0, 0, 1});
    steps.push_back({false, 0, 0, 0});
    TestMouseScript(steps);
    TestTypeKey(27, 0x01, poll + 1);
    file.Set(s.Rest(), s.RestSize());

    if (fchdir(there) != 0) __builtin_trap();
    try {
        TestRunProgram();
    } catch (const ScriptExhausted&) {
        Finding("the program still waits for input after its script");
    }
    if (fchdir(home) != 0) __builtin_trap();
    return 0;
}
