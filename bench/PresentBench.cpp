// One frame's presentation in a 1280x800 window, four ways in one process, for two kinds of
// frame:
//   full     every pixel differs from the frame before (two frames in turn)
//   lens     the real DrawLens moved the lens a few pixels along a circle since the frame
//            before: the old and the new lens changed, nothing else
// and four paths:
//   host     the viewer's own present step: its window opened through the video mode set,
//            graphics memory compared with the frame on screen and what changed shown through
//            the host's fused conversion and scaling
//   floor    the fewest bytes such a frame can move: framebuffer acceleration off, the window
//            pixels of the rectangle around every changed picture pixel (known beforehand,
//            without any comparison) each written once, and that rectangle updated
//   spans    the same for exactly the changed spans of a lens move (per picture line its
//            first to its last changed pixel), all updated at once
//   default  SDL's default path: a streaming texture filled with the whole converted picture,
//            RenderCopy into the letterbox and RenderPresent, on the renderer SDL picks
//   software the same on SDL's software renderer
// Batches of frames run in turn, every path and kind, so that drift hits all alike. The
// windows stand at the same place on a desktop-sized screen, as a user's one window would:
// before each batch, untimed, the path's window is raised above the others, so that all of
// its pixels are drawn, and shown the frame that comes before the batch's first, so that
// every timed frame is the change it stands for.
// Prints "PATH-KIND frame_ns N cpu_ns M xcpu_ns X" per batch: the mean wall time of a frame
// (until the X server has done its part), the CPU of all the process's threads for it and
// the X server's (named by PCXLENS_BENCH_XSERVER_PID). At the end the host's window, after
// its region updates, must hold exactly what the floor's full drawing of the same frame
// holds: then "info screen WxH" and "info exact" end the output.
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

// Last: the X headers it brings define names such as Status.
#include <SDL_syswm.h>
#include <unistd.h>

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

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

// Ends at once: the host's threads are left as they are, as its exit handlers could wait on
// them.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::fflush(stdout);
    _exit(1);
}

uint8_t Dac6[256][3];
uint32_t Argb[256];

// A kind of frame: a cycle of frames, each changed from the one before it in the area given.
struct Kind {
    const char* Name;
    std::vector<std::vector<uint8_t>> Frames;
    std::vector<PictureRect> Changed;  // picture area frame i changed since frame i-1
    // The same change as spans: per picture line its first to its last changed pixel, lines
    // of the same span one after the other joined.
    std::vector<std::vector<PictureRect>> Spans;
    const std::vector<uint8_t>& Frame(int n) const { return Frames[static_cast<std::size_t>(n) % Frames.size()]; }
    const PictureRect& Area(int n) const { return Changed[static_cast<std::size_t>(n) % Changed.size()]; }
};
Kind Full{"full", {}, {}, {}}, Lens{"lens", {}, {}, {}};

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
    // The rectangle around every pixel that differs from the frame before: what any path
    // must move at least.
    for (int k = 0; k < LensSteps; ++k) {
        const std::vector<uint8_t>& a = Lens.Frames[static_cast<std::size_t>((k + LensSteps - 1) % LensSteps)];
        const std::vector<uint8_t>& b = Lens.Frames[static_cast<std::size_t>(k)];
        int x0 = 320, y0 = 200, x1 = 0, y1 = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (a[static_cast<std::size_t>(y * 320 + x)] != b[static_cast<std::size_t>(y * 320 + x)]) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x + 1);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y + 1);
                }
        if (x1 <= x0) Fail("a lens step changed nothing");
        Lens.Changed.push_back({x0, y0, x1 - x0, y1 - y0});
        std::vector<PictureRect> spans;
        for (int y = y0; y < y1; ++y) {
            int s0 = 320, s1 = 0;
            for (int x = x0; x < x1; ++x)
                if (a[static_cast<std::size_t>(y * 320 + x)] != b[static_cast<std::size_t>(y * 320 + x)]) {
                    s0 = std::min(s0, x);
                    s1 = x + 1;
                }
            if (s1 <= s0) continue;
            PictureRect* last = spans.empty() ? nullptr : &spans.back();
            if (last != nullptr && last->Y + last->H == y && last->X == s0 && last->W == s1 - s0)
                ++last->H;
            else
                spans.push_back({s0, y, s1 - s0, 1});
        }
        Lens.Spans.push_back(spans);
    }
}

