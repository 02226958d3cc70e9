// The rooftops tutorial's third room and its end: six soldiers and a reward,
// four elite spear soldiers and the lightning zap, the cinematic in which
// the villain arrives with his soldiers, and the completion check that
// records the tutorial and switches to the lair's tutorial; with the four
// buffs only this room uses and the script helpers its blocks call.
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/ProgressionFlags.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <span>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace TutorialScript {

// Makes a freshly spawned actor play its appearing ability by giving it a queued ability component
// aimed at its own position. The six floats are unused and are there to fit the spawned-callback
// signature that spawnAppearing needs.
void playSpawnSimple(G::CActor* actor, float, float, float, float, float, float)
{
    if (!actor)
        return;
    auto* request = static_cast<G::CQueuedAbility*>(G::createComponent(actor, G::CQueuedAbility::sTypeIndex));
    // If the component could not be created, the actor simply stands there without the appearing
    // ability.
    if (request)
        request->queue(static_cast<int32_t>(hashFnv1a("Actor_Spawn_Simple")), true, nullptr, 3, false, false, 0,
                       actor->getPosition(), 0.0f);
}

// Takes the first run context, or the second if the first is null, and reads the position of the
// actor at index 0 of its selection. With neither context, or no such actor, it gives the zero
// vector, so callers must select the wanted actor first.
Vector3 firstSelectedPosition(G::LevelLogicRunContext* first, G::LevelLogicRunContext* second)
{
    G::LevelLogicRunContext* run = first ? first : second;
    G::CActor* actor = run ? G::componentAs<G::CActor>(run->mSelection.actorAt(0)) : nullptr;
    return actor ? actor->getPosition() : Vector3::kZero;
}

// Finds the reward locator on the ground plane and remembers it in the buff. With the locator at
// (12, 4, -7) the buff's float parameters 1 and 2 become 12 and -7, and the result is (12, 0, -7).
// A later call that finds no level or locator returns the remembered point.
Vector3 teleportTargetPosition(G::CBuff* buff)
{
    const G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    Vector3 at;
    // The vector is read further down just when this is true; a null level or locator set counts
    // as not found.
    const bool found = locators && locators->getPosition(hashFnv1a(TutorialRoom3::kLocatorReward), at, false);
    // With no buff there is nowhere to remember the point, so the answer is the locator or the
    // zero vector.
    if (!buff)
        return found ? Vector3{at.x, 0.0f, at.z} : Vector3::kZero;
    if (found) {
        buff->setFloatParam1(at.x);
        buff->setFloatParam2(at.z);
    }
    // If the locator was not found, these parameters still hold what they held before the call, so
    // the result is the last stored point or the values the buff was applied with.
    return {buff->getFloatParam1(), 0.0f, buff->getFloatParam2()};
}

} // namespace TutorialScript

namespace TutorialRoom3 {

using namespace TutorialSteps;
using RogueSteps::StepList;
using RogueSteps::onCustom;
using RogueSteps::onStart;

namespace {

constexpr const char* kChapter = kRooftopsChapter;

// Derives the hash and the name from one string, so the two cannot disagree.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

G::LevelLogicBlock* next(const char* step) { return RogueSteps::instantiate(step); }



// The scaling buff with the elite set of overrides (eliteness 6, tier 2).
G::LevelLogicBlock* applyEliteScaling(const char* profile)
{
    // Starts from the shared defaults and then replaces the slots that matter, so a slot not set
    // here keeps its default.
    G::ApplyBuffParams params = RogueSteps::applyDefaults(hashFnv1a("Buff_ActorScaling_Base"));
    params.mFloatParam1 = G::makeFloatValue(0.0f);
    params.mFloatParam2 = G::makeFloatValue(1.0f);
    params.mFloatParam3 = G::makeFloatValue(1.0f);
    params.mIntParam1 = G::makeIntValue(6);
    params.mIntParam2 = G::makeIntValue(2);
    // The profile travels as the hash of its name in an integer slot; the cast to signed keeps the
    // same 32 bits.
    params.mIntParam3 = G::makeIntValue(static_cast<int32_t>(hashFnv1a(profile)));
    params.mIntParam4 = G::makeIntValue(0);
    return create("LB_ApplyBuff", &params);
}

// The uniform palette: override slot 0.
G::LevelLogicBlock* applyPalette(float palette)
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(hashFnv1a(kBuffColorUniform));
    // buildColorUniform reads this slot back through getFloatParam1, so the two must use the same
    // one.
    params.mFloatParam1 = G::makeFloatValue(palette);
    return create("LB_ApplyBuff", &params);
}

// The room's exit portal: the portal buff with its type in override slot 3.
G::LevelLogicBlock* applyPortalExit()
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(hashFnv1a("Buff_Rogue_Portal_Exit"));
    params.mIntParam1 = G::makeIntValue(kExitPortalType);
    return create("LB_ApplyBuff", &params);
}

