// The least a windowed program of this kind does: open the window with framebuffer
// acceleration off, present one converted and scaled frame into its surface, and leave on
// Escape or on closing.
//   bench_minimal_window [WIDTH HEIGHT [PICTURE.raw]]
// The frame is the picture of the raw file (its 768-byte palette of 8-bit levels, then its
// 64000 pixels) where one is named, else a test frame.
#include <SDL2/SDL.h>
#include <cstdlib>
#include <fstream>

#include "PresentCommon.h"

int main(int argc, char** argv)
{
    int width = argc > 1 ? std::atoi(argv[1]) : 960;
    int height = argc > 2 ? std::atoi(argv[2]) : 720;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return 1;

    uint8_t dac[256][3];
    TestPalette(dac);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = SDL_MapRGB(surface->format, Widen(dac[i][0]), Widen(dac[i][1]), Widen(dac[i][2]));
    std::vector<uint8_t> frame = TestFrame(0);
    if (argc > 3) {
        std::ifstream raw(argv[3], std::ios::binary);
        uint8_t palette[768];
        if (!raw.read(reinterpret_cast<char*>(palette), sizeof palette) ||
            !raw.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size())))
            return 1;
        for (int i = 0; i < 256; ++i)
            colours[i] = SDL_MapRGB(surface->format, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    }
    PictureRect pic = Letterbox(surface->w, surface->h);
    SDL_FillRect(surface, nullptr, 0);
    for (int y = 0; y < pic.H; ++y) {
        auto* out =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + (pic.Y + y) * surface->pitch) + pic.X;
        const uint8_t* in = frame.data() + y * 200 / pic.H * 320;
        for (int x = 0; x < pic.W; ++x) out[x] = colours[in[x * 320 / pic.W]];
    }
    SDL_UpdateWindowSurface(window);

    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
