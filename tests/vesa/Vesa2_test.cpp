// The VESA probe against scripted VBE answers: versions, statuses, the mode search and the
// window choice, and the reports that end the program.
#include "vesa/Vesa2.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "console/TextConsole.h"
#include "errors/FatalError.h"
#include "platform/testing/TestPlatform.h"

namespace {

// Runs Vesa2Init against a scripted video BIOS and looks at how it ends. Either it returns and
// leaves its choice in VesaMode, ReadWindow and WriteWindow, or it ends the program with a report
// on the text screen. A case first calls Fresh, then alters the script through Vbe(), then calls
// Probe, and last reads the globals or the screen; a script set before Fresh would be lost. Screen
// rows hold code page 850 bytes, so expected texts are converted to that code page before they are
// compared.
std::string Text(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.Ch), s.Len); }

class Vesa2 : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }

    // SetUp runs once for a test, but most tests loop over a table, so each row calls this again
    // to clear the screen, the script and the results of the row before.
    static void Fresh()
    {
        TestReset();
        TextConsoleInit();
        FatalErrorInit();
    }

    // Vesa2Init may end the program instead of returning. The result is then the exit code, and -1
    // means that it came back normally.
    static int Probe()
    {
        return TestRunUntilEnd([] { Vesa2Init(); });
    }

    // The two rows of a VESA report, its empty third row and its exit code.
    static void ExpectReport(int code, const ShortString& action, const ShortString& message, const std::string& where)
    {
        EXPECT_EQ(code, 1) << where;
        // The action is cut to 57 codes: with 20 codes before it and " :" after it the row is at
        // most 79 long. An accented letter counts as one, as the cut is made in code page 850.
        EXPECT_EQ(TestScreenRow(0), Text(Cp850("Erreur VESA lors de ") + LeftStr(action, 57) + Cp850(" :"))) << where;
        EXPECT_EQ(TestScreenRow(1), Text(Cp850("└> ") + message + Cp850("."))) << where;
        EXPECT_EQ(TestScreenRow(2), "") << where;
    }
};

TEST_F(Vesa2, VersionsBelow12AreRefused)
{
    struct Case {
        uint8_t Major, Minor;
        bool Passes;
    };
    // 0.9 has a high minor number and still fails, while 2.0 and 3.0 have a low one and pass, so
    // the major number has to decide first.
    const Case cases[] = {{1, 0, false}, {1, 1, false}, {0, 9, false}, {1, 2, true}, {2, 0, true}, {3, 0, true}};
    for (const Case& c : cases) {
        Fresh();
        VbeSetVersion(c.Major, c.Minor);
        const std::string where = std::to_string(c.Major) + "." + std::to_string(c.Minor);
        int code = Probe();
        if (c.Passes) {
            EXPECT_EQ(code, -1) << where;
            // The mode the default script offers for 320x200 in 8 bits, found by the search.
            EXPECT_EQ(VesaMode, 0x153) << where;
        } else {
            ExpectReport(code, Cp850("l'initialisation de l'unité Vesa2"),
                         Cp850("Version du VESA 1.2 au minimum demandée"), where);
        }
    }
}

TEST_F(Vesa2, BiosWithoutVbe)
{
    Vbe().Present = false;
    int code = Probe();
    EXPECT_EQ(code, 1);
    // The action is longer than 57 codes, so the row breaks off after "Electronics".
    EXPECT_EQ(TestScreenRow(0), "Erreur VESA lors de la lecture des information sur le VESA (Video Electronics :");
    // This is the text of status 4F00h in StatusTexts, which is also the function number of the
    // request for controller information. A status of 0000h would give a different text.
    EXPECT_EQ(TestScreenRow(1), Text(Cp850("└> Erreur VESA inconnue (0h).")));
    for (int r = 2; r < 25; ++r) EXPECT_EQ(TestScreenRow(r), "") << "row " << r;
    for (int c = 0; c < 79; ++c) {
        // Columns 7 to 10 hold the word VESA, which stands out from the rest of the row.
        EXPECT_EQ(TestScreenAttr(c, 0), c >= 7 && c < 11 ? 14 : 12) << "column " << c;
    }
    // The row is 29 codes long, and its first three are the arrow and the space after it.
    for (int c = 0; c < 29; ++c) EXPECT_EQ(TestScreenAttr(c, 1), c < 3 ? 15 : 7) << "column " << c;
    EXPECT_EQ(TestCursorColumn(), 0);
    // One row is left free between the report and the cursor.
    EXPECT_EQ(TestCursorRow(), 3);
}

