// The rooftops tutorial's first room: the opening, the walk to the training
// dummy, the dummy lesson that unlocks the primary, dash, special and tool
// one by one, the first fight, the first reward and the exit pointer. Each
// step starts the next before it ends itself; the steps talk through the
// game-wide variables, the tracking lists and level events.
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/ProgressionFlags.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Camera/CameraKeyframe.h"
#include "KivGameplay/Client/Presentation/CameraBlocks.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <span>

namespace Kiv::Solvane::TutorialRoom1 {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace TutorialSteps;
using RogueSteps::StepList;
using RogueSteps::onCustom;
using RogueSteps::onStart;
using TutorialKeys::kBuffPing;

namespace {

constexpr const char* kChapter = kRooftopsChapter;
// The order of this table carries no meaning. Step 003 cancels the four by name as the lesson goes
// on: primary first, then dash, special and tool.
constexpr const char* kDisables[] = {
    "Buff_PlayerFacing_DisablePrimary",
    "Buff_PlayerFacing_DisableSpecial",
    "Buff_PlayerFacing_DisableDash",
    "Buff_PlayerFacing_DisableTool",
};

// The blocks act on whatever is selected when they run, so a caller puts the hero's selection
// ahead of this call. It is used in steps 001, 002 and 003; a lock added to the table needs its
// own cancel in step 003, or the lesson never lifts it.
void disableAll(StepList& steps)
{
    for (const char* buff : kDisables)
        steps << applyBuff(buff);
}

// The ping of a new prompt on the selection.
G::LevelLogicBlock* ping() { return applyBuff(kBuffPing, TutorialKeys::kPingSeconds); }

// Starts a definition by its name. Besides the steps themselves, step 001 uses it to start the
// room's music.
G::LevelLogicBlock* next(const char* step) { return RogueSteps::instantiate(step); }

// Names the hero the callback is about as the selection; step 001 needs it before the progression,
// the buffs, the respawn and the tracking that follow.
G::LevelLogicBlock* selectActorOfInterest()
{
    G::ActorOfInterestParams params;
    params.mWhich = 0;
    return G::LevelLogicBlockRegistry::create(G::LB_SelectActorOfInterest::kHash, "LB_SelectActorOfInterest", &params);
}

// The hero is a template argument because the respawn takes a plain function, which can carry no
// captured index. The enum value doubles as the index into kHeroOffsets, so the two must keep the
// same order.
template <uint32_t Hero>
Kiv::Math::Vector3 heroStart()
{
    const HeroOffset& offset = kHeroOffsets[Hero];
    return locatorPlus(hashFnv1a(kLocatorHeroStart), {offset.mX, offset.mY, offset.mZ});
}

// Turns the integer answer into the bool that ifRun takes as its predicate.
bool tutorialDone(G::LevelLogicRunContext& context) { return isFirstTutorialDone(context) != 0; }

// Each hero is brought back, if it is down, at its place by the start.
void placeHeroes(StepList& steps)
{
    using HP = HeroPredicates::Hero;
    // The six tests are separate blocks rather than one chain, and they look at the selected hero.
    // A hero without a line here gets no respawn from this list, so a new hero needs an offset, a
    // predicate and a line.
    const auto place = [&steps](G::LevelLogicBlock* block) { steps << block; };
    const auto at = [](PointFn point) {
        StepList then;
        then << respawnAt(point);
        return then.take();
    };
    place(ifRun<&HeroPredicates::selectedIsZevrakin>(at(&heroStart<uint32_t(HP::kZevrakin)>)));
    place(ifRun<&HeroPredicates::selectedIsPraxton>(at(&heroStart<uint32_t(HP::kPraxton)>)));
    place(ifRun<&HeroPredicates::selectedIsYuskavarin>(at(&heroStart<uint32_t(HP::kYuskavarin)>)));
    place(ifRun<&HeroPredicates::selectedIsJexamunde>(at(&heroStart<uint32_t(HP::kJexamunde)>)));
    place(ifRun<&HeroPredicates::selectedIsUlveyDorsk>(at(&heroStart<uint32_t(HP::kUlveyDorsk)>)));
    place(ifRun<&HeroPredicates::selectedIsKettlejaw>(at(&heroStart<uint32_t(HP::kKettlejaw)>)));
}

// The sweep from far out to the play zoom over the heroes' start.
G::LevelLogicBlock* cameraSweep()
{
    // The block's parameters hold a pointer to the keyframes, so they are built in the scratch
    // scope instead of on the stack, where they would be gone once this function returns. If the
    // scratch gives no room, there is no sweep block and the result is null.
    auto* keyframes = RogueSteps::inScratch<std::array<G::CameraKeyframe, 2>>();
    if (!keyframes)
        return nullptr;
    const Kiv::Math::Vector3 start = locatorPlus(hashFnv1a(kLocatorHeroStart), {0.0f, 0.0f, 0.0f});
    // Both frames look at the same point with the same field of view, so the move is in the
    // distance alone: 70 at 0 seconds down to 32 at 5 seconds. Step 002 waits the same 5 seconds
    // before it ends the narrative; change the two together.
    const struct {
        float mTime;
        uint32_t mEasing;
        float mDistance;
    } frames[2] = {{0.0f, 0, 70.0f}, {5.0f, 7, 32.0f}};
    for (uint32_t i = 0; i < 2; ++i) {
        G::CameraKeyframe& frame = (*keyframes)[i];
        frame.mTime = frames[i].mTime;
        frame.mEasing = frames[i].mEasing;
        frame.mFieldOfView = 20.0f;
        frame.mPosition = start;
        frame.mDistance = frames[i].mDistance;
        frame.mFlags = 82;
    }
    G::AnimateCameraParams params;
    params.mpKeyframes = keyframes->data();
    params.mKeyframeCount = 2;
    return G::LevelLogicBlockRegistry::create(G::LB_AnimateCamera::kHash, "LB_AnimateCamera", &params);
}

G::CompareCondition* levelIs(uint32_t variable, int32_t value)
{
    return RogueSteps::compareLevelInt(variable, RogueSteps::kCompareEqual, value);
}



// Steps chain by their index here, not by the number in the function's name: next(kSteps[5]) runs
// buildStep006, next(kSteps[6]) runs buildStep008 and next(kSteps[7]) runs buildStep009. The array
// is not const because linking takes the nodes as a mutable span.
std::array<G::DefinitionListNode, 8> gSteps{{
    {kSteps[0], &levelLogicThunk<&buildStep001>, nullptr},
    {kSteps[1], &levelLogicThunk<&buildStep002>, nullptr},
    {kSteps[2], &levelLogicThunk<&buildStep003>, nullptr},
    {kSteps[3], &levelLogicThunk<&buildStep004>, nullptr},
    {kSteps[4], &levelLogicThunk<&buildStep005>, nullptr},
    {kSteps[5], &levelLogicThunk<&buildStep006>, nullptr},
    {kSteps[6], &levelLogicThunk<&buildStep008>, nullptr},
    {kSteps[7], &levelLogicThunk<&buildStep009>, nullptr},
}};

// Guards against linking the same nodes twice, since linkDefinitions can be called from outside as
// well as by the static object below.
bool gbLinked = false;

// Links the steps during static initialisation. The object must stay below gSteps and gbLinked:
// within one source file, statics are initialised in the order they are written.
struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

// Sets the room up in two parts. The start list resets the variables and spawns the dummy; the
// hero's own setup waits for the HeroReady callback. A timer then watches the player list and
// hands over to step 002 once somebody is in it.
void buildStep001(G::CLevelLogic* logic)
{
    StepList start;
    // These variables outlive a single step, so a second run of the tutorial would find the old
    // values. With the dash flag still at 1, for instance, the first dash of step 003 would be
    // ignored.
    for (uint32_t variable : {kRogueVar_TutorialPrimaryCount, kRogueVar_TutorialSpecialDone,
                              kRogueVar_TutorialToolDone, kRogueVar_TutorialDashDone,
                              kRogueVar_TutorialRoom1PointerSpawned, kRogueVar_TutorialRoom2PointerSpawned})
        start << RogueSteps::setLevelInt(variable, 0);
    start << spawnAt(Archetype::kAIActor, kDummyActor, kLocatorDummy) << applyBuff("Buff_HidePlaque")
          << track(kListDummy)
          << RogueSteps::clearSelection();
    onStart(logic, start);

    StepList ready;
    // The zoom of 70 is also the distance of the sweep's first keyframe, so step 002 takes the
    // camera over from where this leaves it.
    ready << zoomCamera(70.0f, 2, 0, 0, 0.1f) << tutorialStarted()
          << stepComplete(kChapter, "Tutorial_Rooftops_01_Initialization")
          << next("RogueMusic_Tutorial_Rooftops_Main")
          << RogueSteps::setLevelInt(TutorialKeys::kScriptVar_HeroesPresent, 1) << selectActorOfInterest();
    StepList fresh;
    fresh << RogueSteps::callback(&PlayerProgression::applyDefaultToHero);
    StepList stored;
    stored << RogueSteps::callback(&PlayerProgression::applyToHero);
    // The first list runs when the predicate holds: a profile that has finished the tutorial plays
    // it with the default progression, any other with the hero's own.
    ready << ifRun<&tutorialDone>(fresh.take(), stored.take());
    ready << applyBuff("Buff_LockMovement", 2.0f) << applyBuff(TutorialKeys::kBuffTracker)
          << applyBuff("Buff_HidePlaque") << applyBuff(TutorialKeys::kBuffFadeScreen, TutorialKeys::kFadeSeconds)
          << applyBuff("Buff_ForceSevereWeather");
    disableAll(ready);
    placeHeroes(ready);
    // Element 41 stands for the whole HUD, so it is hidden before 22 is shown; the other way round
    // 22 would vanish too. The hero is tracked before kPlayerSelected is raised, because the poll
    // that goes with this event reads the player list.
    ready << applyBuff("Buff_Undying") << applyBuff("Buff_Transition_Fade")
          << replicatedBuffEvent(TutorialKeys::kBuffEvent_TransitionFadeOut) << hideHud(41) << showHud(22)
          << track(kListPlayer) << RogueSteps::raise(kPlayerSelected, false);
    if (auto* node = G::createCallback<G::LevelLogicCallback_HeroReady>(logic))
        node->mBlocks = ready.take();

    StepList poll;
    StepList handOver;
    handOver << next(kSteps[1]) << RogueSteps::destroyThis();
    // An empty list leaves the selection at 0 and the step stays; one tracked hero is enough to
    // pass the test and hand over.
    poll << selectTracked(kListPlayer) << RogueSteps::ifThen(RogueSteps::selectionAbove(0), handOver.take());
    if (auto* node = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(0.1f), kPlayerSelected,
                                                                    0u, true))
        node->mBlocks = poll.take();
}

// Plays the opening sweep between the narrative's begin and end events, then asks the player to
// walk to the dummy. The proximity trigger, not the start list, ends the step.
void buildStep002(G::CLevelLogic* logic)
{
    StepList start;
    start << selectHeroes() << track(kListPlayer) << RogueSteps::clearSelection()
          << RogueSteps::raise(kNarrativeBegin, true) << selectTracked(kListPlayer) << cameraSweep()
          << RogueSteps::clearSelection() << RogueSteps::delay(5.0f) << RogueSteps::raise(kNarrativeEnd, true)
          << selectTracked(kListPlayer);
    // The locks go on again after the sweep. The walk needs only movement, so element 1 is shown
    // and the four actions stay off until step 003.
    disableAll(start);
    start << announce("Tutorial_Move") << RogueSteps::clearSelection()
          << stepComplete(kChapter, "Tutorial_Rooftops_02_TrainingDummySpawned") << selectTracked(kListDummy)
          << applyBuff("Buff_Rogue_GuideToBestower") << showHud(1);
    onStart(logic, start);

    if (auto* near = TutorialScript::addProximityTrigger(logic, kListPlayer, kLocatorDummyNamed)) {
        // The first tracked player to come within kDummyRadius is the one that counts; the step
        // does not wait for a whole group.
        near->setFirstMemberOnly(true);
        near->setRadius(kDummyRadius);
        StepList reached;
        reached << next(kSteps[2]) << RogueSteps::destroyThis();
        near->mBlocks = reached.take();
    }
}

// The dummy lesson, driven by events: each first use of an action unlocks the next and moves the
// highlight on. The start list only speaks the intro line; its number 1 comes back as
// responseDoneEvent(1), which runs the intro list and unlocks the primary. The step ends when the
// dummy is dead.
void buildStep003(G::CLevelLogic* logic)
{
    using TutorialKeys::kEventDashUsed;
    StepList start;
    start << stepComplete(kChapter, "Tutorial_Rooftops_03_HasWalkedToTrainingDummy")
          << respond(kConceptDummyIntro, 1);
    onStart(logic, start);

    StepList intro;
    intro << selectTracked(kListPlayer);
    disableAll(intro);
    intro << announce("Tutorial_Attack") << RogueSteps::clearSelection() << RogueSteps::delay(0.1f)
          << selectTracked(kListPlayer) << ping() << RogueSteps::clearSelection() << showHud(2) << highlightHud(2, true)
          << selectHeroes() << cancelBuff("Buff_PlayerFacing_DisablePrimary") << RogueSteps::clearSelection();
    // The waits add up, so the reminders fall due at about 2, 9 and 15 seconds. The variable is
    // tested anew each time: if the tool is first used after 10 seconds, two reminders are spoken
    // and the third is dropped.
    const float reminderWaits[] = {2.0f, 7.0f, 6.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        StepList remind;
        remind << respond(kConceptReminders[i]);
        intro << RogueSteps::delay(reminderWaits[i])
              << RogueSteps::ifThen(levelIs(kRogueVar_TutorialToolDone, 0), remind.take());
    }
    onCustom(logic, TutorialKeys::responseDoneEvent(1), intro);

    StepList primary;
    StepList third;
    third << stepComplete(kChapter, "Tutorial_Rooftops_04_PrimaryActivated") << selectTracked(kListPlayer) << ping()
          << RogueSteps::clearSelection() << highlightHud(2, false) << showHud(4) << highlightHud(4, true)
          << selectTracked(kListPlayer) << announce("Tutorial_Dash") << cancelBuff("Buff_PlayerFacing_DisableDash")
          << RogueSteps::clearSelection();
    // The count is raised first and then compared for equality. The uses give 1, 2, 3, and the
    // third unlocks the dash; a fourth gives 4 and does nothing, so the unlock happens once
    // without a flag of its own.
    primary << RogueSteps::addLevelInt(kRogueVar_TutorialPrimaryCount, 1)
            << RogueSteps::ifThen(levelIs(kRogueVar_TutorialPrimaryCount, 3), third.take());
    onCustom(logic, TutorialKeys::kEventPrimaryUsed, primary);

    StepList dash;
    StepList firstDash;
    // The flag is set inside the branch that tests it for 0, so later dashes change nothing. The
    // special starts at a charge of 0.75, leaving the rest to attacks, which is why the highlight
    // goes back to element 2.
    firstDash << stepComplete(kChapter, "Tutorial_Rooftops_05_DashActivated")
              << RogueSteps::setLevelInt(kRogueVar_TutorialDashDone, 1) << selectTracked(kListPlayer) << ping()
              << RogueSteps::clearSelection() << highlightHud(4, false) << highlightHud(2, true) << showHud(3)
              << selectTracked(kListPlayer) << applyBuff(TutorialKeys::kBuffPrepSpecial) << setCharge("special", 0.75f)
              << cancelBuff("Buff_PlayerFacing_DisableSpecial") << announce("Tutorial_Attack_To_Charge_Special")
              << RogueSteps::clearSelection();
    dash << RogueSteps::ifThen(levelIs(kRogueVar_TutorialDashDone, 0), firstDash.take());
    onCustom(logic, kEventDashUsed, dash);

    // Runs when the charge is complete, and moves the highlight from the attack to the special.
    // The special's own handler moves it back.
    StepList specialCharged;
    specialCharged << selectTracked(kListPlayer) << ping() << announce("Tutorial_Use_Special")
                   << RogueSteps::clearSelection() << highlightHud(3, true) << highlightHud(2, false);
    onCustom(logic, TutorialKeys::kEventSpecialCharged, specialCharged);

    StepList special;
    StepList firstSpecial;
    // Same pattern as the dash: flag, then the next action at 0.75 charge. The special's
    // preparation buff is swapped for the tool's here.
    firstSpecial << stepComplete(kChapter, "Tutorial_Rooftops_06_SpecialActivated")
                 << RogueSteps::setLevelInt(kRogueVar_TutorialSpecialDone, 1) << selectTracked(kListPlayer) << ping()
                 << RogueSteps::clearSelection() << showHud(5) << highlightHud(2, true) << highlightHud(3, false)
                 << selectTracked(kListPlayer) << applyBuff(TutorialKeys::kBuffPrepTool) << setCharge("tool", 0.75f)
                 << cancelBuff(TutorialKeys::kBuffPrepSpecial) << cancelBuff("Buff_PlayerFacing_DisableTool")
                 << announce("Tutorial_Attack_To_Charge_Tool") << RogueSteps::clearSelection();
    special << RogueSteps::ifThen(levelIs(kRogueVar_TutorialSpecialDone, 0), firstSpecial.take());
    onCustom(logic, TutorialKeys::kEventSpecialUsed, special);

    StepList toolCharged;
    toolCharged << selectTracked(kListPlayer) << ping() << announce("Tutorial_Use_Tool") << RogueSteps::clearSelection()
                << highlightHud(5, true) << highlightHud(2, false);
    onCustom(logic, TutorialKeys::kEventToolCharged, toolCharged);

    StepList tool;
    StepList firstTool;
    // Setting the flag also silences the reminders still waiting in the intro list. The last three
    // blocks turn to the dummy's list, so the cancelled Buff_Undying is the dummy's and not the
    // player's.
    firstTool << stepComplete(kChapter, "Tutorial_Rooftops_07_ToolActivated") << selectTracked(kListPlayer)
              << cancelBuff(TutorialKeys::kBuffPrepTool) << RogueSteps::clearSelection()
              << RogueSteps::setLevelInt(kRogueVar_TutorialToolDone, 1) << selectTracked(kListPlayer) << ping()
              << RogueSteps::clearSelection() << highlightHud(5, false) << RogueSteps::delay(0.4f)
              << selectTracked(kListDummy) << cancelBuff("Buff_Undying") << RogueSteps::clearSelection();
    tool << RogueSteps::ifThen(levelIs(kRogueVar_TutorialToolDone, 0), firstTool.take());
    onCustom(logic, TutorialKeys::kEventToolUsed, tool);

    StepList defeated;
    defeated << stepComplete(kChapter, "Tutorial_Rooftops_08_TrainingDummyDefeated") << cancelAnnouncement()
             << selectTracked(kListPlayer) << cancelBuff("Buff_PointToBestower") << RogueSteps::clearSelection()
             << RogueSteps::delay(1.0f);
    // All four highlights are switched off whichever was lit last, so none is carried into the
    // fight.
    for (uint32_t element : {2u, 4u, 5u, 3u})
        defeated << highlightHud(element, false);
    // Of the two lines, the second alone has a number. Step 004 is started right after it is
    // spoken and waits for responseDoneEvent(2); the numbers 3 and 4 link steps 005 to 006 and 008
    // to 009 in the same way.
    defeated << respond(kConceptDummyDefeated) << RogueSteps::delay(1.5f) << respond(kConceptFightIntro, 2)
             << next(kSteps[3]) << RogueSteps::destroyThis();
    if (auto* node = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, hashFnv1a(kListDummy)))
        node->mBlocks = defeated.take();
}

