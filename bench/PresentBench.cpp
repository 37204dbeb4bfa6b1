// One frame's presentation in a 1280x800 window, three ways in one process, side by side on
// the screen so that none hides another, for two kinds of frame:
//   full     every pixel differs from the frame before (two frames in turn)
//   lens     the real DrawLens moved the lens a few pixels along a circle since the frame
//            before: the old and the new lens square changed, nothing else
// and three paths:
//   host     the viewer's own present step: its window opened through the video mode set,
//            graphics memory compared with the frame on screen and what changed shown through
//            the host's fused conversion and scaling
//   floor    the least such a frame costs: framebuffer acceleration off, one fused pass of
//            palette conversion and nearest-neighbour scaling straight into the window
//            surface over the picture area that changed (the whole picture, or the rectangle
//            around the old and the new lens known beforehand, without any comparison), each
//            picture row converted once and the window rows repeating it copied, and that
//            rectangle of the window updated
//   default  SDL's default path: a streaming texture filled with the whole converted picture,
//            RenderCopy into the letterbox and RenderPresent, on the renderer SDL picks
// Batches of frames run in turn, every path and kind, so that drift hits all alike; before
// each batch the path is shown the frame that comes before the batch's first, untimed, so
// that every timed frame is the change it stands for.
// Prints "PATH-KIND frame_ns N cpu_ns M" per batch: the mean wall time of a frame and the CPU
// of all the process's threads for it. At the end the host's window, after its region
// updates, must hold exactly what the floor's full drawing of the same frame holds: then
// "info exact" ends the output.
// The host's process start-up file is left out for its main; the device hooks below route
// the PC model to the window as it does.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "PresentCommon.h"
#include "display/Mode13.h"
#include "platform/Bios.h"
#include "platform/Devices.h"
#include "platform/PcModel.h"
#include "platform/Ports.h"
#include "platform/host/Host.h"
#include "viewer/Viewer.h"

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

uint8_t Dac6[256][3];
uint32_t Argb[256];

// A kind of frame: a cycle of frames, each changed from the one before it in the area given.
struct Kind {
    const char* Name;
    std::vector<std::vector<uint8_t>> Frames;
    std::vector<PictureRect> Changed;  // picture area frame i changed since frame i-1
    const std::vector<uint8_t>& Frame(int n) const { return Frames[static_cast<std::size_t>(n) % Frames.size()]; }
    const PictureRect& Area(int n) const { return Changed[static_cast<std::size_t>(n) % Changed.size()]; }
};
Kind Full{"full", {}, {}}, Lens{"lens", {}, {}};

void MakeFull()
{
    std::vector<uint8_t> a = TestFrame(0), b = a;
    for (uint8_t& p : b) p ^= 0xA5;  // every pixel differs
    Full.Frames = {a, b};
    Full.Changed = {{0, 0, 320, 200}, {0, 0, 320, 200}};
}

// The viewer's lens at zoom 2, its square's corner going round a circle of radius 20 in 40
// steps (about 3 pixels a step), drawn by DrawLens.
constexpr int LensSteps = 40;

void MakeLens()
{
    std::vector<uint8_t> source = TestFrame(0), screen(64000);
    SourceImage = source.data();
    ScreenBuffer = screen.data();
    SetDrawTarget(ScreenBuffer);
    Zoom = 2;
    LensFactor = (1.0 / Zoom) * 40.0;
    BuildLensTable();
    int xs[LensSteps], ys[LensSteps];
    for (int k = 0; k < LensSteps; ++k) {
        double t = 2 * M_PI * k / LensSteps;
        xs[k] = 120 + static_cast<int>(std::lround(20 * std::cos(t)));
        ys[k] = 60 + static_cast<int>(std::lround(20 * std::sin(t)));
        MouseX = static_cast<int16_t>(xs[k]);
        MouseY = static_cast<int16_t>(ys[k]);
        DrawLens();
        Lens.Frames.push_back(screen);
    }
    for (int k = 0; k < LensSteps; ++k) {
        int p = (k + LensSteps - 1) % LensSteps;
        int x0 = std::min(xs[k], xs[p]), y0 = std::min(ys[k], ys[p]);
        int x1 = std::max(xs[k], xs[p]) + LensSize, y1 = std::max(ys[k], ys[p]) + LensSize;
        Lens.Changed.push_back({x0, y0, x1 - x0, y1 - y0});
    }
}

// The host: the window the video mode set opened, moved and sized for the benchmark.
SDL_Window* HostWindow;

void HostSetUp(int x)
{
    VideoSetMode(VideoMode320x200x256);
    for (uint32_t id = 1; id < 16 && HostWindow == nullptr; ++id) HostWindow = SDL_GetWindowFromID(id);
    if (HostWindow == nullptr) Fail("the host opened no window");
    SDL_SetWindowPosition(HostWindow, x, 0);
    SDL_SetWindowSize(HostWindow, WindowWidth, WindowHeight);
    for (int i = 0; i < 2000; ++i) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        SDL_GetWindowSize(HostWindow, &w, &h);
        if (w == WindowWidth && h == WindowHeight) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PortWrite8(PortDacWriteIndex, 0);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) PortWrite8(PortDacData, Dac6[i][c]);
}

