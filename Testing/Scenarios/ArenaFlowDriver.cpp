/*
 * Drives an arena's side hub from a test by calling the shared FlexHex manager and applying buffs
 * to portal actors. Voting is the only part that spans frames: openVoting starts a countdown, and
 * repeated tick calls end it. Exit placement and the transition act at once and keep no state
 * here.
 */
#include "Testing/Scenarios/ArenaFlowDriver.h"

#include "Common/Actions/FlexHexActions.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Components/CFlexHexManager.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Testing {

using Kiv::Solvane::CFlexHexManager;
namespace FlexHex = Kiv::Solvane::FlexHex;

void ArenaFlowDriver::setUpSideHub()
{
    if (CFlexHexManager* manager = FlexHex::manager())
        manager->resetForShopSession();
}

bool ArenaFlowDriver::placeChoice(Kiv::Gameplay::CActor* choiceActor)
{
    CFlexHexManager* manager = FlexHex::manager();
    uint32_t flex = 0, hex = 0;
    // The pick comes last, so it runs only with both a manager and an actor present.
    if (!manager || !choiceActor || !manager->pickFlexAndHex(flex, hex))
        return false;
    Kiv::Solvane::ActionInitFlexHexChoice(Kiv::Gameplay::getWorldId(choiceActor), int32_t(flex), int32_t(hex))
        .execute(false);
    // True means the action was issued; its own outcome isn't checked.
    return true;
}

void ArenaFlowDriver::openVoting()
{
    if (CFlexHexManager* manager = FlexHex::manager())
        manager->openVoting();
    mVotingTimer = mVotingSeconds;
    mbRunning = true;
}

void ArenaFlowDriver::tick(float seconds)
{
    CFlexHexManager* manager = FlexHex::manager();
    if (!mbRunning || !manager)
        return;
    mVotingTimer -= seconds;
    // Voting ends on whichever comes first: time running out, the manager no longer being open, or
    // all votes being in. With 0.5 left, a tick of 0.6 gives -0.1 and closes it.
    if (mVotingTimer > 0.0f && manager->mbVotingOpen && !manager->allPlayersVoted())
        return;
    mVotingTimer = 0.0f;
    // Clearing this makes later ticks return early, so closeVoting runs once per openVoting.
    mbRunning = false;
    manager->closeVoting();
}

namespace {

void applyPortalBuff(Kiv::Gameplay::CActor* actor, const char* buff, int32_t portalType)
{
    if (!actor)
        return;
    // The actor fills both reference slots, and portalType travels with the buff.
    Kiv::Gameplay::ActionApplyBuff action(Kiv::Gameplay::ActorReference{actor}, Kiv::Gameplay::ActorReference{actor},
                                          Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f,
                                          portalType, 0);
    action.execute(false);
}

} // namespace

void ArenaFlowDriver::placeStageExit(Kiv::Gameplay::CActor* exitActor, int32_t portalType)
{
    applyPortalBuff(exitActor, "Buff_Rogue_Pseudo_Portal", portalType);
    applyPortalBuff(exitActor, "Buff_Rogue_Arena_Portal_Logic_NextStage", portalType);
}

void ArenaFlowDriver::placeExit(Kiv::Gameplay::CActor* exitActor, int32_t portalType)
{
    applyPortalBuff(exitActor, "Buff_Rogue_Portal_Exit", portalType);
}

void ArenaFlowDriver::activateTransition()
{
    for (uint32_t event : {Kiv::Solvane::RoguePortals::LogicEvent_Arena_ActivateTransition_ExitAndEntry,
                           Kiv::Solvane::RoguePortals::RogueEvent_OnRoomTransitionOutRequest}) {
        // Fresh arguments for each event keep one event's handlers from affecting the next.
        Kiv::Gameplay::LevelEventArgs arguments;
        Kiv::Gameplay::CLevelLogic::fireOnAll(event, &arguments);
    }
}

} // namespace Kiv::Testing
