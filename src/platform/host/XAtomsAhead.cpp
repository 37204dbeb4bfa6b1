// SDL's X11 start asks the server for some forty atoms one by one, a round trip each: on a
// busy machine, where every round trip waits for the server to be scheduled, that is most of
// the window's start. Xlib keeps the atoms it knows per connection and asks again for none,
// so the host asks for all of them in one go as each connection opens: the same answers,
// one wait. The list is the atoms SDL's start and first window intern; a name it no longer
// uses costs a few bytes of that one request, one it adds costs its own round trip as before.
#include <dlfcn.h>

#include <X11/Xlib.h>

namespace {

const char* const SdlAtoms[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_TAKE_FOCUS",
    "WM_NAME",
    "WM_LOCALE_NAME",
    "STRING",
    "UTF8_STRING",
    "PRIMARY",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FOCUSED",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_FULLSCREEN",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "_NET_WM_ICON",
    "_NET_WM_PING",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_USER_TIME",
    "_NET_ACTIVE_WINDOW",
    "_NET_FRAME_EXTENTS",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_BYPASS_COMPOSITOR",
    "_SDL_WAKEUP",
    "XdndEnter",
    "XdndPosition",
    "XdndStatus",
    "XdndTypeList",
    "XdndActionCopy",
    "XdndDrop",
    "XdndFinished",
    "XdndSelection",
    "XdndAware",
    "XKLAVIER_STATE",
    "EDID",
};
constexpr int AtomCount = sizeof SdlAtoms / sizeof SdlAtoms[0];

using OpenFn = Display* (*)(const char*);
using InternAtomsFn = Status (*)(Display*, char**, int, Bool, Atom*);

}  // namespace

// Found before Xlib's own by the dynamic linker, since the program defines it; Xlib's is the
// next one.
extern "C" Display* XOpenDisplay(const char* name)
{
    static const auto open = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    static const auto intern = reinterpret_cast<InternAtomsFn>(dlsym(RTLD_DEFAULT, "XInternAtoms"));
    if (open == nullptr) return nullptr;
    Display* display = open(name);
    if (display != nullptr && intern != nullptr) {
        Atom atoms[AtomCount];
        intern(display, const_cast<char**>(SdlAtoms), AtomCount, False, atoms);
    }
    return display;
}
