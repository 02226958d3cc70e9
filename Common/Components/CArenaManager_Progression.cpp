// Moving a running challenge from stage to stage: entering, preparing rooms
// at a transition, advancing with the stage's income and analytics, ending;
// and the accessors the arena flow and the room transitions read.
#include "Common/Components/ArenaManagerSupport.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cmath>

namespace Kiv::Solvane {

using namespace ArenaManagerSupport;

namespace ArenaManagerSupport {

// Null when no level is live, and also when the created component is not a CLevelLogic, so callers
// test the result before using it.
Kiv::Gameplay::CLevelLogic* createLevelLogic()
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    return level ? Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
                       Kiv::Gameplay::createComponent(level, Kiv::Gameplay::CLevelLogic::sTypeIndex))
                 : nullptr;
}

// The name is hashed and looked up by that hash. Without a live level nothing starts and the
// caller is not told.
void startLevelLogic(const char* definitionName)
{
    if (Kiv::Gameplay::CLevelLogic* logic = createLevelLogic())
        logic->start(nullptr, Kiv::Base::hashFnv1a(definitionName));
}

// The order matters: the logic is started first and then hears the instantiated event, so the
// event reaches a definition that is already running. Returns null, with nothing fired, when no
// logic could be created.
Kiv::Gameplay::CLevelLogic* startLevelLogic(uint32_t definitionHash, const Kiv::Gameplay::LevelEventArgs& record)
{
    Kiv::Gameplay::CLevelLogic* logic = createLevelLogic();
    if (!logic)
        return nullptr;
    logic->start(nullptr, definitionHash);
    // fire() takes a pointer to mutable arguments, so it gets a copy and the caller's record stays
    // as it was.
    Kiv::Gameplay::LevelEventArgs arguments = record;
    logic->fire(Kiv::Gameplay::kEventOnInstantiated, &arguments);
    return logic;
}

// Entering a stage is entering a room to the heroes' buffs: every hero,
// living or dead, hears "BuffEvent_OnRoomEnter" once, as the chapter rooms
// raise it.
void raiseRoomEnterOnHeroes()
{
    Kiv::Gameplay::EvalContext unused;
    Kiv::Gameplay::ActorQuery query;
    ActorQueryPresets::allHeroes(unused, query);
    // Bounds the stack buffer and the query alike; a hero past the sixteenth would not hear the
    // event.
    constexpr uint32_t kMostHeroes = 16;
    Kiv::Gameplay::CActor* heroes[kMostHeroes];
    const uint32_t count = Kiv::Gameplay::collectActorsMatching(query, heroes, kMostHeroes, nullptr);
    for (uint32_t i = 0; i < count; ++i)
        Kiv::Gameplay::ActionSignalBuffEvent(Kiv::Gameplay::ActorReference(heroes[i]), Kiv::Base::hashFnv1a("BuffEvent_OnRoomEnter"), 0, 0, 0, 0).post(false, true);
}

} // namespace ArenaManagerSupport

namespace {

constexpr uint32_t kPlayerLevelBuff = Kiv::Base::hashFnv1a("Buff_Arena_PlayerLevel");

// The stacks of the player-level buff on the first player's actor; 0 when
// that actor has no CBuffSet.
uint32_t firstPlayerLevel()
{
    Kiv::Gameplay::Component* info = nullptr;
    // The limit of one makes the first player whichever CPlayerInfo the enumeration yields first.
    if (Kiv::Gameplay::enumerateComponents(&info, 1, CPlayerInfo::sTypeIndex, false) == 0 || !info)
        return 0;
    const auto* buffs = info->parent() ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(info->parent())
                                       : nullptr;
    return buffs ? buffs->getStacks(kPlayerLevelBuff) : 0;
}

// The index is tested first because an unregistered type has no valid entry to ask the component
// table about; it counts as zero players.
uint32_t playerCount()
{
    return CPlayerInfo::sTypeIndex == Kiv::Gameplay::kNoTypeIndex
               ? 0
               : Kiv::Gameplay::getComponentTypeUsed(CPlayerInfo::sTypeIndex);
}

// The cap applies after the multiplication: 1.2 scaled by 1.5 is 1.8, and a cap of 1.6 brings it
// down to 1.6.
float cappedModifier(float current, float multiplier, float cap) { return std::fmin(current * multiplier, cap); }

} // namespace

