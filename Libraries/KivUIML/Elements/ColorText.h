#pragma once
// Colour texts of markup attributes and style keys.
#include "KivBase/Math/Color.h"

namespace Kiv::UI {

// "#RRGGBB", "#RRGGBBAA" or "r,g,b[,a]" first; otherwise a colour name in any
// case ("red", "clear", ...). Unknown text gives white and false; null text
// counts as empty. The named-colour table is built by the first name looked up.
bool parseColorText(const char* text, Kiv::Base::Color& colour);

// Whether the named-colour table exists (it is built on first use).
bool namedColorTableBuilt();
// Frees the named-colour table; the next name looked up builds it again. Runs
// at exit; does nothing when the table was never built.
void releaseNamedColorTable();

} // namespace Kiv::UI
