// Writes the fuzzer's seed corpus: good pictures of every shape the reader meets and broken
// ones of each kind it refuses. make_corpus DIRECTORY
#include <cstdio>
#include <string>

#include "PcxBytes.h"

namespace {

Bytes Pixels(std::size_t n)
{
    Bytes px(n);
    for (std::size_t i = 0; i < n; ++i) px[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
    return px;
}

Bytes Picture(int width, int height, PcxFields f = {})
{
    f.Xmax = static_cast<uint16_t>(width - 1);
    f.Ymax = static_cast<uint16_t>(height - 1);
    return PcxFile(f, Encode(width, height, Pixels(static_cast<std::size_t>(width) * height)));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIRECTORY\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    int n = 0;
    auto put = [&](const std::string& name, const Bytes& b) {
        WriteBytes(dir / name, b);
        ++n;
    };

    put("standard", Picture(320, 200));
    put("small", Picture(4, 3));
    put("odd-width", Picture(321, 2));
    put("planes-2x4", Picture(6, 2, {.BitsPerPixel = 4, .NPlanes = 2}));
    put("257x257", Picture(257, 257));
    put("wide-row", Picture(65536, 1));
    put("tall-column", Picture(1, 65536));
    put("runs", PcxFile({.Xmax = 7, .Ymax = 1}, {0xCA, 7, 192, 77, 1, 0xFF, 0, 193, 200}));
    put("marker-0", PcxFile({.Xmax = 3, .Ymax = 0}, {1, 2, 3, 4}, RampPalette(), 0));

    put("not-zsoft", Picture(8, 2, {.Manufacturer = 0}));
    put("version-2", Picture(8, 2, {.Version = 2}));
    put("not-rle", Picture(8, 2, {.Encoding = 0}));
    put("24-bit", Picture(8, 2, {.NPlanes = 3}));
    put("258x258", PcxFile({.Xmax = 257, .Ymax = 257}, Bytes(300, 1)));
    put("wrapping-width", PcxFile({.Xmax = 65535, .Ymax = 1}, Bytes(300, 0xC5)));

    Bytes truncated = Picture(320, 200);
    truncated.resize(truncated.size() / 2);
    put("truncated", truncated);
    Bytes shortPalette = HeaderBytes({.Xmax = 3, .Ymax = 0});
    shortPalette.resize(850, 1);
    put("short-palette", shortPalette);
    put("short-header", Bytes(100, 10));
    put("header-only", HeaderBytes({}));
    Bytes junk = Picture(4, 1);
    junk.insert(junk.begin() + 134, 1000, 0xC3);
    put("junk-after-data", junk);
    put("empty", {});

    std::printf("%d seed files in %s\n", n, dir.c_str());
    return 0;
}