TEST_F(Vesa2, StatusTexts)
{
    struct Case {
        uint16_t Status;
        ShortString Text;
    };
    // A low byte of 4F means no error whatever the high byte says, as in 034Fh. Otherwise a high
    // byte of 1 to 3 picks the text, so 0312h reads as 3. What remains prints the low byte in hex,
    // with a 0 in front when it starts with a letter: 04A0h gives 0A0h. A status of zero has its
    // own text.
    const Case cases[] = {
        {0x004F, Cp850("Aucune erreur!")},
        {0x034F, Cp850("Aucune erreur!")},
        {0x0000, Cp850("Erreur=0 ! Si vous lisez ce message, le programme est bogué")},
        {0x0100, Cp850("Appel de fonction échoué")},
        {0x0200, Cp850("Fonction non supporté par la carte vidéo ou l'écran")},
        {0x0312, Cp850("Fonction invalide dans ce mode vidéo")},
        {0x4F00, Cp850("Erreur VESA inconnue (0h)")},
        {0x04A0, Cp850("Erreur VESA inconnue (0A0h)")},
        {0x0013, Cp850("Erreur VESA inconnue (13h)")},
    };
    for (const Case& c : cases) {
        // The text depends on this global alone, so no probe is run.
        VesaStatus = c.Status;
        EXPECT_EQ(Text(VesaErrorText()), Text(c.Text)) << "status " << c.Status;
    }
}

TEST_F(Vesa2, Failures)
{
    const ShortString search = Cp850("la recherche d'un mode vidéo");
    const ShortString notFound = Cp850("Mode vidéo (320x200x8) introuvable");
    struct Case {
        const char* Name;
        // Runs after Fresh, so a case states just what differs from the default script.
        std::function<void()> Setup;
        ShortString Action, Message;
    };
    // The rows follow the probe from its first request to the window choice. The two long lists
    // mark the limit of the search: 7FF9h entries of two bytes put the end mark at offset FFF2h,
    // which is still read, and one more entry moves it to FFF4h, which is not.
    const Case cases[] = {
        {"controller information not supported", [] { Vbe().ControllerStatus = 0x0100; },
         Cp850("la lecture des information sur le VESA (Video Electronics Standarts Association)"),
         Cp850("Appel de fonction échoué")},
        {"current mode not supported", [] { Vbe().CurrentModeStatus = 0x0200; },
         Cp850("la lecture du mode vidéo actuel"), Cp850("Fonction non supporté par la carte vidéo ou l'écran")},
        {"mode information not supported", [] { Vbe().Modes[0x101].Status = 0x0300; },
         Cp850("la lecture des informations sur le mode vidéo 101h"), Cp850("Fonction invalide dans ce mode vidéo")},
        {"no 320x200x8 mode",
         [] {
             Vbe().ModeList = {0x100, 0x101};
         },
         search, notFound},
        // Asking about any mode would fail with another message.
        {"an empty list asks about no mode",
         [] {
             Vbe().ModeList = {};
             Vbe().UnknownMode.Status = 0x0300;
         },
         search, notFound},
        {"a list without an end mark",
         [] {
             // Without an end mark the search must stop by itself, and it reports a bad list and
             // not a missing mode.
             Vbe().ModeList = {0x101};
             Vbe().ModeListEnded = false;
         },
         search, Cp850("La liste des modes est incorrecte")},
        {"the end mark at offset FFF2h still ends the list", [] { Vbe().ModeList.assign(0x7FF9, 0x100); }, search,
         notFound},
        {"a list one entry longer has lost its end", [] { Vbe().ModeList.assign(0x7FFA, 0x100); }, search,
         Cp850("La liste des modes est incorrecte")},
        {"granularity 0, before the windows",
         [] {
             Vbe().CurrentMode = 0x13;
             // Both windows are unusable too, so the message shows that the granularity is looked
             // at before them.
             Vbe().Modes[0x13] = VbeModeEntry(320, 200, 8, 0x9B, 0, 0, 0);
         },
         Cp850("l'initialisation du mode vidéo 13h"), Cp850("Information sur le mode vidéo ou mode vidéo incorrect")},
        {"no window readable, none writeable either",
         [] {
             Vbe().CurrentMode = 0xA5;
             // Neither window can be read or written, and the report names reading, so that is
             // tested first. The mode number A5h also shows the leading 0 in the action.
             Vbe().Modes[0xA5] = VbeModeEntry(640, 480, 8, 0x9B, 0x01, 0x01);
         },
         Cp850("l'initialisation du mode vidéo 0A5h"), Cp850("Aucune fenêtre lisible")},
        {"no window readable",
         [] {
             Vbe().CurrentMode = 0x101;
             // The value 05h has the writeable bit but not the readable one. The next case uses
             // 03h, which is the reverse.
             Vbe().Modes[0x101] = VbeModeEntry(640, 480, 8, 0x9B, 0x05, 0x05);
         },
         Cp850("l'initialisation du mode vidéo 101h"), Cp850("Aucune fenêtre lisible")},
        {"no window writeable",
         [] {
             Vbe().CurrentMode = 0x101;
             Vbe().Modes[0x101] = VbeModeEntry(640, 480, 8, 0x9B, 0x03, 0x03);
         },
         Cp850("l'initialisation du mode vidéo 101h"), Cp850("Aucune fenêtre écrisible")},
        {"a mode unknown to the BIOS", [] { Vbe().CurrentMode = 0x4110; }, Cp850("l'initialisation du mode vidéo 110h"),
         Cp850("Information sur le mode vidéo ou mode vidéo incorrect")},
    };
    for (const Case& c : cases) {
        Fresh();
        c.Setup();
        ExpectReport(Probe(), c.Action, c.Message, c.Name);
    }
}

