// The display going away (the X server ended, the Wayland compositor closed the connection):
// one line that names it, the terminal restored, and an exit code of its own, in place of
// the display library's own way out.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/Devices.h"
#include "platform/host/Host.h"

namespace {

pthread_t MainThread;

using XIoHandlerFn = int (*)(void*);
using XSetIoHandlerFn = XIoHandlerFn (*)(XIoHandlerFn);
using XErrorHandlerFn = int (*)(void*, void*);
using XSetErrorHandlerFn = XErrorHandlerFn (*)(XErrorHandlerFn);
using XDisplayNameFn = char* (*)(void*);
using XConnectionNumberFn = int (*)(void*);
using WlDisplayErrorFn = int (*)(void*);

XDisplayNameFn DisplayName;
XConnectionNumberFn ConnectionNumber;
XErrorHandlerFn EarlierErrorHandler;
// A server on its way out (XWayland when its compositor ends) may first send errors about
// the windows it already took down: this long it has to close the connection.
constexpr int ClosingWaitMs = 3000;
constexpr int AbortWaitMs = 1000;  // an abort of any other cause waits no longer

void WriteAll(const char* text)
{
    for (std::size_t n = std::strlen(text); n > 0;) {
        const ssize_t done = write(2, text, n);
        if (done <= 0) return;
        text += done;
        n -= static_cast<std::size_t>(done);
    }
}

// Allocates nothing: the display may have gone for want of memory.
[[noreturn]] void Lost(const char* display)
{
    // The window and SDL are left alone: any call to them would read the dead connection.
    try {
        TerminalEnd();
    } catch (...) {
        TerminalEmergencyRestore();  // no memory to write the last screen with: the mode at least
    }
    WriteAll("pcxlens: the display ");
    WriteAll(display);
    WriteAll(" went away\n");
    _exit(DisplayLostExitCode);
}

[[noreturn]] void LostX(void* display)
{
    const char* name = DisplayName != nullptr ? DisplayName(display) : nullptr;
    Lost(name != nullptr && name[0] != '\0' ? name : "(X11)");
}

int OnXIoError(void* display)
{
    // Another thread that meets it waits: the main thread meets it too, and ends the program.
    if (!pthread_equal(pthread_self(), MainThread))
        for (;;) pause();
    LostX(display);
}

// True once the server has closed its end of the connection, waiting a little for it.
bool XServerClosing(void* display)
{
    const int fd = ConnectionNumber != nullptr ? ConnectionNumber(display) : -1;
    if (fd < 0) return false;
    struct pollfd p = {fd, POLLRDHUP, 0};
    return poll(&p, 1, ClosingWaitMs) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// A protocol error that reaches the end of the chain ends the program: from a server that
// is going away, as its loss; any other as it did before.
int OnXError(void* display, void* event)
{
    if (pthread_equal(pthread_self(), MainThread) && XServerClosing(display)) LostX(display);
    return EarlierErrorHandler != nullptr ? EarlierErrorHandler(display, event) : 0;
}

SDL_Window* Watched;  // the window, while there is one
struct sigaction EarlierAbort;
// Its X connection and display name, for a signal handler to look at.
volatile int WatchedFd = -1;
const char* volatile WatchedName;

// Xlib gives up with an assertion where it has no memory for a request's bookkeeping, which
// is what a process out of memory meets when its server goes away: if the connection is
// closing, the end is the display's loss, in what a signal handler may call.
void OnAbort(int)
{
    const int fd = WatchedFd;
    const char* name = WatchedName;
    struct pollfd p = {fd, POLLRDHUP, 0};
    if (fd < 0 || name == nullptr || poll(&p, 1, AbortWaitMs) <= 0 || !(p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
        // The end it had before: raised again, it comes once this handler returns.
        sigaction(SIGABRT, &EarlierAbort, nullptr);
        raise(SIGABRT);
        return;
    }
    TerminalEmergencyRestore();
    WriteAll("pcxlens: the display ");
    WriteAll(name);
    WriteAll(" went away\n");
    _exit(DisplayLostExitCode);
}

bool OnWayland()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

const char* WaylandName()
{
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

// The window's connection has broken; false where the window is not Wayland's.
bool WaylandWindowGone(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
    auto error = reinterpret_cast<WlDisplayErrorFn>(LoadedSymbol("libwayland-client.so.0", "wl_display_get_error"));
    return error != nullptr && error(info.info.wl.display) != 0;
}

// The compositor closed the connection: the window's connection says so; without a window
// (the prompt was shown meanwhile), a new connection that fails does.
bool WaylandGone()
{
    using ConnectFn = void* (*)(const char*);
    using DisconnectFn = void (*)(void*);
    if (Watched != nullptr) return WaylandWindowGone(Watched);
    auto connect = reinterpret_cast<ConnectFn>(LoadedSymbol("libwayland-client.so.0", "wl_display_connect"));
    auto disconnect = reinterpret_cast<DisconnectFn>(LoadedSymbol("libwayland-client.so.0", "wl_display_disconnect"));
    if (connect == nullptr || disconnect == nullptr) return false;
    void* display = connect(nullptr);
    if (display == nullptr) return true;
    disconnect(display);
    return false;
}

// The display SDL's driver is on, as the user named it.
std::string CurrentDisplayName()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
    const char* name = SDL_getenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    if (name != nullptr && name[0] != '\0') return name;
    return wayland ? "wayland-0" : "(" + std::string(driver != nullptr ? driver : "SDL") + ")";
}

}  // namespace

// A display library SDL did not load cannot have lost its display, nor does SDL use it.
void* LoadedSymbol(const char* library, const char* name)
{
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}

const char* SdlReason()
{
    const char* reason = SDL_GetError();
    return reason != nullptr && reason[0] != '\0' ? reason : "no reason given";
}

void DisplayUnusable(const char* what)
{
    // A display that went away gives nothing either: that is what the user is told.
    DisplayCheckBeforeWindow();
    HostNoteForEnd("pcxlens: the display " + CurrentDisplayName() + " " + what + " (" + SdlReason() + ")");
    DevEndProgram(DisplayLostExitCode);
}

void DisplayCheckBeforeWindow()
{
    if (OnWayland() && WaylandGone()) Lost(WaylandName());
}

void DisplayWatchWindow(SDL_Window* window)
{
    Watched = window;
    WatchedFd = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || ConnectionNumber == nullptr || DisplayName == nullptr ||
        !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    const char* name = DisplayName(info.info.x11.display);
    WatchedName = name != nullptr && name[0] != '\0' ? name : "(X11)";
    WatchedFd = ConnectionNumber(info.info.x11.display);
}

void DisplayWatchStart()
{
    MainThread = pthread_self();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    auto set = reinterpret_cast<XSetIoHandlerFn>(LoadedSymbol("libX11.so.6", "XSetIOErrorHandler"));
    auto setError = reinterpret_cast<XSetErrorHandlerFn>(LoadedSymbol("libX11.so.6", "XSetErrorHandler"));
    DisplayName = reinterpret_cast<XDisplayNameFn>(LoadedSymbol("libX11.so.6", "XDisplayString"));
    ConnectionNumber = reinterpret_cast<XConnectionNumberFn>(LoadedSymbol("libX11.so.6", "XConnectionNumber"));
    if (set != nullptr) set(OnXIoError);
    // SDL's own handler stays behind ours for every other error.
    if (setError != nullptr) EarlierErrorHandler = setError(OnXError);
    struct sigaction a {};
    a.sa_handler = OnAbort;
    sigemptyset(&a.sa_mask);
    sigaction(SIGABRT, &a, &EarlierAbort);
}

void DisplayCheckQuit(SDL_Window* window)
{
    // SDL's Wayland driver turns a broken connection into a quit request.
    if (window != nullptr && OnWayland() && WaylandWindowGone(window)) Lost(WaylandName());
}
