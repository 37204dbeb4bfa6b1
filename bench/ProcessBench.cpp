// Runs a windowed program under the X server of DISPLAY and measures it from outside:
//   [--core N] launch [--key K] [--shown POINTS X Y W H] CMD...
//                                start to exit, the key (Escape unless named) sent as soon as
//                                the window is mapped (with --shown: as soon as the picture
//                                is on screen); prints wall_ms, max_rss_kb, map_ms, exit_ms
//                                (from the key to the end) and with --shown shown_ms
//   idle SECONDS CMD...          CPU used while the window stays open without input
//   motion SECONDS HZ CMD...     CPU and presented frames while the pointer moves HZ times a
//                                second, in a 1280x800 window
// With --core the program runs on that core alone. CPU is the program's and the X server's
// (named by PCXLENS_BENCH_XSERVER_PID). Keystrokes go through xdotool; the pointer is warped
// on time by this program. The frames are counted by the preloaded counter named in
// PCXLENS_BENCH_FRAME_COUNTER.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "PresentCommon.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_process: %s\n", what);
    std::exit(1);
}

struct Child {
    pid_t Pid = -1;
    int Stdin = -1;  // kept open: a closed input reads as Escape in text mode
};

int ChildCore = -1;  // the core the program runs on (--core), or any

Child Spawn(const std::vector<std::string>& cmd, const std::vector<std::string>& env)
{
    int in[2];
    if (pipe(in) != 0) Fail("pipe");
    Child c;
    c.Pid = fork();
    if (c.Pid < 0) Fail("fork");
    if (c.Pid == 0) {
        dup2(in[0], 0);
        close(in[0]);
        close(in[1]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        if (ChildCore >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(ChildCore, &one);
            if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(126);
        }
        std::vector<char*> argv;
        for (const std::string& a : cmd) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    c.Stdin = in[1];
    return c;
}

// Waits for a top-level window to be mapped; 0 when the child ended or time ran out first.
Window WaitForMap(Display* d, pid_t pid, double timeoutMs)
{
    Clock::time_point start = Clock::now();
    while (MsSince(start) < timeoutMs) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify) continue;
            // Some programs map small helper windows too: the picture's window is the one.
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, e.xmap.window, &a) && a.width >= 320 && a.height >= 200) return e.xmap.window;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG | WNOWAIT) == pid) return 0;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 1);
    }
    return 0;
}

// The picture on screen: points of the picture (in its own 320x200 pixels, each in the middle
// of a patch of one colour, so that any scaling shows that colour there) with their colours,
// and the picture's rectangle in the window. A window shows the picture when three points in
// four hold their colour, within a few levels (the viewer widens 6-bit levels): the lens,
// wherever the pointer is, covers a point or two.
struct Point {
    int X, Y;
    int R, G, B;
};
std::vector<Point> Points;
int PicX, PicY, PicW, PicH;

void ReadPoints(const char* path)
{
    std::ifstream f(path);
    Point p{};
    while (f >> p.X >> p.Y >> p.R >> p.G >> p.B) Points.push_back(p);
    if (Points.empty()) Fail("no points to watch");
}

bool Near(unsigned long pixel, int shift, int level)
{
    return std::abs(static_cast<int>((pixel >> shift) & 255) - level) <= 6;
}

bool PictureShown(Display* d, Window w)
{
    std::size_t missed = 0;
    for (const Point& p : Points) {
        const int x = PicX + (2 * p.X + 1) * PicW / 640, y = PicY + (2 * p.Y + 1) * PicH / 400;
        XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        if (!Near(pixel, 16, p.R) || !Near(pixel, 8, p.G) || !Near(pixel, 0, p.B)) ++missed;
        if (missed * 4 > Points.size()) return false;
    }
    return true;
}

