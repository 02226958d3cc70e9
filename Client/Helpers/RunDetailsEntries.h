#pragma once
// The two records a run details widget shows: a power (or a power in one of
// the four slots) and a run modifier (or an artifact). Plain records, copied
// by value; the client helpers fill them, the screens hand them on.
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Solvane {

struct RunDetailsPowerEntry {
    // The slot of a power in no slot.
    static constexpr uint32_t kNoSlot = 4;

    Kiv::Base::WString mName;
    Kiv::Base::String mAtlas;
    Kiv::Base::String mIcon;
    Kiv::Base::String mSymbol;
    Kiv::Base::WString mDescription;
    uint32_t mSubKind = 0;
    // The reward's category: 1 to 14 name one, anything else none.
    uint32_t mCategory = 0;
    uint32_t mSlot = kNoSlot;
    // The reward's definition (not owned; an empty view for none).
    RewardDefinitionView mReward;
    uint32_t mLevel = 1;
};

struct RunDetailsModifierEntry {
    Kiv::Base::WString mName;
    Kiv::Base::String mAtlas;
    Kiv::Base::String mIcon;
    Kiv::Base::WString mDescription;
    Kiv::Base::String mSymbol;
    // What is left of its duration; 0 for none.
    uint32_t mDuration = 0;
};

} // namespace Kiv::Solvane