// The window size of the paths being measured: line 4's, or one of the size table's.
int Width = WindowWidth, Height = WindowHeight;

// The host: the window the video mode set opened, moved and sized for the benchmark.
SDL_Window* HostWindow;

// The host learns its size from the server's events, as in the viewer's loop: the pump is
// run whenever events wait and a refresh period has passed (so that it reads them and has
// news, and never sleeps), until the host has the size.
void HostSize(int width, int height)
{
    SDL_SetWindowSize(HostWindow, width, height);
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) WindowPump(false);
        int w = 0, h = 0;
        if (!X11WindowSize(w, h)) SDL_GetWindowSize(HostWindow, &w, &h);
        if (w == width && h == height) return;
    }
    Fail("the host never learnt its window's size");
}

void HostSetUp(int x)
{
    if (HostWindow == nullptr) VideoSetMode(VideoMode320x200x256);
    for (uint32_t id = 1; id < 16 && HostWindow == nullptr; ++id) HostWindow = SDL_GetWindowFromID(id);
    if (HostWindow == nullptr) Fail("the host opened no window");
    SDL_SetWindowPosition(HostWindow, x, 0);
    HostSize(Width, Height);
    PortWrite8(PortDacWriteIndex, 0);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) PortWrite8(PortDacData, Dac6[i][c]);
}

void HostShow(const Kind& k, int n)
{
    std::memcpy(GraphicsMemory(), k.Frame(n).data(), 64000);
    WindowPresent();
}

// A window's pixels in shared memory of the bench's own, put to it without a round trip per
// frame, as the host puts its own: written again only once the server has answered a request
// that came after the last put.
struct ShmPixels {
    Display* D = nullptr;
    Window W = 0;
    GC Gc = nullptr;
    XImage* Image = nullptr;
    XShmSegmentInfo Segment{};
    unsigned long LastPut = 0;
    bool Pending = false;
    SDL_Surface* Surface = nullptr;
};

void ShmClose(ShmPixels& s)
{
    if (s.Image == nullptr) return;
    XShmDetach(s.D, &s.Segment);
    XSync(s.D, False);
    shmdt(s.Segment.shmaddr);
    s.Image->data = nullptr;
    XDestroyImage(s.Image);
    XFreeGC(s.D, s.Gc);
    SDL_FreeSurface(s.Surface);
    s = ShmPixels{};
}

// The pixels of the whole window, or of a w x h image when given.
SDL_Surface* ShmOpen(ShmPixels& s, SDL_Window* window, int w = 0, int h = 0)
{
    ShmClose(s);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) Fail("a floor window that is not X11's");
    s.D = wm.info.x11.display;
    s.W = wm.info.x11.window;
    XWindowAttributes a{};
    if (!XShmQueryExtension(s.D) || !XGetWindowAttributes(s.D, s.W, &a)) Fail("no shared memory for the floors");
    if (w > 0) {
        a.width = w;
        a.height = h;
    }
    s.Image = XShmCreateImage(s.D, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &s.Segment,
                              static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    if (s.Image == nullptr || s.Image->bits_per_pixel != 32) Fail("the floors' shared pixels are not 32-bit");
    s.Segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(s.Image->bytes_per_line) * a.height, IPC_CREAT | 0600);
    if (s.Segment.shmid < 0) Fail("no shared memory segment for the floors");
    s.Segment.shmaddr = s.Image->data = static_cast<char*>(shmat(s.Segment.shmid, nullptr, 0));
    s.Segment.readOnly = False;
    XShmAttach(s.D, &s.Segment);
    XSync(s.D, False);
    shmctl(s.Segment.shmid, IPC_RMID, nullptr);
    s.Gc = XCreateGC(s.D, s.W, 0, nullptr);
    s.Surface = SDL_CreateRGBSurfaceWithFormatFrom(s.Image->data, a.width, a.height, 32, s.Image->bytes_per_line,
                                                   SDL_PIXELFORMAT_XRGB8888);
    if (s.Surface == nullptr) Fail("no surface over the floors' shared pixels");
    return s.Surface;
}

