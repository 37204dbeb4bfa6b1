// The whole program on the test devices: start-up, main loop, the ways it ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "PcxFixture.h"
#include "platform/Bios.h"
#include "platform/Dos.h"
#include "platform/testing/TestPlatform.h"
#include "viewer/Viewer.h"

namespace {

class Program : public ::testing::Test {
protected:
    std::filesystem::path Dir;
    std::filesystem::path WasIn;

    void SetUp() override
    {
        TestReset();
        char pattern[] = "/tmp/pcxlens-program-XXXXXX";
        Dir = mkdtemp(pattern);
        WasIn = std::filesystem::current_path();
        std::filesystem::current_path(Dir);
        WriteFile("p.pcx", EncodePcx(320, 200, TestPicture(), GreyPalette()));
        TestSetArgument(Cp850("p"));
    }

    void TearDown() override
    {
        std::filesystem::current_path(WasIn);
        std::filesystem::remove_all(Dir);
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

}  // namespace
