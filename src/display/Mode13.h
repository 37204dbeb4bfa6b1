#pragma once
// The two display modes, the draw target and its presentation, and bitmap text.
#include <cstdint>

#include "platform/ShortString.h"

constexpr int PictureWidth = 320;
constexpr int PictureHeight = 200;
constexpr int PictureBytes = PictureWidth * PictureHeight;

extern uint8_t* DrawTarget;

void Mode13Init();
void SetTextMode();
void SetMode13();
void SetDrawTarget(uint8_t* buffer);
void CopyScreen(const uint8_t* source, uint8_t* destination);
void PresentTarget();

void DrawText(int16_t x, int16_t y, const ShortString& text, uint8_t colour);
void DrawTextOpaque(int16_t x, int16_t y, const ShortString& text, uint8_t foreground, uint8_t background);
