// The shop's voting countdown: four callbacks on one level logic (the
// start, the one-second step, the one-second end check and the half-second
// all-voted check).
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_Vote.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/ArenaFlowSteps.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

namespace Kiv::Solvane::FlexHexVote {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::StepList;

namespace {

// The shop starts this logic by kCountdownHash while it is registered by name. Changing one
// without the other fails here at compile time.
static_assert(hashFnv1a(kCountdownName) == kCountdownHash);

constexpr const char* kAnnouncement = "FlexHex_Voting_Countdown";

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// Without a manager the countdown still runs its course; closeIfOpen tolerates the missing manager
// as well.
uint32_t openVoting(G::LevelLogicRunContext&)
{
    if (CFlexHexManager* manager = FlexHex::manager())
        manager->openVoting();
    return 1;
}

G::LevelLogicBlock* showCountdown()
{
    AnnouncementParams record;
    SymbolRef::fromName(record, kAnnouncement);
    // Hands over the function and not a number, because the count has not been set yet when this
    // block is built.
    SymbolRef::setValue(record, ArenaFlowSteps::callbackValue(&secondsLeft));
    SymbolRef::setFlagA(record);
    return create("LB_Announcement", &record);
}

G::LevelLogicBlock* takeDownAnnouncement()
{
    AnnouncementParams record;
    record.setCancel();
    return create("LB_Announcement", &record);
}

G::LevelLogicCallback* everySeconds(G::CLevelLogic* logic, float seconds)
{
    return G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(seconds), 0u, 0u, false);
}

void attach(G::LevelLogicCallback* node, StepList& steps)
{
    if (node)
        node->mBlocks.appendList(steps.mList);
}

G::DefinitionListNode gLinks[] = {
    {kCountdownName, &levelLogicThunk<&buildVotingCountdown>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
const Linker gLinker;

} // namespace

// The vote may have been closed already by endEarlyIfAllVoted; the test on mbVotingOpen avoids
// closing it a second time.
uint32_t closeIfOpen(G::LevelLogicRunContext&)
{
    CFlexHexManager* manager = FlexHex::manager();
    if (manager && manager->mbVotingOpen)
        manager->closeVoting();
    return 1;
}

uint32_t endEarlyIfAllVoted(G::LevelLogicRunContext&)
{
    CFlexHexManager* manager = FlexHex::manager();
    // Waits only while the vote is open and votes are missing. A vote that is no longer open falls
    // through and also brings the count to 0.
    if (!manager || (manager->mbVotingOpen && !manager->allPlayersVoted()))
        return 1;
    // The 0 is what lets the end check finish the logic. If everyone has voted at 12, the count
    // jumps to 0 here, and the next one-second check takes the announcement down.
    LevelVariables::storeInt(kScriptVar_FlexHex_VotingTimerCount, 0);
    manager->closeVoting();
    return 1;
}

G::ValueWord secondsLeft()
{
    return G::ValueWord::ofInt(LevelVariables::getInt(kScriptVar_FlexHex_VotingTimerCount, 0));
}

void buildVotingCountdown(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // 1. The vote opens at 30 and is shown.
    StepList start;
    // The count is set first, so that the announcement reads 30 and the end check doesn't mistake
    // an unset count for a finished vote.
    start << RogueSteps::setLevelInt(kScriptVar_FlexHex_VotingTimerCount, kStartSeconds)
          << RogueSteps::callback(&openVoting) << showCountdown();
    attach(G::createCallback<G::LevelLogicCallback_Start>(logic), start);

    // 2. One second off while any is left.
    StepList down;
    down << RogueSteps::addLevelInt(kScriptVar_FlexHex_VotingTimerCount, -1);
    StepList step;
    // Stepping only above 0 keeps the count from going negative: 1 becomes 0 and stays there, so
    // the end check can test for exactly 0.
    step << RogueSteps::ifThen(
        RogueSteps::compareLevelInt(kScriptVar_FlexHex_VotingTimerCount, RogueSteps::kCompareGreater, 0), down.take());
    attach(everySeconds(logic, kStepSeconds), step);

    // 3. At 0: settled, taken down, over.
    StepList over;
    // The logic destroys itself last, after the vote is settled and the announcement removed. The
    // count remains 0, so the shop may start another vote.
    over << RogueSteps::callback(&closeIfOpen) << takeDownAnnouncement() << RogueSteps::destroyThis();
    StepList check;
    check << RogueSteps::ifThen(
        RogueSteps::compareLevelInt(kScriptVar_FlexHex_VotingTimerCount, RogueSteps::kCompareEqual, 0), over.take());
    attach(everySeconds(logic, kStepSeconds), check);

    // 4. Everybody in: the end comes early.
    StepList early;
    early << RogueSteps::callback(&endEarlyIfAllVoted);
    attach(everySeconds(logic, kAllVotedCheckSeconds), early);
}

std::span<const G::DefinitionListNode> links() { return gLinks; }

} // namespace Kiv::Solvane::FlexHexVote
