#pragma once
// PCX headers and pictures built from byte tables, for the tests and the fuzz corpus.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The header fields the reader looks at; the rest stays zero.
struct PcxFields {
    uint8_t Manufacturer = 10;
    uint8_t Version = 5;
    uint8_t Encoding = 1;
    uint8_t BitsPerPixel = 8;
    uint16_t Xmax = 319;
    uint16_t Ymax = 199;
    uint8_t NPlanes = 1;
};

inline Bytes HeaderBytes(const PcxFields& f)
{
    Bytes h(128, 0);
    h[0] = f.Manufacturer;
    h[1] = f.Version;
    h[2] = f.Encoding;
    h[3] = f.BitsPerPixel;
    h[8] = static_cast<uint8_t>(f.Xmax);
    h[9] = static_cast<uint8_t>(f.Xmax >> 8);
    h[10] = static_cast<uint8_t>(f.Ymax);
    h[11] = static_cast<uint8_t>(f.Ymax >> 8);
    h[65] = f.NPlanes;
    return h;
}

// 256 distinct entries, so a palette read from the wrong place shows.
inline Bytes RampPalette()
{
    Bytes p(768);
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i * 5 + i / 3);
    return p;
}

// Header, picture data as given, the marker byte and the palette.
inline Bytes PcxFile(const PcxFields& f, const Bytes& data, const Bytes& palette = RampPalette(), uint8_t marker = 12)
{
    Bytes file = HeaderBytes(f);
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(marker);
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

// Run-length data for rows of `width` pixels, each padded to an even length with 0.
inline Bytes Encode(int width, int height, const Bytes& pixels)
{
    const int line = width + (width & 1);
    Bytes out;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        auto at = [&](int i) { return i < width ? pixels[static_cast<std::size_t>(y) * width + i] : uint8_t{0}; };
        while (x < line) {
            const uint8_t v = at(x);
            int n = 1;
            while (x + n < line && n < 63 && at(x + n) == v) ++n;
            if (n > 1 || v >= 192) out.push_back(static_cast<uint8_t>(192 + n));
            out.push_back(v);
            x += n;
        }
    }
    return out;
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
