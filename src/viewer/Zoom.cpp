// The magnification: clamped, written into the picture, lens rebuilt and redrawn.
#include <cstdio>

#include "console/Keyboard.h"
#include "display/Mode13.h"
#include "viewer/Viewer.h"

void ChangeZoom(Real step)
{
    // Keys that piled up while a change ran would each change the zoom again.
    FlushKeyboard();
    Zoom = Zoom + step;
    if (Zoom < 1.0) Zoom = 1.0;
    if (Zoom > 9.0) Zoom = 9.0;
    SetDrawTarget(SourceImage);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f", Zoom);
    ZoomText = BytesStr(digits);
    DrawTextOpaque(0, 192, Cp850("Zoom: ") + ZoomText + Cp850("x"), TextColour, TextBackColour);
    SetDrawTarget(ScreenBuffer);
    LensFactor = (1.0 / Zoom) * 40.0;
    BuildLensTable();
    DrawLens();
}
