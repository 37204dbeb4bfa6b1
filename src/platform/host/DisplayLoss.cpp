// The display going away (the X server ended, the Wayland compositor closed the connection):
// one line that names it, the terminal restored, and an exit code of its own, in place of
// the display library's own way out.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/host/Host.h"

namespace {

pthread_t MainThread;

// Xlib's and libwayland's entry points, looked up in the copies SDL has loaded: a display
// library SDL did not load cannot have lost its display.
void* LoadedSymbol(const char* library, const char* name)
{
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}

using XIoHandlerFn = int (*)(void*);
using XSetIoHandlerFn = XIoHandlerFn (*)(XIoHandlerFn);
using XDisplayNameFn = char* (*)(void*);
using WlDisplayErrorFn = int (*)(void*);

XDisplayNameFn DisplayName;

[[noreturn]] void Lost(const std::string& display)
{
    // The window and SDL are left alone: any call to them would read the dead connection.
    TerminalEnd();
    std::string line = "pcxlens: the display " + display + " went away\n";
    ssize_t ignored = write(2, line.data(), line.size());
    (void)ignored;
    _exit(DisplayLostExitCode);
}

int OnXIoError(void* display)
{
    // Another thread that meets it waits: the main thread meets it too, and ends the program.
    if (!pthread_equal(pthread_self(), MainThread))
        for (;;) pause();
    const char* name = DisplayName != nullptr ? DisplayName(display) : nullptr;
    Lost(name != nullptr && name[0] != '\0' ? name : "(X11)");
}

}  // namespace

void DisplayWatchStart()
{
    MainThread = pthread_self();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    auto set = reinterpret_cast<XSetIoHandlerFn>(LoadedSymbol("libX11.so.6", "XSetIOErrorHandler"));
    DisplayName = reinterpret_cast<XDisplayNameFn>(LoadedSymbol("libX11.so.6", "XDisplayString"));
    if (set != nullptr) set(OnXIoError);
}

void DisplayCheckQuit(SDL_Window* window)
{
    // SDL's Wayland driver turns a broken connection into a quit request.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (window == nullptr || driver == nullptr || std::strcmp(driver, "wayland") != 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
    auto error = reinterpret_cast<WlDisplayErrorFn>(LoadedSymbol("libwayland-client.so.0", "wl_display_get_error"));
    if (error == nullptr || error(info.info.wl.display) == 0) return;
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    Lost(name != nullptr ? name : "wayland-0");
}
