// On X11 the window takes pointer motion as hints: the server sends one motion event and no
// other until the window asks where the pointer is. A fast pointer (a gaming mouse reports a
// thousand times a second) then costs one event and one question per frame shown, where it
// cost an event per report, each sent, read and thrown away for the newest.
//
// SDL takes motion through XInput 2 where the server has it, which knows no hints; motion
// alone goes back to the core events (SDL reads both), and the rest of what SDL selected
// (touch) stays as it was.
#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "platform/host/Host.h"

namespace {

using GetAttributesFn = Status (*)(Display*, Window, XWindowAttributes*);
using SelectInputFn = int (*)(Display*, Window, long);
using QueryPointerFn = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*);
using FreeFn = int (*)(void*);
using GetSelectedFn = XIEventMask* (*)(Display*, Window, int*);
using SelectEventsFn = int (*)(Display*, Window, XIEventMask*, int);

QueryPointerFn QueryPointer;
Display* HintDisplay;
Window HintWindow;

// Takes XInput 2's motion off the window, for every device selection that has it.
void MotionBackToCoreEvents(Display* display, Window window, FreeFn xfree)
{
    const auto getSelected = reinterpret_cast<GetSelectedFn>(LoadedSymbol("libXi.so.6", "XIGetSelectedEvents"));
    const auto selectEvents = reinterpret_cast<SelectEventsFn>(LoadedSymbol("libXi.so.6", "XISelectEvents"));
    if (getSelected == nullptr || selectEvents == nullptr) return;
    int count = 0;
    XIEventMask* masks = getSelected(display, window, &count);
    if (masks == nullptr) return;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (masks[i].mask_len * 8 > XI_Motion && XIMaskIsSet(masks[i].mask, XI_Motion)) {
            XIClearMask(masks[i].mask, XI_Motion);
            any = true;
        }
    }
    if (any) selectEvents(display, window, masks, count);
    xfree(masks);
}

}  // namespace

bool PointerHintsStart(SDL_Window* window)
{
    HintDisplay = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    const auto attributes = reinterpret_cast<GetAttributesFn>(LoadedSymbol("libX11.so.6", "XGetWindowAttributes"));
    const auto select = reinterpret_cast<SelectInputFn>(LoadedSymbol("libX11.so.6", "XSelectInput"));
    const auto xfree = reinterpret_cast<FreeFn>(LoadedSymbol("libX11.so.6", "XFree"));
    QueryPointer = reinterpret_cast<QueryPointerFn>(LoadedSymbol("libX11.so.6", "XQueryPointer"));
    if (attributes == nullptr || select == nullptr || xfree == nullptr || QueryPointer == nullptr) return false;
    Display* display = info.info.x11.display;
    const Window w = info.info.x11.window;
    XWindowAttributes a{};
    if (!attributes(display, w, &a) || !(a.your_event_mask & PointerMotionMask)) return false;
    MotionBackToCoreEvents(display, w, xfree);
    select(display, w, a.your_event_mask | PointerMotionHintMask);
    HintDisplay = display;
    HintWindow = w;
    return true;
}

bool PointerHintsQuery(int& x, int& y)
{
    if (HintDisplay == nullptr) return false;
    Window root, child;
    int rootX, rootY;
    unsigned buttons;
    return QueryPointer(HintDisplay, HintWindow, &root, &child, &rootX, &rootY, &x, &y, &buttons) != 0;
}

void PointerHintsStop() { HintDisplay = nullptr; }