// A pause between lesson and fight: no enemy is spawned until the line started by step 003 is
// over.
void buildStep004(G::CLevelLogic* logic)
{
    StepList start;
    start << stepComplete(kChapter, "Tutorial_Rooftops_09_Room1ThornSoldiersSpawned");
    onStart(logic, start);
    StepList done;
    done << next(kSteps[4]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(2), done);
}

void buildStep005(G::CLevelLogic* logic)
{
    StepList start;
    // The selection is cleared between the two groups so that the sword profile goes to the sword
    // actors and the shuriken profile to the shuriken actor. Both groups join the same list, so
    // the fight is won when all three are dead.
    start << stepComplete(kChapter, "Tutorial_Rooftops_10_Room1ThornSoldiersFightBegins")
          << spawnAt(Archetype::kAIActor, kSwordActor, kLocatorSwordA)
          << spawnAt(Archetype::kAIActor, kSwordActor, kLocatorSwordB) << applyScaling(kSwordProfile)
          << track(kListEnemies) << RogueSteps::clearSelection()
          << spawnAt(Archetype::kAIActor, kShurikenActor, kLocatorShuriken)
          << applyScaling(kShurikenProfile) << track(kListEnemies) << RogueSteps::clearSelection();
    onStart(logic, start);

    StepList won;
    // The reward override is set before the reward actor is spawned. The actor is tracked in
    // kListRewards so that step 008 can find and destroy it.
    won << stepComplete(kChapter, "Tutorial_Rooftops_11_Room1ThornSoldiersDefeated")
        << rewardsOverride(kRewardMode, kRoomReward)
        << spawnAt(Archetype::kTriggerActor, kRewardActor, kLocatorReward) << track(kListRewards)
        << applyBuff("Buff_Rogue_Rewards_Power_Effect") << applyBuff("Buff_Rogue_Rewards_Actor")
        << RogueSteps::clearSelection() << RogueSteps::delay(0.2f) << respond(kConceptFightWon, 3) << next(kSteps[5])
        << RogueSteps::destroyThis();
    if (auto* node = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, hashFnv1a(kListEnemies)))
        node->mBlocks = won.take();
}

