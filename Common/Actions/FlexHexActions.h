#pragma once
// The flex-hex run choices: which flex and hex a choice actor offers, one
// player's vote and the result of the vote.
#include "Common/Actions/GameActionFrame.h"
#include "Common/Components/FlexHexVoteMap.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Solvane {

class ActionInitFlexHexChoice : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 228;
    static constexpr uint32_t kPacketSize = 18;
    // (flex id, hex id) to the components below the choice actor.
    static constexpr uint32_t kInitChoiceMessage = 0x0aec0272u;

    ActionInitFlexHexChoice() = default;
    ActionInitFlexHexChoice(uint64_t choiceActorId, int32_t flexId, int32_t hexId)
        : mChoiceActorId(choiceActorId), mFlexId(flexId), mHexId(hexId)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint64_t mChoiceActorId = 0; // a plain world id
    int32_t mFlexId = 0;
    int32_t mHexId = 0;
};

// One player's vote ("PktFlexHexVoteUpdate"); a receiver hands the packet to
// the flex-hex manager instead of rebuilding the action.
class ActionSelectFlexHexChoice : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 229;
    static constexpr uint32_t kPacketSize = 18;

    ActionSelectFlexHexChoice() = default;
    ActionSelectFlexHexChoice(uint64_t voterId, uint64_t choiceId) : mVoterId(voterId), mChoiceId(choiceId) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint64_t mVoterId = 0;
    uint64_t mChoiceId = 0;
};

// The vote's winner; a receiver hands it to the flex-hex manager.
class ActionFlexHexVoteResult : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 230;
    static constexpr uint32_t kPacketSize = 11;

    ActionFlexHexVoteResult() = default;
    explicit ActionFlexHexVoteResult(uint64_t winnerId) : mWinnerId(winnerId) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint64_t mWinnerId = 0;
    // A copy of the manager's vote counts.
    FlexHexVoteMap<uint8_t> mVoteCounts;
};

} // namespace Kiv::Solvane
