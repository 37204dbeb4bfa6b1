// The input rules of every device set.
#include "platform/shared/InputRules.h"

#include "platform/Bios.h"
#include "platform/PcModel.h"

// Turns device events into what the PC side reads: window points into lens positions and back,
// button bits into a latch, timed keystrokes into the BIOS ring. The latch, the idle count and the
// key queue are structs the caller passes in. Keys enter through PaceKey or PaceKeyNow,
// HandOverKeys moves the due ones to the ring, and NextKeyDue tells when more are due.
DriverPoint LensAtPointer(const Letterbox& b, int wx, int wy)
{
    int px, py;
    PictureFromWindow(b, wx, wy, px, py);
    return {px - LensHalf, py - LensHalf};
}

void PointerForLens(const Letterbox& b, int x, int y, int& wx, int& wy)
{
    WindowFromPicture(b, x + LensHalf, y + LensHalf, wx, wy);
}

void ButtonPress(ButtonLatch& b, uint16_t bits)
{
    b.Down |= bits;
    // Outlives the release, so a click between two requests still reads as down once.
    b.Pressed |= bits;
}

void ButtonRelease(ButtonLatch& b, uint16_t bits) { b.Down &= static_cast<uint16_t>(~bits); }

uint16_t ButtonsShown(const ButtonLatch& b) { return b.Down | b.Pressed; }

uint16_t ButtonsRequested(ButtonLatch& b)
{
    b.Read = ButtonsShown(b);
    b.Pressed = 0;
    return b.Read;
}

bool ButtonsNews(const ButtonLatch& b) { return ButtonsShown(b) != b.Read; }

bool SleepAfterPass(IdlePasses& p, bool news, bool somethingWaits)
{
    if (news) {
        p.Count = 0;
        return false;
    }
    // The count runs on while something waits, so the first quiet pass afterwards sleeps.
    if (++p.Count < IdlePassesBeforeSleep || somethingWaits) return false;
    p.Count = 0;
    return true;
}

bool RingHasKey()
{
    const uint8_t* bda = BiosDataArea();
    return bda[BdaKeyboardHead] != bda[BdaKeyboardTail] || bda[BdaKeyboardHead + 1] != bda[BdaKeyboardTail + 1];
}

bool PaceKey(KeyPacer& p, uint8_t character, uint8_t scan, uint32_t cameMs, int64_t readNs)
{
    if (p.Count == PacedKeysMax) return false;
    p.Keys[p.Count++] = {character, scan, cameMs, readNs};
    return true;
}

bool PaceKeyNow(KeyPacer& p, uint8_t character, uint8_t scan, int64_t readNs)
{
    const uint32_t came = p.Count > 0 ? p.Keys[p.Count - 1].CameMs : 0;
    return PaceKey(p, character, scan, came, readNs);
}

namespace {

int64_t DueNs(const KeyPacer& p, const PacedKey& k, int64_t nowNs)
{
    if (!p.Running) return nowNs;  // a run's first key goes at once
    // The clocks wrap: the gap is their difference as a signed count.
    const int32_t gapMs = static_cast<int32_t>(k.CameMs - p.RunCameMs);
    // A key stamped 1030 in a run begun at 1000 is due 30 ms after RunStartNs; one stamped earlier
    // than the run's first is due at once.
    const int64_t due = gapMs <= 0 ? p.RunStartNs : p.RunStartNs + static_cast<int64_t>(gapMs) * 1'000'000;
    return due < k.ReadNs + KeyHoldMaxNs ? due : k.ReadNs + KeyHoldMaxNs;
}

}  // namespace

int HandOverKeys(KeyPacer& p, int64_t nowNs)
{
    int handed = 0;
    while (handed < p.Count) {
        const PacedKey& k = p.Keys[handed];
        if (DueNs(p, k, nowNs) > nowNs) break;
        if (!KeyboardPush(k.Character, k.Scan)) break;  // the ring is full: the key waits
        // Only a key the ring took starts a run, so a full ring does not shift the timing.
        if (!p.Running) {
            p.Running = true;
            p.RunCameMs = k.CameMs;
            p.RunStartNs = nowNs;
        }
        ++handed;
    }
    for (int i = handed; i < p.Count; ++i) p.Keys[i - handed] = p.Keys[i];
    p.Count -= handed;
    // An emptied queue ends the run: the next key goes without delay.
    if (p.Count == 0) p.Running = false;
    return handed;
}

int64_t NextKeyDue(const KeyPacer& p)
{
    if (p.Count == 0) return 0;
    if (!p.Running) return 1;  // the first of a run, which goes at once
    // The 0 is never used as a time here, since a run is going.
    return DueNs(p, p.Keys[0], 0);
}
