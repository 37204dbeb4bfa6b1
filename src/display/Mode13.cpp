// The display modes, the draw target and its presentation.
#include "display/Mode13.h"

#include <cstring>

#include "platform/Bios.h"
#include "platform/RunTime.h"

ModuleState uint8_t* DrawTarget;

void Mode13Init() { DrawTarget = GraphicsMemory(); }

void SetTextMode() { VideoSetMode(VideoModeText80x25); }

void SetMode13() { VideoSetMode(VideoMode320x200x256); }

void SetDrawTarget(uint8_t* buffer) { DrawTarget = buffer; }

void CopyScreen(const uint8_t* source, uint8_t* destination) { std::memcpy(destination, source, PictureBytes); }

void PresentTarget()
{
    // A target that is the video memory is on screen already.
    if (DrawTarget == GraphicsMemory()) return;
    std::memcpy(GraphicsMemory(), DrawTarget, PictureBytes);
}
