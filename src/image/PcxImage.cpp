// PCX pictures: the header check, the run-length decoded rows and the palette at the end.
#include "image/PcxImage.h"

#include <bit>
#include <cstring>

#include "display/VgaPalette.h"
#include "errors/FatalError.h"
#include "image/FileUtil.h"
#include "image/ReadBuffer.h"
#include "platform/Dos.h"
#include "platform/RunTime.h"

// The header is read into the record as it lies in the file, with little-endian words.
static_assert(std::endian::native == std::endian::little);

ModuleState PcxHeader Header;

namespace {

constexpr uint16_t HeaderBytes = sizeof(PcxHeader);
constexpr uint16_t PaletteBytes = 768;
constexpr uint8_t RunCode = 192;  // top two bits set: a count in the low six, the value next
constexpr uint8_t Manufacturer = 10;
constexpr uint8_t Version30 = 5;
constexpr uint8_t RunLength = 1;
constexpr uint8_t Depth8 = 8;

// The longest row a header can give plus the stores of a run begun at its last byte.
static_assert(WorkBufferSize >= 65536 - 1 + 64);

void OpenPicture(ShortString& name, const ShortString& action)
{
    const uint8_t code = OpenWithDefaultExt(SourceFile, 0, name, Cp850("pcx"));
    CheckFileError(code, action, name);
    FileRead(SourceFile, reinterpret_cast<uint8_t*>(&Header), HeaderBytes);
}

// Kept to 8 bits, as an 8-bit product: 8 bits in 33 planes passes as well.
uint8_t Depth() { return static_cast<uint8_t>(Header.BitsPerPixel * Header.NPlanes); }

// A run goes out in stores of a fixed size, which need no branch on its count: 16 bytes, or
// 64 for a run longer than that. What they write past the run's end is written again by what
// follows in the row, or lies past the row's end, where nothing is kept.
constexpr uint32_t RunStore = 16;
constexpr uint32_t LongestRunStore = 64;

// Each row is decoded on its own into WorkBuffer, line bytes or a little more, and its first
// width bytes are kept: the end of a run past the row's length is lost.
void DecodeRows(uint8_t* dest, uint32_t width, uint32_t height, uint32_t line)
{
    uint8_t* out = dest;
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t pos = 0;
        do {
            const uint8_t c = NextByte();
            if (c >= RunCode) {
                const uint32_t count = c - RunCode;
                const uint8_t value = NextByte();
                uint8_t* at = WorkBuffer + pos;
                std::memset(at, value, RunStore);
                if (count > RunStore) [[unlikely]]
                    std::memset(at + RunStore, value, LongestRunStore - RunStore);
                pos += count;
            } else {
                WorkBuffer[pos++] = c;
            }
        } while (pos < line);
        std::memcpy(out, WorkBuffer, width);
        out += width;
    }
}

}  // namespace

void ReadPcxSize(const ShortString& name, uint16_t& width, uint16_t& height, uint8_t& bits)
{
    ShortString n = name;
    OpenPicture(n, Cp850("la lecture des dimensions d'une image PCX"));
    if (Header.Manufacturer == Manufacturer && Header.Version == Version30 && Header.Encoding == RunLength &&
        Depth() == Depth8) {
        // The results are 16-bit: a largest coordinate of 65535 reports 0.
        width = static_cast<uint16_t>(Header.Xmax + 1);
        height = static_cast<uint16_t>(Header.Ymax + 1);
    } else {
        width = 0;
        height = 0;
    }
    bits = Depth();
    FileClose(SourceFile);
}

void LoadPcx(uint8_t* dest, uint32_t destSize, const ShortString& name)
{
    ShortString n = name;
    OpenPicture(n, Cp850("chargement d'une image PCX"));

    const ShortString action = Cp850("l'affichage de l'image PCX '") + n + Cp850("'");
    const ShortString sizeMessage = Cp850("L'image doit avoir une taille de 320x200 ou 256x256 pixels");
    if (Header.Manufacturer != Manufacturer)
        Fatal(action, Cp850("Cette image n'est pas au format Zsoft Paintbrush (.pcx)"));
    if (Header.Version != Version30) Fatal(action, Cp850("Version de l'image non supportée (demandée : 3.0)"));
    if (Header.Encoding != RunLength) Fatal(action, Cp850("Compression inconnu"));
    if (Depth() != Depth8) Fatal(action, Cp850("Une image en 8 bits/pixel est demandée"));
    // The largest coordinates are multiplied, not width and height, so 257x257 passes here.
    if (uint32_t{Header.Xmax} * Header.Ymax > 65536) Fatal(action, sizeMessage);

    // In 32 bits: a largest coordinate of 65535 is a size of 65536, never 0.
    const uint32_t width = uint32_t{Header.Xmax} + 1;
    const uint32_t height = uint32_t{Header.Ymax} + 1;
    const uint32_t line = width + (width & 1);  // rows are stored with an even length
    // The file may have changed since the caller checked its size, and the test above lets
    // pictures through that hold more than 64000 pixels: what does not fit is refused.
    if (uint64_t{width} * height > destSize) Fatal(action, sizeMessage);

    OpenReadBuffer(FileLength(SourceFile) - PaletteBytes);
    DecodeRows(dest, width, height, line);

    // The palette is what follows the reader's last piece, which ends where the data end
    // when they run up to the palette's marker byte.
    FileRead(SourceFile, WorkBuffer, PaletteBytes);
    // The file holds 8-bit intensities, the DAC 6-bit ones.
    for (int i = 0; i < PaletteBytes; ++i) WorkBuffer[i] = static_cast<uint8_t>(WorkBuffer[i] >> 2);
    SetPalette(WorkBuffer, 0, 256);
    FileClose(SourceFile);
    CloseReadBuffer();
}
