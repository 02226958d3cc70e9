#pragma once
// A player's game information component: it follows the pausing and
// resuming of the simulation and keeps the player's two statistics sets
// (the current run's and the lifetime's), the player's progression flags
// (mirrored from the profile) and the artifacts the player holds.
#include "Common/Models/AttributeSet.h"
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class CPlayerInfo : public Kiv::Gameplay::NetComponent {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kOnPauseSimulation = Kiv::Base::hashFnv1a("gameEvent_onPauseSimulation");
    static constexpr uint32_t kOnResumeSimulation = Kiv::Base::hashFnv1a("gameEvent_onResumeSimulation");

    CPlayerInfo();
    ~CPlayerInfo() override;

    static constexpr uint32_t kFlagBytes = 16;

    // Bit n of the flags is bit n mod 8 of byte n div 8; false past the end.
    bool hasFlagBit(uint32_t bit) const
    {
        return bit / 8 < kFlagBytes && (mFlagBits[bit / 8] >> (bit % 8) & 1) != 0;
    }
    void setFlagBit(uint32_t bit, bool on);

    uint8_t mbSimulationPaused = 0;
    // Stat set 0, the current run's, and stat set 1, the lifetime's.
    AttributeSet mRunStats;
    AttributeSet mLifetimeStats;
    uint8_t mFlagBits[kFlagBytes] = {};
    // The artifacts held, ascending, with a count per artifact.
    Kiv::Base::Array<uint32_t> mArtifactIds;
    Kiv::Base::Array<uint8_t> mArtifactCounts;
    // The id of the peer that plays this player ("" when not known).
    std::string mPeerId;
};

} // namespace Kiv::Solvane