// A soldier or the villain of the cinematic: at its locator, appearing.
G::LevelLogicBlock* spawnAppearing(const char* definition, const char* locator)
{
    G::LevelSpawnActorParams params;
    params.setActor(Archetype::kAIActor, definition);
    params.spawnAtLocator(hashFnv1a(locator));
    // Adds the new actor to the selection, which is how the scaling, palette and lock buffs that
    // follow in buildStep006 reach it.
    params.addToActorSet();
    params.setSpawnedCallback(&TutorialScript::playSpawnSimple);
    return create("LB_SpawnActor", &params);
}

// The exit portal's actor where the first selected actor stands.
G::LevelLogicBlock* spawnAtFirstSelected(const char* definition)
{
    G::LevelSpawnActorParams params;
    params.setActor(Archetype::kTriggerActor, definition);
    G::TypedVec3 position;
    // The position is given as a function and not as a value, because the player's place is not
    // known while the list is being built. It is worked out when the block runs, from the
    // selection at that moment.
    G::setLevelLogicCallback(position, G::kValueCallbackContext,
                             G::LevelLogicValueFn<Vector3>(&TutorialScript::firstSelectedPosition));
    params.setPosition(position);
    // The portal joins the selection next to the actor it was placed on, so buffs applied next
    // reach both. The ending in buildStep006 has to allow for that.
    params.addToActorSet();
    return create("LB_SpawnActor", &params);
}

// Turns the integer answer into the bool test that ifRun takes as a template argument.
bool tutorialDone(G::LevelLogicRunContext& context) { return isFirstTutorialDone(context) != 0; }

// Appends four buffs for whatever is selected when the blocks run. Call it after the spawns it is
// meant for and before the selection is cleared.
void lockedCinematicActors(StepList& steps)
{
    steps << applyBuff("Buff_Cinematic_LockActor") << applyBuff("Buff_Undying") << applyBuff("Buff_Intangibility")
          << applyBuff("Buff_HidePlaque");
}

// Copies the mode name into the caller's buffer, cutting it if needed and ending it with a
// terminator. With a capacity of 4, a name "abcdef" comes out as "abc".
void modeText(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    // A capacity of 0 leaves no room even for the terminator, so nothing is written.
    if (!out || capacity == 0)
        return;
    const char* mode = kLairTutorialMode;
    uint32_t i = 0;
    // Testing i + 1 keeps one place free, so the write after the loop stays inside the buffer.
    for (; mode[i] && i + 1 < capacity; ++i)
        out[i] = mode[i];
    out[i] = '\0';
}

// The effects' value slots 8, 9 and 10 are the record's scale, radius
// factor and speed.
G::PfxParams lightningEffect()
{
    G::PfxParams effect;
    effect.setPath("build://Effects/Common/Energy/Energy_Impact_LightningStrike/Energy_Impact_LightningStrike.pfx");
    effect.setJointHash("CenterBody");
    // Without the follow flag that darknessEffect sets, as the strike is a short impact and the
    // darkness has to stay with its bearer.
    effect.mFlags = uint8_t(G::kPfxAttachJointHash | G::kPfxKillAtEnd);
    effect.setScale(0.5f);
    effect.setSpeed(4.0f);
    return effect;
}

G::PfxParams darknessEffect()
{
    G::PfxParams effect;
    effect.setPath("build://Effects/Common/Fire/Status_Effect_Darkness/Status_Effect_Darkness_01.pfx");
    effect.setJointHash("Plaque");
    effect.mFlags = uint8_t(G::kPfxAttachJointHash | G::kPfxFollow | G::kPfxKillAtEnd);
    effect.setRadiusFactor(1.2f);
    effect.setSpeed(0.5f);
    effect.setColor(0x6633ffu);
    return effect;
}

// Appends one composite event block; the teleport buff uses it for its fade out and its fade in.
void compositeEvent(G::BuildingBlockList& list, const char* event)
{
    G::CompositeEventParams params;
    params.mpEvent = event;
    params.mFlag = 0;
    Steps::block(list, G::BB_CompositeEvent::kHash, &params);
}

