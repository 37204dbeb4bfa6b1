// Signals: a flag and a byte in a pipe, so that waits wake and the program ends from its own
// flow, with the terminal and the window restored.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Dos.h"
#include "platform/PcModel.h"
#include "platform/host/Host.h"

namespace {

// Every signal whose default is to end the process: each ends it with the terminal restored
// (the real-time ones too, below).
constexpr int Ending[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                          SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGIO,
#ifdef SIGSTKFLT
                          SIGSTKFLT
#endif
};
// A fault of the program's own: nothing of its flow can run any more, so the terminal is
// restored from the handler and the fault goes on to its default end (a core, a report).
constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

volatile sig_atomic_t StopSignal;
volatile sig_atomic_t Resized;
volatile sig_atomic_t SuspendAsked;
volatile sig_atomic_t Continued;
int WakePipe[2] = {-1, -1};
// Set before the pipe is written: a check with nothing to drain makes no system call, and the
// window checks once per pass of the program's loop.
volatile sig_atomic_t PipeWritten;

int ExitCodeOf(int sig) { return sig == SIGINT ? 255 : 128 + sig; }

// Ends the process as the signal's own default would, so whoever waits for it sees the
// signal; async-signal-safe.
void DieOf(int sig)
{
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    _exit(ExitCodeOf(sig));
}

void OnSignal(int sig)
{
    int saved = errno;
    if (sig == SIGWINCH) {
        Resized = 1;
    } else if (sig == SIGTSTP) {
        SuspendAsked = 1;
    } else if (sig == SIGCONT) {
        // A stop asked for and taken back before the program got to it is no stop.
        SuspendAsked = 0;
        Continued = 1;
    } else if (StopSignal != 0) {
        // A second one: the program did not get to its end, so leave at once.
        TerminalEmergencyRestore();
        if (sig == SIGINT) _exit(255);
        DieOf(sig);
    } else {
        StopSignal = sig;
    }
    if (WakePipe[1] >= 0) {
        PipeWritten = 1;
        ssize_t ignored = write(WakePipe[1], "", 1);
        (void)ignored;
    }
    errno = saved;
}

void OnFault(int sig)
{
    TerminalEmergencyRestore();
    // The handler was reset on entry: the signal, raised again, takes its default action.
    raise(sig);
}

void Catch(int sig)
{
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

// Stops as the default of SIGTSTP does, the terminal given back first; on SIGCONT it is
// taken again if this process is in the foreground.
void Suspend()
{
    TerminalSuspend();
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
    raise(SIGTSTP);
    Catch(SIGTSTP);
    // In an orphaned process group (a terminal emulator's own command, ssh -t) the kernel
    // drops the stop, so no SIGCONT comes: the terminal is taken again all the same.
    Continued = 1;
}

void CatchIfNotIgnored(int sig)
{
    // A signal ignored when the program started (nohup, a shell's background job) stays so.
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    Catch(sig);
}

void CatchFaults()
{
    // Its own stack, so that a stack overflow still restores the terminal.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = OnFault;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    for (int sig : Faults) {
        struct sigaction old {};
        // A handler already there (a sanitizer's) keeps its place.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_DFL) continue;
        sigaction(sig, &sa, nullptr);
    }
}

}  // namespace

void SignalsInstall()
{
    if (pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) WakePipe[0] = WakePipe[1] = -1;
    for (int sig : Ending) CatchIfNotIgnored(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) CatchIfNotIgnored(sig);
    CatchFaults();
    for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) Catch(sig);
    // A closed pipe on standard output is a failed write, which the run time reports.
    signal(SIGPIPE, SIG_IGN);
}

int SignalWakeFd() { return WakePipe[0]; }

void SignalsCheck()
{
    if (WakePipe[0] >= 0 && PipeWritten) {
        PipeWritten = 0;  // cleared first: a signal during the drain sets it again
        char sink[64];
        while (read(WakePipe[0], sink, sizeof sink) > 0) {
        }
    }
    if (SuspendAsked) {
        SuspendAsked = 0;
        Suspend();
    }
    if (Continued) {
        Continued = 0;
        TerminalResume();
    }
    TerminalAwaitsForeground();
    static bool ending;
    int sig = StopSignal;
    if (sig == 0 || ending) return;
    ending = true;
    if (sig == SIGINT) BreakRequested();  // Ctrl+C is the PC's Ctrl+Break
    TerminalEndBelow();
    ProgramEnd(static_cast<uint8_t>(ExitCodeOf(sig)));
}

void SignalsSuspend() { kill(0, SIGTSTP); }

bool SignalsTakeResize()
{
    bool r = Resized != 0;
    Resized = 0;
    return r;
}

void SignalsExit(uint8_t code)
{
    int sig = StopSignal;
    if (sig != 0 && sig != SIGINT && code == ExitCodeOf(sig)) DieOf(sig);
    std::exit(code);
}
