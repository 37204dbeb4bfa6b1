// Signals: a flag and a byte in a pipe, so that waits wake and the program ends from its own
// flow, with the terminal and the window restored.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Dos.h"
#include "platform/PcModel.h"
#include "platform/host/Host.h"

namespace {

volatile sig_atomic_t StopSignal;
volatile sig_atomic_t Resized;
int WakePipe[2] = {-1, -1};

int ExitCodeOf(int sig) { return sig == SIGINT ? 255 : 128 + sig; }

void OnSignal(int sig)
{
    int saved = errno;
    if (sig == SIGWINCH) {
        Resized = 1;
    } else if (StopSignal != 0) {
        // A second one: the program did not get to its end, so leave at once.
        TerminalEmergencyRestore();
        _exit(ExitCodeOf(sig));
    } else {
        StopSignal = sig;
    }
    if (WakePipe[1] >= 0) {
        ssize_t ignored = write(WakePipe[1], "", 1);
        (void)ignored;
    }
    errno = saved;
}

}  // namespace

void SignalsInstall()
{
    if (pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) WakePipe[0] = WakePipe[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) sigaction(sig, &sa, nullptr);
    // A closed pipe on standard output is a failed write, which the run time reports.
    signal(SIGPIPE, SIG_IGN);
}

int SignalWakeFd() { return WakePipe[0]; }

void SignalsCheck()
{
    if (WakePipe[0] >= 0) {
        char sink[64];
        while (read(WakePipe[0], sink, sizeof sink) > 0) {
        }
    }
    static bool ending;
    int sig = StopSignal;
    if (sig == 0 || ending) return;
    ending = true;
    if (sig == SIGINT) BreakRequested();  // Ctrl+C is the PC's Ctrl+Break
    ProgramEnd(static_cast<uint8_t>(ExitCodeOf(sig)));
}

bool SignalsTakeResize()
{
    bool r = Resized != 0;
    Resized = 0;
    return r;
}