void HostShow(const Kind& k, int n)
{
    std::memcpy(GraphicsMemory(), k.Frame(n).data(), 64000);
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

// The first window cell of the letterbox that shows picture cell p of `cells`.
int FirstCell(int p, int n, int cells) { return (p * n + cells - 1) / cells; }

void FloorDraw(const uint8_t* px, const PictureRect& area)
{
    const int cx0 = FirstCell(area.X, FloorBox.W, 320), cx1 = FirstCell(area.X + area.W, FloorBox.W, 320);
    const int cy0 = FirstCell(area.Y, FloorBox.H, 200), cy1 = FirstCell(area.Y + area.H, FloorBox.H, 200);
    const uint16_t* __restrict columns = FloorColumns.data() + cx0;
    const uint32_t* __restrict colours = FloorColours;
    const int width = cx1 - cx0, pitch = FloorSurface->pitch;
    auto* base = static_cast<uint8_t*>(FloorSurface->pixels) + FloorBox.Y * pitch + (FloorBox.X + cx0) * 4;
    for (int y = cy0; y < cy1; ++y) {
        uint32_t* __restrict out = reinterpret_cast<uint32_t*>(base + y * pitch);
        if (y > cy0 && FloorRows[y] == FloorRows[y - 1]) {
            std::memcpy(out, base + (y - 1) * pitch, static_cast<std::size_t>(width) * 4);
            continue;
        }
        const uint8_t* in = px + FloorRows[y] * 320;
        for (int x = 0; x < width; ++x) out[x] = colours[in[columns[x]]];
    }
    SDL_Rect r{FloorBox.X + cx0, FloorBox.Y + cy0, width, cy1 - cy0};
    SDL_UpdateWindowSurfaceRects(FloorWindow, &r, 1);
}

void FloorShow(const Kind& k, int n) { FloorDraw(k.Frame(n).data(), k.Area(n)); }
void FloorShowAll(const Kind& k, int n) { FloorDraw(k.Frame(n).data(), {0, 0, 320, 200}); }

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

void DefaultShow(const Kind& k, int n)
{
    const uint8_t* px = k.Frame(n).data();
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
    std::string Name;
    const Kind* Frames;
    void (*Show)(const Kind&, int);     // a timed frame: the change from the one before
    void (*Prepare)(const Kind&, int);  // untimed: the frame before the batch's first
    int Shown = 1;
};

void Batch(Path& p, int frames, bool print)
{
    p.Prepare(*p.Frames, p.Shown - 1);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    double cpu = CpuNs();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) p.Show(*p.Frames, p.Shown++);
    auto end = std::chrono::steady_clock::now();
    cpu = CpuNs() - cpu;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (print)
        std::printf("%s frame_ns %.0f cpu_ns %.0f\n", p.Name.c_str(),
                    std::chrono::duration<double, std::nano>(end - start).count() / frames, cpu / frames);
}

// The host's window after a whole cycle of lens moves shown by region, against the floor's
// window with the same last frame drawn in full: the same pixels everywhere.
void CheckHostMatchesFullDrawing()
{
    HostShow(Full, 0);
    for (int n = 0; n <= LensSteps; ++n) HostShow(Lens, n);
    SDL_FillRect(FloorSurface, nullptr, SDL_MapRGB(FloorSurface->format, 0, 0, 0));
    FloorShowAll(Lens, LensSteps);
    SDL_Surface* host = SDL_GetWindowSurface(HostWindow);
    if (host == nullptr || host->w != FloorSurface->w || host->h != FloorSurface->h ||
        host->format->format != FloorSurface->format->format)
        Fail("the host's window surface is not like the floor's");
    for (int y = 0; y < host->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(host->pixels) + y * host->pitch,
                        static_cast<uint8_t*>(FloorSurface->pixels) + y * FloorSurface->pitch,
                        static_cast<std::size_t>(host->w) * 4) != 0)
            Fail("the host's window differs from a full drawing of the same frame at row " + std::to_string(y));
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    int frames = argc > 2 ? std::atoi(argv[2]) : 10;
    TestPalette(Dac6);
    PcModelReset();
    MakeFull();
    MakeLens();
    WindowStart();  // the host's hints and video start-up, framebuffer acceleration off
    HostSetUp(0);
    FloorSetUp(WindowWidth + 20);
    DefaultSetUp(2 * (WindowWidth + 20));

    Path paths[] = {
        {"host-full", &Full, HostShow, HostShow},          {"floor-full", &Full, FloorShow, FloorShowAll},
        {"default-full", &Full, DefaultShow, DefaultShow}, {"host-lens", &Lens, HostShow, HostShow},
        {"floor-lens", &Lens, FloorShow, FloorShowAll},    {"default-lens", &Lens, DefaultShow, DefaultShow},
    };
    constexpr int count = sizeof paths / sizeof paths[0];
    for (Path& p : paths) Batch(p, frames, false);  // warm-up: surfaces, maps, colours
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < count; ++i) Batch(paths[(r + i) % count], frames, true);
    CheckHostMatchesFullDrawing();
    std::printf("info exact\n");
    std::fflush(stdout);
    WindowEnd();
    return 0;
}
