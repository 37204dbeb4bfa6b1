// SDL's default path for a frame: a streaming texture filled with the converted picture,
// RenderCopy into the letterbox and RenderPresent, on whatever renderer SDL picks.
#include <SDL2/SDL.h>
#include <cstdlib>

#include "PresentCommon.h"

// Creates a window, a renderer and a 320x200 texture, each depending on the one before, then gives
// TimeFrames two callbacks: one draws a frame, the other pumps SDL's events. The colour table, the
// target rectangle and both frames are built beforehand, so drawing is left with lookup, upload
// and scaling by the renderer. The callback holds these locals by reference, so they must stay
// alive until TimeFrames returns; teardown follows in reverse order of creation.
int main(int argc, char** argv)
{
    int batches, frames;
    FrameCounts(argc, argv, batches, frames);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("pcxlens default", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          WindowWidth, WindowHeight, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200)
                 : nullptr;
    // A null window or renderer is passed down as a null texture, so this one test covers all
    // three creations.
    if (texture == nullptr) {
        std::fprintf(stderr, "renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    std::printf("info renderer %s\n", info.name);

    uint8_t dac[256][3];
    TestPalette(dac);
    uint32_t colours[256];
    // Entry 255 has levels 63, 63 and 0, which gives 0xFFFFFF00 with opaque alpha.
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | static_cast<uint32_t>(Widen(dac[i][0])) << 16 |
                     static_cast<uint32_t>(Widen(dac[i][1])) << 8 | Widen(dac[i][2]);
    int w, h;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    PictureRect pic = Letterbox(w, h);
    SDL_Rect dest{pic.X, pic.Y, pic.W, pic.H};
    std::vector<uint8_t> frame[2] = {TestFrame(0), TestFrame(1)};

    auto present = [&](int n) {
        const uint8_t* px = frame[n & 1].data();
        void* pixels;
        int pitch;
        SDL_LockTexture(texture, nullptr, &pixels, &pitch);
        for (int y = 0; y < 200; ++y) {
            // The pitch is in bytes and may exceed 320 * 4, so the row is found before the cast.
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < 320; ++x) out[x] = colours[px[y * 320 + x]];
        }
        SDL_UnlockTexture(texture);
        // The back buffer is undefined after a present, so the bars need clearing each frame.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        SDL_RenderPresent(renderer);
    };
    auto pump = [] { SDL_PumpEvents(); };
    TimeFrames(present, pump, batches, frames);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
