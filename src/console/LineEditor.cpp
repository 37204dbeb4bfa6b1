// The line editor: one line typed or edited in a field of fixed length that starts at the
// cursor and may wrap over several rows.
#include "console/Keyboard.h"
#include "console/TextConsole.h"
#include "platform/Bios.h"

namespace {

// Cell k - 1 of the field shows character k; EditPos runs from 1 to length + 1. It is kept
// in an int: a full field of 255 characters puts it at 256.
struct Field {
    ShortString& Text;
    int MaxLen;
    uint8_t FillAttr;
    int EditPos;
    bool InsertMode;
};

// The characters from EditPos to the end, one by one from the cursor.
void RewriteFromEditPos(const Field& f)
{
    for (int k = f.EditPos; k <= f.Text.Len; ++k) ConWrite(CharStr(f.Text.Ch[k - 1]));
}

void ReturnToEditPos(const Field& f)
{
    ConRestoreCursor();
    ConMoveCursor(static_cast<int16_t>(f.EditPos - 1));
}

void RemoveCharacter(ShortString& text, int position)
{
    for (int k = position; k < text.Len; ++k) text.Ch[k - 1] = text.Ch[k];
    --text.Len;
}

void BlankInFillAttr(const Field& f) { ConWriteAttr(CharStr(' '), f.FillAttr); }

bool IsIgnored(uint8_t key)
{
    return key == KeyTab || (key >= KeyF1 && key <= KeyF10) || key == KeyPgUp || key == KeyPgDn;
}

void Delete(Field& f)
{
    if (f.EditPos > f.Text.Len) return;
    RemoveCharacter(f.Text, f.EditPos);
    RewriteFromEditPos(f);
    // The cell the last character left.
    BlankInFillAttr(f);
    ReturnToEditPos(f);
}

void Backspace(Field& f)
{
    if (f.Text.Len == 0 || f.EditPos == 1) return;
    if (f.EditPos == f.Text.Len + 1) {
        --f.Text.Len;
        --f.EditPos;
        ConMoveCursor(-1);
        BlankInFillAttr(f);
        ConMoveCursor(-1);
        return;
    }
    RemoveCharacter(f.Text, f.EditPos - 1);
    --f.EditPos;
    ConMoveCursor(-1);
    RewriteFromEditPos(f);
    BlankInFillAttr(f);
    ReturnToEditPos(f);
}

void TypeCharacter(Field& f, uint8_t key)
{
    ShortString& text = f.Text;
    if (!f.InsertMode) {
        // Overwriting stays possible in a full field; only appending is refused.
        if (f.EditPos > text.Len && text.Len >= f.MaxLen) return;
        text.Ch[f.EditPos - 1] = key;
        ++f.EditPos;
        if (f.EditPos - 1 > text.Len) text.Len = static_cast<uint8_t>(f.EditPos - 1);
        ConWrite(CharStr(key));
        return;
    }
    // A full field takes nothing in insert mode: the last character is never pushed out.
    if (text.Len >= f.MaxLen) return;
    for (int k = text.Len; k >= f.EditPos; --k) text.Ch[k] = text.Ch[k - 1];
    text.Ch[f.EditPos - 1] = key;
    ++text.Len;
    RewriteFromEditPos(f);
    ConRestoreCursor();
    ConMoveCursor(static_cast<int16_t>(f.EditPos));
    ++f.EditPos;
}

}  // namespace

bool ConReadLine(ShortString& text, uint8_t maxLen, uint8_t textAttr, uint8_t fillAttr)
{
    bool result = true;
    Field f{text, maxLen == 0 ? 255 : maxLen, fillAttr, 0, false};
    if (text.Len > f.MaxLen) text.Len = static_cast<uint8_t>(f.MaxLen);

    const uint8_t savedAttr = ConAttr;
    ConAttr = textAttr;
    ConSaveCursor();
    ConWriteAttr(text, textAttr);
    if (text.Len != f.MaxLen) {
        const int empty = f.MaxLen - text.Len;
        ConFillCells(static_cast<uint8_t>(empty), ' ', fillAttr);
        ConMoveCursor(static_cast<int16_t>(-empty));
    }
    f.EditPos = text.Len + 1;

    for (;;) {
        const uint8_t key = ReadKey();
        if (key == KeyEnter) break;
        if (key == KeyEsc) {
            // What was typed stays on the screen; only the answer is dropped.
            text.Len = 0;
            result = false;
            break;
        }
        switch (key) {
            case KeyIns:
                f.InsertMode = !f.InsertMode;
                if (f.InsertMode)
                    ConSetCursorShape(0, 15);
                else
                    ConCursorUnderline();
                break;
            case KeyDel:
                Delete(f);
                break;
            case KeyBackspace:
                Backspace(f);
                break;
            case KeyLeft:
                if (f.EditPos > 1) {
                    --f.EditPos;
                    ConMoveCursor(-1);
                }
                break;
            case KeyRight:
                if (f.EditPos <= text.Len) {
                    ++f.EditPos;
                    ConMoveCursor(1);
                }
                break;
            case KeyUp:
                if (f.EditPos > 80) {
                    f.EditPos -= 80;
                    ConMoveCursor(-80);
                }
                break;
            case KeyDown:
                if (text.Len > 0 && f.EditPos <= text.Len) {
                    f.EditPos = f.EditPos + 80 < text.Len + 1 ? f.EditPos + 80 : text.Len + 1;
                    ReturnToEditPos(f);
                }
                break;
            case KeyHome:
                f.EditPos = 1;
                ConRestoreCursor();
                break;
            case KeyEnd:
                f.EditPos = text.Len + 1;
                ConRestoreCursor();
                ConMoveCursor(text.Len);
                break;
            default:
                if (!IsIgnored(key)) TypeCharacter(f, key);
                break;
        }
    }

    ConAttr = savedAttr;
    ConRestoreCursor();
    ConMoveCursor(static_cast<int16_t>(f.MaxLen));
    // A field that ends at a row's end has left the cursor on the next row already.
    if (BiosDataArea()[BdaCursorColumn] != 0) ConNewLine();
    if (f.InsertMode) ConCursorUnderline();
    return result;
}