// Waits for the picture in the window: looked at whenever anything is drawn on the screen
// (the damage of the root window, children and all), and every few milliseconds besides.
bool WaitForPicture(Display* d, Window w, pid_t pid, int damageEvent, double timeoutMs)
{
    Clock::time_point start = Clock::now(), looked = start;
    bool look = true;
    while (MsSince(start) < timeoutMs) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == damageEvent + XDamageNotify) look = true;
        }
        if (look || MsSince(looked) > 5) {
            look = false;
            looked = Clock::now();
            if (PictureShown(d, w)) return true;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG | WNOWAIT) == pid) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 1);
    }
    return false;
}

int Run(const std::vector<std::string>& cmd)
{
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& a : cmd) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string QuitKey = "Escape";

void SendEscape(Window w) { Run({"xdotool", "windowfocus", std::to_string(w), "key", QuitKey}); }

// Waits for the child's end, sending Escape again every half second (a key that arrives
// while the program flushes its keyboard is lost). Returns the number of extra keys sent.
int WaitForEnd(const Child& c, Window w, rusage& usage, int& status)
{
    int resent = 0;
    Clock::time_point sent = Clock::now();
    for (;;) {
        pid_t r = wait4(c.Pid, &status, WNOHANG, &usage);
        if (r == c.Pid) break;
        if (MsSince(sent) > 500) {
            if (++resent > 10) {
                kill(c.Pid, SIGKILL);
                wait4(c.Pid, &status, 0, &usage);
                break;
            }
            SendEscape(w);
            sent = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    close(c.Stdin);
    return resent;
}

// CPU time of every thread of the process, in milliseconds.
double CpuMs(pid_t pid) { return ProcessCpuNs(pid) / 1e6; }

// The counter the preloaded library adds to on every presented frame.
std::atomic<uint64_t>* MapCounter(std::string& path)
{
    char name[] = "/tmp/pcxlens-frames-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0 || ftruncate(fd, sizeof(uint64_t)) != 0) Fail("frame counter file");
    void* p = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p == MAP_FAILED) Fail("frame counter map");
    path = name;
    return static_cast<std::atomic<uint64_t>*>(p);
}

// The pointer going round a circle in the window at a steady 4000 window pixels a second
// (more than a picture pixel a move at 1000 Hz), warped `hz` times a second on an absolute
// schedule. Returns the number of moves.
long MovePointer(Display* d, Window w, double seconds, double hz)
{
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    const double cx = a.width / 2.0, cy = a.height / 2.0, r = std::min(a.width, a.height) / 4.0;
    const double radiansPerSecond = 4000.0 / r;
    const long moves = std::lround(seconds * hz);
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < moves; ++i) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(static_cast<double>(i) / hz)));
        const double t = static_cast<double>(i) / hz * radiansPerSecond;
        XWarpPointer(d, None, w, 0, 0, 0, 0, static_cast<int>(cx + 1.3 * r * std::cos(t)),
                     static_cast<int>(cy + r * std::sin(t)));
        XFlush(d);
    }
    return moves;
}

