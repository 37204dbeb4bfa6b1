#pragma once
// What the presentation programs share: the window size, two frames that differ where a lens
// moved, a palette of 6-bit levels and the picture's place in the window (as the host places
// it).
#include <dirent.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 800;

// Two frames, so that no path can skip a frame for being the same as the last.
inline std::vector<uint8_t> TestFrame(int variant)
{
    std::vector<uint8_t> px(64000);
    for (int i = 0; i < 64000; ++i) px[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) px[(60 + y) * 320 + 100 + variant * 40 + x] ^= 0x55;
    return px;
}

// Palette as the DAC holds it: 6-bit levels.
inline void TestPalette(uint8_t dac[256][3])
{
    for (int i = 0; i < 256; ++i) {
        dac[i][0] = static_cast<uint8_t>(i >> 2);
        dac[i][1] = static_cast<uint8_t>((i * 3 >> 2) & 63);
        dac[i][2] = static_cast<uint8_t>(63 - (i >> 2));
    }
}

// 6-bit DAC levels widened to 8 bits so that 63 becomes 255.
inline uint8_t Widen(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// The picture's place in the window: 320x200 shown at 4:3, centred, bars around it.
struct PictureRect {
    int X, Y, W, H;
};
inline PictureRect Letterbox(int windowW, int windowH)
{
    int w = windowW, h = windowW * 3 / 4;
    if (h > windowH) {
        h = windowH;
        w = windowH * 4 / 3;
    }
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

// CPU time of every thread of a process in nanoseconds (from /proc/PID/task/*/schedstat), or
// -1 when there is no such process. The X server's share of a frame is read this way.
inline double ProcessCpuNs(long pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (d == nullptr) return -1;
    double total = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(tasks + "/" + e->d_name + "/schedstat");
        double ns = 0;
        if (f >> ns) total += ns;
    }
    closedir(d);
    return total;
}

// The X server the benchmark started, named by bench/run; 0 when unknown.
inline long XServerPid()
{
    const char* pid = std::getenv("PCXLENS_BENCH_XSERVER_PID");
    return pid != nullptr ? std::atol(pid) : 0;
}
