#pragma once
// The picture a file manager names: only a regular file is read, so a FIFO, a device or a
// socket never blocks or feeds the reader without end.
#include <string>

#include "platform/thumbnail/PcxReader.h"

class PictureFile : public ByteSource {
public:
    PictureFile() = default;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
    ~PictureFile() override;
    // Empty once open, else why not.
    std::string Open(const char* path);
    uint64_t Size() const override { return Length; }
    size_t ReadAt(uint64_t offset, uint8_t* to, size_t n) override;

private:
    int Fd = -1;
    uint64_t Length = 0;
};