uint32_t CArenaManager::getSelectedChallenge()
{
    return ArenaChallengeSelection::exists() ? ArenaChallengeSelection::selected() : 0;
}

DesignRecord CArenaManager::activeChallenge() const
{
    // Id 0 means no challenge when the selection exists, so the lookup is skipped. Without a
    // selection the lookup runs even for id 0, and its result decides.
    if (ArenaChallengeSelection::exists() && mActiveChallenge == 0)
        return {};
    return ArenaRecords::find(mActiveChallenge, DesignTypes::gArenaChallenge);
}

// The selected id wins over the id in the record, but an invalid record gives 0 whatever is
// selected.
uint32_t CArenaManager::analyticsChallengeId(const DesignRecord& challenge) const
{
    if (!challenge.isValid())
        return 0;
    return mSelectedChallenge != 0 ? mSelectedChallenge : challenge.readU32(ArenaChallengeLayout::kId);
}

void CArenaManager::advanceStage()
{
    // Started before the indices move, and on the final advance as well.
    startLevelLogic("Arena_Update_Respawn_Point");
    // Widened so that an index of 0xFFFFFFFF gives 4294967296 instead of wrapping to 0, which
    // would pass the bounds check below.
    const uint64_t next = uint64_t(mCurrentStageIndex) + 1;
    // With five stages and index 4, next is 5 and the challenge is complete. This branch returns
    // early, so it raises no room event and starts no income, analytics or variable update.
    if (next >= mStages.count()) {
        if (!mStages.empty())
            mPreviousStage = mStages[mStages.count() - 1];
        mCurrentStage = ArenaStage();
        mCurrentStage.mType = ArenaStageType::Complete;
        // The index now lies past the list, which is what isCurrentStageOfType tests for Complete.
        ++mCurrentStageIndex;
        return;
    }
    // Taken before the index moves, because the income below depends on the stage being left.
    mPreviousStage = mStages[mCurrentStageIndex];
    mCurrentStageIndex = uint32_t(next);
    mCurrentStage = mStages[mCurrentStageIndex];
    raiseRoomEnterOnHeroes();

    // A shop uses a fixed entry locator, while other stages enter at the locator named after their
    // room.
    if (mCurrentStage.mType == ArenaStageType::Shop) {
        mEntryLocator = kShopEntryLocator;
    } else {
        const DesignRecord room = currentStageRoom();
        mEntryLocator = Kiv::Base::hashFnv1a(room.readText(ArenaRoomLayoutLayout::kName));
    }
    mRespawnLocator = mEntryLocator;

    // Income belongs to the stage just left, not the one entered: going from a miniboss to a shop
    // starts the miniboss income, and leaving the shop starts none.
    switch (mPreviousStage.mType) {
    case ArenaStageType::Miniboss:
        startLevelLogic("Arena_StageComplete_Income_Miniboss");
        break;
    case ArenaStageType::Boss:
        startLevelLogic("Arena_StageComplete_Income_Boss");
        break;
    case ArenaStageType::Combat:
    case ArenaStageType::PreferredCombat:
        startLevelLogic("Arena_StageComplete_Income_Common");
        break;
    default:
        break;
    }

    if (playerCount() > 0) {
        const DesignRecord challenge = activeChallenge();
        if (challenge.isValid())
            sendStageStart(analyticsChallengeId(challenge), mCurrentStageIndex, firstPlayerLevel(),
                           mCurrentStage.mRoomName);
    }
    // Written last, so scripts that read the variable see the index of the new stage.
    LevelVariables::setInt(kScriptVar_Arena_StageIndex, int32_t(mCurrentStageIndex));
}

