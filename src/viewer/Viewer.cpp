// The program: start-up order, main body and main loop.
#include "viewer/Viewer.h"

#include "console/Keyboard.h"
#include "console/TextConsole.h"
#include "display/Font8x8.h"
#include "display/Mode13.h"
#include "display/VgaPalette.h"
#include "errors/FatalError.h"
#include "image/PcxImage.h"
#include "platform/Dos.h"
#include "vesa/Vesa2.h"

ModuleState LensOffset LensTable[LensSize * LensSize];
ModuleState uint8_t* SourceImage;
ModuleState uint8_t* ScreenBuffer;
ModuleState ShortString ImageName;
ModuleState int16_t MouseX;
ModuleState int16_t MouseY;
ModuleState uint8_t MouseButtons;
ModuleState bool MouseMoved;
ModuleState Real Zoom;
ModuleState Real LensFactor;
ModuleState uint8_t TextColour;
ModuleState uint8_t TextBackColour;
ModuleState ShortString ZoomText;
ModuleState uint8_t LastKey;

void ProgramMain()
{
    // The modules' initialisation steps, in module order; those of Keyboard, FileUtil,
    // VgaPalette, ReadBuffer, HexText and PcxImage have nothing to do.
    TextConsoleInit();
    Font8x8Init();
    Mode13Init();
    FatalErrorInit();
    Vesa2Init();
    ViewerMainBody();
}

void ViewerMainBody()
{
    SelectImage();
    SetMode13();
    MouseInit();
    LoadPcx(SourceImage, PictureBytes, ImageName);
    TextColour = BrightestColour();
    TextBackColour = DarkestColour();

    SetDrawTarget(SourceImage);
    DrawText(0, 0, Cp850("Bougez votre souris"), BrightestColour());
    DrawText(0, 8, Cp850("Tapez +/- pour changer de zoom"), BrightestColour());
    DrawText(-1, -1, ImageName, BrightestColour());
    DrawText(160, 192, Cp850("Cliquez pour quitter"), BrightestColour());
    SetDrawTarget(ScreenBuffer);

    Zoom = 1.0;
    ChangeZoom(0.0);
    MouseSetRange(0, 0, PictureWidth - LensSize, PictureHeight - LensSize);
    MouseSetPos(120, 60);

    do {
        MousePoll();
        if (MouseMoved) DrawLens();
        if (KeyPressed()) {
            LastKey = ReadKey();
            if (LastKey == '+')
                ChangeZoom(1.0);
            else if (LastKey == '-')
                ChangeZoom(-1.0);
        }
    } while (MouseButtons == 0 && LastKey != KeyEsc);

    // The last frame stays until every button is up, so the click does not reach the shell.
    while (MouseButtons != 0) MousePoll();

    SetTextMode();
    HeapRelease(ScreenBuffer, PictureBytes);
    HeapRelease(SourceImage, PictureBytes);
    ProgramEnd(0);
}
