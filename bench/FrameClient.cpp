// The least any window's frame costs under a moving pointer, beside line 8's figure: a plain
// Xlib program with no toolkit and no picture. Its window takes pointer motion as hints, as the
// viewer's does; at each refresh period (60 Hz) it reads its events in one go, asks where the
// pointer is when one came, draws nothing, and puts a 320x320 square around it (about what a
// lens move puts at 1280x800) from shared memory, flushed without a round trip. Escape or q
// ends it.
//   bench_frame_client
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

constexpr int Side = 320;
constexpr long PeriodNs = 1000000000L / 60;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_frame_client: %s\n", what);
    std::exit(1);
}

void Advance(timespec& t)
{
    t.tv_nsec += PeriodNs;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

}  // namespace

int main()
{
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) Fail("cannot open the display");
    if (!XShmQueryExtension(d)) Fail("the X server shares no memory");
    const int screen = DefaultScreen(d);
    int width = 1280, height = 800;
    const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, 0, 0);
    XSelectInput(d, w, KeyPressMask | PointerMotionMask | PointerMotionHintMask | StructureNotifyMask);
    XStoreName(d, w, "frame client");

    // Shared pixels for the largest window the screen holds, so that a resize needs none.
    const int maxW = DisplayWidth(d, screen), maxH = DisplayHeight(d, screen);
    XShmSegmentInfo segment{};
    XImage* image =
        XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap, nullptr,
                        &segment, static_cast<unsigned>(maxW), static_cast<unsigned>(maxH));
    if (image == nullptr || image->bits_per_pixel != 32) Fail("no 32-bit shared image");
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * maxH, IPC_CREAT | 0600);
    if (segment.shmid < 0) Fail("no shared memory segment");
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(d, &segment);
    XSync(d, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    std::memset(image->data, 0x40, static_cast<std::size_t>(image->bytes_per_line) * maxH);
    const GC gc = XCreateGC(d, w, 0, nullptr);
    XMapWindow(d, w);
    XFlush(d);

    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        Advance(next);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        XEventsQueued(d, QueuedAfterReading);
        bool moved = false;
        while (XQLength(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MotionNotify) {
                moved = true;
            } else if (e.type == ConfigureNotify) {
                width = std::min(e.xconfigure.width, maxW);
                height = std::min(e.xconfigure.height, maxH);
            } else if (e.type == KeyPress) {
                const KeySym key = XLookupKeysym(&e.xkey, 0);
                if (key == XK_Escape || key == XK_q) {
                    XCloseDisplay(d);
                    return 0;
                }
            }
        }
        if (!moved) continue;
        Window root, child;
        int rootX, rootY, x, y;
        unsigned buttons;
        if (!XQueryPointer(d, w, &root, &child, &rootX, &rootY, &x, &y, &buttons)) continue;
        const int side = std::min({Side, width, height});
        const int left = std::clamp(x - side / 2, 0, width - side), top = std::clamp(y - side / 2, 0, height - side);
        XShmPutImage(d, w, gc, image, left, top, left, top, static_cast<unsigned>(side), static_cast<unsigned>(side),
                     False);
        XFlush(d);
    }
}
