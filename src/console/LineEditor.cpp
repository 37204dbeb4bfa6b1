#include "console/TextConsole.h"

bool ConReadLine(ShortString& text, uint8_t, uint8_t, uint8_t)
{
    text.Len = 0;
    return false;
}
