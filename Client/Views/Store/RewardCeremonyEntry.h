#pragma once
// What the HUD's reward ceremony plays for an item a store screen gave: an
// id, a name and the shown text. The store controllers collect them; the
// in-game view hands them to the HUD.
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

struct RewardCeremonyEntry {
    uint64_t mValue = 0;
    std::string mName;
    Kiv::Base::WString mText;
};

} // namespace Kiv::Solvane
