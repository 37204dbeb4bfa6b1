// The picture's name, its check, the memory check and the two picture buffers.
#include "console/TextConsole.h"
#include "display/Mode13.h"
#include "errors/FatalError.h"
#include "image/PcxImage.h"
#include "platform/Dos.h"
#include "viewer/Viewer.h"

// Settles the picture's name, from the first argument or else from the keyboard, and checks its
// size and depth before the two picture buffers are allocated. Giving no name ends the program
// with code 0, too little memory with code 8.
void SelectImage()
{
    ConClear();
    ImageName = FirstArgument();
    if (ImageName.Len == 0) {
        ConClear();
        ConWriteLnAttr(Cp850("Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"), 15);
        bool entered = ConReadLine(ImageName, 13, 0x3F, 0x1E);
        if (!entered || ImageName.Len == 0) {
            ConNewLine();
            ProgramEnd(0);
        }
    }

    uint16_t width = 0, height = 0;
    uint8_t bits = 0;
    // The zeros set above match no accepted picture, so a value left unfilled fails the check
    // below.
    ReadPcxSize(ImageName, width, height, bits);
    if (width != PictureWidth || height != PictureHeight || bits != 8)
        FatalDetail(Cp850("la vérification de l'image"),
                    Cp850("Elle doit être au format PCX : 320x200 pixels en 265 couleurs"),
                    Cp850("fichier:") + ImageName);

    // Both buffers are counted together, before either is taken, so the shortfall reported covers
    // the pair.
    constexpr int32_t needed = 2 * PictureBytes;
    if (HeapFreeBytes() < needed) {
        SetTextMode();
        StdoutWrite(Cp850("Pas assez de mémoire libre pour crée un tampon d'écran !"));
        StdoutWriteLn();
        StdoutWrite(Cp850("(manque "));
        StdoutWriteInt(needed - HeapFreeBytes());
        StdoutWrite(Cp850(" octets)"));
        StdoutWriteLn();
        ProgramEnd(8);
    }

    ScreenBuffer = HeapAllocate(PictureBytes);
    SourceImage = HeapAllocate(PictureBytes);
}