void teleportPoint(const G::BlockContextRef& context, G::CActor*, Vector3& out)
{
    // A context without a buff is allowed: teleportTargetPosition accepts null and then relies on
    // the locator alone.
    G::EvalContext* buff = context.buff();
    out = TutorialScript::teleportTargetPosition(buff ? buff->getOwnerBuff() : nullptr);
}

// The first six entries follow kSteps in order, so here index n is step n + 1. The completion
// check has its own name, and no step in this chain starts it; it waits for the kChapterComplete
// event that buildStep006 raises.
std::array<G::DefinitionListNode, 7> gSteps{{
    {kSteps[0], &levelLogicThunk<&buildStep001>, nullptr},
    {kSteps[1], &levelLogicThunk<&buildStep002>, nullptr},
    {kSteps[2], &levelLogicThunk<&buildStep003>, nullptr},
    {kSteps[3], &levelLogicThunk<&buildStep004>, nullptr},
    {kSteps[4], &levelLogicThunk<&buildStep005>, nullptr},
    {kSteps[5], &levelLogicThunk<&buildStep006>, nullptr},
    {kCompletionCheck, &levelLogicThunk<&buildCompletionCheck>, nullptr},
}};

std::array<G::BuffDefinitionRecord, 4> gBuffs{{
    {kBuffLightningStrike, &buffThunk<&buildLightningStrike>, nullptr},
    {kBuffZap, &buffThunk<&buildZapEffect>, nullptr},
    {kBuffTeleport, &buffThunk<&buildTeleportToEnd>, nullptr},
    {kBuffColorUniform, &buffThunk<&buildColorUniform>, nullptr},
}};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Links this room's tables during static initialization. Keep it below the tables and the flag,
// which its constructor uses.
const Linker gLinker;

} // namespace

void buildStep001(G::CLevelLogic* logic)
{
    using TutorialRoom1::kListPlayer;
    StepList start;
    // The reward override comes after resetRoomRewards, so that the reset cannot undo it. The
    // pointer of the second room is destroyed here too, as its exit has been used.
    start << stepComplete(kChapter, "Tutorial_Rooftops_16_Room3ThornSoldiersSpawned")
          << selectTracked(TutorialRoom1::kListPointer) << destroySelected() << RogueSteps::clearSelection()
          << resetRoomRewards() << rewardsOverride(TutorialRoom1::kRewardMode, kRoomReward)
          << RogueSteps::delay(1.0f) << respond(kConceptStart) << selectTracked(kListPlayer)
          << cancelBuff("Buff_Rewards_Obtained") << RogueSteps::clearSelection();
    for (const char* locator : kLocatorShurikens)
        start << spawnAt(Archetype::kAIActor, TutorialRoom1::kShurikenActor, locator);
    // The selection holds just the shurikens at this point. Scaling and clearing them before the
    // swords spawn keeps the two profiles apart, while both groups end on one enemy list.
    start << applyScaling(TutorialRoom1::kShurikenProfile) << track(kListEnemies) << RogueSteps::clearSelection();
    for (const char* locator : kLocatorSwords)
        start << spawnAt(Archetype::kAIActor, TutorialRoom1::kSwordActor, locator);
    // Both groups are tracked before the step that waits for their deaths is created.
    start << applyScaling(TutorialRoom1::kSwordProfile) << track(kListEnemies) << RogueSteps::clearSelection()
          << RogueSteps::delay(0.2f) << next(kSteps[1]) << RogueSteps::destroyThis();
    onStart(logic, start);
}

void buildStep002(G::CLevelLogic* logic)
{
    // This step has two halves on two callbacks: the last death places the reward, and closing the
    // reward's HUD element moves on. The first half must not destroy the step, or the second would
    // have nothing left to run on.
    StepList won;
    won << stepComplete(kChapter, "Tutorial_Rooftops_17_Room3ThornSoldiersDefeated")
        << respond(kConceptSoldiersDefeated)
        << spawnAt(Archetype::kTriggerActor, TutorialRoom1::kRewardActor, kLocatorReward)
        << applyBuff("Buff_Rogue_Rewards_Actor") << applyBuff("Buff_Rogue_Rewards_Power_Effect")
        << track(TutorialRoom1::kListRewards) << RogueSteps::delay(0.8f)
        << RogueSteps::raise(TutorialRoom1::kRewardPrompt, true);
    if (auto* node = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, hashFnv1a(kListEnemies)))
        node->mBlocks = won.take();

    StepList taken;
    // The reward actor is removed first, and the 1.3 seconds leave a pause before the next step
    // hides the HUD.
    taken << stepComplete(kChapter, "Tutorial_Rooftops_17_Room3RewardObtained")
          << selectTracked(TutorialRoom1::kListRewards) << destroySelected() << RogueSteps::delay(1.3f)
          << next(kSteps[2]) << RogueSteps::destroyThis();
    if (auto* node = G::createCallback<LevelLogicCallback_ClosedHudElement>(logic, kRewardHudElement))
        node->mBlocks = taken.take();
}

