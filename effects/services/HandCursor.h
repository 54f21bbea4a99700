// The system's hand cursor, which a pointer-sensitive object (a text link, a sprite that
// answers the pointer) shows while the pointer is over it.
#pragma once

// Sets the cursor to the system's hand (IDC_HAND) in the Windows build; the native build has
// no cursor and does nothing.
void ShowHandCursor();

// Something to run in the place of the system's cursor change; the tests count the calls
// through it. Null puts the system's back.
using HandCursorShower = void (*)();
void SetHandCursorShower(HandCursorShower shower);
