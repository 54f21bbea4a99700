/*
 * Shows the system's shared hand cursor, which needs no freeing.
 */
#include <windows.h>

void ShowSystemHandCursor()
{
    SetCursor(LoadCursor(nullptr, IDC_HAND));
}