void buildStep003(G::CLevelLogic* logic)
{
    StepList start;
    // Hides the elements of kPlayHud for the talk and the elite soldiers' entrance. buildStep005
    // shows the same list again, so a change to the list serves both.
    for (int32_t element : kPlayHud)
        start << hideHud(element);
    start << respond(kConceptRewardTaken, 7);
    onStart(logic, start);
    // Response 7 is started above and its end is awaited here, so the step has to outlive its
    // start list.
    StepList done;
    done << next(kSteps[3]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(7), done);
}

void buildStep004(G::CLevelLogic* logic)
{
    using TutorialRoom1::kListPlayer;
    StepList start;
    // The player is locked before the elites appear and stays locked across the change of step;
    // buildStep005 lifts the lock.
    start << next(kBossMusic) << stepComplete(kChapter, "Tutorial_Rooftops_17_Room3ThornEliteSpawned")
          << selectTracked(kListPlayer) << applyBuff("Buff_Cinematic_LockActor") << RogueSteps::clearSelection();
    for (const char* locator : kLocatorSpears)
        start << spawnAt(Archetype::kAIActor, kSpearActor, locator);
    // The elites are made undying and no step here cancels that, so the fight is not ended by
    // their deaths. buildStep005 runs on timed delays instead of waiting for the list to be empty.
    start << applyEliteScaling(kSpearProfile) << applyBuff("Buff_Undying") << track(kListElite)
          << RogueSteps::delay(1.5f) << selectTracked(kListElite) << applyBuff("Buff_Cinematic_LockActor")
          << RogueSteps::clearSelection() << respond(kConceptEliteIntro, 8) << next(kSteps[4])
          << RogueSteps::destroyThis();
    onStart(logic, start);
}

void buildStep005(G::CLevelLogic* logic)
{
    using TutorialRoom1::kListPlayer;
    StepList fight;
    fight << stepComplete(kChapter, "Tutorial_Rooftops_18_Room3ThornEliteFightStarted");
    for (int32_t element : kPlayHud)
        fight << showHud(element);
    // Elites and player are selected one after the other so that a single cancel frees both from
    // the lock buildStep004 put on them.
    fight << selectTracked(kListElite) << selectTracked(kListPlayer) << cancelBuff("Buff_Cinematic_LockActor")
          << RogueSteps::clearSelection() << RogueSteps::delay(0.5f) << respond(kConceptEliteTalk[0])
          << RogueSteps::delay(2.0f) << respond(kConceptEliteTalk[1]) << RogueSteps::delay(1.5f)
          << respond(kConceptEliteTalk[2]) << RogueSteps::delay(1.75f) << selectTracked(kListPlayer)
          << applyBuff(kBuffZap, kZapSeconds) << RogueSteps::clearSelection() << RogueSteps::delay(4.0f)
          << selectTracked(kListPlayer) << next(kSteps[5]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(8), fight);
}