void ShmReady(ShmPixels& s)
{
    if (s.Pending && static_cast<long>(LastKnownRequestProcessed(s.D) - s.LastPut) < 0) XSync(s.D, False);
    s.Pending = false;
}

void ShmPut(ShmPixels& s, const SDL_Rect* rects, int n)
{
    for (int i = 0; i < n; ++i)
        XShmPutImage(s.D, s.W, s.Gc, s.Image, rects[i].x, rects[i].y, rects[i].x, rects[i].y,
                     static_cast<unsigned>(rects[i].w), static_cast<unsigned>(rects[i].h), False);
    s.LastPut = NextRequest(s.D) - 1;
    s.Pending = true;
    XFlush(s.D);
}

// The first window cell of the letterbox that shows picture cell p of `cells`.
int FirstCell(int p, int n, int cells) { return (p * n + cells - 1) / cells; }

// The floor.
ShmPixels FloorShm;
SDL_Window* FloorWindow;
SDL_Surface* FloorSurface;
uint32_t FloorColours[256];
PictureRect FloorBox;
std::vector<uint16_t> FloorRows;
int FloorStarts[321];  // each picture column's first window column, then the letterbox's width
int FloorWidest;       // the most window columns a picture column has

void FloorSetUp(int x)
{
    ShmClose(FloorShm);
    if (FloorWindow != nullptr) SDL_DestroyWindow(FloorWindow);
    FloorWindow = SDL_CreateWindow("floor", x, 0, Width, Height, SDL_WINDOW_RESIZABLE);
    if (FloorWindow == nullptr) Fail(std::string("floor window: ") + SDL_GetError());
    FloorSurface = ShmOpen(FloorShm, FloorWindow);
    if (FloorSurface == nullptr || FloorSurface->format->BytesPerPixel != 4)
        Fail(std::string("floor window surface: ") + (FloorSurface ? "not 32 bits" : SDL_GetError()));
    for (int i = 0; i < 256; ++i)
        FloorColours[i] = SDL_MapRGB(FloorSurface->format, Widen(Dac6[i][0]), Widen(Dac6[i][1]), Widen(Dac6[i][2]));
    FloorBox = Letterbox(FloorSurface->w, FloorSurface->h);
    FloorRows.resize(static_cast<std::size_t>(FloorBox.H));
    FloorWidest = 0;
    for (int p = 0; p <= 320; ++p) {
        FloorStarts[p] = FirstCell(p, FloorBox.W, 320);
        if (p > 0) FloorWidest = std::max(FloorWidest, FloorStarts[p] - FloorStarts[p - 1]);
    }
    if (FloorWidest > 16) Fail("a floor window wider than 16 window columns a picture column");
    for (int r = 0; r < FloorBox.H; ++r)
        FloorRows[static_cast<std::size_t>(r)] = static_cast<uint16_t>(r * 200 / FloorBox.H);
    SDL_FillRect(FloorSurface, nullptr, SDL_MapRGB(FloorSurface->format, 0, 0, 0));
}

// Each window pixel of the changed rectangle written once: per picture line the first window
// row that shows it filled, each changed pixel's colour looked up once and stored as one
// block over its window columns (the next pixel's block overwrites what spills over, and near
// the row's end the columns are written one by one), and the other rows that show the line
// copied from that one.
std::vector<SDL_Rect> FloorRects;

