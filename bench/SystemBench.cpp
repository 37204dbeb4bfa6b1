// The system's lens on the test devices: a lens frame beside its floor, and a lens table;
// repetitions interleaved so drift hits both alike.
#include <immintrin.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/Mode13.h"
#include "platform/Bios.h"
#include "platform/testing/TestPlatform.h"
#include "viewer/Viewer.h"

namespace {

std::vector<uint8_t> Source(64000), Screen(64000);

struct LensPlace {
    const char* Name;
    int Zoom, X, Y;
};
const LensPlace Places[] = {
    {"zoom1/middle", 1, 120, 60},
    {"zoom1/corner", 1, 0, 0},
    {"zoom9/middle", 9, 120, 60},
    {"zoom9/corner", 9, 0, 0},
};

void SetUpLens(const LensPlace& p)
{
    TestReset();
    Mode13Init();
    for (int i = 0; i < 64000; ++i) Source[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
    SourceImage = Source.data();
    ScreenBuffer = Screen.data();
    SetDrawTarget(ScreenBuffer);
    Zoom = p.Zoom;
    LensFactor = (1.0 / Zoom) * 40.0;
    BuildLensTable();
    MouseX = static_cast<int16_t>(p.X);
    MouseY = static_cast<int16_t>(p.Y);
}

void BM_DrawLens(benchmark::State& state, const LensPlace& p)
{
    SetUpLens(p);
    for (auto _ : state) {
        DrawLens();
        benchmark::ClobberMemory();
    }
}

// The least a lens frame can cost, with the same table and the same output: the two copies,
// and the lens eight pixels at a time with AVX2 (each table pair widened and multiplied into
// a linear offset, the samples outside the picture replaced by the pixel's own index as
// DrawLens does, the bytes gathered), or one pixel at a time where AVX2 is missing. The
// source has room for a gather's four-byte reads at its last pixel.
std::vector<uint8_t> FloorSource(64000 + 4), FloorScreen(64000), FloorVideo(64000);

bool HaveAvx2() { return __builtin_cpu_supports("avx2"); }

[[gnu::target("avx2"), gnu::noinline]] void FloorLensAvx2(const uint8_t* source, uint8_t* screen,
                                                          const LensOffset* table, int mouseX, int mouseY)
{
    const __m256i weights = _mm256_set1_epi32(1 | (320 << 16));  // Ox * 1 + Oy * 320
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i last = _mm256_set1_epi32(63999);
    const __m256i low = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    for (int y = 0; y < LensSize; ++y) {
        const int row = (mouseY + y) * 320 + mouseX;
        for (int x = 0; x < LensSize; x += 8, table += 8) {
            const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
            const __m256i offsets = _mm256_madd_epi16(_mm256_cvtepi8_epi16(pairs), weights);
            const __m256i self = _mm256_add_epi32(_mm256_set1_epi32(row + x), lanes);
            const __m256i at = _mm256_add_epi32(self, offsets);
            const __m256i inside = _mm256_cmpeq_epi32(_mm256_min_epu32(at, last), at);
            const __m256i index = _mm256_blendv_epi8(self, at, inside);
            const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(source), index, 1);
            const __m256i bytes = _mm256_shuffle_epi8(words, low);
            const uint64_t eight = static_cast<uint32_t>(_mm256_extract_epi32(bytes, 0)) |
                                   static_cast<uint64_t>(static_cast<uint32_t>(_mm256_extract_epi32(bytes, 4))) << 32;
            std::memcpy(screen + row + x, &eight, 8);
        }
    }
}

[[gnu::noinline]] void FloorLensScalar(const uint8_t* source, uint8_t* screen, const LensOffset* table, int mouseX,
                                       int mouseY)
{
    for (int y = 0; y < LensSize; ++y) {
        const uint32_t row = static_cast<uint32_t>((mouseY + y) * 320 + mouseX);
        for (int x = 0; x < LensSize; ++x, ++table) {
            const uint32_t self = row + static_cast<uint32_t>(x);
            const uint32_t at = self + static_cast<uint32_t>(table->Oy * 320 + table->Ox);
            screen[self] = source[at < 64000 ? at : self];
        }
    }
}

void FloorFrame(bool avx2, int mouseX, int mouseY)
{
    std::memcpy(FloorScreen.data(), FloorSource.data(), 64000);
    if (avx2)
        FloorLensAvx2(FloorSource.data(), FloorScreen.data(), LensTable, mouseX, mouseY);
    else
        FloorLensScalar(FloorSource.data(), FloorScreen.data(), LensTable, mouseX, mouseY);
    std::memcpy(FloorVideo.data(), FloorScreen.data(), 64000);
}

void BM_LensFloor(benchmark::State& state, const LensPlace& p)
{
    SetUpLens(p);
    std::memcpy(FloorSource.data(), Source.data(), 64000);
    const bool avx2 = HaveAvx2();
    for (auto _ : state) {
        FloorFrame(avx2, p.X, p.Y);
        benchmark::ClobberMemory();
    }
}

// The floor is worth timing only when it draws what DrawLens draws.
bool FloorAgrees(const LensPlace& p, std::string& why)
{
    SetUpLens(p);
    DrawLens();
    std::memcpy(FloorSource.data(), Source.data(), 64000);
    for (bool avx2 : {false, true}) {
        if (avx2 && !HaveAvx2()) continue;
        FloorFrame(avx2, p.X, p.Y);
        if (FloorScreen != Screen || std::memcmp(FloorVideo.data(), GraphicsMemory(), 64000) != 0) {
            why = std::string("the ") + (avx2 ? "AVX2" : "scalar") + " floor draws another frame";
            return false;
        }
    }
    return true;
}

void BM_BuildLensTable(benchmark::State& state)
{
    SetUpLens(Places[2]);
    for (auto _ : state) {
        BuildLensTable();
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const LensPlace& p : Places) {
        std::string why;
        if (!FloorAgrees(p, why)) {
            std::printf("skip DrawLens/%s: %s\n", p.Name, why.c_str());
            continue;
        }
        benchmark::RegisterBenchmark((std::string("DrawLens/") + p.Name).c_str(), BM_DrawLens, p);
        benchmark::RegisterBenchmark((std::string("LensFloor/") + p.Name).c_str(), BM_LensFloor, p);
    }
    benchmark::RegisterBenchmark("BuildLensTable", BM_BuildLensTable);
    std::printf("info lens floor %s\n", HaveAvx2() ? "avx2" : "scalar");
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