void buildStep006(G::CLevelLogic* logic)
{
    StepList done;
    done << next(kSteps[6]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(3), done);
}

// Raises the reward prompt and waits for the reward's HUD element to close.
void buildStep008(G::CLevelLogic* logic)
{
    StepList start;
    start << selectTracked(kListPlayer) << cancelBuff("Buff_PointToBestower") << RogueSteps::clearSelection()
          << RogueSteps::raise(kRewardPrompt, true);
    onStart(logic, start);

    StepList taken;
    // The reward actor is destroyed and the selection cleared before the player is selected, so
    // the cancel below reaches the player alone.
    taken << stepComplete(kChapter, "Tutorial_Rooftops_13_Room1PowerObtained") << selectTracked(kListRewards)
          << destroySelected() << RogueSteps::clearSelection() << selectTracked(kListPlayer)
          << cancelBuff("Buff_PointToBestower") << RogueSteps::clearSelection() << RogueSteps::delay(1.3f)
          << respond(kConceptPowerTaken, 4) << next(kSteps[7]) << RogueSteps::destroyThis();
    if (auto* node = G::createCallback<LevelLogicCallback_ClosedHudElement>(logic, kRewardHudElement))
        node->mBlocks = taken.take();
}

void buildStep009(G::CLevelLogic* logic)
{
    StepList pointer;
    // The exit pointer is a second actor of the dummy's kind, with its plaque and mesh hidden and
    // made intangible, so that just the guide buff shows. It is tracked, and 0.3 seconds pass,
    // before the variable turns 1; a reader of the variable then finds the list filled. No further
    // step is started from here.
    pointer << respond(kConceptFollowPointer) << spawnAt(Archetype::kAIActor, kDummyActor, kLocatorPointer)
            << applyBuff("Buff_HidePlaque")
            << applyBuff("Buff_Rogue_GuideToBestower") << applyBuff("Buff_HideMesh") << applyBuff("Buff_Intangibility")
            << track(kListPointer) << RogueSteps::delay(0.3f)
            << RogueSteps::setLevelInt(kRogueVar_TutorialRoom1PointerSpawned, 1) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(4), pointer);
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gSteps));
}