TEST_F(Vesa2, ModeSearchTakesTheFirstSupportedMatch)
{
    struct Case {
        const char* Name;
        std::function<void()> Setup;
        uint16_t Mode;
    };
    const Case cases[] = {
        {"the usual list", [] {}, 0x153},
        {"a match without bit 0 is passed over",
         [] {
             // All three of 130h, 131h and 132h have the right size. 130h has bit 0 clear in 9Ah
             // and is skipped, 131h has nothing but bit 0 and is taken, and 132h comes too late.
             Vbe().ModeList = {0x100, 0x130, 0x101, 0x131, 0x132};
             Vbe().Modes[0x130] = VbeModeEntry(320, 200, 8, 0x9A);
             Vbe().Modes[0x131] = VbeModeEntry(320, 200, 8, 0x01);
             Vbe().Modes[0x132] = VbeModeEntry(320, 200, 8);
         },
         0x131},
        {"a supported but failed request still compares",
         [] {
             Vbe().ModeList = {0x100, 0x140};
             Vbe().Modes[0x140] = VbeModeEntry(320, 200, 8);
             // The low byte 4Fh says supported and the high byte 01h says failed. The search goes
             // by the low byte alone.
             Vbe().Modes[0x140].Status = 0x014F;
         },
         0x140},
        {"near misses",
         [] {
             Vbe().ModeList = {0x141, 0x142, 0x143, 0x153};
             Vbe().Modes[0x141] = VbeModeEntry(320, 240, 8);
             Vbe().Modes[0x142] = VbeModeEntry(320, 200, 16);
             // 576 is 240h and 320 is 140h, so the low bytes agree. A comparison of one byte would
             // take this mode.
             Vbe().Modes[0x143] = VbeModeEntry(320 + 256, 200, 8);
         },
         0x153},
    };
    for (const Case& c : cases) {
        Fresh();
        c.Setup();
        EXPECT_EQ(Probe(), -1) << c.Name;
        EXPECT_EQ(VesaMode, c.Mode) << c.Name;
        // The found mode is asked about once more, so the block describes it.
        EXPECT_EQ(VbeModeInfo[0x12] | VbeModeInfo[0x13] << 8, 320) << c.Name;
        // An empty first row means that no report was written on the way.
        EXPECT_EQ(TestScreenRow(0), "") << c.Name;
    }
}

TEST_F(Vesa2, WindowsOfTheCurrentMode)
{
    struct Case {
        uint8_t WinA, WinB;
        // The chosen windows by number, 0 for A and 1 for B.
        uint8_t Read, Write;
    };
    // Bit 1 readable, bit 2 writeable; where both windows can do a thing, window A does it.
    const Case cases[] = {{0x07, 0x00, 0, 0}, {0x03, 0x05, 0, 1}, {0x05, 0x03, 1, 0}, {0x01, 0x07, 1, 1},
                          {0x07, 0x07, 0, 0}, {0x05, 0x07, 1, 0}, {0x03, 0x07, 0, 1}, {0x07, 0x03, 0, 0}};
    for (const Case& c : cases) {
        Fresh();
        // Started in a 640x480 mode, flag bits set: no list search, even with no 320x200 in it.
        Vbe().CurrentMode = 0xC101;
        // 100h is no match, so a search would end in a report and the expected -1 would not come.
        Vbe().ModeList = {0x100};
        // The entry is under 101h: the two top bits of C101h are flags and must be dropped before
        // the mode is asked about and stored.
        Vbe().Modes[0x101] = VbeModeEntry(640, 480, 8, 0x9B, c.WinA, c.WinB);
        Vbe().WindowStatus = 0x0100;  // not looked at
        const std::string where = "windows " + std::to_string(c.WinA) + "/" + std::to_string(c.WinB);
        EXPECT_EQ(Probe(), -1) << where;
        EXPECT_EQ(VesaMode, 0x101) << where;
        // Reading and writing are chosen apart from each other: 05h/03h reads through B and writes
        // through A, and 03h/07h reads through A although B could do both.
        EXPECT_EQ(ReadWindow, c.Read) << where;
        EXPECT_EQ(WriteWindow, c.Write) << where;
    }
}

}  // namespace