template <int Block>
void FloorFill(const uint8_t* in, int x0, int x1, uint32_t* __restrict out)
{
    const int origin = FloorStarts[x0], end = FloorStarts[x1] - origin;
    int x = x0;
    for (; x < x1 && FloorStarts[x] - origin + Block <= end; ++x) {
        uint32_t block[Block];
        std::fill_n(block, Block, FloorColours[in[x]]);
        std::memcpy(out + (FloorStarts[x] - origin), block, sizeof block);
    }
    for (; x < x1; ++x)
        for (int c = FloorStarts[x] - origin; c < FloorStarts[x + 1] - origin; ++c) out[c] = FloorColours[in[x]];
}

SDL_Rect FloorDrawArea(const uint8_t* px, const PictureRect& area)
{
    const int cx0 = FirstCell(area.X, FloorBox.W, 320), cx1 = FirstCell(area.X + area.W, FloorBox.W, 320);
    const int cy0 = FirstCell(area.Y, FloorBox.H, 200), cy1 = FirstCell(area.Y + area.H, FloorBox.H, 200);
    const int width = cx1 - cx0, pitch = FloorSurface->pitch;
    const std::size_t bytes = static_cast<std::size_t>(width) * 4;
    auto* base = static_cast<uint8_t*>(FloorSurface->pixels) + FloorBox.Y * pitch + (FloorBox.X + cx0) * 4;
    const auto fill = FloorWidest <= 4 ? FloorFill<4> : FloorWidest <= 8 ? FloorFill<8> : FloorFill<16>;
    for (int y = cy0; y < cy1; ++y) {
        uint32_t* __restrict out = reinterpret_cast<uint32_t*>(base + y * pitch);
        if (y > cy0 && FloorRows[y] == FloorRows[y - 1]) {
            std::memcpy(out, base + (y - 1) * pitch, bytes);
            continue;
        }
        fill(px + FloorRows[y] * 320, area.X, area.X + area.W, out);
    }
    return {FloorBox.X + cx0, FloorBox.Y + cy0, width, cy1 - cy0};
}

// A big change goes out in bands, as the host's does: a first small one so that the server
// starts taking it early, then bigger ones.
constexpr int64_t BandedFromPixels = 256 * 1024, FirstBandPixels = 64 * 1024, BandPixels = 256 * 1024;

int64_t FloorPixels(const PictureRect& a)
{
    const int w = FirstCell(a.X + a.W, FloorBox.W, 320) - FirstCell(a.X, FloorBox.W, 320);
    const int h = FirstCell(a.Y + a.H, FloorBox.H, 200) - FirstCell(a.Y, FloorBox.H, 200);
    return static_cast<int64_t>(w) * h;
}

// Picture areas, top to bottom and no two on a line, drawn and put.
void FloorDrawAreas(const uint8_t* px, const PictureRect* areas, std::size_t count)
{
    ShmReady(FloorShm);
    int64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += FloorPixels(areas[i]);
    const bool banded = total >= BandedFromPixels;
    int64_t band = FirstBandPixels, have = 0;
    FloorRects.clear();
    std::size_t sent = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const PictureRect& a = areas[i];
        for (int y = a.Y; y < a.Y + a.H;) {
            int next = banded ? y : a.Y + a.H;
            for (; next < a.Y + a.H && have < band; ++next) have += FloorPixels({a.X, next, a.W, 1});
            FloorRects.push_back(FloorDrawArea(px, {a.X, y, a.W, next - y}));
            y = next;
            if (banded && have >= band && (y < a.Y + a.H || i + 1 < count)) {
                ShmPut(FloorShm, FloorRects.data() + sent, static_cast<int>(FloorRects.size() - sent));
                sent = FloorRects.size();
                band = BandPixels;
                have = 0;
            }
        }
    }
    if (FloorRects.size() > sent)
        ShmPut(FloorShm, FloorRects.data() + sent, static_cast<int>(FloorRects.size() - sent));
}

void FloorDraw(const uint8_t* px, const PictureRect& area) { FloorDrawAreas(px, &area, 1); }

