// The input rules of every device set.
#include "platform/shared/InputRules.h"

#include "platform/Bios.h"

// Turns pointer places, button events and loop passes into the mouse driver's terms. A press sets
// both Down and Pressed, so a click released before the next ButtonsRequested still reads as down
// once; that call clears Pressed and keeps its answer in Read, against which ButtonsNews compares.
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
    // The count rises even while something waits, so once that is read the set can sleep without
    // two more quiet passes.
    if (++p.Count < IdlePassesBeforeSleep || somethingWaits) return false;
    p.Count = 0;
    return true;
}

bool RingHasKey()
{
    const uint8_t* bda = BiosDataArea();
    return bda[BdaKeyboardHead] != bda[BdaKeyboardTail] || bda[BdaKeyboardHead + 1] != bda[BdaKeyboardTail + 1];
}
