// Preloaded into the viewer to count the frames it presents, without touching it: every call
// of SDL's window updates adds one to a counter in a file that the driver maps too.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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