void buildStep006(G::CLevelLogic* logic)
{
    using TutorialRoom1::kListPlayer;
    // The player is put into the death loop and locked first. The HUD then goes, the teleport buff
    // starts its fade, and the fighting elites are destroyed 0.2 seconds later, before their
    // cinematic doubles are spawned.
    StepList start;
    start << stepComplete(kChapter, "Tutorial_Rooftops_19_Room3CinematicSequenceStarted")
          << selectTracked(kListPlayer) << applyBuff("Buff_NoForceIdle") << queueOnSelection("Hero_DeathAnimLoop")
          << applyBuff(TutorialKeys::kBuffEndLock) << RogueSteps::clearSelection() << RogueSteps::delay(0.5f)
          << hideHud(kEveryHudElement) << selectTracked(kListPlayer) << applyBuff(kBuffTeleport, kTeleportSeconds)
          << applyBuff("Buff_Cinematic_LockActor") << RogueSteps::clearSelection() << RogueSteps::delay(0.2f)
          << selectTracked(kListElite) << destroySelected();
    for (const char* locator : kLocatorCineSpears)
        start << spawnAppearing(kSpearActor, locator);
    start << applyEliteScaling(kSpearProfile) << applyPalette(kSpearPalette);
    lockedCinematicActors(start);
    // Drops the spears from the selection, or the sword palette below would recolor them.
    start << RogueSteps::clearSelection();
    for (const char* locator : kLocatorCineSwords)
        start << spawnAppearing(TutorialRoom1::kSwordActor, locator);
    // The palette is applied before the villain spawns, so it reaches the swords alone. The lock
    // buffs come after the spawn and reach swords and villain together.
    start << applyPalette(kSwordPalette) << spawnAppearing(kVillainActor, kLocatorCineBoss);
    lockedCinematicActors(start);
    start << RogueSteps::clearSelection() << RogueSteps::delay(1.0f) << respond(kConceptCinematicTalk, 9);
    onStart(logic, start);

    StepList end;
    // The player has to be the first one selected here, because spawnAtFirstSelected puts the
    // portal where the actor at index 0 stands.
    end << RogueSteps::raise(TutorialRoom1::kNarrativeBegin, true) << respond(kConceptCinematicEnd)
        << selectTracked(kListPlayer) << applyBuff("Buff_Intangibility") << spawnAtFirstSelected(kPortalActor)
        << applyPortalExit() << RogueSteps::clearSelection() << selectTracked(kListPlayer)
        << cancelBuff("Buff_Rogue_Portal_Exit") << cancelBuff("Buff_HidePlaque") << applyBuff("Buff_HidePlaque")
        << RogueSteps::clearSelection() << RogueSteps::delay(2.0f) << RogueSteps::raise(kChapterComplete, true);
    onCustom(logic, TutorialKeys::responseDoneEvent(9), end);
}

// Runs once the chapter is reported complete and splits on whether the first tutorial was already
// done. A replay ends the tutorial and makes the local player leave. A first run settles the coin,
// records progress and switches to the lair's tutorial mode.
void buildCompletionCheck(G::CLevelLogic* logic)
{
    // This branch has no progress callbacks and adds no coins, so playing the tutorial again earns
    // nothing here.
    StepList replay;
    replay << tutorialEnded() << RogueSteps::callback(&TutorialScript::makeLocalPlayerLeave)
           << RogueSteps::destroyThis();
    // Covers a player who reached the end without picking up the second room's coin. The reward
    // variable is then still 0 and the coin's worth is added now; after a pickup it is 1 and this
    // list is passed over.
    StepList skipped;
    skipped << selectTracked(TutorialRoom1::kListPlayer) << TutorialRoom2::addCoinWorth();
    StepList first;
    // The order matters: the coins are added before PlayerProgression::aggregate runs, and the
    // progress callbacks come before the mode switch, which leaves this level.
    first << RogueSteps::ifThen(RogueSteps::compareLevelInt(kRogueVar_TutorialRoom2RewardTaken,
                                                            RogueSteps::kCompareEqual, 0),
                                skipped.take())
          << RogueSteps::callback(&ProgressionStore::onMarkModeFtue)
          << RogueSteps::callback(&PlayerProgression::aggregate) << RogueSteps::switchGameMode(&modeText)
          << RogueSteps::destroyThis();
    StepList check;
    check << stepComplete(kChapter, "Tutorial_Rooftops_20_RooftopsTutorialComplete")
          << ifRun<&tutorialDone>(replay.take(), first.take());
    onCustom(logic, kChapterComplete, check);
}

void buildLightningStrike(G::CBuff* buff)
{
    // The effect plays once as the buff is applied. If no apply script can be had, the list is
    // dropped with this function.
    G::BuildingBlockList list;
    Steps::pfx(list, lightningEffect());
    if (G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger()))
        applied->addBlocks(std::move(list));
}

