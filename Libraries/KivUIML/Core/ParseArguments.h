#pragma once
// The key=value lists of the markup extensions. Keys run up to "=" (blanks
// kept); a value runs up to the next blank outside braces, so a braced value
// keeps its inner blanks. A later value of a key replaces an earlier one; a
// final key without "=" and a value whose braces stay open are dropped. The
// map is in the byte order of its keys. No quoting, no escapes.
#include "KivBase/Strings/String.h"

#include <map>

namespace Kiv::UI {

using ArgumentMap = std::map<Kiv::Base::String, Kiv::Base::String>;

// Null reads as the empty text.
ArgumentMap parseArguments(const char* text);

} // namespace Kiv::UI
