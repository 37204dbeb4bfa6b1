// The whole program on the test devices: start-up, main loop, the ways it ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "display/Font8x8.h"
#include "image/PcxFiles.h"
#include "platform/Bios.h"
#include "platform/Dos.h"
#include "platform/PcModel.h"
#include "platform/testing/TestPlatform.h"
#include "viewer/Viewer.h"

namespace {

// Every pixel differs from its neighbours, so a sample taken from the wrong place shows.
Bytes TestPicture()
{
    Bytes px(64000);
    for (int i = 0; i < 64000; ++i) px[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
    return px;
}

class Program : public InTempDir {
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        WriteBytes("p.pcx", PcxFile(PcxFields{}, Encode(320, 200, TestPicture())));
        TestSetArgument(Cp850("p"));
    }

    static uint8_t Shown(int x, int y) { return GraphicsMemory()[y * 320 + x]; }
    static uint8_t Picture(int x, int y) { return TestPicture()[y * 320 + x]; }
};

TEST_F(Program, EscapeEndsInThePassItIsReadWithTheFirstFrameOnScreen)
{
    TestTypeKey(27, 0x01, 3);
    EXPECT_EQ(TestRunProgram(), 0);
    EXPECT_EQ(TestMousePolls(), 3);
    EXPECT_EQ(TestModeSets().back(), 0x03);
    EXPECT_EQ(MouseX, 120);
    EXPECT_EQ(MouseY, 60);
    EXPECT_EQ(Zoom, 1.0);
    // The lens stands at (120, 60): zoom 1 puts picture pixel (77, 100) at (199, 100).
    EXPECT_EQ(Shown(199, 100), Picture(77, 100));
    EXPECT_EQ(Shown(100, 100), Picture(100, 100));
    EXPECT_EQ(HeapFreeBytes(), 4 << 20);  // both picture buffers released
}

TEST_F(Program, OtherKeysAreReadAndIgnored)
{
    TestTypeKey('a', 0x1E, 2);
    TestTypeKey(0, 0x48, 3);
    TestTypeKey(27, 0x01, 5);
    EXPECT_EQ(TestRunProgram(), 0);
    EXPECT_EQ(TestMousePolls(), 5);
    EXPECT_EQ(LastKey, 27);
    EXPECT_EQ(Zoom, 1.0);
}

TEST_F(Program, PlusAndMinusChangeTheZoom)
{
    TestTypeKey('+', 0x0D, 2);
    TestTypeKey('+', 0x4E, 3);
    TestTypeKey('-', 0x0C, 4);
    TestTypeKey(27, 0x01, 5);
    EXPECT_EQ(TestRunProgram(), 0);
    EXPECT_EQ(Zoom, 2.0);
    EXPECT_EQ(LensFactor, 20.0);
}

TEST_F(Program, AClickWaitsForTheButtonsToBeReleased)
{
    TestMouseScript({{true, 10, 10, 0}, {false, 0, 0, 1}, {false, 0, 0, 3}, {true, 200, 20, 2}, {false, 0, 0, 0}});
    EXPECT_EQ(TestRunProgram(), 0);
    EXPECT_EQ(TestMousePolls(), 5);
    // Nothing is drawn while waiting: the last frame has the lens where the click was.
    EXPECT_EQ(MouseX, 200);
    EXPECT_EQ(Shown(10 + 40, 10 + 40), Picture(50, 50));
    EXPECT_EQ(TestModeSets(), (std::vector<uint8_t>{0x13, 0x03}));
}

TEST_F(Program, AKeyInThePassOfAClickIsStillHandled)
{
    TestTypeKey('+', 0x0D, 2);
    TestMouseScript({{false, 0, 0, 0}, {false, 0, 0, 1}, {false, 0, 0, 0}});
    EXPECT_EQ(TestRunProgram(), 0);
    EXPECT_EQ(Zoom, 2.0);
}

TEST_F(Program, TheLensFollowsTheMouseWithinItsRange)
{
    TestMouseScript({{true, 300, 190, 0}, {true, 5, 7, 0}});
    TestTypeKey(27, 0x01, 2);
    EXPECT_EQ(TestRunProgram(), 0);
    EXPECT_EQ(MouseX, 5);
    EXPECT_EQ(MouseY, 7);
    EXPECT_EQ(Shown(45, 47), Picture(45, 47));
}

TEST_F(Program, WithoutADriverOrAMouseTwoLinesAndExitZero)
{
    struct Case {
        bool Driver;
        ShortString First, Second;
    };
    const Case cases[] = {
        {false, Cp850("Le pilote de la souris est introuvable."),
         Cp850("Veuillez l'installer pour le bon fonctionement de ce programme.")},
        {true, Cp850("Le pilote de la souris a été trouvé, mais aucune souris n'est connecté."),
         Cp850("Veuillez la connecter pour le bon fonctionement de ce programme.")},
    };
    for (const Case& c : cases) {
        TestReset();
        TestSetArgument(Cp850("p"));
        TestSetMouse(c.Driver, false);
        EXPECT_EQ(TestRunProgram(), 0);
        std::string expected = std::string(c.First.Ch, c.First.Ch + c.First.Len) + "\r\n" +
                               std::string(c.Second.Ch, c.Second.Ch + c.Second.Len) + "\r\n";
        EXPECT_EQ(TestStdout(), expected);
        EXPECT_EQ(TestModeSets(), (std::vector<uint8_t>{0x13, 0x03}));
    }
}

// A picture for checking the texts pixel for pixel: entry 250 is the one white and never a
// pixel, entry 3 the one black; every other entry is a grey between them.
constexpr uint8_t White = 250, Black = 3;

Bytes TextPicture()
{
    Bytes px(64000);
    for (int i = 0; i < 64000; ++i) px[i] = static_cast<uint8_t>((i * 7 + i / 320 * 13) % 250);
    return px;
}

Bytes TextPalette()
{
    Bytes p(768);
    for (int i = 0; i < 256; ++i) {
        uint8_t v = static_cast<uint8_t>(i == White ? 255 : i == Black ? 0 : 64 + i % 128);
        p[i * 3] = p[i * 3 + 1] = p[i * 3 + 2] = v;
    }
    return p;
}

struct TextLine {
    int Left, Top;
    std::string Text;
};

// The loaded picture as the texts should leave it, painted from the font cell by cell: the
// help texts and the name's lines in white strokes, the zoom text white on black.
Bytes ExpectedSource(const std::vector<TextLine>& nameLines)
{
    Font8x8Init();
    Bytes img = TextPicture();
    auto paint = [&](const TextLine& line, bool opaque) {
        for (std::size_t k = 0; k < line.Text.size(); ++k)
            for (int r = 0; r < 8; ++r)
                for (int j = 0; j < 8; ++j) {
                    bool stroke = FontGlyphs[static_cast<uint8_t>(line.Text[k]) * 8 + r] >> (7 - j) & 1;
                    uint8_t& px = img[(line.Top + r) * 320 + line.Left + static_cast<int>(k) * 8 + j];
                    if (stroke)
                        px = White;
                    else if (opaque)
                        px = Black;
                }
    };
    paint({0, 0, "Bougez votre souris"}, false);
    paint({0, 8, "Tapez +/- pour changer de zoom"}, false);
    for (const TextLine& l : nameLines) paint(l, false);
    paint({160, 192, "Cliquez pour quitter"}, false);
    paint({0, 192, "Zoom: 1.00x"}, true);
    return img;
}

// The frame on screen equals the expected picture everywhere outside the lens square.
::testing::AssertionResult ShowsOutsideLens(const Bytes& expected, int lensX, int lensY)
{
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (x >= lensX && x < lensX + 80 && y >= lensY && y < lensY + 80) continue;
            uint8_t got = GraphicsMemory()[y * 320 + x];
            if (got != expected[y * 320 + x])
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int{got} << ", expected "
                                                     << int{expected[y * 320 + x]};
        }
    return ::testing::AssertionSuccess();
}

