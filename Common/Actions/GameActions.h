#pragma once
// The game's gameplay actions, one header per family. Each class lists its
// members once; its copy into the queue's arena (clone) and its disposal are
// generated from that list, member by member, by the member types' own copy
// and destruction (see ActionCopies.h): actor references keep their form,
// texts and lists are copied into storage of the copy's own, embedded
// records are copied deep. kPacketId is the game packet of the action (0:
// the action replicates nothing), kPacketSize its size with the id.
#include "Common/Actions/ActorStateActions.h"
#include "Common/Actions/ArenaActions.h"
#include "Common/Actions/FlexHexActions.h"
#include "Common/Actions/GameActionFrame.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Models/ValueArray.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Solvane {

using Kiv::Gameplay::ActorReference;

// Actions of this process alone, replicating nothing.
class ActionLocalActorNote : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 0;

    explicit ActionLocalActorNote(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

class ActionLocalActorLists : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 0;

    explicit ActionLocalActorLists(ActorReference actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    ValueArray<uint32_t> mValues32;
    ValueArray<uint32_t> mValues32b;
    ValueArray<uint64_t> mValues64;
    ValueArray<uint64_t> mValues64b;
};

} // namespace Kiv::Solvane
