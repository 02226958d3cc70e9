#include "Testing/Scenarios/ArenaFlowDriver.h"

#include "Common/Actions/FlexHexActions.h"
#include "Common/Components/CFlexHexManager.h"
#include "KivGameplay/Common/Components/CActor.h"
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
    if (!manager || !choiceActor || !manager->pickFlexAndHex(flex, hex))
        return false;
    Kiv::Solvane::ActionInitFlexHexChoice(Kiv::Gameplay::getWorldId(choiceActor), int32_t(flex), int32_t(hex))
        .execute(false);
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
    if (mVotingTimer > 0.0f && manager->mbVotingOpen && !manager->allPlayersVoted())
        return;
    mVotingTimer = 0.0f;
    mbRunning = false;
    manager->closeVoting();
}

} // namespace Kiv::Testing