std::string Cycle(int n, char from)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(from + i % 26);
    return s;
}

TEST_F(Program, TheHelpTextsAndTheNameStandInTheirPlacesInTheBrightestColour)
{
    const std::string spaced = Cycle(29, 'a') + " " + Cycle(15, 'A');  // the space at position 30
    const std::string long50 = Cycle(50, 'a');
    struct Case {
        std::string Name;
        std::vector<TextLine> Lines;  // centred: (320 - 8 x length) div 2
    };
    const Case cases[] = {
        {"p", {{156, 96, "p"}}},
        {"ab", {{152, 96, "ab"}}},
        {"photo", {{140, 96, "photo"}}},
        {spaced, {{44, 96, spaced.substr(0, 29)}, {100, 104, spaced.substr(30)}}},
        {long50, {{0, 96, long50.substr(0, 40)}, {120, 104, long50.substr(40)}}},
    };
    for (const Case& c : cases) {
        TestReset();
        WriteBytes(c.Name + ".pcx", PcxFile(PcxFields{}, Encode(320, 200, TextPicture()), TextPalette()));
        TestSetArgument(BytesStr(c.Name.c_str()));
        // The lens moves off the texts, to rows 16 to 95 at the left edge.
        TestMouseScript({{true, 0, 16, 0}});
        TestTypeKey(27, 0x01, 2);
        ASSERT_EQ(TestRunProgram(), 0) << c.Name;
        EXPECT_EQ(TextColour, White) << c.Name;
        EXPECT_EQ(TextBackColour, Black) << c.Name;
        EXPECT_TRUE(ShowsOutsideLens(ExpectedSource(c.Lines), 0, 16)) << c.Name;
    }
}

