#pragma once
// One artifact as the artifacts screen shows it: built by the screen's model
// controller from the design data and the player's data, copied by its
// view. Frame thread only.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Solvane {

struct ArtifactInfo {
    static constexpr int32_t kNoGate = 21;

    Kiv::Base::WString mName;
    // Expanded for level max(level, 1).
    Kiv::Base::WString mDescription;
    // Expanded for level + 1.
    Kiv::Base::WString mNextDescription;
    Kiv::Base::WString mLockedDescription;
    // "atlas:name", or empty.
    Kiv::Base::String mIconSource;
    int32_t mLevel = 0;
    // Of the next level; -1 when there is none.
    int32_t mPrice = -1;
    int32_t mMaxLevel = 0;
    int32_t mGateValue = 0;
    // The artifact's definition name.
    Kiv::Base::String mId;
    Kiv::Base::String mBuffName;
    // Low 16 bits of lookup2(id, 0x1234): the node id of its card.
    uint16_t mNodeId = 0;
    bool mbOwned = false;
    bool mbEquipped = false;
    bool mbGateActive = false;
    int32_t mGateKind = kNoGate;
    bool mbNew = false;
    bool mbPreviouslyEquipped = false;
    // Not owned when built: no purchase is asked for then.
    bool mbNotOwned = false;
    bool mbValid = false;
};

} // namespace Kiv::Solvane
