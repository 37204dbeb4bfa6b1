// Opening files with a default extension, and the French texts of file error codes.
#include "image/FileUtil.h"

#include "errors/FatalError.h"

namespace {

constexpr int ExtLimit = 4;
constexpr int ActionLimit = 63;  // "Erreur lors de " + 63 + " :" fills 80 columns
constexpr int NameLimit = 68;    // "(fichier:'" + 68 + "')" fills 80 columns

bool HoldsDot(const ShortString& s, int from)
{
    for (int i = from; i < s.Len; ++i)
        if (s.Ch[i] == '.') return true;
    return false;
}

}  // namespace

void AddDefaultExt(ShortString& name, const ShortString& ext)
{
    const ShortString e = LeftStr(ext, ExtLimit);
    // Only the last part of a path may hold the extension. This host separates parts with
    // "/" as well as "\", so the dot of a directory such as IMAGES.V2/ does not count.
    int last = 0;
    for (int i = name.Len; i > 0; --i)
        if (name.Ch[i - 1] == '\\' || name.Ch[i - 1] == '/') {
            last = i;
            break;
        }
    if (HoldsDot(name, last)) return;
    name = HoldsDot(e, 0) ? name + e : name + Cp850(".") + e;
}

uint8_t OpenWithDefaultExt(FileVar& f, uint8_t mode, ShortString& name, const ShortString& ext)
{
    AddDefaultExt(name, LeftStr(ext, ExtLimit));
    FileAssign(f, name);
    FileSetOpenMode(mode);
    FileOpenExisting(f);
    return FileFetchError();
}

void CheckFileError(uint8_t code, const ShortString& action, const ShortString& name)
{
    const ShortString a = LeftStr(action, ActionLimit);
    const ShortString n = LeftStr(name, NameLimit);
    if (code == 0) return;
    // A file error ends the program with its own number.
    ErrorExitCode = code;
    FatalDetail(a, DosErrorText(code), Cp850("fichier:'") + n + Cp850("'"));
}

ShortString DosErrorText(uint8_t code)
{
    switch (code) {
        case 0:
            return Cp850("Aucune erreur !");
        case 2:
            return Cp850("Fichier introuvable");
        case 3:
            return Cp850("Chemin ou partie du chemin introuvable");
        case 5:
            return Cp850("Accès refusé (protection contre écriture, par exemple)");
        case 8:
            return Cp850("Mémoire insuffisante (pour charger le fichier en mémoire)");
        case 15:
            return Cp850("L'unité de disque indiquée est incorrecte");
        case 16:
            return Cp850("Suppression du répertoire courant interdite");
        case 18:
            return Cp850("Plus de fichier (Recherche terminée)");
        case 100:
            return Cp850("Lecture dans un fichier hors de ses limites");
        case 150:
            return Cp850("Fichier déjà ouvert (par une application Windows ?)");
        case 152:
            return Cp850("Unité de disque non prête ou occupée (aucun CD-Rom dans le lecteur?)");
        case 160:
            return Cp850("Erreur d'écriture (support physique endomagé)");
        case 161:
            return Cp850("Erreur de lecture (support physique endomagé)");
        case 162:
            return Cp850("Lecteur (de disquette) occupé ou inaccessible");
        default:
            return Cp850("Erreur inconnue (=") + IntStr(code) + Cp850(")");
    }
}
