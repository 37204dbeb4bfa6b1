// The video BIOS's VESA answers of the devices that show the graphics screen.
#include "platform/shared/VbeAnswers.h"

#include <cstdint>

#include "platform/PcModel.h"

// Fills the shared VBE answers with version 2.0 and a fixed table of modes, each entered both in
// the list and under its number.
void AnswerAsVbe2()
{
    VbeAnswers& v = Vbe();
    v.Present = true;
    VbeSetVersion(2, 0);
    struct Mode {
        uint16_t Number, W, H;
        uint8_t Bits;
    };
    static const Mode modes[] = {{0x100, 640, 400, 8},  {0x101, 640, 480, 8},  {0x103, 800, 600, 8},
                                 {0x105, 1024, 768, 8}, {0x153, 320, 200, 8},  {0x10D, 320, 200, 15},
                                 {0x10E, 320, 200, 16}, {0x10F, 320, 200, 24}, {0x110, 640, 480, 15},
                                 {0x111, 640, 480, 16}, {0x112, 640, 480, 24}, {0x114, 800, 600, 16}};
    // Emptied first, so that a second call does not list the modes twice; the entries in Modes are
    // simply written over.
    v.ModeList.clear();
    for (const Mode& m : modes) {
        v.ModeList.push_back(m.Number);
        v.Modes[m.Number] = VbeModeEntry(m.W, m.H, m.Bits);
    }
    v.CurrentMode = 0x0003;
}
