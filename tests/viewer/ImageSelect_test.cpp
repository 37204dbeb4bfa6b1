// Choosing and checking the picture before graphics mode starts.
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "console/TextConsole.h"
#include "errors/FatalError.h"
#include "image/PcxFiles.h"
#include "platform/Dos.h"
#include "platform/testing/TestPlatform.h"
#include "viewer/Viewer.h"

namespace {

// Checks how the viewer picks its picture, from the argument or from a name typed at the prompt,
// and which code it stops with when the picture can't be used. The fixture writes one acceptable
// PCX file and two faulty ones to a temporary directory. Each test queues the argument, keys or
// free memory before calling Select, then compares the result with ImageName, the text screen or
// standard output. A test that calls Select again runs TestReset first, to drop what the last run
// left.
class ImageSelection : public InTempDir {
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        // Its 64000 bytes are 320 x 200 pixels of one byte, which is accepted; the next two files
        // each break one condition, first the size, then the depth.
        WriteBytes("good.pcx", PcxFile(PcxFields{}, Encode(320, 200, Bytes(64000, 3))));
        WriteBytes("square.pcx", PcxFile(PcxFields{.Xmax = 255, .Ymax = 255}, Encode(256, 256, Bytes(65536, 3))));
        WriteBytes("four.pcx", PcxFile(PcxFields{.BitsPerPixel = 4}, Encode(320, 200, Bytes(64000, 3))));
    }

    // The initialisation steps the selection relies on, then the selection itself.
    static int Select()
    {
        // Gives -1 if SelectImage returns, or the exit code if it ends the program.
        return TestRunUntilEnd([] {
            TextConsoleInit();
            FatalErrorInit();
            SelectImage();
        });
    }
};

TEST_F(ImageSelection, TheNameIsKeptAsGivenWithOrWithoutExtension)
{
    for (ShortString name : {Cp850("good"), Cp850("good.pcx"), Cp850("GOOD")}) {
        TestReset();
        TestSetArgument(name);
        TestTypeKey(27);  // would end a prompt that must not be shown
        // A prompt would take the waiting Escape and end with 0. "GOOD" finds good.pcx too, so the
        // lookup ignores case although ImageName keeps the capitals.
        ASSERT_EQ(Select(), -1);
        EXPECT_TRUE(ImageName == name);
        EXPECT_NE(ScreenBuffer, nullptr);
        EXPECT_NE(SourceImage, nullptr);
        EXPECT_NE(ScreenBuffer, SourceImage);
        EXPECT_EQ(TestScreenRow(0), "");  // cleared, no prompt
    }
}

TEST_F(ImageSelection, PicturesOfAnotherSizeOrDepthAreRefused)
{
    for (const char* name : {"four", "square"}) {
        TestReset();
        TestSetArgument(BytesStr(name));
        TestSetFreeMemory(10);  // the size check comes first
        // Ten bytes can't hold the buffers, so allocating before the check would end with 8
        // instead of 1.
        EXPECT_EQ(Select(), 1) << name;
        EXPECT_EQ(TestScreenRow(0), Text(Cp850("Erreur lors de la vérification de l'image :")));
        EXPECT_EQ(TestScreenRow(1), Text(Cp850("└> Elle doit être au format PCX : 320x200 pixels en 265 couleurs.")));
        EXPECT_EQ(TestScreenRow(2), "(fichier:" + std::string(name) + ")");
        EXPECT_EQ(TestScreenRow(3), "");
        EXPECT_EQ(TestStdout(), "");
    }
}

TEST_F(ImageSelection, MemoryForBothPictureBuffers)
{
    TestSetArgument(Cp850("good"));
    // Two buffers of 64000 bytes need 128000, so this just fits and leaves 0 free; one byte less
    // ends with 8 and reports 1 missing byte.
    TestSetFreeMemory(128000);
    EXPECT_EQ(Select(), -1);
    EXPECT_EQ(HeapFreeBytes(), 0);

    TestReset();
    TestSetArgument(Cp850("good"));
    TestSetFreeMemory(127999);
    EXPECT_EQ(Select(), 8);
    EXPECT_EQ(TestStdout(),
              Text(Cp850("Pas assez de mémoire libre pour crée un tampon d'écran !\r\n(manque 1 octets)\r\n")));
    EXPECT_EQ(TestModeSets(), std::vector<uint8_t>{0x03});
}