void FloorShow(const Kind& k, int n) { FloorDraw(k.Frame(n).data(), k.Area(n)); }

// The floor that sends exactly the changed spans: each span's window pixels written once as
// above, and put together.
void FloorShowSpans(const Kind& k, int n)
{
    const std::vector<PictureRect>& spans = k.Spans[static_cast<std::size_t>(n) % k.Spans.size()];
    FloorDrawAreas(k.Frame(n).data(), spans.data(), spans.size());
}
void FloorShowAll(const Kind& k, int n) { FloorDraw(k.Frame(n).data(), {0, 0, 320, 200}); }

// The limit of a full-frame change, the plainest way: the picture's window pixels in shared
// memory of their own (nothing else, so that they are one block), one memset of them (one
// grey, then another: no conversion, no scaling) and one XShmPutImage, the X server taking
// them all.
ShmPixels LimitShm;
SDL_Window* LimitWindow;
PictureRect LimitBox;

void LimitSetUp(int x)
{
    ShmClose(LimitShm);
    if (LimitWindow != nullptr) SDL_DestroyWindow(LimitWindow);
    LimitWindow = SDL_CreateWindow("limit", x, 0, Width, Height, SDL_WINDOW_RESIZABLE);
    if (LimitWindow == nullptr) Fail("limit window");
    LimitBox = Letterbox(Width, Height);
    ShmOpen(LimitShm, LimitWindow, LimitBox.W, LimitBox.H);
    if (LimitShm.Image->bytes_per_line != LimitBox.W * 4) Fail("the limit's pixels are not one block");
}

void LimitShow(const Kind&, int n)
{
    ShmReady(LimitShm);
    std::memset(LimitShm.Image->data, (n & 1) ? 0xA0 : 0x30, static_cast<std::size_t>(LimitBox.W) * LimitBox.H * 4);
    XShmPutImage(LimitShm.D, LimitShm.W, LimitShm.Gc, LimitShm.Image, 0, 0, LimitBox.X, LimitBox.Y,
                 static_cast<unsigned>(LimitBox.W), static_cast<unsigned>(LimitBox.H), False);
    LimitShm.LastPut = NextRequest(LimitShm.D) - 1;
    LimitShm.Pending = true;
    XFlush(LimitShm.D);
}

// SDL's renderer paths: the renderer SDL picks (its default) and its software renderer.
struct RendererPath {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    SDL_Rect Box{};
};
RendererPath Default, Software;

void RendererSetUp(RendererPath& r, const char* title, int x, const char* driver)
{
    SDL_Window* window = r.Window = SDL_CreateWindow(title, x, 0, Width, Height, SDL_WINDOW_RESIZABLE);
    int index = -1;
    for (int i = 0; driver != nullptr && i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, driver) == 0) index = i;
    }
    if (driver != nullptr && index < 0) Fail(std::string("no renderer ") + driver);
    r.Renderer = window ? SDL_CreateRenderer(window, index, 0) : nullptr;
    r.Texture = r.Renderer
                    ? SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200)
                    : nullptr;
    if (r.Texture == nullptr) Fail(std::string("renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r.Renderer, &info);
    std::printf("info renderer %s %s\n", title, info.name);
    int w, h;
    SDL_GetRendererOutputSize(r.Renderer, &w, &h);
    PictureRect box = Letterbox(w, h);
    r.Box = {box.X, box.Y, box.W, box.H};
}

void RendererShow(RendererPath& r, const Kind& k, int n)
{
    const uint8_t* px = k.Frame(n).data();
    void* pixels;
    int pitch;
    SDL_LockTexture(r.Texture, nullptr, &pixels, &pitch);
    for (int y = 0; y < 200; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < 320; ++x) out[x] = Argb[px[y * 320 + x]];
    }
    SDL_UnlockTexture(r.Texture);
    SDL_SetRenderDrawColor(r.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(r.Renderer);
    SDL_RenderCopy(r.Renderer, r.Texture, nullptr, &r.Box);
    SDL_RenderPresent(r.Renderer);
}

void DefaultShow(const Kind& k, int n) { RendererShow(Default, k, n); }
void SoftwareShow(const Kind& k, int n) { RendererShow(Software, k, n); }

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
    SDL_Window* const* Window;          // the path's window, raised before its batch
    int Shown = 1;
};

