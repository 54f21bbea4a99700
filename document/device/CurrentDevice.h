// The Direct3D device of the render unit being loaded or drawn: the shell publishes it when it
// makes a unit current, and every loader of the document side creates its objects on it.
#pragma once

#include "document/platform/Platform.h"

// Null before any unit was made current.
IDirect3DDevice9* GetCurrentDevice();
// Not owned: the shell keeps the device alive while it is current.
void SetCurrentDevice(IDirect3DDevice9* device);
