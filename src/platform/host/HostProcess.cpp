// The process's first steps: standard files where a file opened later would otherwise take
// their place, and an end for what nobody catches that leaves the terminal as it was.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/PcModel.h"
#include "platform/host/Host.h"

namespace {

pthread_t MainThread;
std::terminate_handler LibraryTerminate;

[[noreturn]] void Unhandled()
{
    // Memory that cannot be had is the run time's heap error wherever it shows.
    if (pthread_equal(pthread_self(), MainThread)) {
        try {
            if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            RunTimeErrorAt(203, nullptr);
        } catch (...) {
        }
    }
    TerminalEmergencyRestore();
    LibraryTerminate();
    std::abort();
}

}  // namespace

void ProcessStart()
{
    // A closed standard file would be taken by the next one opened (the signal pipe, a
    // picture), and the keyboard would read it or the output go into it. /dev/null read-only:
    // input ends at once, and output fails as on a closed file.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int got = open("/dev/null", O_RDONLY);
        if (got >= 0 && got != fd) close(got);
    }
    MainThread = pthread_self();
    LibraryTerminate = std::set_terminate(Unhandled);
}
