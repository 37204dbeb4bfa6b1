// The display's palette in the VGA DAC: loaded from memory, searched by reading it back.
#include "display/VgaPalette.h"

#include "platform/Ports.h"

namespace {

constexpr uint8_t AllBits = 0xFF;

// Visits 0, 255, 254, ..., 1 and keeps the last entry whose sum passes the test against
// the best so far, so among equal sums the smallest index but 0 wins.
uint8_t SearchPalette(bool brightest)
{
    PortWrite8(PortDacPixelMask, AllBits);
    uint8_t best = 0;
    int bestSum = brightest ? 0 : 255;
    for (int k = 256; k >= 1; --k) {
        const uint8_t entry = static_cast<uint8_t>(k);
        PortWrite8(PortDacReadIndex, entry);
        int s = PortRead8(PortDacData);
        s += PortRead8(PortDacData);
        s += PortRead8(PortDacData);
        if (brightest ? s >= bestSum : s <= bestSum) {
            best = entry;
            bestSum = s;
        }
    }
    return best;
}

}  // namespace

void SetPalette(const uint8_t* data, uint8_t first, uint16_t count)
{
    PortWrite8(PortDacPixelMask, AllBits);
    PortWrite8(PortDacWriteIndex, first);
    // The DAC steps to the next entry by itself after every third byte.
    for (uint32_t i = 0; i < uint32_t{count} * 3; ++i) PortWrite8(PortDacData, data[i]);
}

uint8_t BrightestColour() { return SearchPalette(true); }

uint8_t DarkestColour() { return SearchPalette(false); }
