#pragma once
// The input rules every device set follows, whatever its events look like: where the lens
// goes for a pointer, how a quick click reads, when the set may sleep, whether a keystroke
// waits. A device set only translates its events into these.
#include <cstdint>

#include "platform/shared/WindowScale.h"

// The lens is an 80-pixel square whose top left corner is the driver's position: a device
// puts its middle under the pointer.
constexpr int LensHalf = 40;

// The driver position for a pointer at a point of a surface that shows the picture in b: the
// lens's middle on the picture pixel under the point (the nearest one beside the picture).
// Any unit serves, the point's and the surface's the same: the window's pixels, or a unit
// finer than the page's pixel where a canvas stands at a fraction of one.
struct DriverPoint {
    int X, Y;
};
DriverPoint LensAtPointer(const Letterbox& b, int wx, int wy);
// The point to move the pointer to for a driver position; LensAtPointer gives it back.
void PointerForLens(const Letterbox& b, int x, int y, int& wx, int& wy);

// The buttons as the PC's driver, polled all the time, saw them: a press reads as down at the
// next state request even when its release came with it; the request after reads the release.
struct ButtonLatch {
    uint16_t Down = 0;     // down now
    uint16_t Pressed = 0;  // pressed since the last state request
    uint16_t Read = 0;     // what that request read
};
void ButtonPress(ButtonLatch& b, uint16_t bits);
void ButtonRelease(ButtonLatch& b, uint16_t bits);
// What the driver holds between requests.
uint16_t ButtonsShown(const ButtonLatch& b);
// A state request: what it reads. The presses it shows are forgotten.
uint16_t ButtonsRequested(ButtonLatch& b);
// The next request would read other buttons than the last one did.
bool ButtonsNews(const ButtonLatch& b);

// The system only acts on input: once a whole pass of its loop brought nothing new, the frame
// is up and nothing waits to be read, nothing changes until the next event.
constexpr int IdlePassesBeforeSleep = 2;
struct IdlePasses {
    int Count = 0;
};
// After a pass of the system's loop that did not wait: whether the set sleeps now until its
// next event. News starts the count again, and so does the sleep; while something waits to
// be read (a keystroke, a click not yet seen) the set does not sleep.
bool SleepAfterPass(IdlePasses& p, bool news, bool somethingWaits);

// A keystroke waits in the BIOS ring (what KeyboardHasKey tells, without pumping input).
bool RingHasKey();
