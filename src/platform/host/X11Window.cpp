// The window's X11 side: its pointer motion as hints, and its pixels in shared memory of the
// host's own. Both start from one look at the window, as it opens.
//
// Pointer hints: the server sends one motion event and no other until the window asks where
// the pointer is. A fast pointer (a gaming mouse reports a thousand times a second) then costs
// one event and one question per frame shown, where it cost an event per report, each sent,
// read and thrown away for the newest. SDL takes motion through XInput 2 where the server has
// it, which knows no hints; motion alone goes back to the core events (SDL reads both), and
// the rest of what SDL selected (touch) stays as it was. SDL drops a motion to the place it
// last knew (a remote desktop's or a fine pointer's move that does not move, or the first one
// after a warp); the hint is seen here in the window's raw events, since a hint not answered
// with a question would be the last one.
//
// The frame: put to the window without waiting for the server, where SDL's window update
// waits for a round trip after every frame, which costs a fast pointer more than the drawing.
// The server copies what is put in the order of the requests, so the pixels are written again
// only once it has answered a later request (any event or reply says how far it got); before
// that, and only then, the host waits. Where the server has no shared memory for us (a remote
// display), SDL's update stays.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/host/Host.h"

namespace {

using GetAttributesFn = Status (*)(Display*, Window, XWindowAttributes*);
using FreeFn = int (*)(void*);
using SelectInputFn = int (*)(Display*, Window, long);
using QueryPointerFn = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*);
using GetSelectedFn = XIEventMask* (*)(Display*, Window, int*);
using SelectEventsFn = int (*)(Display*, Window, XIEventMask*, int);

using QueryExtensionFn = Bool (*)(Display*);
using CreateImageFn = XImage* (*)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned, unsigned);
using AttachFn = Bool (*)(Display*, XShmSegmentInfo*);
using DetachFn = Bool (*)(Display*, XShmSegmentInfo*);
using PutImageFn = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
using CreateGcFn = GC (*)(Display*, Drawable, unsigned long, XGCValues*);
using FreeGcFn = int (*)(Display*, GC);
using SyncFn = int (*)(Display*, Bool);
using FlushFn = int (*)(Display*);
using ErrorHandlerFn = int (*)(Display*, XErrorEvent*);
using SetErrorHandlerFn = ErrorHandlerFn (*)(ErrorHandlerFn);

QueryPointerFn QueryPointer;
using PutBackFn = int (*)(Display*, XEvent*);
PutBackFn PutBack;
Display* HintDisplay;
Window HintWindow;
// The window whose raw events SDL passes on (its configure and key events), and its size as
// the server has it, from those: SDL takes a switch to the whole screen for done where no
// window manager carries it out.
Window SizedWindow;
bool Watching;
int RealW, RealH;

struct {
    CreateImageFn CreateImage;
    AttachFn Attach;
    DetachFn Detach;
    PutImageFn PutImage;
    CreateGcFn CreateGc;
    FreeGcFn FreeGc;
    SyncFn Sync;
    FlushFn Flush;
    SetErrorHandlerFn SetErrorHandler;
} X;

Display* FrameDisplay;
Window FrameWindow;
Visual* FrameVisual;
int FrameDepth;
GC FrameGc;
XShmSegmentInfo Segment{};
XImage* Image;
unsigned long LastPut;  // the request that put the last frame
bool PutPending;        // not yet known to be done
bool AttachFailed;

template <typename Fn>
bool Load(Fn& fn, const char* library, const char* name)
{
    fn = reinterpret_cast<Fn>(LoadedSymbol(library, name));
    return fn != nullptr;
}

int OnAttachError(Display*, XErrorEvent*)
{
    AttachFailed = true;
    return 0;
}

// The server has read the last frame's pixels: it answered a request that came after it.
void WaitForLastPut()
{
    if (!PutPending) return;
    if (static_cast<long>(LastKnownRequestProcessed(FrameDisplay) - LastPut) < 0) X.Sync(FrameDisplay, False);
    PutPending = false;
}

void FreeImage()
{
    if (Image == nullptr) return;
    WaitForLastPut();
    X.Detach(FrameDisplay, &Segment);
    X.Sync(FrameDisplay, False);
    shmdt(Segment.shmaddr);
    Image->data = nullptr;
    XDestroyImage(Image);
    Image = nullptr;
    Segment = {};
}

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