Display* XDisplay;  // SDL's connection, so that a batch ends when the server has done its part
long XServer;

const char* Prefix = "";  // before each line of figures: the window size in the size table

// The window above the others, so that every pixel put to it is drawn.
void Raise(SDL_Window* window)
{
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) Fail("a window that is not X11's");
    XRaiseWindow(wm.info.x11.display, wm.info.x11.window);
    XSync(wm.info.x11.display, False);
}

void Batch(Path& p, int frames, bool print)
{
    Raise(*p.Window);
    p.Prepare(*p.Frames, p.Shown - 1);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (XDisplay != nullptr) XSync(XDisplay, False);
    double cpu = CpuNs();
    double xcpu = XServer > 0 ? ProcessCpuNs(XServer) : -1;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) p.Show(*p.Frames, p.Shown++);
    if (XDisplay != nullptr) XSync(XDisplay, False);
    auto end = std::chrono::steady_clock::now();
    cpu = CpuNs() - cpu;
    if (xcpu >= 0) xcpu = ProcessCpuNs(XServer) - xcpu;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (print) {
        std::printf("%s%s frame_ns %.0f cpu_ns %.0f", Prefix, p.Name.c_str(),
                    std::chrono::duration<double, std::nano>(end - start).count() / frames, cpu / frames);
        if (xcpu >= 0) std::printf(" xcpu_ns %.0f", xcpu / frames);
        std::printf("\n");
    }
}

// The host's window after a whole cycle of lens moves shown by region, against the floor's
// window with the same last frame drawn in full: the same pixels everywhere.
void CheckHostMatchesFullDrawing()
{
    // Raised, the window holds what covered it (no backing store): a new size makes the host
    // draw all of it again, bars included, and another brings it back to the size measured.
    Raise(HostWindow);
    HostSize(Width, Height - 2);
    HostShow(Full, 1);
    HostSize(Width, Height);
    HostShow(Full, 0);
    for (int n = 0; n <= LensSteps; ++n) HostShow(Lens, n);
    SDL_FillRect(FloorSurface, nullptr, SDL_MapRGB(FloorSurface->format, 0, 0, 0));
    FloorShowAll(Lens, LensSteps);
    // What the server shows in the host's window, read back from it.
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(HostWindow, &wm) || wm.subsystem != SDL_SYSWM_X11) Fail("the host's window is not X11's");
    XImage* host = XGetImage(wm.info.x11.display, wm.info.x11.window, 0, 0, static_cast<unsigned>(FloorSurface->w),
                             static_cast<unsigned>(FloorSurface->h), AllPlanes, ZPixmap);
    if (host == nullptr || host->bits_per_pixel != 32) Fail("the host's window cannot be read back as 32-bit pixels");
    for (int y = 0; y < FloorSurface->h; ++y)
        for (int x = 0; x < FloorSurface->w; ++x) {
            uint32_t a, b;
            std::memcpy(&a, host->data + y * host->bytes_per_line + x * 4, 4);
            std::memcpy(&b, static_cast<uint8_t*>(FloorSurface->pixels) + y * FloorSurface->pitch + x * 4, 4);
            if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) {
                char at[96];
                std::snprintf(at, sizeof at, " at (%d, %d): %06x, not %06x", x, y, a & 0xFFFFFF, b & 0xFFFFFF);
                Fail(std::string("the host's window differs from a full drawing of the same frame") + at);
            }
        }
    XDestroyImage(host);
}

void FindXDisplay()
{
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(HostWindow, &wm) && wm.subsystem == SDL_SYSWM_X11) XDisplay = wm.info.x11.display;
}

