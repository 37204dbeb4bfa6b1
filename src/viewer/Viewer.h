#pragma once
// The viewer: start-up, main body and loop, lens, zoom, picture choice and mouse.
#include <cstdint>

#include "platform/RunTime.h"
#include "platform/ShortString.h"

constexpr int LensSize = 80;
constexpr int LensRadius = 40;

struct LensOffset {
    int8_t Ox, Oy;
};

extern LensOffset LensTable[LensSize * LensSize];
extern uint8_t* SourceImage;
extern uint8_t* ScreenBuffer;
extern ShortString ImageName;
extern int16_t MouseX, MouseY;
extern uint8_t MouseButtons;
extern bool MouseMoved;
extern Real Zoom;
extern Real LensFactor;
extern uint8_t TextColour, TextBackColour;
extern ShortString ZoomText;
extern uint8_t LastKey;

void SelectImage();
void MouseInit();
void MousePoll();
void MouseSetPos(int16_t x, int16_t y);
void MouseSetRange(int16_t minX, int16_t minY, int16_t maxX, int16_t maxY);
void BuildLensTable();
void DrawLens();
void ChangeZoom(Real step);

// The main body, after the initialisation steps.
void ViewerMainBody();