// Adds one step to each of the three values and stops at its cap: from 1.0 with step 0.25 and cap
// 1.5, successive fights give 1.25, 1.5 and 1.5 again.
void CArenaManager::stepScaling()
{
    for (uint32_t i = 0; i < 3; ++i)
        mCurrentScaling[i] = std::fmin(mCurrentScaling[i] + mScalingStep[i], mScalingCap[i]);
}

// Shops and stage types not listed return before stepScaling(), so they neither raise the
// difficulty nor count as fights entered.
void CArenaManager::enterCurrentStage()
{
    const char* fallback = nullptr;
    switch (mCurrentStage.mType) {
    case ArenaStageType::Shop:
        startLevelLogic("Arena_Room_Shop");
        return;
    case ArenaStageType::Miniboss:
        ++mMinibossStagesEntered;
        fallback = "ArenaMode_EnterMiniboss";
        break;
    case ArenaStageType::Boss:
        ++mBossStagesEntered;
        fallback = "ArenaMode_EnterBoss";
        break;
    case ArenaStageType::Combat:
    case ArenaStageType::PreferredCombat:
        ++mCombatStagesEntered;
        fallback = "ArenaMode_EnterCombat";
        break;
    default:
        return;
    }
    // Stepped before the encounter starts, so modifiers read by that encounter already include
    // this stage's step. The fallback is set in each case that gets here, so it is not null below.
    stepScaling();
    startLevelLogic(mCurrentStage.mEncounterName.empty() ? fallback : mCurrentStage.mEncounterName.c_str());
}

void CArenaManager::onRoomTransitionStart()
{
    // Going from a shop into a fight skips the cleanup; other transitions run it.
    const bool shopIntoFight = mPreviousStage.mType == ArenaStageType::Shop && !isCurrentStageShop();
    if (!shopIntoFight)
        startLevelLogic("Arena_Cleanup_Previous_Room");
    if (mCurrentStageIndex == 0) {
        // Again after the level's starts of the challenge: those come
        // before any hero stands, so this is the one the in-match analytics
        // on a hero hears.
        const DesignRecord challenge = activeChallenge();
        sendGameStart(analyticsChallengeId(challenge));
        prepareRoom(nextStageRoom());
        return;
    }
    // The transition at index 0 has already prepared the next stage's room. Preparing it again
    // would start a second set of blockers, since prepareRoom keeps no record of those it has
    // started.
    if (mCurrentStageIndex == 1)
        return;
    prepareRoom(isCurrentStageShop() ? nextStageRoom() : currentStageRoom());
}

