#pragma once
// How the host's devices reach each other: the terminal, the window, signals and the process.
#include <cstddef>
#include <cstdint>
#include <string>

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
void WindowPump(bool wait);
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

// The keyboard ring holds a keystroke (read without pumping input).
bool RingHasKey();
