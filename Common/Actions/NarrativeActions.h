#pragma once
// The narrative dialogs: showing and closing a scene, pausing the level for
// it, the reward dialog that follows and the request to talk to the nearest
// character.
#include "Common/Actions/GameActionFrame.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Solvane {

// Game events, as published (handlers take exactly these types):
// (uint32_t dialog id)
constexpr uint32_t kOnSetNarrativeDialogScene = Kiv::Base::hashFnv1a("gameEvent_onSetNarrativeDialogScene");
// ()
constexpr uint32_t kOnCloseNarrativeDialog = Kiv::Base::hashFnv1a("gameEvent_onCloseNarrativeDialog");
// ()
constexpr uint32_t kOnEndNarrativeSequence = Kiv::Base::hashFnv1a("gameEvent_onEndNarrativeSequence");
// (uint8_t state)
constexpr uint32_t kOnNarrativePause = Kiv::Base::hashFnv1a("gameEvent_onNarrativePause");
// (uint32_t reward dialog id)
constexpr uint32_t kOnShowNarrativeRewardDialog = Kiv::Base::hashFnv1a("gameEvent_onShowNarrativeRewardDialog");

// Level-logic events fired on every CLevelLogic while a dialog pauses the
// level scripts and when it lets them go on; the argument's actors are empty.
constexpr uint32_t kLevelEventNarrativePause = 0x4f10c4ad;
constexpr uint32_t kLevelEventNarrativeResume = 0x9a3482ec;

// The marker buff of characters that have something to say.
constexpr uint32_t kHasDialogBuff = Kiv::Base::hashFnv1a("Buff_HasDialog");

// Shows a dialog scene (0 closes the dialog), on every machine or on the
// recipient's; signal-end also ends the narrative sequence.
class ActionNarrativeDialog : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 194;
    static constexpr uint32_t kPacketSize = 7;

    ActionNarrativeDialog() = default;
    ActionNarrativeDialog(uint32_t dialogId, ActorRef recipient, int32_t excludedPeer, uint8_t signalEnd)
        : mDialogId(dialogId), mRecipient(recipient), mExcludedPeer(excludedPeer), mbSignalEnd(signalEnd)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mDialogId = 0;
    ActorRef mRecipient;
    int32_t mExcludedPeer = -1;
    uint8_t mbSignalEnd = 0;
};

class ActionNarrativePause : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 220;
    static constexpr uint32_t kPacketSize = 3;

    ActionNarrativePause() = default;
    ActionNarrativePause(int32_t excludedPeer, uint8_t state) : mExcludedPeer(excludedPeer), mState(state) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    int32_t mExcludedPeer = -1;
    uint8_t mState = 0; // 1 pause, 0 resume
};

class ActionNarrativeRewardDialog : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 219;
    static constexpr uint32_t kPacketSize = 6;

    ActionNarrativeRewardDialog() = default;
    ActionNarrativeRewardDialog(int32_t excludedPeer, uint32_t dialogId) : mExcludedPeer(excludedPeer), mDialogId(dialogId)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    int32_t mExcludedPeer = -1;
    uint32_t mDialogId = 0; // 0 shows nothing
};

class ActionStartNearestDialog : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 216;
    static constexpr uint32_t kPacketSize = 10;

    ActionStartNearestDialog() = default;
    explicit ActionStartNearestDialog(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};
using ActionGamePacket216 = ActionStartNearestDialog;

} // namespace Kiv::Solvane
