// Default extensions, the texts of file error codes, and opens of real files and non-files.
#include "image/FileUtil.h"

#include <unistd.h>

#include <sys/stat.h>

#include "PcxFiles.h"

namespace {

// Checks the extension rule and the error texts with tables, then opens real files, directories, a
// FIFO and a device, and last reads back the report of a failed open. OpenWithDefaultExt completes
// the caller's name in place and returns a DOS error code; CheckFileError turns that code and name
// into rows on the screen and an exit code. The open and report tests use InTempDir for an empty
// directory and a started console, which the two table tests do without.
TEST(AddDefaultExt, NamesAndExtensions)
{
    const std::string name253(253, 'N');
    struct Case {
        std::string Name, Ext, Expected;
    };
    // Only a dot after the last separator counts as an extension: "PHOTO." has one and stays,
    // while the dots of "..\PHOTO" and "IMAGES.V2" belong to directories. The limit of 4
    // characters includes a dot given with the extension, so ".pcxy" ends as ".pcx". With 253
    // letters just two places of the 255 are left, enough for ".p".
    const Case cases[] = {
        {"PHOTO", "pcx", "PHOTO.pcx"},
        {"PHOTO.", "pcx", "PHOTO."},
        {"PHOTO.PCX", "pcx", "PHOTO.PCX"},
        {"C:\\IMAGES.V2\\PHOTO", "pcx", "C:\\IMAGES.V2\\PHOTO.pcx"},
        {"..\\PHOTO", "pcx", "..\\PHOTO.pcx"},
        {"A:PHOTO", "pcx", "A:PHOTO.pcx"},
        {"IMAGES\\", "pcx", "IMAGES\\.pcx"},
        {"", "pcx", ".pcx"},
        {"PHOTO", ".pcx", "PHOTO.pcx"},
        {"PHOTO", "pcxyz", "PHOTO.pcxy"},  // only 4 characters of the extension count
        {"PHOTO", ".pcxy", "PHOTO.pcx"},
        {name253, "pcx", name253 + ".p"},  // cut at 255
        // On this host "/" separates path parts as well.
        {"IMAGES.V2/PHOTO", "pcx", "IMAGES.V2/PHOTO.pcx"},
        {"./photo", "pcx", "./photo.pcx"},
        {"images/", "pcx", "images/.pcx"},
        {"a.b\\c/d.e", "pcx", "a.b\\c/d.e"},
        {"a/b.c\\d", "pcx", "a/b.c\\d.pcx"},
    };
    for (const Case& c : cases) {
        ShortString name = Name(c.Name);
        AddDefaultExt(name, Name(c.Ext));
        EXPECT_EQ(Text(name), c.Expected) << "'" << c.Name << "' with '" << c.Ext << "'";
    }
}

TEST(DosErrorText, EveryCodeOfTheTableAndUnknownOnes)
{
    struct Case {
        uint8_t Code;
        ShortString Expected;
    };
    // The texts are compared as code page 850 bytes. Codes without an entry, such as 151 between
    // the known 150 and 152, give the general text with their number in it.
    const Case cases[] = {
        {0, Cp850("Aucune erreur !")},
        {2, Cp850("Fichier introuvable")},
        {3, Cp850("Chemin ou partie du chemin introuvable")},
        {5, Cp850("Accès refusé (protection contre écriture, par exemple)")},
        {8, Cp850("Mémoire insuffisante (pour charger le fichier en mémoire)")},
        {15, Cp850("L'unité de disque indiquée est incorrecte")},
        {16, Cp850("Suppression du répertoire courant interdite")},
        {18, Cp850("Plus de fichier (Recherche terminée)")},
        {100, Cp850("Lecture dans un fichier hors de ses limites")},
        {150, Cp850("Fichier déjà ouvert (par une application Windows ?)")},
        {152, Cp850("Unité de disque non prête ou occupée (aucun CD-Rom dans le lecteur?)")},
        {160, Cp850("Erreur d'écriture (support physique endomagé)")},
        {161, Cp850("Erreur de lecture (support physique endomagé)")},
        {162, Cp850("Lecteur (de disquette) occupé ou inaccessible")},
        {1, Cp850("Erreur inconnue (=1)")},
        {4, Cp850("Erreur inconnue (=4)")},
        {151, Cp850("Erreur inconnue (=151)")},
        {255, Cp850("Erreur inconnue (=255)")},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(DosErrorText(c.Code)), Text(c.Expected)) << "code " << int(c.Code);
}

using OpenWithDefaultExtTest = InTempDir;

TEST_F(OpenWithDefaultExtTest, OpensTheNameWithItsExtensionAndLeavesTheModeSet)
{
    WriteBytes("PHOTO.pcx", Bytes(300, 7));
    ShortString name = Cp850("PHOTO");
    FileVar f{};
    EXPECT_EQ(OpenWithDefaultExt(f, 0, name, Cp850("pcx")), 0);
    // The caller's variable now holds the completed name, which a later report can show.
    EXPECT_EQ(Text(name), "PHOTO.pcx");
    EXPECT_NE(f.Handle, 0);
    EXPECT_EQ(FileLength(f), 300);
    FileClose(f);

    // A mode other than read only stays in force for the next open, which this host refuses.
    ShortString again = Cp850("PHOTO");
    EXPECT_EQ(OpenWithDefaultExt(f, 2, again, Cp850("pcx")), 5);
    // This open passes no mode. The same file opened with mode 0 above, so the 5 can only come
    // from the mode 2 left behind.
    FileOpenExisting(f);
    EXPECT_EQ(FileFetchError(), 5);
}

TEST_F(OpenWithDefaultExtTest, ErrorCodesOfRealFilesDirectoriesAndDevices)
{
    std::filesystem::create_directory("ALBUM.pcx");
    // Its owner may read and write the FIFO, so the expected 5 comes from the kind of file and not
    // from its permissions.
    ASSERT_EQ(mkfifo("PIPE.pcx", 0600), 0);
    WriteBytes("LOCKED.pcx", Bytes(10, 1));
    chmod("LOCKED.pcx", 0);
    std::filesystem::create_symlink("/dev/zero", "ZERO.pcx");
    // Permission bits do not stop root from reading, so the LOCKED case means nothing there and is
    // skipped.
    const bool root = geteuid() == 0;

    struct Case {
        std::string Name;
        uint8_t Code;
    };
    // A missing file in an existing directory is 2, a missing directory is 3, and either separator
    // must lead to the same code. What exists but is no readable regular file is 5.
    const Case cases[] = {
        {"MISSING", 2}, {"NOWHERE/PHOTO", 3}, {"NOWHERE\\PHOTO", 3}, {"ALBUM", 5},  // a directory
        {"PIPE", 5},    // a FIFO without a writer must not wait for one
        {"ZERO", 5},    // a device would never end
        {"LOCKED", 5},  // no read permission; root reads it all the same
    };
    for (const Case& c : cases) {
        if (c.Name == "LOCKED" && root) continue;
        ShortString name = Name(c.Name);
        FileVar f{};
        EXPECT_EQ(OpenWithDefaultExt(f, 0, name, Cp850("pcx")), c.Code) << c.Name;
        // A refused open must leave the handle at 0, as there is nothing for the caller to close.
        EXPECT_EQ(f.Handle, 0) << c.Name << " left open";
        // OpenWithDefaultExt has already fetched the error to return it, so a second fetch finds 0
        // and the next file call does not inherit an old error.
        EXPECT_EQ(FileFetchError(), 0) << "fetching clears the code";
    }
}

using CheckFileErrorTest = InTempDir;

TEST_F(CheckFileErrorTest, CodeZeroDoesNothing)
{
    ConWrite(Cp850("avant"));
    // TestRunUntilEnd gives -1 when the function simply returns, as it must for code 0.
    EXPECT_EQ(TestRunUntilEnd([] { CheckFileError(0, Cp850("la lecture"), Cp850("PHOTO.pcx")); }), -1);
    // The value 1 shows that the 0 passed in was not taken over as the exit code.
    EXPECT_EQ(ErrorExitCode, 1);
    EXPECT_EQ(TestScreenRow(0), "avant");
}

TEST_F(CheckFileErrorTest, ReportOfAMissingFileEndsWithItsCode)
{
    ShortString name = Cp850("PHOTO");
    FileVar f{};
    const uint8_t code = OpenWithDefaultExt(f, 0, name, Cp850("pcx"));
    // The name was completed by the open above, which is why the report shows PHOTO.pcx and not
    // PHOTO.
    EXPECT_EQ(TestRunUntilEnd([&] { CheckFileError(code, Cp850("chargement d'une image PCX"), name); }), 2);
    EXPECT_EQ(ReportRows(),
              Report(Cp850("chargement d'une image PCX"), Cp850("Fichier introuvable"), Cp850("fichier:'PHOTO.pcx'")));
}

TEST_F(CheckFileErrorTest, UnknownCodeIsItsOwnExitCode)
{
    // No file is involved: the report is built from the three arguments alone.
    EXPECT_EQ(TestRunUntilEnd([] { CheckFileError(4, Cp850("la lecture"), Cp850("A.PCX")); }), 4);
    EXPECT_EQ(ReportRows(), Report(Cp850("la lecture"), Cp850("Erreur inconnue (=4)"), Cp850("fichier:'A.PCX'")));
}

TEST_F(CheckFileErrorTest, ActionAndNameAreCutToFitTheirRows)
{
    std::string action, name;
    // Both strings are longer than their rows allow. The first row has 15 characters before the
    // action and 2 after it, leaving 80 - 17 = 63; the last has 10 before the name and 2 after it,
    // leaving 68.
    for (int i = 0; i < 70; ++i) action += static_cast<char>('a' + i % 26);
    for (int i = 0; i < 80; ++i) name += static_cast<char>('A' + i % 26);
    EXPECT_EQ(TestRunUntilEnd([&] { CheckFileError(3, Name(action), Name(name)); }), 3);
    const std::vector<std::string> rows = {
        "Erreur lors de " + action.substr(0, 63) + " :",
        Text(Cp850("└> Chemin ou partie du chemin introuvable.")),
        "(fichier:'" + name.substr(0, 68) + "')",
    };
    EXPECT_EQ(ReportRows(), rows);
    EXPECT_EQ(rows[0].size(), 80u);
    EXPECT_EQ(rows[2].size(), 80u);
}

}  // namespace