TEST_F(Program, TheLensReachesItsFarCornerAndNoFurther)
{
    struct Case {
        const char* What;
        int PointerX, PointerY, LensX, LensY;
    };
    const Case cases[] = {
        {"pointer at the bottom right corner", 319, 199, 240, 120},
        {"pointer one past the range", 241, 121, 240, 120},
        {"pointer at the far corner", 240, 120, 240, 120},
        {"pointer at the top left corner", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TestReset();
        WriteBytes("p.pcx", PcxFile(PcxFields{}, Encode(320, 200, TextPicture()), TextPalette()));
        TestSetArgument(Cp850("p"));
        TestMouseScript({{true, c.PointerX, c.PointerY, 0}});
        TestTypeKey(27, 0x01, 2);
        ASSERT_EQ(TestRunProgram(), 0) << c.What;
        const MouseDriverView range = MouseDriverNow();
        EXPECT_EQ(range.MinX, 0);
        EXPECT_EQ(range.MaxX, 240);
        EXPECT_EQ(range.MinY, 0);
        EXPECT_EQ(range.MaxY, 120);
        EXPECT_EQ(MouseX, c.LensX) << c.What;
        EXPECT_EQ(MouseY, c.LensY) << c.What;
        const Bytes source = ExpectedSource({{156, 96, "p"}});
        EXPECT_TRUE(ShowsOutsideLens(source, c.LensX, c.LensY)) << c.What;
        // Inside the square, at zoom 1: the centre and the corners show their own pixels; lens
        // pixel (79, 40) shows the pixel 122 columns left of it, (1, 40) the one 122 right,
        // counted on through the row's end.
        auto at = [&](int lx, int ly) { return GraphicsMemory()[(c.LensY + ly) * 320 + c.LensX + lx]; };
        auto from = [&](int lx, int ly, int ox) { return source[(c.LensY + ly) * 320 + c.LensX + lx + ox]; };
        EXPECT_EQ(at(40, 40), from(40, 40, 0)) << c.What;
        for (int lx : {0, 79})
            for (int ly : {0, 79}) EXPECT_EQ(at(lx, ly), from(lx, ly, 0)) << c.What << " corner " << lx << "," << ly;
        EXPECT_EQ(at(79, 40), from(79, 40, -122)) << c.What;
        EXPECT_EQ(at(1, 40), from(1, 40, 122)) << c.What;
    }
}

}  // namespace
