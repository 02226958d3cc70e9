#pragma once
// A design value as the screens print it, by its number format: 1 integer,
// 2 percent of a fraction, 3 decimal, 4 decimal with its unit text, 5 signed
// change of a multiplier, 6 signed percent of a fraction, 7 integer percent,
// 8 hundredths as an integer. Any thread that may read the texts.
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Solvane {

// The localised unit that format 4 appends.
inline constexpr uint32_t kValueUnitTextId = 0xA1220115u;

// Replaces out by the value's text (format 4: the text, then the unit);
// another format leaves out as it was.
void formatValue(uint32_t format, Kiv::Base::WString& out, float value);

// The value's text as formatValue writes it, without format 4's unit, as
// ASCII into text (not terminated); its length, or 0 for another format.
uint32_t printValue(uint32_t format, float value, char (&text)[64]);

} // namespace Kiv::Solvane
