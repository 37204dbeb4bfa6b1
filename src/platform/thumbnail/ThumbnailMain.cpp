// pcxlens-thumbnail SIZE IN OUT: the PNG thumbnail of any PCX picture, for file managers
// (share/thumbnailers/pcxlens.thumbnailer). Exit status 0 with OUT written; 1 with a line
// on standard error and no OUT; 2 for a wrong command line.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/thumbnail/PcxReader.h"
#include "platform/thumbnail/PictureFile.h"
#include "platform/thumbnail/PngFile.h"
#include "platform/thumbnail/Thumbnail.h"

namespace {

int Fail(const char* in, const std::string& why)
{
    std::fprintf(stderr, "pcxlens-thumbnail: %s: %s\n", in, why.c_str());
    return 1;
}

bool WriteAll(const char* path, const std::vector<uint8_t>& bytes)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size();
    // A write that returns 0 may leave errno at 0, and the caller would then report a failure with
    // the text for success.
    int error = ok ? 0 : errno != 0 ? errno : EIO;
    // Some file systems report a failed write only at close, so its error counts too, unless an
    // earlier one is already kept.
    if (close(fd) != 0 && ok) ok = false, error = errno;
    errno = error;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long size = argc == 4 ? std::strtol(argv[1], &end, 10) : 0;
    // strtol leaves end at the argument's start when it finds no digits, else at the first
    // character it could not use, so an empty SIZE and 12x are both refused. A number too big for
    // a long comes back as the largest long and fails the range.
    if (argc != 4 || end == argv[1] || *end != '\0' || size < 1 || size > 4096) {
        std::fputs("usage: pcxlens-thumbnail SIZE IN OUT (SIZE from 1 to 4096)\n", stderr);
        return 2;
    }
    const char* in = argv[2];
    const char* out = argv[3];
    PictureFile file;
    if (std::string why = file.Open(in); !why.empty()) return Fail(in, why);
    PcxReader reader;
    if (std::string why = reader.Open(file); !why.empty()) return Fail(in, why);
    const ThumbnailShape shape = ThumbnailShapeOf(reader.Info(), static_cast<uint32_t>(size));
    // The PNG is complete in memory before OUT is opened, so a failure up to here leaves OUT
    // untouched.
    const std::vector<uint8_t> png = EncodePng(shape.Width, shape.Height, MakeThumbnail(reader, shape).data());
    if (png.empty()) return Fail(in, "the thumbnail cannot be compressed");
    if (!WriteAll(out, png)) {
        // The text is taken before unlink, which may set errno itself.
        const std::string why = std::strerror(errno);
        unlink(out);
        return Fail(out, why);
    }
    return 0;
}
