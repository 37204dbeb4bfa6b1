// Graphics mode as an SDL window: the picture through the DAC, the pointer as the mouse, the
// window's keys as the keyboard. On X11 drawn into shared memory of the host's own and put to
// the window (SDL's window surface where the server shares no memory), without a renderer; on
// Wayland, which has no window pixels, SDL's renderer stands behind the window surface.
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <thread>

#include "platform/Bios.h"
#include "platform/DosInternal.h"
#include "platform/PcModel.h"
#include "platform/host/FramePacing.h"
#include "platform/host/Host.h"
#include "platform/host/ShellWord.h"
#include "platform/host/WindowKeys.h"
#include "platform/shared/InputRules.h"
#include "platform/shared/PcKeys.h"
#include "platform/shared/VbeAnswers.h"
#include "platform/shared/WindowScale.h"

namespace {

constexpr int DefaultWidth = 960;  // 320x200 at 4:3, three window pixels per picture column
constexpr int DefaultHeight = 720;
constexpr int UnwokenWaitMs = 20;  // without the wake-up thread, how often a wait looks again
// In window pixels: a change this big goes out in bands, a first small one so that the server
// starts early, then bigger ones (each put may cost the server a wake-up).
constexpr int64_t BandedFromPixels = 256 * 1024;
constexpr int64_t FirstBandPixels = 64 * 1024;
constexpr int64_t BandPixels = 256 * 1024;

bool VideoUp;
uint32_t WakeEvent;
bool WakeStarted;
SDL_Window* Win;
SDL_Surface* Shadow;      // for window surfaces that are not 32-bit
bool OwnFrame;            // X11: the window's pixels are the host's own shared memory
SDL_Surface* OwnSurface;  // those pixels as a surface
// The surfaces the frame on screen was drawn into: another one holds none of it.
SDL_Surface* DrawnSurface;
SDL_Surface* DrawnTarget;
void* DrawnPixels;

uint8_t Shown[PictureColumns * PictureLines];  // the frame on screen
bool ShownValid;
bool NeedFull;  // exposed or resized: the whole window, bars included
uint32_t Colours[256];
uint32_t ColoursDac;
uint32_t ColoursFormat;
bool ColoursValid;
ScaleMaps Maps;

Letterbox PointerBox;  // the picture's place for pointer positions
ButtonLatch Latch;
bool PointerHidden;
// The lens's place the system set before the window had the focus, for when it gets it,
// unless the user's pointer has moved over the window since: then the lens follows that.
bool PlacePending;
int PlaceX, PlaceY;
IdlePasses Idle;
bool MotionHinted;  // pointer motion came since the pointer was last asked for
bool Fullscreen;    // the window opens on the whole screen (--fullscreen)
bool PointerWarps;  // the window system lets the pointer be moved (X11)

KeyPacer Keys;
// When the window system's key event came, in its own clock: X11's server time where its
// events are seen, else SDL's time of reading them.
bool KeyTimeKnown;
uint32_t KeyTime;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Push(uint8_t character, uint8_t scan, uint32_t sdlTime)
{
    PaceKey(Keys, character, scan, KeyTimeKnown ? KeyTime : sdlTime, NowNs());
}

void PointerAt(int wx, int wy)
{
    const DriverPoint lens = LensAtPointer(PointerBox, wx, wy);
    MouseDriverPointerAt(lens.X, lens.Y);
    bool inside = InsidePicture(PointerBox, wx, wy);
    if (inside != PointerHidden) {
        SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);  // over the picture the lens is the pointer
        PointerHidden = inside;
    }
}

// The pointer under the lens's centre, so that the first movement moves the lens from there.
// Wayland lets no client move the pointer: the lens stays under the pointer instead.
void PointerUnderLens(int x, int y)
{
    PlacePending = false;
    if (!PointerWarps) {
        int wx = 0, wy = 0;
        if (SDL_GetMouseFocus() == Win) {
            SDL_GetMouseState(&wx, &wy);
            PointerAt(wx, wy);
        }
        return;
    }
    int wx, wy;
    PointerForLens(PointerBox, x, y, wx, wy);
    SDL_WarpMouseInWindow(Win, wx, wy);
}

// The server's own size on X11, where SDL's may be one no window manager made true.
void WindowSize(int& w, int& h)
{
    if (!X11WindowSize(w, h)) SDL_GetWindowSize(Win, &w, &h);
}