double XServerCpuMs()
{
    const long pid = XServerPid();
    const double ns = pid > 0 ? ProcessCpuNs(pid) : -1;
    return ns >= 0 ? ns / 1e6 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--core") {
        ChildCore = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 3)
        Fail(
            "usage: bench_process [--core N] launch [--key K] [--shown POINTS X Y W H] CMD... | idle SECONDS CMD... | "
            "motion SECONDS HZ CMD...");
    std::string mode = argv[1];
    int first = 2;
    double seconds = 0, hz = 0;
    if (mode == "launch") {
        for (;;) {
            const std::string option = first < argc ? argv[first] : "";
            if (option == "--key" && first + 1 < argc) {
                QuitKey = argv[first + 1];
                first += 2;
            } else if (option == "--shown" && first + 5 < argc) {
                ReadPoints(argv[first + 1]);
                PicX = std::atoi(argv[first + 2]);
                PicY = std::atoi(argv[first + 3]);
                PicW = std::atoi(argv[first + 4]);
                PicH = std::atoi(argv[first + 5]);
                first += 6;
            } else {
                break;
            }
        }
    } else if (mode == "idle") {
        seconds = std::atof(argv[2]);
        first = 3;
    } else if (mode == "motion" && argc > 4) {
        seconds = std::atof(argv[2]);
        hz = std::atof(argv[3]);
        first = 4;
    } else {
        Fail("unknown mode");
    }
    std::vector<std::string> cmd(argv + first, argv + argc);
    if (cmd.empty()) Fail("no command");

    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) Fail("cannot open the display");
    // A window that goes while we look at it is no reason to stop.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    int damageEvent = 0, damageError = 0;
    if (!Points.empty()) {
        if (!XDamageQueryExtension(d, &damageEvent, &damageError)) Fail("the X server has no DAMAGE extension");
        XDamageCreate(d, DefaultRootWindow(d), XDamageReportRawRectangles);
    }
    XSync(d, False);

    std::vector<std::string> env;
    std::atomic<uint64_t>* frames = nullptr;
    std::string counterPath;
    if (mode != "launch") {
        frames = MapCounter(counterPath);
        const char* lib = std::getenv("PCXLENS_BENCH_FRAME_COUNTER");
        if (lib == nullptr) Fail("PCXLENS_BENCH_FRAME_COUNTER names no library");
        env = {std::string("LD_PRELOAD=") + lib, "PCXLENS_BENCH_FRAMES=" + counterPath};
    }

    Clock::time_point start = Clock::now();
    Child c = Spawn(cmd, env);
    Window w = WaitForMap(d, c.Pid, 10000);
    double mapMs = MsSince(start);
    if (w == 0) {
        kill(c.Pid, SIGKILL);
        waitpid(c.Pid, nullptr, 0);
        Fail("no window appeared");
    }

    if (mode == "launch") {
        double shownMs = -1;
        if (!Points.empty()) {
            if (!WaitForPicture(d, w, c.Pid, damageEvent, 10000)) {
                kill(c.Pid, SIGKILL);
                waitpid(c.Pid, nullptr, 0);
                Fail("the picture never appeared");
            }
            shownMs = MsSince(start);
        }
        const Clock::time_point key = Clock::now();
        SendEscape(w);
        rusage usage{};
        int status = 0;
        int resent = WaitForEnd(c, w, usage, status);
        double exitMs = MsSince(key);
        double wallMs = MsSince(start);
        std::printf("wall_ms %.2f max_rss_kb %ld map_ms %.2f exit_ms %.2f resent %d exit %d", wallMs, usage.ru_maxrss,
                    mapMs, exitMs, resent, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (shownMs >= 0) std::printf(" shown_ms %.2f", shownMs);
        std::printf("\n");
        return 0;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // start-up settles
    if (mode == "motion") {
        // The size line 4 measures; with no window manager the request is the size.
        XMoveResizeWindow(d, w, 0, 0, WindowWidth, WindowHeight);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    uint64_t frames0 = frames->load();
    double cpu0 = CpuMs(c.Pid), xcpu0 = XServerCpuMs();
    Clock::time_point t0 = Clock::now();
    long moves = 0;
    if (mode == "motion")
        moves = MovePointer(d, w, seconds, hz);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double cpu1 = CpuMs(c.Pid), xcpu1 = XServerCpuMs();
    double elapsedMs = MsSince(t0);
    uint64_t frames1 = frames->load();
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    SendEscape(w);
    rusage usage{};
    int status = 0;
    WaitForEnd(c, w, usage, status);
    unlink(counterPath.c_str());
    std::printf("cpu_ms %.1f xcpu_ms %.1f elapsed_ms %.1f frames %llu moves %ld window_w %d window_h %d\n", cpu1 - cpu0,
                xcpu1 - xcpu0, elapsedMs, static_cast<unsigned long long>(frames1 - frames0), moves, a.width, a.height);
    return 0;
}
