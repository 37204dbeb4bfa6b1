#pragma once
// The start-up check of the VESA BIOS Extension and its video modes.
#include <cstdint>

#include "platform/ShortString.h"

extern uint16_t VesaStatus;
extern uint8_t VbeInfo[512];
extern uint8_t VbeModeInfo[256];
extern uint8_t ReadWindow, WriteWindow;
extern uint16_t VesaMode;

void Vesa2Init();

void VesaGetControllerInfo();
void VesaGetModeInfo(uint16_t mode);
uint16_t VesaGetCurrentMode();
uint16_t VesaGetWindowPos(uint8_t window);
void VesaCheck(const ShortString& action);
ShortString VesaErrorText();
void VesaInitMode(uint16_t mode);
uint16_t VesaFindMode(uint16_t width, uint16_t height, uint8_t bits);
