// A helper thread that turns terminal input and signals into an SDL event, so the window's
// event wait can block: SDL waits on the display connection only.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "platform/host/Host.h"

namespace {

std::mutex Lock;
std::condition_variable Armed;
bool IsArmed, Stopping;
pthread_t Watcher;
bool Watching;  // the thread runs
// Its work is one poll: a small stack leaves room under a tight address-space limit.
constexpr std::size_t WatcherStack = 256 * 1024;
int StopPipe[2] = {-1, -1};
uint32_t Event;
int SignalFd = -1;
int WatchedKeyFd = -1;  // the keys while the main thread may read them: not in the background
bool KeysHungUp;
bool LookAgain;  // the main thread waits for the foreground: wake it now and then

void* Watch(void*)
{
    for (;;) {
        int keys, timeout;
        {
            std::unique_lock<std::mutex> hold(Lock);
            Armed.wait(hold, [] { return IsArmed || Stopping; });
            if (Stopping) return nullptr;
            keys = KeysHungUp ? -1 : WatchedKeyFd;
            timeout = LookAgain ? ForegroundCheckMs : -1;
        }
        struct pollfd p[3] = {{StopPipe[0], POLLIN, 0}, {SignalFd, POLLIN, 0}, {keys, POLLIN, 0}};
        int r = poll(p, 3, timeout);
        if (r < 0) continue;
        if (p[0].revents) return nullptr;
        // A terminal that hung up stays "ready" for ever: tell the main thread once, then
        // stop watching it.
        {
            // One event per wait: the main thread reads what woke it before it waits again.
            std::lock_guard<std::mutex> hold(Lock);
            if (p[2].revents & (POLLHUP | POLLERR | POLLNVAL)) KeysHungUp = true;
            IsArmed = false;
        }
        SDL_Event e{};
        e.type = Event;
        SDL_PushEvent(&e);
    }
}

}  // namespace

void WakeStart(uint32_t eventType, int signalFd)
{
    if (pipe2(StopPipe, O_CLOEXEC) != 0) return;
    Event = eventType;
    SignalFd = signalFd;
    // Signals go to the main thread, whose handler wakes this one through the pipe.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) == 0) {
        pthread_attr_setstacksize(&attr, WatcherStack);
        // Without the thread (no memory for it) the window's wait only looks again sooner.
        Watching = pthread_create(&Watcher, &attr, Watch, nullptr) == 0;
        pthread_attr_destroy(&attr);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

bool WakeArm()
{
    if (!Watching) return false;
    int keys = TerminalWakeFd();
    bool lookAgain = TerminalAwaitsForeground();
    std::lock_guard<std::mutex> hold(Lock);
    WatchedKeyFd = keys;
    LookAgain = lookAgain;
    IsArmed = true;
    Armed.notify_one();
    return true;
}

void WakeStop()
{
    if (!Watching) return;
    Watching = false;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
        Armed.notify_one();
    }
    ssize_t ignored = write(StopPipe[1], "", 1);
    (void)ignored;
    pthread_join(Watcher, nullptr);
}
