/*
 * Runs a room's reward phase through event callbacks that share two own variables and one marker
 * buff. A notice that a hero obtained the reward marks that hero, raises the count and compares it
 * with the heroes carrying the payload. A leaving player corrects the count and triggers a similar
 * comparison. Completion and the forced ends meet in one broadcast event, whose handler here
 * removes the marks and destroys the instance; the defeat of all heroes takes a separate path
 * without that event.
 */
#include "Common/Behaviors/LevelLogic/RewardLogic.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <array>
#include <new>
#include <span>

namespace Kiv::Solvane::RewardLogic {

namespace G = Kiv::Gameplay;
using namespace RoomEncounterSteps;

namespace {

constexpr uint32_t kObtained = Kiv::Base::hashFnv1a(kRewardsObtainedBuff);
constexpr uint32_t kPayload = Kiv::Base::hashFnv1a(kPayloadBuff);
constexpr uint8_t kGreater = 0;
constexpr uint8_t kLessOrEqual = 5;

// The registry wants both hash and name; deriving one from the other keeps them in step.
Block* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, params);
}

Block* cancelOnSelected(uint32_t buff)
{
    G::CancelBuffParams params;
    params.mBuff = buff;
    params.mMode = 1; // on every selected actor
    return create("LB_CancelBuff", &params);
}

Block* clearSelection() { return create("LB_ClearSelection", nullptr); }

// The triggering actor's "Buff_Rewards_Obtained" stacks.
G::ValueWord obtainedStacks(G::LevelLogicRunContext* first, G::LevelLogicRunContext* second)
{
    // Uses the first context that is present. A missing actor or buff set counts as 0 stacks,
    // which reads as a hero without a reward.
    G::LevelLogicRunContext* context = first ? first : second;
    auto* actor = context ? G::componentAs<G::CActor>(context->mArgs.mActorA.resolve()) : nullptr;
    const G::CBuffSet* buffs = actor ? G::findBuffSet(actor) : nullptr;
    return G::ValueWord::ofInt(buffs ? static_cast<int32_t>(buffs->getStacks(kObtained)) : 0);
}

G::ValueWord playerCount(G::LevelLogicRunContext*, G::LevelLogicRunContext*)
{
    return G::ValueWord::ofInt(DesignHelpers::countPlayers());
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {"RewardLogic", &levelLogicThunk<&build>, nullptr},
}};
// Keeps the identifier in the header tied to the registered name: changing one alone stops the
// build.
static_assert(Kiv::Base::hashFnv1a("RewardLogic") == kDefinition);

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

// Heroes who already have their reward must still match here, because build compares the number of
// carriers with the number of rewards obtained. The payload is cancelled there once the two agree.
void rewardPayloadCarriersFilter(G::BlockContextRef, G::ActorQuery& query)
{
    query.setOption(G::ActorQuery::kExcludeTeamZero, true);
    query.setRequireStateFlag0(true);
    query.setRequireStateFlag5(false);
    query.includeStateFlag11();
    query.includeStateFlag14();
    query.addRequiredBuff(kPayload, false);
}

