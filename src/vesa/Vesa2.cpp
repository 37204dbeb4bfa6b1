// The start-up probe of the VESA BIOS Extension: version 1.2 or later, and a usable mode.
#include "vesa/Vesa2.h"

#include "console/TextConsole.h"
#include "errors/HexText.h"
#include "platform/Bios.h"
#include "platform/Dos.h"
#include "platform/RunTime.h"

ModuleState uint16_t VesaStatus;
ModuleState uint8_t VbeInfo[512];
ModuleState uint8_t VbeModeInfo[256];
ModuleState uint8_t ReadWindow;
ModuleState uint8_t WriteWindow;
ModuleState uint16_t VesaMode;

namespace {

// The information blocks are the BIOS's, little-endian whatever the host.
uint16_t Word(const uint8_t* block, int offset)
{
    return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

// VbeInfo's fields.
constexpr int InfoMinorVersion = 0x04;
constexpr int InfoMajorVersion = 0x05;
constexpr int InfoModeListOffset = 0x0E;  // VideoModePtr: offset, then segment
constexpr int InfoModeListSegment = 0x10;

// VbeModeInfo's fields.
constexpr int ModeAttributes = 0x00;
constexpr int ModeWinAAttributes = 0x02;
constexpr int ModeWinBAttributes = 0x03;
constexpr int ModeWinGranularity = 0x04;
constexpr int ModeXResolution = 0x12;
constexpr int ModeYResolution = 0x14;
constexpr int ModeBitsPerPixel = 0x19;

constexpr uint16_t ModeSupported = 0x01;
constexpr uint8_t WindowReadable = 0x02;
constexpr uint8_t WindowWriteable = 0x04;

constexpr uint16_t ModeListEnd = 0xFFFF;
// 32761 entries: a list that reaches past this has lost its end mark.
constexpr uint16_t ModeListLastOffset = 0xFFF0;

// The VESA form of the fatal report: "VESA" in yellow, a shorter Action, exit code 1.
[[noreturn]] void VesaFail(const ShortString& action, const ShortString& message)
{
    const ShortString a = LeftStr(action, 57);
    const ShortString m = LeftStr(message, 76);
    ConSetTextMode();
    ConAttr = 12;
    ConWrite(Cp850("Erreur "));
    ConWriteAttr(Cp850("VESA"), 14);
    ConWrite(Cp850(" lors de "));
    ConWrite(a);
    ConWriteLn(Cp850(" :"));
    ConWriteAttr(Cp850("└> "), 15);
    ConAttr = 7;
    ConWrite(m);
    ConWriteLn(Cp850("."));
    ConNewLine();
    ProgramEnd(1);
}

}  // namespace

void VesaGetControllerInfo() { VesaStatus = VbeControllerInfo(VbeInfo); }

void VesaGetModeInfo(uint16_t mode)
{
    VesaStatus = VbeModeInformation(mode, VbeModeInfo);
    VesaCheck(Cp850("la lecture des informations sur le mode vidéo ") + WordToHex(mode));
}

uint16_t VesaGetCurrentMode()
{
    uint16_t bx = 0;
    VesaStatus = VbeCurrentMode(bx);
    // Bits 14 and 15 are flags (linear frame buffer, memory not cleared), not the mode.
    return static_cast<uint16_t>(bx & 0x3FFF);
}

uint16_t VesaGetWindowPos(uint8_t window)
{
    uint16_t position = 0;
    VesaStatus = VbeWindowPosition(window, position);
    return position;
}

// Only the low byte tells whether the BIOS knows the function; a supported call that failed
// (high byte 1) goes on with whatever the buffer holds.
void VesaCheck(const ShortString& action)
{
    if ((VesaStatus & 0xFF) != 0x4F) VesaFail(action, VesaErrorText());
}

ShortString VesaErrorText()
{
    if ((VesaStatus & 0xFF) == 0x4F) return Cp850("Aucune erreur!");
    if (VesaStatus == 0) return Cp850("Erreur=0 ! Si vous lisez ce message, le programme est bogué");
    switch (VesaStatus >> 8) {
        case 1:
            return Cp850("Appel de fonction échoué");
        case 2:
            return Cp850("Fonction non supporté par la carte vidéo ou l'écran");
        case 3:
            return Cp850("Fonction invalide dans ce mode vidéo");
        default:
            return Cp850("Erreur VESA inconnue (") + ByteToHex(static_cast<uint8_t>(VesaStatus)) + Cp850(")");
    }
}

void VesaInitMode(uint16_t mode)
{
    const ShortString action = Cp850("l'initialisation du mode vidéo ") + WordToHex(mode);
    VesaGetModeInfo(mode);
    if (Word(VbeModeInfo, ModeWinGranularity) == 0)
        VesaFail(action, Cp850("Information sur le mode vidéo ou mode vidéo incorrect"));

    const uint8_t winA = VbeModeInfo[ModeWinAAttributes];
    const uint8_t winB = VbeModeInfo[ModeWinBAttributes];
    if (winA & WindowReadable)
        ReadWindow = 0;
    else if (winB & WindowReadable)
        ReadWindow = 1;
    else
        VesaFail(action, Cp850("Aucune fenêtre lisible"));
    if (winA & WindowWriteable)
        WriteWindow = 0;
    else if (winB & WindowWriteable)
        WriteWindow = 1;
    else
        VesaFail(action, Cp850("Aucune fenêtre écrisible"));

    VesaGetWindowPos(ReadWindow);
    VesaGetWindowPos(WriteWindow);
}

uint16_t VesaFindMode(uint16_t width, uint16_t height, uint8_t bits)
{
    const uint16_t segment = Word(VbeInfo, InfoModeListSegment);
    const uint16_t start = Word(VbeInfo, InfoModeListOffset);
    // The list is walked as the real-mode code walks it: 16-bit offsets within its segment.
    for (uint16_t offset = 0;; offset = static_cast<uint16_t>(offset + 2)) {
        const uint16_t at = static_cast<uint16_t>(start + offset);
        const uint16_t entry = static_cast<uint16_t>(*RealAddress(segment, at) |
                                                     *RealAddress(segment, static_cast<uint16_t>(at + 1)) << 8);
        if (entry == ModeListEnd) {
            const ShortString size = IntStr(width) + Cp850("x") + IntStr(height) + Cp850("x") + IntStr(bits);
            VesaFail(Cp850("la recherche d'un mode vidéo"), Cp850("Mode vidéo (") + size + Cp850(") introuvable"));
        }
        if (offset > ModeListLastOffset)
            VesaFail(Cp850("la recherche d'un mode vidéo"), Cp850("La liste des modes est incorrecte"));
        VesaGetModeInfo(entry);
        if ((Word(VbeModeInfo, ModeAttributes) & ModeSupported) && Word(VbeModeInfo, ModeXResolution) == width &&
            Word(VbeModeInfo, ModeYResolution) == height && VbeModeInfo[ModeBitsPerPixel] == bits)
            return entry;
    }
}

void Vesa2Init()
{
    VesaGetControllerInfo();
    VesaCheck(Cp850("la lecture des information sur le VESA (Video Electronics Standarts Association)"));

    // The version bytes are BCD (1.2 is major 1, minor 2), compared as plain numbers.
    const uint8_t major = VbeInfo[InfoMajorVersion];
    const uint8_t minor = VbeInfo[InfoMinorVersion];
    if (major == 0 || (major == 1 && minor < 2))
        VesaFail(Cp850("l'initialisation de l'unité Vesa2"), Cp850("Version du VESA 1.2 au minimum demandée"));

    VesaMode = VesaGetCurrentMode();
    VesaCheck(Cp850("la lecture du mode vidéo actuel"));
    if (VesaMode == VideoModeText80x25) {
        VesaMode = VesaFindMode(320, 200, 8);
        VesaGetModeInfo(VesaMode);
    } else {
        VesaInitMode(VesaMode);
    }
}
