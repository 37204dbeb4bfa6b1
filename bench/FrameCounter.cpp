// Preloaded into the viewer to count the frames it presents, without touching it: every call
// of SDL's window updates adds one to a counter in a file that the driver maps too, and so does
// every burst of shared-memory puts (the window's own pixels on X11: a frame's rectangles go
// out one after another, frames at least a millisecond apart).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

struct SDL_Window;
struct SDL_Rect;
struct SDL_Renderer;

namespace {

std::atomic<uint64_t>* Counter()
{
    static std::atomic<uint64_t>* counter = [] {
        std::atomic<uint64_t>* c = nullptr;
        const char* path = std::getenv("PCXLENS_BENCH_FRAMES");
        int fd = path ? open(path, O_RDWR) : -1;
        if (fd >= 0) {
            void* p = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED) c = static_cast<std::atomic<uint64_t>*>(p);
            close(fd);
        }
        return c;
    }();
    return counter;
}

void Count()
{
    if (std::atomic<uint64_t>* c = Counter()) c->fetch_add(1, std::memory_order_relaxed);
}

template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window)
{
    static auto real = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    Count();
    return real(window);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n)
{
    static auto real = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    Count();
    return real(window, rects, n);
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer)
{
    static auto real = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    Count();
    real(renderer);
}

extern "C" int XShmPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy, int dx,
                            int dy, unsigned w, unsigned h, int sendEvent)
{
    using Put = int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int);
    // Where the display library loaded it: not always where the next symbol is looked for.
    static auto real = [] {
        void* xext = dlopen("libXext.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return reinterpret_cast<Put>(xext != nullptr ? dlsym(xext, "XShmPutImage") : nullptr);
    }();
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (now - last > std::chrono::milliseconds(1)) Count();
    last = now;
    return real != nullptr ? real(display, drawable, gc, image, sx, sy, dx, dy, w, h, sendEvent) : 0;
}