// The nodes made here run later, at their events, so progress lives in the logic's own variables
// and in buff stacks, not in locals. The last argument of ownInt chooses between setting (false)
// and adding (true).
void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    using namespace RoomEncounterIds;
    append(G::createCallback<G::LevelLogicCallback_Start>(logic),
           ownInt(kScriptVar_RewardLogic_RewardsObtained, 0, false));

    // A hero obtained the reward. A hero is counted once, however often its
    // machine says so: a second notice would end the phase while another
    // hero is still choosing, and take that hero's reward away.
    G::LevelLogicCallback* obtained = G::createCallback<LevelLogicCallback_RoomRewardObtained>(logic);
    // The mark has to outlast the choices of the other heroes, so it gets the duration -1 and is
    // cancelled by the completion handler.
    G::ApplyBuffParams mark(kObtained);
    mark.mDuration = G::makeFloatValue(-1.0f);
    mark.mDurationScale = G::makeFloatValue(1.0f);
    mark.mStacks = G::makeIntValue(1);
    mark.mTarget = 2; // the triggering actor, then the selection
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::SelectionCountCondition),
                                             alignof(G::SelectionCountCondition));
    // Holds when the number of selected carriers is at most the rewards obtained. With three
    // carriers the second notice compares 3 <= 2 and waits; the third compares 3 <= 3 and ends the
    // phase.
    auto* everyCarrier = memory ? new (memory) G::SelectionCountCondition() : nullptr;
    if (everyCarrier) {
        everyCarrier->mOp = kLessOrEqual;
        everyCarrier->mA.setVariable(kScriptVar_RewardLogic_RewardsObtained, 0);
    }
    // Tests the stacks before the mark is applied, so a hero's first notice sees 0 and a repeated
    // one sees 1 and does nothing.
    G::CompareCondition* firstNotice = G::CompareCondition::create();
    if (firstNotice) {
        G::setLevelLogicCallback(firstNotice->mValue, G::kValueCallbackContext,
                                 G::LevelLogicValueFn<G::ValueWord>(&obtainedStacks));
        firstNotice->mReference.setConstant(0);
        firstNotice->mOp = kEqual;
    }
    // The order matters: the count is raised before the comparison, and the carriers are selected
    // before the condition that counts them. The same selection then loses the payload.
    append(obtained,
           ifThen(firstNotice, {create("LB_ApplyBuff", &mark), ownInt(kScriptVar_RewardLogic_RewardsObtained, 1, true),
                                selectFromFilter(&rewardPayloadCarriersFilter),
                                ifThen(everyCarrier, {cancelOnSelected(kPayload),
                                                      raise(LogicEvent_OnRoomRewardsComplete, true)})}));

    G::LevelLogicCallback* down = onEvent(logic, LogicEvent_OnAllHeroesDown);
    append(down, selectTracked(Kiv::Base::hashFnv1a(kRewardActorSet)));
    append(down, destroySelected());
    append(down, clearSelection());
    append(down, destroyThis());
    // A forced end raises the completion event instead of cleaning up itself. The broadcast
    // reaches this instance too, so the handler below does the work.
    append(onEvent(logic, LogicEvent_ForceRoomEnd), raise(LogicEvent_OnRoomRewardsComplete, true));
    append(onEvent(logic, LogicEvent_ForceRoomEndAlt), raise(LogicEvent_OnRoomRewardsComplete, true));

    // The marks must go before the next reward phase, or its first notices would find 1 stack and
    // be ignored.
    G::LevelLogicCallback* complete = onEvent(logic, LogicEvent_OnRoomRewardsComplete);
    append(complete, selectFromFilter(&ActorQueryPresets::allHeroes));
    append(complete, cancelOnSelected(kObtained));
    append(complete, clearSelection());
    append(complete, destroyThis());

    // A player leaves: the ones who stay decide.
    G::LevelLogicCallback* leave = G::createCallback<G::LevelLogicCallback_PrePlayerLeave>(logic);
    // The callback comes before the player is gone, so the head count still includes that player
    // and 1 is taken off afterwards. Three players give 2 remaining.
    G::TypedValue32 players;
    G::setLevelLogicCallback(players, G::kValueCallbackContext, G::LevelLogicValueFn<G::ValueWord>(&playerCount));
    G::ModifyVariableParams remaining(kScriptVar_RewardLogic_PlayersRemaining);
    remaining.targetOwn().set(players);
    append(leave, create("LB_ModifyInt", &remaining));
    append(leave, ownInt(kScriptVar_RewardLogic_PlayersRemaining, -1, true));
    // A leaver who already had the reward is taken out of the count as well. Otherwise, with three
    // players and two rewards, 2 >= 2 would end the phase while one of those who stay is still
    // choosing; corrected, it is 1 >= 2.
    G::CompareCondition* hadReward = G::CompareCondition::create();
    if (hadReward) {
        G::setLevelLogicCallback(hadReward->mValue, G::kValueCallbackContext,
                                 G::LevelLogicValueFn<G::ValueWord>(&obtainedStacks));
        hadReward->mReference.setConstant(0);
        hadReward->mOp = kGreater;
    }
    append(leave, ifThen(hadReward, {ownInt(kScriptVar_RewardLogic_RewardsObtained, -1, true)}));
    // The outer test covers the last player leaving: 0 >= 0 would otherwise pass and announce a
    // completed phase.
    append(leave, ifThen(compareOwn(kScriptVar_RewardLogic_PlayersRemaining, kGreater, 0),
                         {ifThen(compareOwnVariables(kScriptVar_RewardLogic_RewardsObtained, kGreaterOrEqual,
                                                     kScriptVar_RewardLogic_PlayersRemaining),
                                 {raise(LogicEvent_OnRoomRewardsComplete, true)})}));
}

} // namespace Kiv::Solvane::RewardLogic
