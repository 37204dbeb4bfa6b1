#pragma once
// What every presentation program shares: the window size, two frames that differ where a
// lens moved, a palette of 6-bit levels, and the frame timer whose lines the runner reads.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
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
        w = (windowH * 4 + 1) / 3;
    }
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

inline double ProcessCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Runs warm-up frames, then prints one line per batch: the mean time of a frame in it and the
// CPU the process used for it (all threads), in nanoseconds. present(n) shows frame n; pump()
// runs between batches, outside the clock.
template <typename Present, typename Pump>
void TimeFrames(Present present, Pump pump, int batches, int framesPerBatch)
{
    int n = 0;
    for (int i = 0; i < framesPerBatch; ++i) present(n++);
    pump();
    for (int b = 0; b < batches; ++b) {
        double cpu = ProcessCpuNs();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < framesPerBatch; ++i) present(n++);
        auto end = std::chrono::steady_clock::now();
        cpu = ProcessCpuNs() - cpu;
        pump();
        double ns = std::chrono::duration<double, std::nano>(end - start).count() / framesPerBatch;
        std::printf("frame_ns %.0f cpu_ns %.0f\n", ns, cpu / framesPerBatch);
    }
    std::fflush(stdout);
}

// Batches and frames per batch from the command line, with defaults.
inline void FrameCounts(int argc, char** argv, int& batches, int& frames)
{
    batches = argc > 1 ? std::atoi(argv[1]) : 5;
    frames = argc > 2 ? std::atoi(argv[2]) : 40;
}
