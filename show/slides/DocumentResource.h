// Documents carried by modules, the Windows build's: resource "DDS" 107 of a module.
#pragma once

#include "document/platform/Platform.h"
#include "show/slides/DocumentLoader.h"

// kErrMediaNotFound when the module carries no document, or one that does not load.
HRESULT LoadDocumentFromModule(HMODULE module, LoadedDocument& document);