void HintsStart(Display* display, Window w, const XWindowAttributes& a)
{
    SelectInputFn select;
    FreeFn xfree;
    if (!Load(select, "libX11.so.6", "XSelectInput") || !Load(xfree, "libX11.so.6", "XFree") ||
        !Load(QueryPointer, "libX11.so.6", "XQueryPointer") || !Load(PutBack, "libX11.so.6", "XPutBackEvent") ||
        !(a.your_event_mask & PointerMotionMask))
        return;
    MotionBackToCoreEvents(display, w, xfree);
    select(display, w, a.your_event_mask | PointerMotionHintMask);
    HintDisplay = display;
    HintWindow = w;
}

bool FrameStart(Display* display, Window w, const XWindowAttributes& a)
{
    QueryExtensionFn query;
    if (!Load(query, "libXext.so.6", "XShmQueryExtension") || !Load(X.CreateImage, "libXext.so.6", "XShmCreateImage") ||
        !Load(X.Attach, "libXext.so.6", "XShmAttach") || !Load(X.Detach, "libXext.so.6", "XShmDetach") ||
        !Load(X.PutImage, "libXext.so.6", "XShmPutImage") || !Load(X.CreateGc, "libX11.so.6", "XCreateGC") ||
        !Load(X.FreeGc, "libX11.so.6", "XFreeGC") || !Load(X.Sync, "libX11.so.6", "XSync") ||
        !Load(X.Flush, "libX11.so.6", "XFlush") || !Load(X.SetErrorHandler, "libX11.so.6", "XSetErrorHandler"))
        return false;
    // The put and the context as a linked call would find them, so that a preloaded library
    // sees them too.
    if (auto put = reinterpret_cast<PutImageFn>(dlsym(RTLD_DEFAULT, "XShmPutImage"))) X.PutImage = put;
    if (auto gc = reinterpret_cast<CreateGcFn>(dlsym(RTLD_DEFAULT, "XCreateGC"))) X.CreateGc = gc;
    if (!query(display)) return false;
    // The frame is drawn as 32-bit XRGB: a visual of other pixels keeps SDL's conversion.
    if (a.depth != 24 || a.visual->red_mask != 0xFF0000 || a.visual->green_mask != 0xFF00 ||
        a.visual->blue_mask != 0xFF)
        return false;
    // A server out of memory gives no graphics context: SDL's way then.
    FrameGc = X.CreateGc(display, w, 0, nullptr);
    if (FrameGc == nullptr) return false;
    FrameDisplay = display;
    FrameWindow = w;
    FrameVisual = a.visual;
    FrameDepth = a.depth;
    return true;
}

}  // namespace

bool X11WindowStart(SDL_Window* window)
{
    HintDisplay = nullptr;
    Watching = false;
    FrameDisplay = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    GetAttributesFn attributes;
    XWindowAttributes a{};
    if (!Load(attributes, "libX11.so.6", "XGetWindowAttributes") ||
        !attributes(info.info.x11.display, info.info.x11.window, &a))
        return false;
    SizedWindow = info.info.x11.window;
    RealW = a.width;
    RealH = a.height;
    Watching = true;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    HintsStart(info.info.x11.display, info.info.x11.window, a);
    return FrameStart(info.info.x11.display, info.info.x11.window, a);
}

