#include "effects/services/HandCursor.h"

// The build's own cursor change: HandCursorDevice.cpp or HandCursorHeadless.cpp.
void ShowSystemHandCursor();

namespace
{
HandCursorShower g_shower = nullptr;
} // namespace

void ShowHandCursor()
{
    if (g_shower)
        g_shower();
    else
        ShowSystemHandCursor();
}

void SetHandCursorShower(HandCursorShower shower)
{
    g_shower = shower;
}
