#pragma once
// How the host's devices reach each other: the terminal, the window, signals and the process.
#include <cstddef>
#include <cstdint>
#include <string>

// The lens is an 80-pixel square whose top left corner is the driver's position: the host
// puts its middle under the pointer.
constexpr int LensHalf = 40;

// Signals: Ctrl+C, termination and hang-up are noticed here and end the program from the
// main flow; a window size change of the terminal is remembered.
void SignalsInstall();
int SignalWakeFd();   // readable once a signal has come
void SignalsCheck();  // ends the program when a stop signal has come
bool SignalsTakeResize();
// Async-signal-safe: leaves the terminal as it was found.
void TerminalEmergencyRestore();

// The terminal: text screen, keyboard, standard output.
void TerminalStart();
void TerminalVideoModeChanged(uint8_t mode);
void TerminalPump(bool wait);
bool TerminalPollKeys();     // reads what the terminal typed, without waiting; true if anything came
bool TerminalKeysPending();  // part of a sequence waits for its end
int TerminalWakeFd();        // the keyboard terminal while the window is shown, or -1
bool TerminalWriteStdout(const uint8_t* bytes, std::size_t n);
void TerminalEnd();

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

// Wakes the window's event wait when the terminal types or a signal comes.
void WakeStart(uint32_t eventType, int keyFd, int signalFd);
void WakeArm();
void WakeStop();

// A line for standard error once the screen is restored, so the text screen does not hide it.
void HostNoteForEnd(const std::string& line);

// The command line: the host's own options (--help and --version end here), the picture's
// name for the system, and a note on what the system does not take.
void HostTakeArguments(int argc, char** argv);
// Once the program has ended with this code: a picture refused for its layout gets a line
// on how to convert it.
void HostNoteRefusal(uint8_t code);

// The keyboard ring holds a keystroke (read without pumping input).
bool RingHasKey();
