#pragma once
// The colour tags of the game's texts ("[GOLD]25[/GOLD]") turned into the
// text layout's inline colour codes: an opening tag becomes its palette
// colour's code, a closing tag the span end "{\}". Tags are matched exactly
// (case matters); unknown tags stay as they are.
#include "KivBase/Text/WString.h"

namespace Kiv::Solvane::ColourMarkup {

// Rewrites every "[GOLD]", "[BLUE]", "[RED]", "[GREEN]" and "[WHITE]" and
// their closing tags in place.
void apply(Kiv::Base::WString& text);

} // namespace Kiv::Solvane::ColourMarkup
