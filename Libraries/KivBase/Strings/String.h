#pragma once
// The engine's 8-bit text type (UTF-8 by convention) and the one shared empty
// string that lookups hand back when they find nothing.
#include <string>

namespace Kiv::Base {

using String = std::string;

// Process-wide and read-only; usable from any static initialiser (it needs
// no construction at run time).
extern const String emptyString;

} // namespace Kiv::Base
