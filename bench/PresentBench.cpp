// One frame's presentation in a 1280x800 window, three ways in one process, side by side on
// the screen so that none hides another, batch after batch in turn so that drift hits all
// alike:
//   host     the viewer's own present step: its window opened through the video mode set,
//            graphics memory shown through the host's fused conversion and scaling
//   floor    the least such a frame costs: framebuffer acceleration off, one fused pass of
//            palette conversion and nearest-neighbour scaling straight into the window
//            surface, each picture row converted once and the window rows repeating it copied
//   default  SDL's default path: a streaming texture filled with the converted picture,
//            RenderCopy into the letterbox and RenderPresent, on the renderer SDL picks
// Prints "PATH frame_ns N cpu_ns M" per batch: the mean wall time of a frame and the CPU of
// all the process's threads for it. The host's process start-up file is left out for its
// main; the device hooks below route the PC model to the window as it does.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "PresentCommon.h"
#include "platform/Bios.h"
#include "platform/Devices.h"
#include "platform/PcModel.h"
#include "platform/Ports.h"
#include "platform/host/Host.h"

void HostNoteForEnd(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
void DevVideoModeChanged(uint8_t mode) { WindowVideoModeChanged(mode); }
void DevPumpInput(bool wait) { WindowPump(wait); }
void DevMouseStateRequested() {}
void DevMousePositionSet(int x, int y) { WindowSetPointer(x, y); }
bool DevMouseInstalled() { return WindowPointerPresent(); }
bool DevMouseConnected() { return WindowPointerPresent(); }
int64_t DevFreeMemory() { return 16 << 20; }
bool DevWriteStdout(const uint8_t*, std::size_t) { return true; }
void DevEndProgram(uint8_t code)
{
    WindowEnd();
    std::exit(code);
}

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

std::vector<uint8_t> Frames[2] = {TestFrame(0), TestFrame(1)};
uint8_t Dac6[256][3];
uint32_t Argb[256];

// The host: the window the video mode set opened, moved and sized for the benchmark.
void HostSetUp(int x)
{
    VideoSetMode(VideoMode320x200x256);
    SDL_Window* window = nullptr;
    for (uint32_t id = 1; id < 16 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    if (window == nullptr) Fail("the host opened no window");
    SDL_SetWindowPosition(window, x, 0);
    SDL_SetWindowSize(window, WindowWidth, WindowHeight);
    for (int i = 0; i < 2000; ++i) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w == WindowWidth && h == WindowHeight) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PortWrite8(PortDacWriteIndex, 0);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) PortWrite8(PortDacData, Dac6[i][c]);
}

void HostFrame(int n)
{
    std::memcpy(GraphicsMemory(), Frames[n & 1].data(), 64000);
    WindowPresent();
}

// The floor.
SDL_Window* FloorWindow;
SDL_Surface* FloorSurface;
uint32_t FloorColours[256];
PictureRect FloorBox;
std::vector<uint16_t> FloorColumns, FloorRows;

void FloorSetUp(int x)
{
    FloorWindow = SDL_CreateWindow("floor", x, 0, WindowWidth, WindowHeight, SDL_WINDOW_RESIZABLE);
    FloorSurface = FloorWindow ? SDL_GetWindowSurface(FloorWindow) : nullptr;
    if (FloorSurface == nullptr || FloorSurface->format->BytesPerPixel != 4)
        Fail(std::string("floor window surface: ") + (FloorSurface ? "not 32 bits" : SDL_GetError()));
    for (int i = 0; i < 256; ++i)
        FloorColours[i] = SDL_MapRGB(FloorSurface->format, Widen(Dac6[i][0]), Widen(Dac6[i][1]), Widen(Dac6[i][2]));
    FloorBox = Letterbox(FloorSurface->w, FloorSurface->h);
    FloorColumns.resize(FloorBox.W);
    FloorRows.resize(FloorBox.H);
    for (int c = 0; c < FloorBox.W; ++c) FloorColumns[c] = static_cast<uint16_t>(c * 320 / FloorBox.W);
    for (int r = 0; r < FloorBox.H; ++r) FloorRows[r] = static_cast<uint16_t>(r * 200 / FloorBox.H);
    SDL_FillRect(FloorSurface, nullptr, SDL_MapRGB(FloorSurface->format, 0, 0, 0));
}

