#include "PcxWriter.h"

#include <cmath>
#include <cstdio>

std::vector<uint8_t> EncodePcx(int width, int height, const std::vector<uint8_t>& pixels,
                               const std::vector<uint8_t>& palette768)
{
    std::vector<uint8_t> f(128, 0);
    f[0] = 10;
    f[1] = 5;
    f[2] = 1;
    f[3] = 8;
    f[8] = static_cast<uint8_t>(width - 1);
    f[9] = static_cast<uint8_t>((width - 1) >> 8);
    f[10] = static_cast<uint8_t>(height - 1);
    f[11] = static_cast<uint8_t>((height - 1) >> 8);
    f[65] = 1;
    int line = width + (width & 1);
    f[66] = static_cast<uint8_t>(line);
    f[67] = static_cast<uint8_t>(line >> 8);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < line) {
            uint8_t v = x < width ? pixels[y * width + x] : 0;
            int n = 1;
            while (x + n < line && n < 63 && (x + n < width ? pixels[y * width + x + n] : 0) == v) ++n;
            if (n > 1 || v >= 192) f.push_back(static_cast<uint8_t>(192 + n));
            f.push_back(v);
            x += n;
        }
    }
    f.push_back(12);
    f.insert(f.end(), palette768.begin(), palette768.end());
    return f;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    bytes.clear();
    uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

namespace {

// A fixed sequence, so every run reads the same files.
uint32_t NextRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

}  // namespace

std::vector<uint8_t> NaturalPicture()
{
    // Sky, hills and a sun in bands of colour with a little grain: long runs in the sky, short
    // ones where the grain is, as in a scanned or painted picture.
    std::vector<uint8_t> px(64000);
    uint32_t seed = 7;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            double hill = 120 + 25 * std::sin(x / 37.0) + 10 * std::sin(x / 11.0 + 1.0);
            double sun = std::hypot(x - 240.0, y - 45.0);
            int v;
            if (sun < 28)
                v = 200 + static_cast<int>(sun) / 2;
            else if (y < hill)
                v = 16 + y / 4;
            else
                v = 96 + static_cast<int>((y - hill) / 3) + static_cast<int>(NextRandom(seed) % 4);
            px[y * 320 + x] = static_cast<uint8_t>(v);
        }
    return px;
}

std::vector<uint8_t> NoisyPicture()
{
    // Nine pixels in ten take a value of 192 or more, which only a run can hold, and no pixel
    // equals its left neighbour: almost every pixel costs a run of one.
    std::vector<uint8_t> px(64000);
    uint32_t seed = 12345;
    for (int i = 0; i < 64000; ++i) {
        uint8_t v;
        do {
            uint32_t r = NextRandom(seed);
            v = r % 10 == 0 ? static_cast<uint8_t>(r / 10 % 192) : static_cast<uint8_t>(192 + r / 10 % 64);
        } while (i % 320 != 0 && v == px[i - 1]);
        px[i] = v;
    }
    return px;
}

std::vector<uint8_t> FlatPicture() { return std::vector<uint8_t>(64000, 37); }

std::vector<uint8_t> RampPalette()
{
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 256; ++i) {
        pal[i * 3] = static_cast<uint8_t>(i);
        pal[i * 3 + 1] = static_cast<uint8_t>((i * 3) & 255);
        pal[i * 3 + 2] = static_cast<uint8_t>(255 - i);
    }
    return pal;
}