std::span<const G::DefinitionListNode> links() { return gSteps; }

std::span<const char* const> spawnedActors()
{
    // Kept by hand beside the steps. The dummy's actor also serves as the exit pointer and is
    // listed once. The array is static because the returned span only points at it.
    static constexpr const char* kActors[] = {kDummyActor, kSwordActor, kShurikenActor, kRewardActor};
    return kActors;
}

std::span<const char* const> scalingProfiles()
{
    // The two profiles step 005 hands to applyScaling; a new enemy group with its own profile
    // needs an entry here too.
    static constexpr const char* kProfiles[] = {kSwordProfile, kShurikenProfile};
    return kProfiles;
}

std::span<const char* const> namedBuffs()
{
    // Covers buffs that are applied and buffs that are only cancelled, such as
    // Buff_PointToBestower. A name added to a step belongs here as well.
    static constexpr const char* kBuffs[] = {
        "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableDash",
        "Buff_PlayerFacing_DisableTool", "Buff_LockMovement", "Buff_Undying", "Buff_HidePlaque", "Buff_HideMesh",
        "Buff_Intangibility", "Buff_Rogue_GuideToBestower", "Buff_PointToBestower", "Buff_ForceSevereWeather",
        "Buff_Transition_Fade", "Buff_ActorScaling_Base", "Buff_Rogue_Rewards_Power_Effect",
        "Buff_Rogue_Rewards_Actor", TutorialKeys::kBuffTracker, TutorialKeys::kBuffFadeScreen,
        TutorialKeys::kBuffPing, TutorialKeys::kBuffPrepSpecial, TutorialKeys::kBuffPrepTool,
    };
    return kBuffs;
}

} // namespace Kiv::Solvane::TutorialRoom1
