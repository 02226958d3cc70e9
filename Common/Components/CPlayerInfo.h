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
#include <set>
#include <string>

namespace Kiv::Solvane {

// The keyed fields that carry a player's saved play time into a session.
inline constexpr uint32_t kPlayerInfoField_RunTime = 0xF53CC8ABu;
inline constexpr uint32_t kPlayerInfoField_LifetimeTime = 0x71F63B27u;

// A float as an integer: truncated toward zero, clamped to the int32 range;
// NaN gives 0.
inline int32_t clampedInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// One reward queued for the next reward ceremony: a currency or material
// kind with its amount.
struct QueuedReward {
    uint32_t mKind = 0;
    int32_t mAmount = 0;
};

// One keyed integer field; key 0 marks an empty field.
struct PlayerInfoKeyedField {
    uint32_t mKey = 0;
    int32_t mValue = 0;
};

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

    static constexpr uint32_t kFloatFieldCount = 3;
    static constexpr uint32_t kKeyedFieldCount = 8;

    // The value of the first keyed field with the key; null when none has it.
    const int32_t* keyedField(uint32_t key) const;
    // Stores into the field with the key, else into the first empty one;
    // false (nothing stored) when all are taken or the key is 0.
    bool setKeyedField(uint32_t key, int32_t value);

    // Folds an open pause into the paused total at `now` and closes it; in
    // game-mode kind 0 (`reopen`) it opens again at `now`. Nothing without
    // an open pause.
    void foldPause(float now, bool reopen);
    bool isPauseOpen() const { return mPauseStart >= 0.0f; }

    // The float fields, the keyed fields, and the play clock (seconds of
    // scaled world time; the pause start is relative to the run start, -1
    // when no pause is open; a frozen elapsed time above 0 wins).
    float mFloatFields[kFloatFieldCount] = {};
    PlayerInfoKeyedField mKeyedFields[kKeyedFieldCount];
    float mRunStart = 0.0f;
    float mPauseStart = -1.0f;
    float mPausedTotal = 0.0f;
    float mFrozenElapsed = 0.0f;
    // The carried artifact and its aux value.
    uint32_t mChosenArtifact = 0;
    int32_t mChosenArtifactAux = 0;
    // The player's uuid text.
    std::string mUuid;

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
    // What the next reward ceremony hands out: the queued artifact ids and
    // reward ids (ascending), the boss currencies (kinds 3, 4, 13) and the
    // materials (stat kinds).
    std::set<uint32_t> mQueuedIdsA;
    std::set<uint32_t> mQueuedIdsB;
    Kiv::Base::Array<QueuedReward> mQueuedCurrencies;
    Kiv::Base::Array<QueuedReward> mQueuedMaterials;
};

} // namespace Kiv::Solvane