void buildZapEffect(G::CBuff* buff)
{
    // The braces set the fields not named below to zero or to their defaults.
    AreaEffectSpec strike{};
    strike.mpAoe = "*AOE_Lightning_Strike_Default*";
    strike.mSize = 25.0f;
    strike.mActiveTime = 1.0f;
    // The lead time of 3.0 counts from the spawn of the strike, which itself waits for the buff to
    // run out. The strike thus falls kZapSeconds + 3.0 after the buff is applied, and the 4.0
    // second wait in buildStep005 has to be weighed against that sum.
    strike.mLeadTime = 3.0f;
    strike.mDamage = 100.0f;
    strike.mRadius = -1.0f;
    AreaEffects::appendSpawnOnTimeOut(buff, &strike);
    G::BuildingBlockList list;
    Steps::pfx(list, darknessEffect());
    // The darkness belongs to the buff's active time, so it marks the bearer until the buff ends
    // and the strike is spawned.
    if (G::BuffScript* active = Steps::operation(buff, G::WhileActiveTrigger()))
        active->addBlocks(std::move(list));
}

// Moves the bearer behind a fade in three stages of the buff's life: fade out on apply, queue the
// teleport ability after kTeleportQueueDelay, fade in at the end. The buff's duration,
// kTeleportSeconds in buildStep006, has to be longer than that delay, or the screen would come
// back before the move.
void buildTeleportToEnd(G::CBuff* buff)
{
    G::BuildingBlockList out;
    compositeEvent(out, TutorialKeys::kFadeOutEvent);
    if (G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger()))
        applied->addBlocks(std::move(out));
    G::QueueAbilityBlockParams teleport;
    teleport.mAbility = hashFnv1a("Hero_TutorialTeleport");
    // The target is looked up through this function when it is needed, so the locator does not
    // have to exist while the buff is being built.
    teleport.mpfnPosition = &teleportPoint;
    teleport.mFlags[1] = 1;
    teleport.mDelay = G::makeFloatValue(0.0f);
    G::BuildingBlockList queued;
    Steps::block(queued, hashFnv1a("BB_QueueAbility"), &teleport);
    if (G::BuffScript* later = Steps::operation(buff, G::DelayedFireTrigger(kTeleportQueueDelay)))
        later->addBlocks(std::move(queued));
    G::BuildingBlockList in;
    // Tied to the end of the buff and not to a second delay, so a change of duration moves the
    // fade in along with it.
    compositeEvent(in, TutorialKeys::kFadeInEvent);
    if (G::BuffScript* ended = Steps::operation(buff, G::OnEndTrigger()))
        ended->addBlocks(std::move(in));
}

void buildColorUniform(G::CBuff* buff)
{
    // The buff is read directly below for its palette, so null has to be turned away here.
    if (!buff)
        return;
    // The palette is read while the script is being built, from the slot applyPalette filled.
    // Changing the parameter afterwards does not alter this block.
    G::ShaderParamParams palette("u_colorpalette", buff->getFloatParam1());
    palette.setApplyToAll();
    G::BuildingBlockList list;
    Steps::block(list, hashFnv1a("BB_SetShaderParam"), &palette);
    if (G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger()))
        applied->addBlocks(std::move(list));
}

void linkDefinitions()
{
    // Lets an explicit call and the static constructor both come through here, with the second one
    // doing nothing.
    if (gbLinked)
        return;
    gbLinked = true;
    // Qualified to reach the shared function that takes a span; the plain name means this one.
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gSteps));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

// Read-only views of the static tables, valid for as long as the program runs.
std::span<const G::DefinitionListNode> links() { return gSteps; }
std::span<const G::BuffDefinitionRecord> buffLinks() { return gBuffs; }

std::span<const char* const> spawnedActors()
{
    // Static so that the span stays valid after the return. The list is kept by hand, so an actor
    // spawned by a new step has to be added.
    static constexpr const char* kActors[] = {TutorialRoom1::kShurikenActor, TutorialRoom1::kSwordActor,
                                              TutorialRoom1::kRewardActor,   kSpearActor,
                                              kVillainActor,                 kPortalActor};
    return kActors;
}

std::span<const char* const> namedBuffs()
{
    // Also static and kept by hand. It covers buffs applied by the steps as well as ones they
    // merely cancel, such as "Buff_Rewards_Obtained".
    static constexpr const char* kBuffs[] = {
        "Buff_Rewards_Obtained", "Buff_ActorScaling_Base", "Buff_Rogue_Rewards_Actor",
        "Buff_Rogue_Rewards_Power_Effect", "Buff_Cinematic_LockActor", "Buff_Undying", "Buff_NoForceIdle",
        TutorialKeys::kBuffEndLock, kBuffTeleport, kBuffZap, kBuffColorUniform, "Buff_Intangibility",
        "Buff_HidePlaque", "Buff_Rogue_Portal_Exit",
    };
    return kBuffs;
}

} // namespace TutorialRoom3

} // namespace Kiv::Solvane
