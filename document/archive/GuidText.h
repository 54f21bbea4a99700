// The registry text form of a GUID, as documents store it: an opening brace, 8, 4, 4, 4 and 12
// hexadecimal digits separated by hyphens, and a closing brace (38 characters).
#pragma once

#include "document/platform/Platform.h"

// Upper-case digits, as the platform's own conversion writes them.
qvi_string GuidToText(const GUID& guid);

// Accepts exactly the 38-character form (digits of either case) and nothing else: no missing
// braces, no blanks, no trailing text. False, and guid unchanged, otherwise.
bool ParseGuidText(const qvi_string& text, GUID& guid);

// The parsed GUID, or the null GUID for a text that does not parse.
GUID GuidFromText(const qvi_string& text);