TEST_F(ImageSelection, ThePromptAsksForTheName)
{
    TestTypeText(Cp850("good"));
    TestTypeKey(13, 0x1C);
    EXPECT_EQ(Select(), -1);
    EXPECT_TRUE(ImageName == Cp850("good"));
    EXPECT_EQ(TestScreenRow(0),
              Text(Cp850("Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :")));
    EXPECT_EQ(TestScreenAttr(0, 0), 15);
    EXPECT_EQ(TestScreenRow(1).substr(0, 4), "good");
    EXPECT_EQ(TestScreenAttr(0, 1), 0x3F);
    // The name's four cells end at column 3; the rest of the input field runs on to column 12, and
    // column 13 lies outside it.
    EXPECT_EQ(TestScreenAttr(4, 1), 0x1E);
    EXPECT_EQ(TestScreenAttr(12, 1), 0x1E);
    EXPECT_EQ(TestScreenAttr(13, 1), 0x07);
}

TEST_F(ImageSelection, ANameCorrectedAtThePromptOpensAsCorrected)
{
    // Delete on the last character: "demox" without its x opens demo.pcx, not demox.pcx.
    WriteBytes("demo.pcx", PcxFile(PcxFields{}, Encode(320, 200, Bytes(64000, 3))));
    TestTypeText(Cp850("demox"));
    TestTypeKey(0, 0x4B);  // Left
    TestTypeKey(0, 0x53);  // Delete
    TestTypeKey(13, 0x1C);
    EXPECT_EQ(Select(), -1);
    EXPECT_TRUE(ImageName == Cp850("demo"));
    EXPECT_EQ(TestScreenRow(1), "demo");
}

TEST_F(ImageSelection, EscapeOrAnEmptyNameEndWithZero)
{
    for (uint8_t key : {uint8_t{27}, uint8_t{13}}) {
        TestReset();
        // Escape has to discard text already typed, while Enter is tried on an empty field.
        if (key == 27) TestTypeText(Cp850("abc"));
        TestTypeKey(key);
        EXPECT_EQ(Select(), 0);
        EXPECT_EQ(ImageName.Len, 0);
        EXPECT_EQ(TestScreenRow(0).size(), 80u);  // the prompt stays
        EXPECT_EQ(TestCursorColumn(), 0);
        EXPECT_GE(TestCursorRow(), 2);
    }
}

TEST_F(ImageSelection, AMissingFileEndsWithItsErrorCode)
{
    TestSetArgument(Cp850("absent"));
    EXPECT_EQ(Select(), 2);
    EXPECT_EQ(TestScreenRow(0), Text(Cp850("Erreur lors de la lecture des dimensions d'une image PCX :")));
    EXPECT_EQ(TestScreenRow(1), Text(Cp850("└> Fichier introuvable.")));
    EXPECT_EQ(TestScreenRow(2), "(fichier:'absent.pcx')");
}

TEST_F(ImageSelection, TheFileNameIsCutAtSeventyNineCharacters)
{
    const std::string a79(79, 'a');
    struct Case {
        const char* What;
        std::string OnDisk, Argument;
        int Code;  // -1: the picture was found and checked
    };
    // The cut applies after .pcx is added, so a 79-character name loses the whole extension; that
    // is why these files are stored without one.
    const Case cases[] = {
        {"79 characters as given", a79, a79, -1},
        {"the characters after the 79th are not looked at", a79, a79 + "bcd", -1},
        {"an 80-character name is not opened", a79 + "b", a79 + "b", 2},
        {"the 79th character counts", a79.substr(0, 78), a79, 2},
    };
    for (const Case& c : cases) {
        TestReset();
        // The previous file must go, or the 80-character case would find the 79-character one and
        // give -1. This also removes the current directory, so it is made and entered again.
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directory(Dir);
        std::filesystem::current_path(Dir);
        WriteBytes(c.OnDisk, PcxFile(PcxFields{}, Encode(320, 200, Bytes(64000, 3))));
        TestSetArgument(Name(c.Argument));
        EXPECT_EQ(Select(), c.Code) << c.What;
        EXPECT_TRUE(ImageName == Name(c.Argument)) << c.What << ": the name is kept whole";
    }
}

}  // namespace