// Starts one randomly chosen variant for each usable blocker, then replaces the spawn and portal
// locators. An invalid layout changes nothing, so the locators of the room prepared before stay in
// force.
void CArenaManager::prepareRoom(const DesignRecord& layout)
{
    if (!layout.isValid())
        return;
    for (uint32_t i = 0;; ++i) {
        if (!layout.listAt(ArenaRoomLayoutLayout::kBlockers, i))
            break;
        const DesignRecord blocker = ArenaRecords::findNamed(
            ArenaRecords::referenceName(layout, ArenaRoomLayoutLayout::kBlockers, i), DesignTypes::gArenaRoomBlocker);
        if (!blocker.isValid())
            continue;
        // The scratch list is shared by all blockers, so without this clear a blocker could draw a
        // variant of the one before it.
        mBlockerScratch.clear();
        for (uint32_t buff = 0; blocker.listAt(ArenaRoomBlockerLayout::kBuffs, buff); ++buff)
            mBlockerScratch.add(
                Kiv::Base::hashFnv1a(ArenaRecords::referenceName(blocker, ArenaRoomBlockerLayout::kBuffs, buff)));
        // A blocker without a variant has nothing to place.
        if (mBlockerScratch.empty())
            continue;
        Kiv::Gameplay::CLevelLogic* logic = createLevelLogic();
        // Skips just this blocker; the locators after the loop must still be updated.
        if (!logic)
            continue;
        // The empty check above ensures that pick is not asked to choose from zero variants.
        const uint32_t chosen = mBlockerScratch[uint32_t(GameRandom::pick(int(mBlockerScratch.count())))];
        using namespace Kiv::Gameplay::ScriptVariables;
        // Both variables are set before start(), so the definition finds its buff and its place
        // from the first moment it runs.
        applyToTable(&logic->mVariables, kOpSet, kBlockerBuffVariable, Kiv::Gameplay::HashedString{chosen});
        applyToTable(&logic->mVariables, kOpSet, kBlockerLocatorVariable,
                     Kiv::Gameplay::HashedString{Kiv::Base::hashFnv1a(blocker.readText(ArenaRoomBlockerLayout::kLocator))});
        logic->start(nullptr, Kiv::Base::hashFnv1a("Arena_Create_Blocker"));
    }
    // Cleared first because the new room's locators replace the old ones rather than joining them.
    mSpawnLocators.clear();
    for (uint32_t i = 0; layout.listAt(ArenaRoomLayoutLayout::kSpawnLocators, i); ++i)
        mSpawnLocators.add(
            Kiv::Base::hashFnv1a(ArenaRecords::referenceName(layout, ArenaRoomLayoutLayout::kSpawnLocators, i)));
    mPortalLocator = Kiv::Base::hashFnv1a(layout.readText(ArenaRoomLayoutLayout::kPortalLocator));
}

// The analytics go out for success and failure alike, with id 0 if no challenge is active; the
// closing level logic runs on success alone.
void CArenaManager::endChallenge(bool success)
{
    const DesignRecord challenge = activeChallenge();
    sendGameEnd(analyticsChallengeId(challenge), playerCount(), success);
    if (success)
        startLevelLogic("ArenaMode_EndChallenge");
}

void CArenaManager::createPortalFromShop() { startLevelLogic("Arena_Create_Portal_From_Shop"); }

// Complete is judged by the index and not by a stage in the list: with five stages it holds from
// index 5 on, and an empty list is complete at index 0. For other types the bounds check must come
// before the list is indexed.
bool CArenaManager::isCurrentStageOfType(uint32_t type) const
{
    if (type == uint32_t(ArenaStageType::Complete))
        return mCurrentStageIndex >= mStages.count();
    return mCurrentStageIndex < mStages.count() && uint32_t(mStages[mCurrentStageIndex].mType) == type;
}

// Reads the mCurrentStage copy, so after the last stage its Complete type takes the default value.
uint32_t CArenaManager::getPortalType() const
{
    switch (mCurrentStage.mType) {
    case ArenaStageType::Shop:
        return 12;
    case ArenaStageType::Miniboss:
    case ArenaStageType::Boss:
        return 8;
    default:
        return 2;
    }
}

// Slot 0 of the scaling arrays is movement speed, slot 1 health and slot 2 damage; mScalingStep
// and mScalingCap must be filled in the same order. The running value is already capped, but the
// stage's multiplier can lift it over the cap again.
float CArenaManager::getMovementSpeedModifier() const
{
    return cappedModifier(mCurrentScaling[0], mCurrentStage.mMovementSpeed, mScalingCap[0]);
}

float CArenaManager::getHealthModifier() const
{
    return cappedModifier(mCurrentScaling[1], mCurrentStage.mHealth, mScalingCap[1]);
}

float CArenaManager::getDamageModifier() const
{
    return cappedModifier(mCurrentScaling[2], mCurrentStage.mDamage, mScalingCap[2]);
}

} // namespace Kiv::Solvane
