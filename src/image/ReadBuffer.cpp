#include "image/ReadBuffer.h"

#include "platform/RunTime.h"

ModuleState FileVar SourceFile;
ModuleState uint8_t WorkBuffer[WorkBufferSize];

void OpenReadBuffer(int32_t) {}
uint8_t NextByte() { return 0; }
void CloseReadBuffer() {}
