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

// Keys go into the BIOS ring in the order and at the pace they came, not a frame's worth at
// once: the system empties the ring when a key takes effect (the zoom), and on the PC that
// dropped only the keys that had come by then, never one typed a moment later. Each run of
// keys is handed over with the gaps between them as their source timed them (in ms, the
// source's own clock), starting when the first is handed over; none waits longer than
// KeyHoldMaxNs after it was read, whatever its time says.
constexpr int PacedKeysMax = 64;
constexpr int64_t KeyHoldMaxNs = 250'000'000;
struct PacedKey {
    uint8_t Character, Scan;
    uint32_t CameMs;
    int64_t ReadNs;
};
struct KeyPacer {
    PacedKey Keys[PacedKeysMax];
    int Count = 0;
    bool Running = false;  // the first of the keys waiting belongs to a run already begun
    uint32_t RunCameMs = 0;
    int64_t RunStartNs = 0;
};
// False when the pacer is full: the key is lost, as a full ring's would be.
bool PaceKey(KeyPacer& p, uint8_t character, uint8_t scan, uint32_t cameMs, int64_t readNs);
// A key whose source gives no time (a window closed): it comes right after those waiting.
bool PaceKeyNow(KeyPacer& p, uint8_t character, uint8_t scan, int64_t readNs);
// The keys due by now into the ring, while it has room; how many went.
int HandOverKeys(KeyPacer& p, int64_t nowNs);
// When the next key is due (0: none waits).
int64_t NextKeyDue(const KeyPacer& p);
