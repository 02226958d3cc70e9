#pragma once
// The colour tags of the game's texts ("[GOLD]25[/GOLD]") turned into the
// text layout's inline colour codes: an opening tag becomes its palette
// colour's code, a closing tag the span end "{\}". Tags are matched exactly
// (case matters), need not balance, and unknown tags stay as they are.
// Prices use apply while they can be paid and applyDarkGold on a disabled
// purchase button.
#include "KivBase/Text/WString.h"

namespace Kiv::Solvane::ColourMarkup {

// Rewrites every "[GOLD]", "[BLUE]", "[RED]", "[GREEN]" and "[WHITE]" and
// their closing tags in place, one whole-text pass per tag.
void apply(Kiv::Base::WString& text);
// Rewrites only "[GOLD]" (as the dark gold) and "[/GOLD]" in place.
void applyDarkGold(Kiv::Base::WString& text);
// Removes every tag that apply rewrites, in place, leaving the plain text.
void remove(Kiv::Base::WString& text);

} // namespace Kiv::Solvane::ColourMarkup