bool X11WindowResized(const SDL_SysWMmsg* message)
{
    if (!Watching || message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = message->msg.x11.event;
    if (e.type != ConfigureNotify || e.xconfigure.window != SizedWindow) return false;
    if (e.xconfigure.width == RealW && e.xconfigure.height == RealH) return false;
    RealW = e.xconfigure.width;
    RealH = e.xconfigure.height;
    return true;
}

bool X11WindowSize(int& w, int& h)
{
    if (!Watching) return false;
    w = RealW;
    h = RealH;
    return true;
}

bool PointerHintCame(const SDL_SysWMmsg* message)
{
    if (HintDisplay == nullptr || message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = message->msg.x11.event;
    // The motion put back for SDL (marked as sent) is the answer to a hint, not a new one.
    if (e.type == MotionNotify) return e.xmotion.window == HintWindow && !e.xmotion.send_event;
    // The pointer came in or went out, a grab's end included, moving or not.
    return (e.type == EnterNotify || e.type == LeaveNotify) && e.xcrossing.window == HintWindow;
}

bool PointerHinted() { return HintDisplay != nullptr; }

bool X11KeyTime(const SDL_SysWMmsg* message, uint32_t& ms)
{
    if (!Watching || message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = message->msg.x11.event;
    if (e.type != KeyPress) return false;
    ms = static_cast<uint32_t>(e.xkey.time);
    return true;
}

bool PointerHintsQuery(int& x, int& y)
{
    if (HintDisplay == nullptr) return false;
    Window root, child;
    int rootX, rootY;
    unsigned buttons;
    if (!QueryPointer(HintDisplay, HintWindow, &root, &child, &rootX, &rootY, &x, &y, &buttons)) return false;
    // SDL knows the pointer only from the motion it is sent, one event a hint: without the
    // answer it would warp the pointer back to an older place on a switch to the whole
    // screen and give a click an older place. Its next read takes this as a motion.
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.send_event = True;
    e.xmotion.display = HintDisplay;
    e.xmotion.window = HintWindow;
    e.xmotion.root = root;
    e.xmotion.subwindow = child;
    e.xmotion.time = CurrentTime;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.x_root = rootX;
    e.xmotion.y_root = rootY;
    e.xmotion.state = buttons;
    e.xmotion.is_hint = NotifyNormal;
    e.xmotion.same_screen = True;
    PutBack(HintDisplay, &e);
    return true;
}

uint8_t* XShmFramePixels(int w, int h, int& pitch, bool& fresh)
{
    fresh = false;
    if (FrameDisplay == nullptr) return nullptr;
    if (Image != nullptr && Image->width == w && Image->height == h) {
        WaitForLastPut();
        pitch = Image->bytes_per_line;
        return reinterpret_cast<uint8_t*>(Image->data);
    }
    FreeImage();
    Image = X.CreateImage(FrameDisplay, FrameVisual, static_cast<unsigned>(FrameDepth), ZPixmap, nullptr, &Segment,
                          static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (Image == nullptr) return nullptr;
    if (Image->bits_per_pixel != 32 || Image->byte_order != LSBFirst) {
        XDestroyImage(Image);
        Image = nullptr;
        return nullptr;
    }
    Segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(Image->bytes_per_line) * h, IPC_CREAT | 0600);
    void* at = Segment.shmid >= 0 ? shmat(Segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (at == reinterpret_cast<void*>(-1)) {
        if (Segment.shmid >= 0) shmctl(Segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(Image);
        Image = nullptr;
        return nullptr;
    }
    Segment.shmaddr = Image->data = static_cast<char*>(at);
    Segment.readOnly = False;
    AttachFailed = false;
    const ErrorHandlerFn before = X.SetErrorHandler(OnAttachError);
    X.Attach(FrameDisplay, &Segment);
    X.Sync(FrameDisplay, False);
    X.SetErrorHandler(before);
    // Marked for removal now: it goes when both sides have let go, even if we end abruptly.
    shmctl(Segment.shmid, IPC_RMID, nullptr);
    if (AttachFailed) {
        shmdt(Segment.shmaddr);
        Image->data = nullptr;
        XDestroyImage(Image);
        Image = nullptr;
        Segment = {};
        return nullptr;
    }
    fresh = true;
    pitch = Image->bytes_per_line;
    return reinterpret_cast<uint8_t*>(Image->data);
}

void XShmFramePut(const SDL_Rect* rects, int count)
{
    if (Image == nullptr || count <= 0) return;
    for (int i = 0; i < count; ++i)
        X.PutImage(FrameDisplay, FrameWindow, FrameGc, Image, rects[i].x, rects[i].y, rects[i].x, rects[i].y,
                   static_cast<unsigned>(rects[i].w), static_cast<unsigned>(rects[i].h), False);
    LastPut = NextRequest(FrameDisplay) - 1;
    PutPending = true;
    X.Flush(FrameDisplay);
}

void XShmFrameStop()
{
    if (FrameDisplay == nullptr) return;
    FreeImage();
    X.FreeGc(FrameDisplay, FrameGc);
    FrameDisplay = nullptr;
}

void X11WindowStop()
{
    if (Watching) SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    Watching = false;
    HintDisplay = nullptr;
    XShmFrameStop();
}