void UpdatePointerBox()
{
    int w = 0, h = 0;
    WindowSize(w, h);
    PointerBox = LetterboxFor(w, h);
}

// After a resize the picture moves under a pointer that did not: no motion event tells of
// it, so the pointer is asked where it is, and the lens goes there at once.
void PointerWhereItIs()
{
    int gx = 0, gy = 0, x = 0, y = 0, w = 0, h = 0;
    WindowSize(w, h);
    // X11 answers in the window's own coordinates (SDL's idea of the window's place may lag a
    // window manager's move), off the window too: the nearest picture pixel, as when the
    // pointer leaves it.
    if (PointerHintsQuery(x, y)) {
        PointerAt(x, y);
        return;
    }
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(Win, &x, &y);
    if (gx >= x && gy >= y && gx < x + w && gy < y + h) PointerAt(gx - x, gy - y);
}

void SizeChanged()
{
    UpdatePointerBox();
    PointerWhereItIs();
    NeedFull = true;
}

void ToggleFullscreen()
{
    // SDL keeps the pointer at its place in the window through the switch, the place it last
    // read: the newest one first.
    int x, y;
    if (PointerHintsQuery(x, y)) {
        PointerAt(x, y);
        SDL_PumpEvents();
    }
    const bool on = (SDL_GetWindowFlags(Win) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(Win, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

uint16_t ButtonBit(uint8_t button)
{
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

// F11 and Alt+Enter belong to the window: the system never sees them.
void KeyDown(const SDL_KeyboardEvent& k)
{
    PcKey key;
    switch (UseOfWindowKey(k.keysym.sym, k.keysym.mod, key)) {
        case WindowKeyUse::Fullscreen:
            if (k.repeat == 0) ToggleFullscreen();
            break;
        case WindowKeyUse::Keystroke:
            Push(key.Character, key.Scan, k.timestamp);
            break;
        case WindowKeyUse::Text:
            break;
    }
}

void TextInput(const SDL_TextInputEvent& t)
{
    PcKey keys[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    const std::size_t n = PcKeysOfWindowText(t.text, keys, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    for (std::size_t i = 0; i < n; ++i) Push(keys[i].Character, keys[i].Scan, t.timestamp);
}

void Handle(const SDL_Event& e)
{
    switch (e.type) {
        case SDL_QUIT:
            DisplayCheckQuit(Win);
            PaceKeyNow(Keys, 27, ScanEsc, NowNs());
            break;
        case SDL_WINDOWEVENT:
            // A Wayland window's frame (libdecor's title bar) is drawn anew as the window's
            // state changes, and shows only with the window's next commit: one comes now.
            if (!PointerWarps) NeedFull = true;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:  // closing the window is Escape
                    PaceKeyNow(Keys, 27, ScanEsc, NowNs());
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    NeedFull = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (PlacePending) PointerUnderLens(PlaceX, PlaceY);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    SizeChanged();
                    break;
                default:
                    break;
            }
            break;
        case SDL_SYSWMEVENT:
            if (PointerHintCame(e.syswm.msg)) MotionHinted = true;
            if (X11WindowResized(e.syswm.msg)) SizeChanged();
            if (X11KeyTime(e.syswm.msg, KeyTime)) KeyTimeKnown = true;
            break;
        case SDL_MOUSEMOTION:
            PlacePending = false;
            if (!PointerHinted()) PointerAt(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (PointerHinted())
                MotionHinted = true;
            else
                PointerAt(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                ButtonPress(Latch, ButtonBit(e.button.button));
            else
                ButtonRelease(Latch, ButtonBit(e.button.button));
            MouseDriverButtons(ButtonsShown(Latch));
            break;
        case SDL_KEYDOWN:
            KeyDown(e.key);
            break;
        case SDL_TEXTINPUT:
            TextInput(e.text);
            break;
        case SDL_DROPFILE:
            HostStartAgainOn(e.drop.file);
            SDL_free(e.drop.file);
            break;
        case SDL_DROPTEXT:
            SDL_free(e.drop.file);
            break;
        default:
            break;
    }
}

// One read of the display connection, then SDL's queue: SDL_PollEvent would read the
// connection again for every event taken, a few system calls each time.
bool HandlePending()
{
    SDL_PumpEvents();
    bool any = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Handle(e);
        any = true;
    }
    // On X11 a motion event is a hint that says only that the pointer moved: where it is now
    // is asked, which also asks for the next hint.
    int x, y;
    if (MotionHinted && PointerHintsQuery(x, y)) {
        PlacePending = false;
        PointerAt(x, y);
    }
    MotionHinted = false;
    return HandOverKeys(Keys, NowNs()) > 0 || any;
}

// The host's own pixels for the window's size, as a surface; null where the server will not
// share memory of that size.
SDL_Surface* OwnPixels(bool& fresh)
{
    int w = 0, h = 0, pitch = 0;
    WindowSize(w, h);
    uint8_t* pixels = XShmFramePixels(w, h, pitch, fresh);
    if (pixels == nullptr) {
        SDL_FreeSurface(OwnSurface);
        OwnSurface = nullptr;
        return nullptr;
    }
    if (fresh || OwnSurface == nullptr) {
        SDL_FreeSurface(OwnSurface);
        OwnSurface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_XRGB8888);
        fresh = true;
    }
    return OwnSurface;
}

// True when a colour differs from what the pixels on screen were drawn with.
bool BuildColours(const SDL_PixelFormat* format)
{
    const DacState& dac = Dac();
    bool changed = !ColoursValid || ColoursFormat != format->format;
    for (int i = 0; i < 256; ++i) {
        // The pixel mask selects the DAC entry before the colour is looked up.
        const uint8_t* rgb = dac.Palette[i & dac.PixelMask];
        const uint32_t colour = SDL_MapRGB(format, WidenDac(rgb[0]), WidenDac(rgb[1]), WidenDac(rgb[2]));
        changed = changed || colour != Colours[i];
        Colours[i] = colour;
    }
    ColoursDac = DacChangeCount();
    ColoursFormat = format->format;
    ColoursValid = true;
    return changed;
}

// Frames paced to the display: a frame that comes within a refresh period of the last one
// waits for the period's end, and the event wait ends then to show the newest content.
unsigned Presents;  // frames WindowPresent has drawn
SDL_Window* PacedWindow;
int64_t PresentPeriod;
int64_t LastPresent = NeverPresented;
bool FramePending;
int64_t FrameDue;
bool JustRead;  // a wait read the window and the terminal, and no pass has run since

bool FrameChanged()
{
    return !ShownValid || NeedFull || !ColoursValid || DacChangeCount() != ColoursDac ||
           std::memcmp(Shown, GraphicsMemory(), sizeof Shown) != 0;
}

// Whether anything changed is WindowPresent's to find out; a frame held back is checked
// before the wait, so an idle window sets no timer.
void PacedPresent()
{
    if (Win == nullptr) {
        FramePending = false;
        return;
    }
    // A new window, or one exposed or resized, may be on another display.
    if (Win != PacedWindow || NeedFull) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(Win);
        const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
        PresentPeriod = RefreshPeriodNs(known ? mode.refresh_rate : 0);
        PacedWindow = Win;
    }
    const int64_t now = NowNs();
    const PaceDecision d = PaceFrame(now, LastPresent, PresentPeriod, true);
    FramePending = d.Pending;
    FrameDue = d.PresentAt;
    if (!d.PresentNow) return;
    const unsigned before = Presents;
    WindowPresent();
    if (Presents != before) LastPresent = now;
}

// Until when nothing that comes can be shown: a refresh period after the last frame.
int64_t QuietUntil() { return LastPresent != NeverPresented && Win == PacedWindow ? LastPresent + PresentPeriod : 0; }

// Sleeps until the window, the terminal or a signal has something, or a held frame is due.
// Nothing that comes while a frame is held can be shown before the frame is due, so that
// sleep does not wake for input (a wake-up per pointer move costs more than the drawing):
// what came is read then, and the system draws the newest state before it is shown.
void WaitForNews()
{
    const bool woken = WakeArm();
    if (FramePending && !FrameChanged()) FramePending = false;
    // Within a refresh period of the last frame no new one can be shown either: what comes
    // meanwhile is read when the period ends, in one go, and drawn once.
    const int64_t quietUntil = QuietUntil();
    int64_t sleepUntil = FramePending ? FrameDue : NowNs() < quietUntil ? quietUntil : 0;
    // A key held back for its pace goes into the ring when it is due.
    const int64_t keyDue = NextKeyDue(Keys);
    if (keyDue != 0 && (sleepUntil == 0 || keyDue < sleepUntil)) sleepUntil = keyDue;
    bool came = false;
    if (sleepUntil != 0) {
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(sleepUntil)));
        came = HandlePending();
    } else {
        SDL_Event e;
        if (woken ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, UnwokenWaitMs)) Handle(e);
        HandlePending();
    }
    came = TerminalPollKeys() || came;
    JustRead = true;
    SignalsCheck();
    if (!came) PacedPresent();
}

// The picture's file name and the program's, as other viewers name their windows.
std::string WindowTitle()
{
    const std::string name = TitleName(LastOpenedHostName());
    return name.empty() ? "pcxlens" : name + " - pcxlens";
}

void OpenWindow()
{
    const uint32_t flags = SDL_WINDOW_RESIZABLE | (Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    DisplayCheckBeforeWindow();
    Win = SDL_CreateWindow(WindowTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DefaultWidth,
                           DefaultHeight, flags);
    if (Win == nullptr) DisplayUnusable("gives no window");
    DisplayWatchWindow(Win);
    // Asked now, so that a display with nothing to draw into ends here and not in a blank window.
    OwnFrame = X11WindowStart(Win);
    if (!OwnFrame && SDL_GetWindowSurface(Win) == nullptr) DisplayUnusable("gives the window nothing to draw into");
    // Below this size some picture pixels would have no window pixel to point at.
    SDL_SetWindowMinimumSize(Win, PictureColumns, PictureColumns * 3 / 4);
    UpdatePointerBox();
    MotionHinted = false;
    ShownValid = false;
    NeedFull = true;
    Latch = {};
    PointerHidden = false;
    PlacePending = false;
    Idle = {};
    Keys = {};
    KeyTimeKnown = false;
    if (!WakeStarted) {
        WakeStart(WakeEvent, SignalWakeFd());
        WakeStarted = true;
    }
}

void CloseWindow()
{
    if (Win == nullptr) return;
    SDL_FreeSurface(OwnSurface);
    OwnSurface = nullptr;
    X11WindowStop();
    OwnFrame = false;
    DisplayWatchWindow(nullptr);
    SDL_DestroyWindow(Win);
    Win = nullptr;
    SDL_FreeSurface(Shadow);
    Shadow = nullptr;
    DrawnSurface = nullptr;
    DrawnTarget = nullptr;
    DrawnPixels = nullptr;
    Maps = ScaleMaps{};
    SDL_ShowCursor(SDL_ENABLE);
}

// A Wayland compositor's socket is found through XDG_RUNTIME_DIR, or named by a full path.
bool WaylandReachable()
{
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    return SDL_getenv("XDG_RUNTIME_DIR") != nullptr || (display != nullptr && display[0] == '/');
}

// What was missing, in the user's terms: SDL's own words ("x11 not available") name neither
// the variables nor the display they point at.
std::string MissingDisplay()
{
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool hasX = x != nullptr && x[0] != '\0', hasWayland = wayland != nullptr && wayland[0] != '\0';
    if (!hasX && !hasWayland) return "DISPLAY and WAYLAND_DISPLAY are unset";
    std::string what;
    if (hasX) what = std::string("the X display ") + x;
    if (hasX && hasWayland) what += " and ";
    if (hasWayland) what += std::string("the Wayland display ") + wayland;
    what += " could not be opened";
    if (hasWayland && !WaylandReachable()) what += " (XDG_RUNTIME_DIR is unset)";
    return what;
}

// SDL falls back on drivers that draw where nobody sees; only a real display counts, unless
// the user names the driver.
bool InitVideo(std::string& reason)
{
    if (const char* named = SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        reason = std::string("SDL_VIDEODRIVER=") + named + ": " + SdlReason();
        return false;
    }
    if (SDL_Init(0) != 0) {
        reason = SdlReason();
        return false;
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!std::strcmp(name, "offscreen") || !std::strcmp(name, "dummy") || !std::strcmp(name, "evdev")) continue;
        if (!std::strcmp(name, "wayland") && !WaylandReachable()) continue;  // its probe would only complain
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    }
    reason = MissingDisplay();
    return false;
}

// No key of the window composes text (+, -, Escape, the arrows...), and Xlib's input method
// would parse the locale's whole compose table, thousands of lines, at every start: SDL's
// start gets an empty one, and whatever the user named is back for everything else. It is a
// file of the process's own with one comment in it: xkbcommon (Wayland) maps the file, and
// refuses aloud one it cannot map (/dev/null, an empty file).
bool InitVideoWithoutCompose(std::string& reason)
{
    constexpr char Comment[] = "# no compose sequences\n";
    const int empty = memfd_create("pcxlens-compose", MFD_CLOEXEC);
    if (empty < 0) return InitVideo(reason);
    if (write(empty, Comment, sizeof Comment - 1) != static_cast<ssize_t>(sizeof Comment - 1)) {
        close(empty);
        return InitVideo(reason);
    }
    const char* named = SDL_getenv("XCOMPOSEFILE");
    const std::string before = named != nullptr ? named : "";
    setenv("XCOMPOSEFILE", ("/proc/self/fd/" + std::to_string(empty)).c_str(), 1);
    const bool up = InitVideo(reason);
    if (named != nullptr)
        setenv("XCOMPOSEFILE", before.c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
    close(empty);
    return up;
}

}  // namespace

void WindowPresent()
{
    if (Win == nullptr) return;
    Area changed[MaxChangedAreas];
    LineSpan lines[PictureLines];
    const int areas = ShownValid ? ChangedAreas(Shown, GraphicsMemory(), changed, lines) : 0;
    const bool dacChanged = !ColoursValid || DacChangeCount() != ColoursDac;
    if (ShownValid && areas == 0 && !dacChanged && !NeedFull) return;
    bool newPixels = false;
    SDL_Surface* surface = OwnFrame ? OwnPixels(newPixels) : SDL_GetWindowSurface(Win);
    if (surface == nullptr && OwnFrame) {
        // The server took no shared memory of this size: SDL's way from here on.
        XShmFrameStop();
        OwnFrame = false;
        surface = SDL_GetWindowSurface(Win);
    }
    if (surface == nullptr) DisplayUnusable("gives the window nothing to draw into");
    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4) {
        if (Shadow == nullptr || Shadow->w != surface->w || Shadow->h != surface->h) {
            SDL_FreeSurface(Shadow);
            Shadow = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
            if (Shadow == nullptr) return;
        }
        target = Shadow;
    }
    // Only what changed is drawn again, into pixels that hold the frame on screen; anything
    // else that may have touched them (new surfaces, a new size, other colours) draws all.
    const bool fresh = newPixels || surface != DrawnSurface || target != DrawnTarget || surface->pixels != DrawnPixels;
    const bool resized = Maps.WindowW != target->w || Maps.WindowH != target->h;
    if (resized) BuildScaleMaps(Maps, target->w, target->h);
    const bool borders = NeedFull || fresh || resized;
    bool full = borders || !ShownValid;
    if (dacChanged || ColoursFormat != target->format->format) full = BuildColours(target->format) || full;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    SDL_Rect rects[PictureLines];  // no two areas share a line
    int count = 0, sent = 0;
    if (full) {
        DrawScaled(GraphicsMemory(), Colours, Maps, pixels, target->pitch, SDL_MapRGB(target->format, 0, 0, 0),
                   borders);
    } else {
        // A big change goes out in bands, the first of them small: the server copies a band
        // while the next is drawn, and a band's rows are not written again in this frame.
        int64_t changedPixels = 0;
        for (int i = 0; i < areas; ++i)
            changedPixels += SpanPixels(lines, Maps.Box, changed[i], changed[i].Y, changed[i].Y + changed[i].H);
        const bool banded = OwnFrame && changedPixels >= BandedFromPixels;
        int64_t band = FirstBandPixels;
        Area updates[PictureLines];
        for (int i = 0; i < areas; ++i) {
            const int end = changed[i].Y + changed[i].H;
            for (int y = changed[i].Y; y < end;) {
                const int next = banded ? BandEnd(lines, Maps.Box, changed[i], y, band) : end;
                const Area part{changed[i].X, y, changed[i].W, next - y};
                const int n =
                    DrawChangedArea(lines, GraphicsMemory(), Colours, Maps, pixels, target->pitch, part, updates);
                for (int k = 0; k < n; ++k) rects[count++] = {updates[k].X, updates[k].Y, updates[k].W, updates[k].H};
                y = next;
                if (banded && (y < end || i + 1 < areas)) {
                    XShmFramePut(rects + sent, count - sent);
                    sent = count;
                    band = BandPixels;
                }
            }
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (OwnFrame) {
        const SDL_Rect all{0, 0, target->w, target->h};
        if (full)
            XShmFramePut(&all, 1);
        else
            XShmFramePut(rects + sent, count - sent);
    } else if (full) {
        if (target != surface) SDL_BlitSurface(Shadow, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(Win);
    } else if (count > 0) {
        for (int i = 0; i < count && target != surface; ++i) {
            SDL_Rect to = rects[i];
            SDL_BlitSurface(Shadow, &rects[i], surface, &to);
        }
        SDL_UpdateWindowSurfaceRects(Win, rects, count);
    }
    if (full) {
        std::memcpy(Shown, GraphicsMemory(), sizeof Shown);
    } else {
        for (int i = 0; i < areas; ++i) {
            const std::size_t from = static_cast<std::size_t>(changed[i].Y) * PictureColumns;
            std::memcpy(Shown + from, GraphicsMemory() + from, static_cast<std::size_t>(changed[i].H) * PictureColumns);
        }
    }
    ShownValid = true;
    NeedFull = false;
    ++Presents;
    DrawnSurface = surface;
    DrawnTarget = target;
    DrawnPixels = surface->pixels;
}

void WindowStart()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A picture viewer leaves the screen saver alone, as others do; holding it off would
    // cost a session-bus call at the start and another every half minute.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL's stand-in for a warp on Wayland locks the pointer and adds its relative motion to
    // the absolute place, where a compositor does not grant the lock too: the lens then runs
    // ahead of the pointer.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
    std::string reason;
    if (!InitVideoWithoutCompose(reason)) {
        // Like a BIOS without VBE: the probe refuses to start, and this says why.
        HostNoteForEnd("pcxlens : aucun affichage graphique (" + reason + ")");
        SDL_Quit();
        return;
    }
    // X11 gives a window pixels of its own, and drawing straight into them is the fast way;
    // SDL's other drivers (Wayland) have none, and draw a window surface through a renderer.
    const char* driver = SDL_GetCurrentVideoDriver();
    PointerWarps = driver != nullptr && std::strcmp(driver, "x11") == 0;
    if (PointerWarps) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    VideoUp = true;
    DisplayWatchStart();
    WakeEvent = SDL_RegisterEvents(1);
    AnswerAsVbe2();
}

void WindowVideoModeChanged(uint8_t mode)
{
    if (mode == VideoMode320x200x256) {
        if (!VideoUp) return;
        if (Win == nullptr)
            OpenWindow();
        else
            ShownValid = false;
    } else {
        CloseWindow();
    }
}

bool WindowShown() { return Win != nullptr; }

void WindowStartFullscreen() { Fullscreen = true; }

void WindowPump(bool wait)
{
    SignalsCheck();
    // A new window's first frame goes out before its first events are read: SDL answers
    // those (focus, keymap, pointer) with round trips the picture need not wait for.
    if (!ShownValid) PacedPresent();
    // Within a refresh period of the last frame, what came could not be shown before the
    // period ends, when the wait reads it; and a wait just read everything: those passes read
    // nothing (a fast pointer would otherwise cost a read of the display for every pass of
    // the program's loop).
    bool news = HandOverKeys(Keys, NowNs()) > 0;
    if (JustRead)
        JustRead = false;
    else if (NowNs() >= QuietUntil()) {
        news = HandlePending() || news;
        news = TerminalPollKeys() || news;
    }
    PacedPresent();
    if (wait) {
        while (!RingHasKey()) WaitForNews();
        Idle = {};
        return;
    }
    if (SleepAfterPass(Idle, news, RingHasKey() || TerminalKeysPending() || ButtonsNews(Latch))) WaitForNews();
}

void WindowMouseStateRequested()
{
    WindowPump(false);
    MouseDriverButtons(ButtonsRequested(Latch));
}

// A window just opened gets the focus only later: the place waits for it.
void WindowSetPointer(int x, int y)
{
    if (Win == nullptr) return;
    if (SDL_GetWindowFlags(Win) & SDL_WINDOW_INPUT_FOCUS) {
        PointerUnderLens(x, y);
        return;
    }
    PlacePending = true;
    PlaceX = x;
    PlaceY = y;
}

// The window system's pointer is the mouse: there is one wherever SDL shows a window.
bool WindowPointerPresent() { return VideoUp; }

void WindowEnd()
{
    if (WakeStarted) WakeStop();
    WakeStarted = false;
    CloseWindow();
    // No SDL_Quit: SDL wakes its own event wait by sending an event to the window over a
    // second connection, and the server may take that event only after the window is gone.
    // SDL_Quit would then read the error with Xlib's default handler, which ends the process
    // with 1; the process's end closes the connections without reading anything.
    VideoUp = false;
}
