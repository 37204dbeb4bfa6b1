#pragma once
// How the host's devices reach each other: the terminal, the window, signals and the process.
#include <cstddef>
#include <cstdint>
#include <string>

// Before anything else: the standard files there, an end for what nobody catches.
void ProcessStart();

// Signals: Ctrl+C, termination and hang-up are noticed here and end the program from the
// main flow; a window size change of the terminal is remembered.
void SignalsInstall();
int SignalWakeFd();   // readable once a signal has come
void SignalsCheck();  // ends the program when a stop signal has come
bool SignalsTakeResize();
void SignalsSuspend();  // stops the job, as Ctrl+Z does
// Leaves with the code, or dies of the signal that ended the program, so that whoever waits
// sees that signal.
[[noreturn]] void SignalsExit(uint8_t code);
// Async-signal-safe: leaves the terminal as it was found.
void TerminalEmergencyRestore();

// The terminal: text screen, keyboard, standard output.
void TerminalStart();
void TerminalVideoModeChanged(uint8_t mode);
void TerminalPump(bool wait);
// Reads what the terminal typed (or standard input without one), without waiting; true if
// anything came. The end of standard input ends only a wait at the prompt.
bool TerminalPollKeys();
bool TerminalKeysPending();  // part of a sequence waits for its end
int TerminalWakeFd();        // the keyboard (terminal or standard input) while the window is shown, or -1
bool TerminalWriteStdout(const uint8_t* bytes, std::size_t n);
void TerminalEnd();
// The end leaves the shell on a line of its own below the screen (where it tells how the
// program ended), not where the PC's cursor stands.
void TerminalEndBelow();
// Before a stop: the terminal as the shell had it. After SIGCONT: taken again, and drawn
// whole, if this process is in the foreground.
void TerminalSuspend();
void TerminalResume();
// In the background, waiting to be in the foreground again: true while still there. Waits
// look again every ForegroundCheckMs, since nothing tells when a shell's fg gives the
// terminal to a job that runs.
bool TerminalAwaitsForeground();
constexpr int ForegroundCheckMs = 200;

// The window: graphics mode, the pointer, the window's keyboard, the VBE answers.
void WindowStart();
void WindowVideoModeChanged(uint8_t mode);
bool WindowShown();
void WindowStartFullscreen();  // the window opens on the whole screen
void WindowPump(bool wait);
// The system asks the mouse driver for its state: input pumped, buttons as they read now.
void WindowMouseStateRequested();
// Shows graphics memory if it or the palette changed since the last frame, or the window
// needs drawing again (exposed, resized).
void WindowPresent();
void WindowSetPointer(int x, int y);
bool WindowPointerPresent();
void WindowEnd();

// The display going away ends the program with this code, the terminal restored and one
// line naming the display. Started once the video driver is up; a quit request is checked
// for a broken connection behind it.
constexpr int DisplayLostExitCode = 69;
void DisplayWatchStart();
struct SDL_Window;
void DisplayCheckQuit(SDL_Window* window);
// The display is there but cannot show the window (none, or no pixels to draw into): the
// program ends with the same code and one line naming the display, what it lacks and why.
// A display that went away meanwhile ends as its loss does.
[[noreturn]] void DisplayUnusable(const char* what);
void DisplayWatchWindow(SDL_Window* window);  // the window whose connection tells, or null
// Before a window is asked for: SDL waits for ever for a window of a compositor that is gone
// (libdecor's first configure), so that ends here as the display's loss.
void DisplayCheckBeforeWindow();
// An entry point of a display library (libX11.so.6, libXext.so.6, ...) in the copy SDL
// loaded, null where SDL loaded none.
void* LoadedSymbol(const char* library, const char* name);
// SDL's reason for the last failure; never null, even where SDL had no memory to say it.
const char* SdlReason();

// The window's X11 side, started as it opens (nothing where it is not X11's): pointer motion
// as hints, one motion event until the pointer is asked for again, and the window's pixels in
// shared memory of the host's own; true when those pixels are there.
bool X11WindowStart(SDL_Window* window);
void X11WindowStop();
// The pointer's place now, in window coordinates, which also asks for the next hint; false
// without hints.
bool PointerHintsQuery(int& x, int& y);
// A window system event SDL passed on: true for a motion hint of the window, which must be
// answered by a question even where SDL sent no motion for it.
struct SDL_SysWMmsg;
bool PointerHintCame(const SDL_SysWMmsg* message);
// Hints are on: the pointer's place is the one asked for, never the older one of SDL's events.
bool PointerHinted();
// For a key press among those events: when it came, in the server's milliseconds.
bool X11KeyTime(const SDL_SysWMmsg* message, uint32_t& ms);
// The window's size as the server has it (false where it is not X11's); true from a configure
// event that changed it.
bool X11WindowSize(int& w, int& h);
bool X11WindowResized(const SDL_SysWMmsg* message);
// The pixels for the window's size (null when the server will not take them; fresh when they
// hold nothing shown yet), put to the window without waiting for the server; the pixels are
// handed out again once it has read the last ones. Stopped, SDL's window surface takes over.
uint8_t* XShmFramePixels(int w, int h, int& pitch, bool& fresh);
struct SDL_Rect;
void XShmFramePut(const SDL_Rect* rects, int count);
void XShmFrameStop();

// Wakes the window's event wait when the terminal types (TerminalWakeFd, as each wait
// begins) or a signal comes. WakeArm is false
// when nothing will wake it: the wait must then look again by itself.
void WakeStart(uint32_t eventType, int signalFd);
bool WakeArm();
void WakeStop();

// A line for standard error once the screen is restored, so the text screen does not hide it.
void HostNoteForEnd(const std::string& line);

// The command line: the host's own options (--help and --version end here), the picture's
// name for the system, and a note on what the system does not take.
void HostTakeArguments(int argc, char** argv);
// A picture dropped on the window: the program starts again on it, with the options it was
// given, as if it had been named on the command line. Returns only if that failed.
void HostStartAgainOn(const char* name);
// Once the program has ended with this code: a picture refused for its layout gets a line
// on how to convert it.
void HostNoteRefusal(uint8_t code);