void PrintScreen()
{
    if (XDisplay != nullptr)
        std::printf("%sinfo screen %dx%d\n", Prefix, DisplayWidth(XDisplay, DefaultScreen(XDisplay)),
                    DisplayHeight(XDisplay, DefaultScreen(XDisplay)));
}

// The size table: at each window size the host and the limit of a full-frame change, the
// host and the floor of a lens move, batches in turn; then the host's window checked against
// a full drawing.
void Sizes(int rounds, int frames, int argc, char** argv)
{
    static std::string prefix;
    for (int a = 0; a < argc; ++a) {
        if (std::sscanf(argv[a], "%dx%d", &Width, &Height) != 2) Fail(std::string("not a size: ") + argv[a]);
        HostSetUp(0);
        FindXDisplay();
        FloorSetUp(0);
        LimitSetUp(0);
        prefix = "size " + std::to_string(Width) + "x" + std::to_string(Height) + " ";
        Path paths[] = {
            {"host-full", &Full, HostShow, HostShow, &HostWindow},
            {"limit-full", &Full, LimitShow, LimitShow, &LimitWindow},
            {"host-lens", &Lens, HostShow, HostShow, &HostWindow},
            {"floor-lens", &Lens, FloorShow, FloorShowAll, &FloorWindow},
            {"spans-lens", &Lens, FloorShowSpans, FloorShowAll, &FloorWindow},
        };
        constexpr int count = sizeof paths / sizeof paths[0];
        Prefix = "";
        for (Path& p : paths) Batch(p, frames, false);
        Prefix = prefix.c_str();
        for (int r = 0; r < rounds; ++r)
            for (int i = 0; i < count; ++i) Batch(paths[(r + i) % count], frames, true);
        CheckHostMatchesFullDrawing();
        PrintScreen();
        std::printf("%sinfo exact\n", Prefix);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool sizes = argc > 1 && std::strcmp(argv[1], "sizes") == 0;
    if (sizes) {
        ++argv;
        --argc;
    }
    int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    int frames = argc > 2 ? std::atoi(argv[2]) : 10;
    TestPalette(Dac6);
    PcModelReset();
    MakeFull();
    MakeLens();
    WindowStart();  // the host's hints and video start-up, framebuffer acceleration off
    XServer = XServerPid();
    if (sizes) {
        Sizes(rounds, frames, argc - 3, argv + 3);
        std::fflush(stdout);
        WindowEnd();
        return 0;
    }
    HostSetUp(0);
    FloorSetUp(0);
    RendererSetUp(Default, "default", 0, nullptr);
    RendererSetUp(Software, "software", 0, "software");
    FindXDisplay();

    Path paths[] = {
        {"host-full", &Full, HostShow, HostShow, &HostWindow},
        {"floor-full", &Full, FloorShow, FloorShowAll, &FloorWindow},
        {"default-full", &Full, DefaultShow, DefaultShow, &Default.Window},
        {"software-full", &Full, SoftwareShow, SoftwareShow, &Software.Window},
        {"host-lens", &Lens, HostShow, HostShow, &HostWindow},
        {"floor-lens", &Lens, FloorShow, FloorShowAll, &FloorWindow},
        {"spans-lens", &Lens, FloorShowSpans, FloorShowAll, &FloorWindow},
        {"default-lens", &Lens, DefaultShow, DefaultShow, &Default.Window},
        {"software-lens", &Lens, SoftwareShow, SoftwareShow, &Software.Window},
    };
    constexpr int count = sizeof paths / sizeof paths[0];
    for (Path& p : paths) Batch(p, frames, false);  // warm-up: surfaces, maps, colours
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < count; ++i) Batch(paths[(r + i) % count], frames, true);
    CheckHostMatchesFullDrawing();
    PrintScreen();
    std::printf("info exact\n");
    std::fflush(stdout);
    WindowEnd();
    return 0;
}
