#pragma once
// What the fuzz targets share: a fresh PC, and a picture file that lives in memory but is
// opened by name through the platform's own file calls.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <linux/magic.h>
#include <string>
#include <sys/mman.h>
#include <sys/statfs.h>

#include "console/TextConsole.h"
#include "errors/FatalError.h"
#include "platform/testing/TestPlatform.h"

// What a target found, said before the fuzzer takes the input for a crash.
[[noreturn]] inline void Finding(const char* what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

inline void FreshPc(int64_t freeMemory)
{
    TestReset();
    TextConsoleInit();
    FatalErrorInit();
    TestSetFreeMemory(freeMemory);
}

// A file in memory that the platform's own file calls open by name, p.pcx in a directory of
// its own: a file of the memory file system when there is one (the quickest to open), else a
// link to a memory file descriptor. Writing it costs no disk, and each open gets its own
// position.
class MemoryFile {
public:
    MemoryFile()
    {
        struct statfs fs {};
        const bool shm = statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK) == 0;
        const char* tmp = getenv("TMPDIR");
        const std::string base = shm ? "/dev/shm" : tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        RemoveStale(base);
        std::string dir = base + "/pcxfuzz-" + std::to_string(getpid()) + "-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) Fail("mkdtemp");
        Dir = dir;
        Path = Dir + "/p.pcx";
        if (shm) {
            Fd = open(Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (Fd < 0) Fail("open");
        } else {
            Fd = memfd_create("pcxfuzz", MFD_CLOEXEC);
            if (Fd < 0) Fail("memfd_create");
            if (symlink(("/proc/self/fd/" + std::to_string(Fd)).c_str(), Path.c_str()) != 0) Fail("symlink");
        }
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
    // A crash ends the process without its destructors: the directories of processes that
    // are gone are removed by the next one.
    static void RemoveStale(const std::string& base)
    {
        DIR* d = opendir(base.c_str());
        if (d == nullptr) return;
        while (const dirent* e = readdir(d)) {
            int pid = 0, end = 0;
            if (std::sscanf(e->d_name, "pcxfuzz-%d-%*6c%n", &pid, &end) != 1 || e->d_name[end] != '\0') continue;
            if (pid <= 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
            const std::string dir = base + "/" + e->d_name;
            unlink((dir + "/p.pcx").c_str());
            rmdir(dir.c_str());
        }
        closedir(d);
    }

    [[noreturn]] static void Fail(const char* what)
    {
        std::perror(what);
        __builtin_trap();
    }

    int Fd;
    std::string Dir, Path;
};
