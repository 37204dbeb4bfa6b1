// The floor of a frame's presentation: framebuffer acceleration off, and one fused pass of
// palette conversion and nearest-neighbour scaling straight into the window surface, each
// source row converted once and the rows it repeats on copied.
#include <SDL2/SDL.h>
#include <cstdlib>

#include "PresentCommon.h"

// Prepares everything that stays the same between frames, namely the packed colours, the source
// column and row for each picture pixel, and the black bars, then gives TimeFrames a callback that
// fills the picture and pushes the surface to the window. The callback writes through the surface
// pointer and reads the tables by reference, so the window and the tables must outlive the
// TimeFrames call. No renderer or texture is involved.
int main(int argc, char** argv)
{
    int batches, frames;
    FrameCounts(argc, argv, batches, frames);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("pcxlens floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth,
                                          WindowHeight, SDL_WINDOW_RESIZABLE);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    // The loops below write whole uint32_t pixels and step by 4 bytes, so other depths are
    // refused.
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "window surface: %s\n", surface ? "not 32 bits" : SDL_GetError());
        return 1;
    }
    std::printf("info surface %dx%d %s\n", surface->w, surface->h, SDL_GetPixelFormatName(surface->format->format));

    uint8_t dac[256][3];
    TestPalette(dac);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = SDL_MapRGB(surface->format, Widen(dac[i][0]), Widen(dac[i][1]), Widen(dac[i][2]));
    PictureRect pic = Letterbox(surface->w, surface->h);
    std::vector<int> columns(pic.W), rows(pic.H);
    // Rounding down keeps each index in range: at width 1066 the last column, 1065, maps to 319.
    for (int x = 0; x < pic.W; ++x) columns[x] = x * 320 / pic.W;
    for (int y = 0; y < pic.H; ++y) rows[y] = y * 200 / pic.H;
    // Painted once, because later writes stay inside the picture.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    std::vector<uint8_t> frame[2] = {TestFrame(0), TestFrame(1)};

    auto present = [&](int n) {
        const uint8_t* px = frame[n & 1].data();
        auto* base = static_cast<uint8_t*>(surface->pixels) + pic.Y * surface->pitch + pic.X * 4;
        for (int y = 0; y < pic.H; ++y) {
            auto* out = reinterpret_cast<uint32_t*>(base + y * surface->pitch);
            // The row map never decreases, so repeats are adjacent. At height 800, rows 0 to 3
            // share source row 0: one is converted, three are copied.
            if (y > 0 && rows[y] == rows[y - 1]) {
                std::memcpy(out, base + (y - 1) * surface->pitch, static_cast<std::size_t>(pic.W) * 4);
                continue;
            }
            const uint8_t* in = px + rows[y] * 320;
            for (int x = 0; x < pic.W; ++x) out[x] = colours[in[columns[x]]];
        }
        SDL_UpdateWindowSurface(window);
    };
    auto pump = [] { SDL_PumpEvents(); };
    TimeFrames(present, pump, batches, frames);
    // The surface belongs to the window and goes with it, so it is not freed separately.
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