void FloorFrame(int n)
{
    const uint8_t* px = Frames[n & 1].data();
    const uint16_t* __restrict columns = FloorColumns.data();
    const uint32_t* __restrict colours = FloorColours;
    const int width = FloorBox.W, pitch = FloorSurface->pitch;
    auto* base = static_cast<uint8_t*>(FloorSurface->pixels) + FloorBox.Y * pitch + FloorBox.X * 4;
    for (int y = 0; y < FloorBox.H; ++y) {
        uint32_t* __restrict out = reinterpret_cast<uint32_t*>(base + y * pitch);
        if (y > 0 && FloorRows[y] == FloorRows[y - 1]) {
            std::memcpy(out, base + (y - 1) * pitch, static_cast<std::size_t>(width) * 4);
            continue;
        }
        const uint8_t* in = px + FloorRows[y] * 320;
        for (int x = 0; x < width; ++x) out[x] = colours[in[columns[x]]];
    }
    SDL_UpdateWindowSurface(FloorWindow);
}

// SDL's default path.
SDL_Renderer* Renderer;
SDL_Texture* Texture;
SDL_Rect DefaultBox;

void DefaultSetUp(int x)
{
    SDL_Window* window = SDL_CreateWindow("default", x, 0, WindowWidth, WindowHeight, SDL_WINDOW_RESIZABLE);
    Renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    Texture = Renderer ? SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200)
                       : nullptr;
    if (Texture == nullptr) Fail(std::string("renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    SDL_GetRendererInfo(Renderer, &info);
    std::printf("info renderer %s\n", info.name);
    for (int i = 0; i < 256; ++i)
        Argb[i] = 0xFF000000u | static_cast<uint32_t>(Widen(Dac6[i][0])) << 16 |
                  static_cast<uint32_t>(Widen(Dac6[i][1])) << 8 | Widen(Dac6[i][2]);
    int w, h;
    SDL_GetRendererOutputSize(Renderer, &w, &h);
    PictureRect box = Letterbox(w, h);
    DefaultBox = {box.X, box.Y, box.W, box.H};
}

void DefaultFrame(int n)
{
    const uint8_t* px = Frames[n & 1].data();
    void* pixels;
    int pitch;
    SDL_LockTexture(Texture, nullptr, &pixels, &pitch);
    for (int y = 0; y < 200; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < 320; ++x) out[x] = Argb[px[y * 320 + x]];
    }
    SDL_UnlockTexture(Texture);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &DefaultBox);
    SDL_RenderPresent(Renderer);
}

double CpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

struct Path {
    const char* Name;
    void (*Frame)(int);
    int Shown = 0;
};

void Batch(Path& p, int frames, bool print)
{
    double cpu = CpuNs();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) p.Frame(p.Shown++);
    auto end = std::chrono::steady_clock::now();
    cpu = CpuNs() - cpu;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (print)
        std::printf("%s frame_ns %.0f cpu_ns %.0f\n", p.Name,
                    std::chrono::duration<double, std::nano>(end - start).count() / frames, cpu / frames);
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    int frames = argc > 2 ? std::atoi(argv[2]) : 10;
    TestPalette(Dac6);
    PcModelReset();
    WindowStart();  // the host's hints and video start-up, framebuffer acceleration off
    HostSetUp(0);
    FloorSetUp(WindowWidth + 20);
    DefaultSetUp(2 * (WindowWidth + 20));

    Path paths[] = {{"host", HostFrame}, {"floor", FloorFrame}, {"default", DefaultFrame}};
    for (Path& p : paths) Batch(p, frames, false);  // warm-up: surfaces, maps, colours
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < 3; ++i) Batch(paths[(r + i) % 3], frames, true);
    std::fflush(stdout);
    WindowEnd();
    return 0;
}
