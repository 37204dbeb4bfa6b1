#include "platform/thumbnail/PictureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

PictureFile::~PictureFile()
{
    if (Fd >= 0) close(Fd);
}

std::string PictureFile::Open(const char* path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer; with it, the open returns and
    // fstat says what the file is before a byte is read.
    Fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) return std::strerror(errno);
    struct stat st {};
    if (fstat(Fd, &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
    Length = static_cast<uint64_t>(st.st_size);
    return "";
}

size_t PictureFile::ReadAt(uint64_t offset, uint8_t* to, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t got = pread(Fd, to + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}
