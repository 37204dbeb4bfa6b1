#include "vesa/Vesa2.h"

#include "platform/RunTime.h"

ModuleState uint16_t VesaStatus;
ModuleState uint8_t VbeInfo[512];
ModuleState uint8_t VbeModeInfo[256];
ModuleState uint8_t ReadWindow;
ModuleState uint8_t WriteWindow;
ModuleState uint16_t VesaMode;

void Vesa2Init() {}
void VesaGetControllerInfo() {}
void VesaGetModeInfo(uint16_t) {}
uint16_t VesaGetCurrentMode() { return 3; }
uint16_t VesaGetWindowPos(uint8_t) { return 0; }
void VesaCheck(const ShortString&) {}
ShortString VesaErrorText() { return ShortString{}; }
void VesaInitMode(uint16_t) {}
uint16_t VesaFindMode(uint16_t, uint16_t, uint8_t) { return 0; }
