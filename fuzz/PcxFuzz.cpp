// Any bytes as a picture file: the size query and the loader end in a picture, a report or a
// run-time error, never touch memory they do not own, never leave the reader's buffer
// behind and never hang.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "console/TextConsole.h"
#include "errors/FatalError.h"
#include "image/PcxImage.h"
#include "image/ReadBuffer.h"
#include "platform/Dos.h"
#include "platform/testing/TestPlatform.h"

namespace {

std::string Directory;

void RemoveDirectory()
{
    std::remove((Directory + "/p.pcx").c_str());
    rmdir(Directory.c_str());
}

// One picture file per process, in a directory of its own.
const std::string& PicturePath()
{
    static std::string path;
    if (path.empty()) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pcxfuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
        Directory = pattern;
        path = Directory + "/p.pcx";
        atexit(RemoveDirectory);
    }
    return path;
}

void FreshPc(int64_t freeMemory)
{
    TestReset();
    TextConsoleInit();
    FatalErrorInit();
    TestSetFreeMemory(freeMemory);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = PicturePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) __builtin_trap();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);
    const ShortString name = BytesStr(path.c_str());

    FreshPc(4 << 20);
    uint16_t width = 0, height = 0;
    uint8_t bits = 0;
    TestRunUntilEnd([&] { ReadPcxSize(name, width, height, bits); });

    // The viewer's destination with plenty of memory, and one that lets the widest rows
    // through with a reader buffer of the least size, so pieces end everywhere.
    struct Run {
        uint32_t DestSize;
        int64_t FreeMemory;
    };
    for (const Run run : {Run{64000, 4 << 20}, Run{131072, 256 + 37}}) {
        FreshPc(run.FreeMemory);
        // Exactly the size given, so that the sanitizer sees a byte written past it.
        std::unique_ptr<uint8_t[]> dest(new uint8_t[run.DestSize]);
        const int code = TestRunUntilEnd([&] { LoadPcx(dest.get(), run.DestSize, name); });
        if (code == -1 && (SourceFile.Handle != 0 || HeapFreeBytes() != run.FreeMemory)) __builtin_trap();
    }
    return 0;
}
