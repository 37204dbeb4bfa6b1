#pragma once
// Writes small PCX pictures for the tests: version 5, RLE, 8 bits, palette at the end.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<uint8_t> EncodePcx(int width, int height, const std::vector<uint8_t>& pixels,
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

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 320x200 picture whose pixels all differ from their neighbours, with a grey ramp palette
// whose entry 255 is the brightest and entry 1 the darkest but for 0.
inline std::vector<uint8_t> TestPicture()
{
    std::vector<uint8_t> px(64000);
    for (int i = 0; i < 64000; ++i) px[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
    return px;
}

inline std::vector<uint8_t> GreyPalette()
{
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 256; ++i) pal[i * 3] = pal[i * 3 + 1] = pal[i * 3 + 2] = static_cast<uint8_t>(i);
    return pal;
}
