#pragma once
// What the fuzz targets share: a fresh PC, and a picture file that lives in memory but is
// opened by name through the platform's own file calls.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>

#include "console/TextConsole.h"
#include "errors/FatalError.h"
#include "platform/testing/TestPlatform.h"

inline void FreshPc(int64_t freeMemory)
{
    TestReset();
    TextConsoleInit();
    FatalErrorInit();
    TestSetFreeMemory(freeMemory);
}

// A memory file that the platform's own file calls open by name: a link to it, p.pcx, in a
// directory of its own. Writing it costs no disk, and each open gets its own position.
class MemoryFile {
public:
    MemoryFile()
    {
        const char* tmp = getenv("TMPDIR");
        std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pcxfuzz-XXXXXX";
        Fd = memfd_create("pcxfuzz", MFD_CLOEXEC);
        if (Fd < 0 || mkdtemp(dir.data()) == nullptr) {
            std::perror("pcxfuzz");
            __builtin_trap();
        }
        Dir = dir;
        Path = Dir + "/p.pcx";
        if (symlink(("/proc/self/fd/" + std::to_string(Fd)).c_str(), Path.c_str()) != 0) __builtin_trap();
    }

    ~MemoryFile()
    {
        unlink(Path.c_str());
        rmdir(Dir.c_str());
    }

    void Set(const uint8_t* data, size_t size)
    {
        for (size_t done = 0; done < size;) {
            const ssize_t n = pwrite(Fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) __builtin_trap();
            done += static_cast<size_t>(n);
        }
        // Cut after writing, so the pages that stay are overwritten, not freed and made anew.
        if (ftruncate(Fd, static_cast<off_t>(size)) != 0) __builtin_trap();
    }

    const std::string& Directory() const { return Dir; }
    const std::string& Name() const { return Path; }

private:
    int Fd;
    std::string Dir, Path;
};
