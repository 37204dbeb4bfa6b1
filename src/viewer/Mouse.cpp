// The mouse through the resident driver.
#include "platform/Bios.h"
#include "platform/Dos.h"
#include "platform/MouseDriver.h"
#include "viewer/Viewer.h"

namespace {

// Makes sure at start-up that a mouse driver and a mouse are present, then mirrors the driver's
// state in MouseX, MouseY, MouseButtons and MouseMoved. MouseInit sets the starting state, and
// each MousePoll replaces it; the two setters speak to the driver alone. A missing driver or mouse
// ends the program with code 0, after a switch to text mode for the message.
[[noreturn]] void MouseReport(const ShortString& first, const ShortString& second)
{
    VideoSetMode(VideoModeText80x25);
    StdoutWrite(first);
    StdoutWriteLn();
    StdoutWrite(second);
    StdoutWriteLn();
    ProgramEnd(0);
}

}  // namespace

void MouseInit()
{
    // A resident driver has hooked interrupt 33h: its vector points at code, not at zeros.
    uint32_t vector = DosGetInterruptVector(0x33);
    // The vector holds the segment in its high word and the offset in its low word: 0x12345678 is
    // 1234:5678.
    const uint8_t* entry = RealAddress(static_cast<uint16_t>(vector >> 16), static_cast<uint16_t>(vector));
    if (entry[0] == 0 && entry[1] == 0 && entry[2] == 0 && entry[3] == 0)
        MouseReport(Cp850("Le pilote de la souris est introuvable."),
                    Cp850("Veuillez l'installer pour le bon fonctionement de ce programme."));
    uint16_t buttonCount = 0;
    if (MouseDriverReset(buttonCount) == 0)
        MouseReport(Cp850("Le pilote de la souris a été trouvé, mais aucune souris n'est connecté."),
                    Cp850("Veuillez la connecter pour le bon fonctionement de ce programme."));
    MouseX = 120;
    MouseY = 60;
    // The driver gets the same place, so a first poll with the mouse still finds no difference.
    MouseDriverSetPosition(120, 60);
    MouseButtons = 0;
    MouseMoved = true;
}

void MousePoll()
{
    uint16_t buttons = 0, x = 0, y = 0;
    MouseDriverState(buttons, x, y);
    MouseButtons = static_cast<uint8_t>(buttons);
    if (static_cast<int16_t>(x) != MouseX || static_cast<int16_t>(y) != MouseY) {
        MouseX = static_cast<int16_t>(x);
        MouseY = static_cast<int16_t>(y);
        // Tells of the latest poll only, and of position only: a button change alone leaves it
        // false.
        MouseMoved = true;
    } else {
        MouseMoved = false;
    }
}

// MouseX and MouseY keep their old values until the next MousePoll reads the driver.
void MouseSetPos(int16_t x, int16_t y) { MouseDriverSetPosition(static_cast<uint16_t>(x), static_cast<uint16_t>(y)); }

void MouseSetRange(int16_t minX, int16_t minY, int16_t maxX, int16_t maxY)
{
    MouseDriverSetXRange(static_cast<uint16_t>(minX), static_cast<uint16_t>(maxX));
    MouseDriverSetYRange(static_cast<uint16_t>(minY), static_cast<uint16_t>(maxY));
}
