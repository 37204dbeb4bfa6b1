// A helper thread that turns terminal input and signals into an SDL event, so the window's
// event wait can block: SDL waits on the display connection only.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/host/Host.h"

namespace {

std::mutex Lock;
std::condition_variable Armed;
bool IsArmed, Stopping;
std::thread* Watcher;  // never destroyed: an exit from elsewhere must not trip over it
int StopPipe[2] = {-1, -1};
uint32_t Event;
int KeyFd = -1, SignalFd = -1;

void Watch()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(Lock);
            Armed.wait(hold, [] { return IsArmed || Stopping; });
            if (Stopping) return;
        }
        struct pollfd p[3] = {{StopPipe[0], POLLIN, 0}, {SignalFd, POLLIN, 0}, {KeyFd, POLLIN, 0}};
        int r = poll(p, 3, -1);
        if (r < 0) continue;
        if (p[0].revents) return;
        // A terminal that hung up stays "ready" for ever: tell the main thread once, then
        // stop watching it.
        if (p[2].revents & (POLLHUP | POLLERR | POLLNVAL)) KeyFd = -1;
        {
            // One event per wait: the main thread reads what woke it before it waits again.
            std::lock_guard<std::mutex> hold(Lock);
            IsArmed = false;
        }
        SDL_Event e{};
        e.type = Event;
        SDL_PushEvent(&e);
    }
}

}  // namespace

void WakeStart(uint32_t eventType, int keyFd, int signalFd)
{
    if (pipe2(StopPipe, O_CLOEXEC) != 0) return;
    Event = eventType;
    KeyFd = keyFd;
    SignalFd = signalFd;
    // Signals go to the main thread, whose handler wakes this one through the pipe.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    Watcher = new std::thread(Watch);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void WakeArm()
{
    std::lock_guard<std::mutex> hold(Lock);
    IsArmed = true;
    Armed.notify_one();
}

void WakeStop()
{
    if (Watcher == nullptr || !Watcher->joinable()) return;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
        Armed.notify_one();
    }
    ssize_t ignored = write(StopPipe[1], "", 1);
    (void)ignored;
    Watcher->join();
}
