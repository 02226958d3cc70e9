#pragma once
// Percent-escaping of web query values.
#include "KivBase/Strings/String.h"

namespace Kiv::Base {

// Every byte except ASCII letters, digits, "-", ".", "_" and "~" becomes "%XX"
// (upper-case hexadecimal).
String urlEscape(const String& text);

} // namespace Kiv::Base
