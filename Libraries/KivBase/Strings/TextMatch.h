#pragma once
// Matching, case mapping and path joining on 8-bit text.
#include "KivBase/Strings/String.h"

namespace Kiv::Base {

// False when the suffix is longer than the text; otherwise whether the text
// ends with the suffix (ASCII case ignored when asked).
bool strEndsWith(const char* text, const char* suffix, bool ignoreCase);

// Case-sensitive; "?" is exactly one character, "*" any run (also empty).
bool wildcardMatch(const char* text, const char* pattern);

// Every byte through tolower/toupper (ASCII letters in the default locale).
void toLowerInPlace(String& text);
void toUpperInPlace(String& text);

// base (without trailing '/' or '\\'; "." when empty) + "/" + relative
// (without leading '/' or '\\').
String pathJoin(String base, String relative);

} // namespace Kiv::Base
