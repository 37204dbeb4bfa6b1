// The lens: a table of displacements built per zoom, and the frame drawn from it.
#include <cmath>

#include "display/Mode13.h"
#include "viewer/Viewer.h"

void BuildLensTable()
{
    LensOffset* entry = LensTable;
    for (int y = 0; y < LensSize; ++y) {
        for (int x = 0; x < LensSize; ++x, ++entry) {
            int16_t dx = static_cast<int16_t>(x - LensRadius);
            int16_t dy = static_cast<int16_t>(y - LensRadius);
            int d2 = dx * dx + dy * dy;
            if (d2 >= LensRadius * LensRadius) {
                *entry = LensOffset{0, 0};
                continue;
            }
            // h is the height of the glass sphere above the pixel; 1 to 40 inside the disc.
            int32_t h = Round(std::sqrt(static_cast<Real>(LensRadius * LensRadius - d2)));
            Real q = static_cast<Real>(dx) / h;
            Real s = LensFactor - h;
            int32_t ox = Round(s * q);
            q = static_cast<Real>(dy) / h;
            s = LensFactor - h;
            int32_t oy = Round(s * q);
            // Stored as the low byte: large displacements near the rim wrap, as on the PC.
            entry->Ox = static_cast<int8_t>(static_cast<uint8_t>(ox & 0xFF));
            entry->Oy = static_cast<int8_t>(static_cast<uint8_t>(oy & 0xFF));
        }
    }
}

void DrawLens()
{
    CopyScreen(SourceImage, ScreenBuffer);
    // Held locally: the byte stores below could otherwise alias the global pointer and make
    // it be read again for every pixel.
    const uint8_t* image = SourceImage;
    const LensOffset* entry = LensTable;
    for (int y = 0; y < LensSize; ++y) {
        int row = (MouseY + y) * PictureWidth + MouseX;
        uint8_t* out = ScreenBuffer + row;
        for (int x = 0; x < LensSize; ++x, ++entry) {
            // The linear source index continues across row ends, as the PC's did. A sample
            // that falls outside the picture leaves the pixel as the copy above drew it, by
            // taking the pixel's own byte again. Choosing an index rather than skipping the
            // store keeps the loop free of a branch, which near the rim, where samples fall
            // in and out of the picture, would often be mispredicted.
            uint32_t self = static_cast<uint32_t>(row + x);
            uint32_t source = self + static_cast<uint32_t>(entry->Oy * PictureWidth + entry->Ox);
            out[x] = image[source < static_cast<uint32_t>(PictureBytes) ? source : self];
        }
    }
    PresentTarget();
}
