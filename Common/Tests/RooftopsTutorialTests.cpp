// The rooftops tutorial's pieces: the keys every tutorial room shares, the
// tutorial's buffs on a hero (the tracker, the prep buffs, the ping and the
// fade), the script helpers, the mentor's abilities and the first room's
// dummy lesson run against its events.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/GameBlockRegistration.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/EventListener.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Common/Tests/TimelineKindRecorder.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::heardEvents;

// Textbook FNV-1a over the name's bytes.
uint32_t referenceFnv1a(const std::string& text)
{
    // The two constants are the standard 32-bit FNV offset basis and prime. XOR comes before the
    // multiply, which is what sets 1a apart from plain FNV-1, and the unsigned product wraps
    // modulo 2^32 as the hash requires. An empty name returns the basis unchanged.
    uint32_t hash = 2166136261u;
    // Bytes are read as unsigned char: a signed char above 0x7F would be sign-extended and flip
    // the upper 24 bits of the hash in the XOR.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Two kinds of key are held apart. Those given by value are compared with literals, and some are
// also shown not to be the hash of a label. Those given by name are recomputed with
// referenceFnv1a, which shares no code with hashFnv1a, so the check does not lean on the function
// the game itself uses.
TEST(RooftopsTutorialKeys, GivenHashesStandAndNamesHashToTheirKeys)
{
    // Given by value: the labels do not hash to them.
    EXPECT_EQ(TutorialKeys::kScriptVar_HeroesPresent, 0xACC3D910u);
    EXPECT_NE(referenceFnv1a("kScriptVar_HeroesPresent"), 0xACC3D910u);
    EXPECT_EQ(TutorialKeys::kBuffEvent_TransitionFadeOut, 0x32f928a8u);
    // The narrative pause's pair is the narrative control's lock and resume;
    // the reward prompt is the reward pickups' collect call.
    EXPECT_EQ(TutorialRoom1::kNarrativeBegin, NarrativeControl::RogueEvent_OnNarrativeLock);
    EXPECT_EQ(TutorialRoom1::kNarrativeEnd, NarrativeControl::RogueEvent_OnNarrativeResume);
    EXPECT_EQ(TutorialRoom1::kRewardPrompt, 0x0bd0c9e4u);
    EXPECT_NE(referenceFnv1a("LogicEvent_NarrativeBegin"), 0x5298aa8fu);
    const uint32_t given[] = {0x5fa5ba87u, 0x5ea5b8f4u, 0xd1a29c66u, 0xd2a29df9u, 0xcfa29940u,
                              0xd0a29ad3u, 0xd5a2a2b2u, 0xd6a2a445u, 0xd3a29f8cu, 0xd4a2a11fu};
    // The literals cover numbers 7 to 16 and the table starts at 7, so number 7 reads given[0] and
    // number 16 reads given[9]. Numbers 1 to 6 are checked further down as hashes of their names.
    for (uint32_t number = 7; number <= 16; ++number)
        EXPECT_EQ(TutorialKeys::responseDoneEvent(number), given[number - 7]) << number;
    EXPECT_NE(referenceFnv1a("TutorialEvent_ResponseDone_07"), 0x5fa5ba87u);
    // 0 and 17 are the first numbers outside 1..16 on either side. They yield 0, meaning no event;
    // raiseResponseDone answers the same two numbers with a null function.
    EXPECT_EQ(TutorialKeys::responseDoneEvent(0), 0u);
    EXPECT_EQ(TutorialKeys::responseDoneEvent(17), 0u);

    // Given by name: the FNV-1a of the name.
    const struct {
        const char* name;
        uint32_t key;
    } named[] = {
        {"TutorialEvent_ResponseDone_01", TutorialKeys::responseDoneEvent(1)},
        {"TutorialEvent_ResponseDone_02", TutorialKeys::responseDoneEvent(2)},
        {"TutorialEvent_ResponseDone_03", TutorialKeys::responseDoneEvent(3)},
        {"TutorialEvent_ResponseDone_04", TutorialKeys::responseDoneEvent(4)},
        {"TutorialEvent_ResponseDone_05", TutorialKeys::responseDoneEvent(5)},
        {"TutorialEvent_ResponseDone_06", TutorialKeys::responseDoneEvent(6)},
        {"TutorialEvent_PrimaryUsed", TutorialKeys::kEventPrimaryUsed},
        {"TutorialEvent_DashUsed", TutorialKeys::kEventDashUsed},
        {"TutorialEvent_SpecialUsed", TutorialKeys::kEventSpecialUsed},
        {"TutorialEvent_ToolUsed", TutorialKeys::kEventToolUsed},
        {"TutorialEvent_SpecialCharged", TutorialKeys::kEventSpecialCharged},
        {"TutorialEvent_ToolCharged", TutorialKeys::kEventToolCharged},
        {"Tutorial_Room_001_Step_001_PlayerSelected", TutorialRoom1::kPlayerSelected},
        {"kRogueVar_TutorialPrimaryCount", kRogueVar_TutorialPrimaryCount},
        {"kRogueVar_TutorialDashDone", kRogueVar_TutorialDashDone},
        {"kRogueVar_TutorialSpecialDone", kRogueVar_TutorialSpecialDone},
        {"kRogueVar_TutorialToolDone", kRogueVar_TutorialToolDone},
        {"kRogueVar_TutorialRoom1PointerSpawned", kRogueVar_TutorialRoom1PointerSpawned},
        {"kRogueVar_TutorialRoom2PointerSpawned", kRogueVar_TutorialRoom2PointerSpawned},
    };
    for (const auto& row : named)
        EXPECT_EQ(row.key, referenceFnv1a(row.name)) << row.name;
    // Sixteen distinct events.
    std::vector<uint32_t> events(std::begin(TutorialKeys::kResponseDone), std::end(TutorialKeys::kResponseDone));
    // std::unique drops only neighbouring equals, so the keys have to be sorted first. With no
    // duplicate it returns end(); a single repeated key would make it return end() - 1. A repeat
    // would let one voice line's end trigger another line's handler.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(std::unique(events.begin(), events.end()), events.end());
}

TEST(RooftopsTutorialKeys, TheFadeOutlivesItsFadeIn)
{
    // The fade-in's delay is cancelled when the buff ends: a life of the
    // delay or less would leave the view dark.
    EXPECT_GT(TutorialKeys::kFadeSeconds, TutorialKeys::kFadeInDelay);
    // Later tests lean on these two lengths. The cancel at 0.2 s has to fall before the 0.4 s
    // fade-in, and the second ping at 0.05 s has to fall within the first ping's 0.1 s life.
    EXPECT_EQ(TutorialKeys::kFadeInDelay, 0.4f);
    EXPECT_EQ(TutorialKeys::kPingSeconds, 0.1f);
}

TEST(RooftopsTutorialKeys, EveryDefinitionIsLinkedUnderItsName)
{
    // The lookup goes from the hash back to the linked name, and STREQ compares the text rather
    // than the pointer. A step that was never linked gives null, as the number just past this
    // room's steps shows below.
    for (const char* step : TutorialRoom1::kSteps)
        EXPECT_STREQ(levelLogicDefinitionName(hashFnv1a(step)), step);
    EXPECT_EQ(levelLogicDefinitionName(hashFnv1a("Tutorial_Room_001_Step_007")), nullptr);
    for (const char* buff : {TutorialKeys::kBuffEndLock, TutorialKeys::kBuffPrepSpecial, TutorialKeys::kBuffPrepTool,
                             TutorialKeys::kBuffFadeScreen, TutorialKeys::kBuffTracker, TutorialKeys::kBuffPing})
        EXPECT_STREQ(buffDefinitionName(hashFnv1a(buff)), buff);
}

// ---- a hero with the tutorial's buffs ------------------------------------------

// What the buffs' presentation blocks did, in order, with the time.
struct Presented {
    std::string what;
    // Seconds on the gNow clock, taken when the block executes.
    float at;
};
std::vector<Presented>& presented()
{
    // The list lives as long as the process and is shared by the tests, so it would carry entries
    // from one test to the next; the TutorialHero constructor empties it.
    static std::vector<Presented> list;
    return list;
}
// Simulated seconds since the latest TutorialHero was built. runTo moves it on after a frame has
// run, so a block that executes during a frame is stamped with that frame's start: one firing in
// the frame from 0.35 to 0.40 records 0.35.
float gNow = 0.0f;

// Takes the place of the sound and composite-event blocks inside buff definitions. Instead of
// presenting anything, it appends its label and the current time to the shared list, so the order
// of the list is the order of execution.
class PresentationRecord : public G::BuildingBlock {
public:
    int32_t execute(G::EvalContext&) override
    {
        presented().push_back({mWhat, gNow});
        return 1;
    }
    std::string mWhat;
};

// Factory registered under the hash of BB_Sound2D. It labels the block with the first event path,
// or "sound" if there are no params or no path. The params arrive untyped and are cast unchecked,
// so it may be registered only for a block whose params are SoundParams.
G::BuildingBlock* recordSound(const void* params)
{
    auto* block = static_cast<PresentationRecord*>(G::makeBuffBlock<PresentationRecord>(nullptr));
    const auto* sound = static_cast<const G::SoundParams*>(params);
    if (block)
        block->mWhat = sound && sound->mpEventPaths[0] ? sound->mpEventPaths[0] : "sound";
    return block;
}

// Same pattern for the composite event block, with CompositeEventParams as the required params
// type. The label is the event's name, which is how the tests tell a fade-out from a fade-in; a
// missing name leaves the label empty.
G::BuildingBlock* recordComposite(const void* params)
{
    auto* block = static_cast<PresentationRecord*>(G::makeBuffBlock<PresentationRecord>(nullptr));
    const auto* event = static_cast<const G::CompositeEventParams*>(params);
    if (block)
        block->mWhat = event && event->mpEvent ? event->mpEvent : "";
    return block;
}

// The order matters: the constructor adds one ability per entry in this order, and tell pairs
// kSlots[i] with mAbilities[i].
constexpr const char* kSlots[] = {"primary", "special", "tool", "dash"};

// A server world with one hero, one ability per slot and the tutorial's buffs ready to apply. It
// resets process-wide state (server flag, registries, clock and recorded lists) when built and
// part of it again when destroyed, so two of these must not be alive at once. Tests drive it by
// applying buffs, sending ability messages or raising events, then running frames.
class TutorialHero {
public:
    // The session is given the level before any actor joins. The registries are emptied before the
    // blocks are registered, and the two recorders are in place before the buff definitions are
    // folded. Keep this sequence when adding a step.
    TutorialHero()
    {
        G::setServer(true);
        mWorld.addLevel();
        mWorld.addMode();
        if (G::CGameSession* session = mWorld.addSession())
            session->setLevel(mWorld.mpLevel);
        // Each buff that a test applies through apply needs a row here, since apply looks its
        // descriptor up by the hash of the name and gives null when none is found.
        std::vector<Kiv::Testing::TestBuff> buffs;
        for (const char* name :
             {TutorialKeys::kBuffEndLock, TutorialKeys::kBuffPrepSpecial, TutorialKeys::kBuffPrepTool,
              TutorialKeys::kBuffFadeScreen, TutorialKeys::kBuffTracker, TutorialKeys::kBuffPing,
              "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
              "Buff_PlayerFacing_DisableTool", "Buff_LockMovement", "Buff_Vonnel", "Buff_Undying",
              "Buff_HideHeroIndicator", "Buff_Tutorial_Island1_Exit", "Buff_Tutorial_Island2_Exit",
              TutorialRoom3::kBuffTeleport, TutorialRoom3::kBuffZap})
            buffs.push_back({name, 0, 10u, true});
        // A constructor cannot use the ASSERT macros, because they return from the function. A
        // failed load is therefore recorded and construction goes on; the tests check the pointers
        // and the results of apply for themselves.
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(buffs));
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        G::registerBuildingBlock(hashFnv1a("BB_Sound2D"), &recordSound);
        G::registerBuildingBlock(G::BB_CompositeEvent::kHash, &recordComposite);
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
        // The lists and the clock outlive a fixture, so they start over here. The tests that
        // compare a stamp with exactly 0.0 depend on it.
        presented().clear();
        heardEvents().clear();
        gNow = 0.0f;

        mpHero = mWorld.addActor(hashFnv1a("*Zevrakin*"), {0.0f, 0.0f, 0.0f});
        // A null ability is pushed as well, which keeps the indices in step with kSlots; tell
        // skips null entries.
        for (const char* slot : kSlots)
            mAbilities.push_back(mWorld.addAbility(mpHero, hashFnv1a(slot)));
        mpListener =
            G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
    }
    // Puts back the global server flag and empties the registries, so that a later test does not
    // inherit the recording blocks. The body runs before mWorld is destroyed.
    ~TutorialHero()
    {
        G::setServer(false);
        Testing::clearRegistries();
    }

    // Adds to what mpListener already hears rather than replacing it: the test of the response
    // events builds its listeners one event at a time and still hears all sixteen.
    void listen(std::initializer_list<uint32_t> events) { Testing::buildEventListener(mpListener, events); }

    // Applies the named buff to whatever actor mpHero currently points at, a fact applyTo makes
    // use of. Returns null if the descriptor or the actor's buff set is missing. The default
    // duration of -1 is handed on as it is; tests that depend on a definite life pass their own.
    G::CBuff* apply(const char* name, float duration = -1.0f)
    {
        const auto* descriptor =
            static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        G::CBuffSet* set = G::findBuffSet(mpHero);
        if (!descriptor || !set)
            return nullptr;
        G::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mDuration = duration;
        // applyBuff needs somewhere to report whether it made a new buff. The answer is not used
        // here: a re-application counts as much as a first one.
        bool created = false;
        return set->applyBuff(created, args);
    }
    void cancel(const char* name)
    {
        G::CancelBuffParams params;
        params.mBuff = hashFnv1a(name);
        params.mMode = 1;
        params.cancelOn(mpHero, false, 0);
        // The queue is flushed at once so that the caller's next stacks() already sees the cancel,
        // without a frame having to pass and the clock moving.
        G::ActionQueue::flush();
    }
    int32_t stacks(const char* name) { return G::getBuffStacks(mpHero, hashFnv1a(name)); }

    // The ability of the slot tells its actor it was activated or gained a
    // charge, as the ability does.
    void tell(const char* slot, uint32_t message)
    {
        // Slots are compared as text because the caller's literal need not share an address with
        // the one in kSlots. A name that matches no slot, or a slot whose ability is null, sends
        // nothing.
        for (uint32_t i = 0; i < std::size(kSlots); ++i) {
            if (std::string(kSlots[i]) == slot && mAbilities[i])
                G::sendToSubtree(mpHero, false, message, mAbilities[i]);
        }
        G::ActionQueue::flush();
    }

    // Frames of 50 ms up to the time since the start.
    void runTo(float seconds)
    {
        // Half a frame of slack absorbs the rounding that builds up from adding 0.05f, so the
        // frame count stays whole. From 0, runTo(0.2f) runs at 0, 0.05, 0.10 and 0.15, four
        // frames, and stops near 0.20. The target is a time since the start, not a span, and one
        // already reached runs nothing.
        while (gNow + 0.025f < seconds) {
            // The delta is given both as 50 ms and as 0.05 s, and the 0.05f added to gNow must
            // match them, or the recorded times would drift from the world's. The frame number
            // goes up by one for each frame.
            G::beginWorldFrame(50, 50, G::getFrameNumber() + 1, 0.05f, 0.05f);
            G::updateWorld();
            G::lateUpdateWorld();
            G::ActionQueue::flush();
            gNow += 0.05f;
        }
    }

    // Declared first, so it exists before the constructor's body fills the pointers below and is
    // destroyed after the destructor's body has run. Those pointers refer to things in this world
    // and are not released by the fixture.
    Testing::ContentWorld mWorld;
    G::CActor* mpHero = nullptr;
    // One entry per slot in the order of kSlots; an entry may be null.
    std::vector<G::CAbility*> mAbilities;
    G::CLevelLogic* mpListener = nullptr;
};

TEST(TutorialBuffs, TheTrackerRaisesTheEventOfEachSlotEveryTime)
{
    TutorialHero hero;
    ASSERT_NE(hero.mpHero, nullptr);
    ASSERT_NE(hero.mpListener, nullptr);
    hero.listen({TutorialKeys::kEventPrimaryUsed, TutorialKeys::kEventSpecialUsed, TutorialKeys::kEventToolUsed,
                 TutorialKeys::kEventDashUsed});
    // Without the tracker an activation raises nothing.
    hero.tell("primary", G::CAbility::kMsgAbilityActivate);
    // The control case: with the listener already in place, the silence shows that the events come
    // from the tracker and not from the activation itself.
    EXPECT_TRUE(heardEvents().empty());

    ASSERT_NE(hero.apply(TutorialKeys::kBuffTracker), nullptr);
    const struct {
        const char* slot;
        uint32_t event;
    } rows[] = {
        {"primary", TutorialKeys::kEventPrimaryUsed},
        {"special", TutorialKeys::kEventSpecialUsed},
        {"tool", TutorialKeys::kEventToolUsed},
        {"dash", TutorialKeys::kEventDashUsed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        heardEvents().clear();
        hero.tell(row.slot, G::CAbility::kMsgAbilityActivate);
        // Comparing the whole list checks two things at once: the slot's event came exactly once,
        // and none of the other three events came with it. That is why the list is cleared before
        // each slot.
        EXPECT_EQ(heardEvents(), std::vector<uint32_t>{row.event});
    }
    // Every dash raises its event again.
    heardEvents().clear();
    hero.tell("dash", G::CAbility::kMsgAbilityActivate);
    hero.tell("dash", G::CAbility::kMsgAbilityActivate);
    EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{TutorialKeys::kEventDashUsed, TutorialKeys::kEventDashUsed}));
    // A charge gained is no activation.
    heardEvents().clear();
    // The ability is the same and the message differs, so the tracker has to tell the two messages
    // apart and not merely react to the ability.
    hero.tell("primary", G::CAbility::kMsgAbilityChargeGained);
    EXPECT_TRUE(heardEvents().empty());
}

// Each lock gets a fresh hero, so disabling buffs left by the first cannot satisfy the checks on
// the second. Both hold the four disables; movement is held by the end lock alone. Cancelling the
// lock has to take its dependants with it.
TEST(TutorialBuffs, TheTrackerAndTheEndLockHoldTheLocksWhileBorne)
{
    const char* disables[] = {"Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableDash",
                              "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableTool"};
    for (const char* lock : {TutorialKeys::kBuffTracker, TutorialKeys::kBuffEndLock}) {
        SCOPED_TRACE(lock);
        TutorialHero hero;
        ASSERT_NE(hero.apply(lock), nullptr);
        for (const char* disable : disables)
            EXPECT_GT(hero.stacks(disable), 0) << disable;
        // Compares text, since both sides are C strings and == on them would compare addresses.
        const bool locksMovement = std::string(lock) == TutorialKeys::kBuffEndLock;
        EXPECT_EQ(hero.stacks("Buff_LockMovement") > 0, locksMovement);
        hero.cancel(lock);
        for (const char* disable : disables)
            EXPECT_LE(hero.stacks(disable), 0) << disable;
        EXPECT_LE(hero.stacks("Buff_LockMovement"), 0);
    }
}

TEST(TutorialBuffs, APrepBuffRaisesItsChargeEventOnlyWhileBorneAndOnlyForItsSlot)
{
    const struct {
        const char* buff;
        const char* slot;
        const char* other;
        uint32_t event;
    } rows[] = {
        {TutorialKeys::kBuffPrepSpecial, "special", "tool", TutorialKeys::kEventSpecialCharged},
        {TutorialKeys::kBuffPrepTool, "tool", "special", TutorialKeys::kEventToolCharged},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.buff);
        TutorialHero hero;
        // Both charge events are listened for in both rows, so a prep buff that raised the other
        // slot's event would show up in the list.
        hero.listen({TutorialKeys::kEventSpecialCharged, TutorialKeys::kEventToolCharged});
        hero.tell(row.slot, G::CAbility::kMsgAbilityChargeGained);
        EXPECT_TRUE(heardEvents().empty()) << "before the buff";
        ASSERT_NE(hero.apply(row.buff), nullptr);
        // Two near misses follow while the buff is borne: the right message from the wrong slot,
        // then the wrong message from the right slot. Neither may raise anything.
        hero.tell(row.other, G::CAbility::kMsgAbilityChargeGained);
        hero.tell(row.slot, G::CAbility::kMsgAbilityActivate);
        EXPECT_TRUE(heardEvents().empty()) << "another slot, or no charge";
        hero.tell(row.slot, G::CAbility::kMsgAbilityChargeGained);
        hero.tell(row.slot, G::CAbility::kMsgAbilityChargeGained);
        // Two charges give two events, so the buff neither stops listening after the first nor
        // merges them.
        EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{row.event, row.event}));
        hero.cancel(row.buff);
        // Cleared after the cancel, so that what the list holds at the end can only have come from
        // the charge sent without the buff.
        heardEvents().clear();
        hero.tell(row.slot, G::CAbility::kMsgAbilityChargeGained);
        EXPECT_TRUE(heardEvents().empty()) << "after the buff";
    }
}

TEST(TutorialBuffs, ThePingSoundsAtEachApplication)
{
    TutorialHero hero;
    ASSERT_NE(hero.apply(TutorialKeys::kBuffPing, TutorialKeys::kPingSeconds), nullptr);
    hero.runTo(0.05f);
    // The second application comes at 0.05 s, while the first ping still has about half of its 0.1
    // s life left. The sound must therefore belong to being applied, not to a new buff being
    // created.
    ASSERT_NE(hero.apply(TutorialKeys::kBuffPing, TutorialKeys::kPingSeconds), nullptr);
    ASSERT_EQ(presented().size(), 2u);
    for (const Presented& sound : presented())
        EXPECT_EQ(sound.what, TutorialKeys::kPingSound);
}

TEST(TutorialBuffs, TheFadeGoesOutAtOnceAndBackInAfterItsDelay)
{
    {
        // The inner block matters: this hero has to be destroyed before the one below is built,
        // because its destructor clears the registries the next one fills and both share the clock
        // and the list.
        TutorialHero hero;
        ASSERT_NE(hero.apply(TutorialKeys::kBuffFadeScreen, TutorialKeys::kFadeSeconds), nullptr);
        hero.runTo(1.0f);
        ASSERT_EQ(presented().size(), 2u);
        EXPECT_EQ(presented()[0].what, TutorialKeys::kFadeOutEvent);
        // Exact equality holds here because the fade-out runs inside apply, before any frame has
        // moved the clock.
        EXPECT_EQ(presented()[0].at, 0.0f);
        EXPECT_EQ(presented()[1].what, TutorialKeys::kFadeInEvent);
        // The tolerance is one 0.05 s frame plus a little for rounding. A stamp is the start of
        // its frame, so a 0.4 s delay may be recorded as about 0.35 or 0.40.
        EXPECT_NEAR(presented()[1].at, TutorialKeys::kFadeInDelay, 0.051f);
    }
    // Cancelled before its delay, it never fades back in.
    TutorialHero cut;
    ASSERT_NE(cut.apply(TutorialKeys::kBuffFadeScreen, TutorialKeys::kFadeSeconds), nullptr);
    cut.runTo(0.2f);
    // At 0.2 s the fade-in is still pending. Running on to 1.0 s goes well past the 0.4 s at which
    // it would have come, so the single entry checked below means it was dropped and not merely
    // late.
    cut.cancel(TutorialKeys::kBuffFadeScreen);
    cut.runTo(1.0f);
    ASSERT_EQ(presented().size(), 1u);
    EXPECT_EQ(presented()[0].what, TutorialKeys::kFadeOutEvent);
}

// ---- the script helpers ------------------------------------------------------------

TEST(TutorialScript, EachResponseFinishRaisesItsOwnEventOnEveryLevelLogicAndNothingForZero)
{
    // Two level logics listen here, the fixture's own and a second one on the same level, so an
    // event that reaches all of them is heard twice and one that reaches a single logic is heard
    // once.
    TutorialHero world;
    auto* second =
        G::componentAs<G::CLevelLogic>(G::createComponent(world.mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(second, nullptr);
    std::vector<uint32_t> all(std::begin(TutorialKeys::kResponseDone), std::end(TutorialKeys::kResponseDone));
    Testing::buildEventListener(world.mpListener, {});
    for (uint32_t event : all) {
        Testing::buildEventListener(world.mpListener, {event});
        Testing::buildEventListener(second, {event});
    }
    for (uint32_t number = 1; number <= 16; ++number) {
        SCOPED_TRACE(number);
        // The result is a bare function pointer with no room for captured data, so each number
        // needs a function of its own that knows its event. The bool says whether the response
        // finished: false raises nothing, true raises the event.
        const TutorialScript::ResponseDoneFn done = TutorialScript::raiseResponseDone(number);
        ASSERT_NE(done, nullptr);
        heardEvents().clear();
        done(nullptr, false);
        EXPECT_TRUE(heardEvents().empty());
        done(nullptr, true);
        const uint32_t event = TutorialKeys::responseDoneEvent(number);
        // One entry from each of the two listeners. The comparison of the whole list also rules
        // out a neighbouring number's event.
        EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{event, event}));
    }
    EXPECT_EQ(TutorialScript::raiseResponseDone(0), nullptr);
    EXPECT_EQ(TutorialScript::raiseResponseDone(17), nullptr);
}

TEST(TutorialScript, AProximityTriggerStartsWithItsDefaultsAndRoomOneNarrowsIt)
{
    TutorialHero world;
    // Outside a build nothing is made, with the scratch arena's line.
    {
        Kiv::Testing::LogCapture log;
        // The helper takes its node from the open ScratchArena and none is open here, so it
        // returns null and leaves the log line checked next.
        EXPECT_EQ(TutorialScript::addProximityTrigger(world.mpListener, "Player", "TrainingDummyNamedQuibbet"),
                  nullptr);
        EXPECT_TRUE(log.contains("ScratchArena::allocate outside a definition build"));
    }

    auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(world.mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    G::ScratchArena scope;
    // Opens the scratch scope over the logic's own arena, as a definition build would. Open and
    // close must bracket the call; the node is read after the close, so it has to outlive the
    // scope.
    G::ScratchArena::open(&scope, &logic->mArena);
    G::LevelLogicCallback_ActorSetInRange* node =
        TutorialScript::addProximityTrigger(logic, "Player", "TrainingDummyNamedQuibbet");
    G::ScratchArena::close(&scope);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mSetHash, hashFnv1a("Player"));
    EXPECT_EQ(node->mLocatorHash, hashFnv1a("TrainingDummyNamedQuibbet"));
    // These are the helper's defaults: radius 1.5, any member of the set, a poll every 0.1 s. The
    // definition below keeps the set and the locator but replaces the radius and the member rule.
    EXPECT_EQ(node->mRadius, 1.5f);
    EXPECT_EQ(node->mbFirstMemberOnly, 0);
    EXPECT_EQ(Testing::floatOf(node->mPollInterval), 0.1f);

    // Step 002 waits for the first hero within 3.0 of the named dummy.
    auto* step = G::componentAs<G::CLevelLogic>(G::createComponent(world.mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(step, nullptr);
    step->start(nullptr, hashFnv1a("Tutorial_Room_001_Step_002"));
    const G::LevelLogicCallback_ActorSetInRange* walk = nullptr;
    // Walks the callbacks the step built for itself. They are of mixed types, so dynamic_cast
    // picks out the range trigger; if there were several, the last one would be kept.
    for (G::LevelLogicCallback* at = step->firstCallback(); at; at = at->mpNext) {
        if (auto* range = dynamic_cast<G::LevelLogicCallback_ActorSetInRange*>(at))
            walk = range;
    }
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->mRadius, 3.0f);
    EXPECT_EQ(walk->mbFirstMemberOnly, 1);
    EXPECT_EQ(walk->mSetHash, hashFnv1a("Player"));
    EXPECT_EQ(walk->mLocatorHash, hashFnv1a("TrainingDummyNamedQuibbet"));
}

// ---- the dummy lesson ----------------------------------------------------------------

class DummyLesson : public TutorialHero {
public:
    // Builds the state in which the lesson begins: hero and dummy tracked under the names the step
    // looks up, the four abilities disabled and the dummy undying. All of it is in place before
    // the step starts. The disables have to be there first, or a test could not see the lesson
    // lift one.
    DummyLesson()
    {
        // A player's actor that can be selected.
        G::changeWorldFlags(mpHero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5, true);
        mpDummy = mWorld.addActor(hashFnv1a("*TutorialDummy*"), {0.0f, 0.0f, 3.0f}, 1);
        track("Player", mpHero);
        track("TrainingDummy", mpDummy);
        apply("Buff_Vonnel");
        for (const char* disable : kDisables)
            apply(disable);
        applyTo(mpDummy, "Buff_Undying");
        mpLesson = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (mpLesson)
            mpLesson->start(nullptr, hashFnv1a("Tutorial_Room_001_Step_003"));
    }

    void track(const char* list, G::CActor* actor)
    {
        // Makes a new set on the level for each call and tags it with the hash of the list's name,
        // which is how findTrackedSet and the step find it. A failed ASSERT leaves only this
        // function; the constructor carries on.
        auto* set = G::componentAs<G::CActorSet>(G::createComponent(mWorld.mpLevel, G::CActorSet::sTypeIndex));
        ASSERT_NE(set, nullptr);
        G::setSlotTag(set, hashFnv1a(list));
        set->add(actor);
    }
    void applyTo(G::CActor* actor, const char* name)
    {
        // apply acts on mpHero, so the pointer is swapped for the length of the call and then put
        // back. The applied buff is not returned, so callers check the result through
        // getBuffStacks.
        G::CActor* hero = mpHero;
        mpHero = actor;
        apply(name);
        mpHero = hero;
    }
    void raise(uint32_t event)
    {
        // Reaches all level logics and flushes, but runs no frame. What a handler does at once is
        // visible on return; what it delays needs a runTo.
        ComponentTriggers::raiseOnAll(event, mpHero);
        G::ActionQueue::flush();
    }
    // The default of -1 keeps a variable that was never set apart from one that was set to 0.
    static int32_t variable(uint32_t key) { return LevelVariables::getInt(key, -1); }
    bool borne(const char* buff) { return stacks(buff) > 0; }

    static constexpr const char* kDisables[] = {"Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableDash",
                                                "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableTool"};
    G::CActor* mpDummy = nullptr;
    G::CLevelLogic* mpLesson = nullptr;
};

TEST(TutorialRoom1, TheLessonUnlocksOneSlotAtATimeAndEachHandlerRunsOnce)
{
    DummyLesson lesson;
    ASSERT_NE(lesson.mpLesson, nullptr);
    ASSERT_TRUE(lesson.borne("Buff_PlayerFacing_DisablePrimary"));
    // The voice line's end starts the attack lesson: the locks are put on
    // again, and only the primary's is lifted (from every hero, 0.1 s
    // later: this world's heroes are found by their tracking list only, so
    // the lift is the game's to show).
    lesson.raise(TutorialKeys::responseDoneEvent(1));
    // Four frames, enough for the 0.1 s delay to run out before the other slots are checked.
    lesson.runTo(0.2f);
    EXPECT_TRUE(lesson.borne("Buff_PlayerFacing_DisableDash"));
    EXPECT_TRUE(lesson.borne("Buff_PlayerFacing_DisableTool"));

    // The dash comes free at the third attack exactly; the counter keeps
    // counting and a fourth attack replays nothing.
    for (int32_t count = 1; count <= 4; ++count) {
        SCOPED_TRACE(count);
        lesson.raise(TutorialKeys::kEventPrimaryUsed);
        EXPECT_EQ(DummyLesson::variable(kRogueVar_TutorialPrimaryCount), count);
        // Attacks 1 and 2 leave the dash locked and attack 3 lifts the lock. It is then put back
        // by hand, so at attack 4 it must still be borne; a handler testing for three or more
        // would lift it again and fail here.
        EXPECT_EQ(lesson.borne("Buff_PlayerFacing_DisableDash"), count != 3);
        if (count == 3)
            lesson.apply("Buff_PlayerFacing_DisableDash"); // borne again: the fourth must not lift it
    }
    EXPECT_TRUE(lesson.borne("Buff_PlayerFacing_DisableDash"));
    // Takes off the lock that the loop put back, returning the hero to the state the lesson had
    // reached by itself.
    lesson.cancel("Buff_PlayerFacing_DisableDash");

    // The first dash opens the special lesson; a second dash does nothing.
    lesson.raise(TutorialKeys::kEventDashUsed);
    EXPECT_EQ(DummyLesson::variable(kRogueVar_TutorialDashDone), 1);
    // The first dash does three things: it sets its done variable, lifts the special's lock and
    // gives the prep buff that reports the special's charge.
    EXPECT_FALSE(lesson.borne("Buff_PlayerFacing_DisableSpecial"));
    EXPECT_TRUE(lesson.borne(TutorialKeys::kBuffPrepSpecial));
    // The lock just lifted is put back as a marker. If the second dash ran the handler again it
    // would vanish; its survival shows the handler is spent.
    lesson.apply("Buff_PlayerFacing_DisableSpecial");
    lesson.raise(TutorialKeys::kEventDashUsed);
    EXPECT_TRUE(lesson.borne("Buff_PlayerFacing_DisableSpecial"));
    lesson.cancel("Buff_PlayerFacing_DisableSpecial");
    // The tool stays locked until the special lesson is done.
    EXPECT_TRUE(lesson.borne("Buff_PlayerFacing_DisableTool"));
    lesson.raise(TutorialKeys::kEventSpecialUsed);
    EXPECT_EQ(DummyLesson::variable(kRogueVar_TutorialSpecialDone), 1);
    // The special moves the lesson on in the same way: the tool's lock goes, the special's prep
    // buff is taken away and the tool's takes its place.
    EXPECT_FALSE(lesson.borne("Buff_PlayerFacing_DisableTool"));
    EXPECT_FALSE(lesson.borne(TutorialKeys::kBuffPrepSpecial));
    EXPECT_TRUE(lesson.borne(TutorialKeys::kBuffPrepTool));

    // The dummy stays undying until 0.4 s after the first tool use.
    EXPECT_NE(DummyLesson::variable(kRogueVar_TutorialToolDone), 1);
    lesson.raise(TutorialKeys::kEventToolUsed);
    EXPECT_EQ(DummyLesson::variable(kRogueVar_TutorialToolDone), 1);
    EXPECT_FALSE(lesson.borne(TutorialKeys::kBuffPrepTool));
    // The clock has already moved on from zero, so the delay is measured from the moment of the
    // tool event. The checks at +0.3 s and +0.5 s stand two frames either side of the 0.4 s at
    // which the undying buff goes.
    const float used = gNow;
    lesson.runTo(used + 0.3f);
    EXPECT_GT(G::getBuffStacks(lesson.mpDummy, hashFnv1a("Buff_Undying")), 0);
    lesson.runTo(used + 0.5f);
    EXPECT_LE(G::getBuffStacks(lesson.mpDummy, hashFnv1a("Buff_Undying")), 0);
}

// The first use, followed by 0.5 s, lets the undying buff be taken off after its 0.4 s delay. The
// buff is then given back by hand, and a second use with another 0.5 s must leave it alone. The
// tool event is raised without the earlier lessons, so its handler does not depend on them.
TEST(TutorialRoom1, ASecondToolUseChangesNothing)
{
    DummyLesson lesson;
    ASSERT_NE(lesson.mpLesson, nullptr);
    lesson.raise(TutorialKeys::kEventToolUsed);
    lesson.runTo(0.5f);
    EXPECT_EQ(DummyLesson::variable(kRogueVar_TutorialToolDone), 1);
    lesson.applyTo(lesson.mpDummy, "Buff_Undying");
    lesson.raise(TutorialKeys::kEventToolUsed);
    lesson.runTo(1.0f);
    EXPECT_GT(G::getBuffStacks(lesson.mpDummy, hashFnv1a("Buff_Undying")), 0);
}

// The level logics running the step.
uint32_t running(const char* step)
{
    // Goes through the world's level logic components and counts those whose slot tag is the hash
    // of the step's name. Tests read a handover from it as a pair: the old step falls to 0 and the
    // next rises to 1. A count of 2 would mean a step was started twice.
    uint32_t count = 0;
    G::ComponentQuery query;
    query.mFlags = G::kQueryType;
    query.mTypeIndex = G::CLevelLogic::sTypeIndex;
    for (G::ComponentIterator it(query); it.hasNext(); it.advance()) {
        const G::Component* logic = it.current();
        if (logic && G::getSlotTag(logic) == hashFnv1a(step))
            ++count;
    }
    return count;
}

TEST(TutorialRoom1, TheOpeningReadiesTheHeroAndHandsOverToTheWalk)
{
    TutorialHero world;
    G::changeWorldFlags(world.mpHero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5, true);
    world.apply("Buff_Vonnel");
    // Far from the named dummy (the world origin, this level has no locators).
    world.mpHero->setTransformFromFacing({40.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f});
    auto* opening =
        G::componentAs<G::CLevelLogic>(G::createComponent(world.mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(opening, nullptr);
    opening->start(nullptr, hashFnv1a("Tutorial_Room_001_Step_001"));
    // Checked right after start, before any frame. With -1 as the default, a 0 means the opening
    // wrote the variable itself, so counts left over from an earlier run cannot carry into this
    // one.
    for (uint32_t variable : {kRogueVar_TutorialPrimaryCount, kRogueVar_TutorialDashDone, kRogueVar_TutorialSpecialDone,
                              kRogueVar_TutorialToolDone, kRogueVar_TutorialRoom1PointerSpawned,
                              kRogueVar_TutorialRoom2PointerSpawned})
        EXPECT_EQ(LevelVariables::getInt(variable, -1), 0);
    EXPECT_EQ(running("Tutorial_Room_001_Step_001"), 1u);

    // The opening does not find the hero by looking; it waits for this event.
    // AMissingLocatorSpawnsNothing... never publishes it, so there the opening stays where it is.
    Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, world.mpHero);
    world.runTo(0.3f);
    EXPECT_EQ(LevelVariables::getInt(TutorialKeys::kScriptVar_HeroesPresent, -1), 1);
    for (const char* buff : {TutorialKeys::kBuffTracker, "Buff_PlayerFacing_DisablePrimary", "Buff_LockMovement",
                             "Buff_Undying"})
        EXPECT_GT(world.stacks(buff), 0) << buff;
    // This test makes no Player set of its own, unlike DummyLesson, so the list found here, with
    // the hero as its first member, is the opening's work.
    G::CActorSet* players = G::findTrackedSet(hashFnv1a("Player"));
    ASSERT_NE(players, nullptr);
    ASSERT_GE(players->getCount(), 1u);
    EXPECT_EQ(players->get(0), world.mpHero);
    // 0.1 s after the hero is set up the walk takes over.
    EXPECT_EQ(running("Tutorial_Room_001_Step_001"), 0u);
    EXPECT_EQ(running("Tutorial_Room_001_Step_002"), 1u);
    // More than five seconds of polling with the hero about 56 units away: the walk must not give
    // up or time out into the lesson.
    world.runTo(6.0f);
    EXPECT_EQ(running("Tutorial_Room_001_Step_002"), 1u) << "the hero is still far away";
    // The first hero within 3.0 of the named dummy starts the lesson.
    world.mpHero->setTransformFromFacing({2.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    world.runTo(6.3f);
    EXPECT_EQ(running("Tutorial_Room_001_Step_002"), 0u);
    EXPECT_EQ(running("Tutorial_Room_001_Step_003"), 1u);
}

TEST(TutorialRoom1, AMissingLocatorSpawnsNothingAndAnEmptyListNeverCountsAsDefeated)
{
    TutorialHero world; // a level without locators
    // Set up before the opening starts, so that a spawn made during the start itself would be
    // recorded too.
    Testing::AppliedActions applied;
    auto* opening =
        G::componentAs<G::CLevelLogic>(G::createComponent(world.mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(opening, nullptr);
    opening->start(nullptr, hashFnv1a("Tutorial_Room_001_Step_001"));
    world.runTo(0.2f);
    EXPECT_TRUE(applied.mCreated.empty()) << "no dummy without its locator";
    G::CActorSet* dummies = G::findTrackedSet(hashFnv1a("TrainingDummy"));
    // Either outcome is accepted: the list was never made, or it was made and stayed empty.
    EXPECT_TRUE(!dummies || dummies->getCount() == 0);

    // The lesson on an empty dummy list waits: nobody dies, nothing hands over.
    auto* lesson = G::componentAs<G::CLevelLogic>(G::createComponent(world.mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(lesson, nullptr);
    lesson->start(nullptr, hashFnv1a("Tutorial_Room_001_Step_003"));
    world.runTo(3.0f);
    // The dummy list has no member to die. Reading an empty list as all defeated would have moved
    // the lesson on to step 004 within these three seconds.
    EXPECT_EQ(running("Tutorial_Room_001_Step_003"), 1u);
    EXPECT_EQ(running("Tutorial_Room_001_Step_004"), 0u);
}

TEST(TutorialRoom1, HeroesStartByTheStartLocatorOrByTheOrigin)
{
    // Zevrakin, Yuskavarin, Jexamunde, Praxton, Ulvey Dorsk, Kettlejaw.
    const float expected[6][3] = {{0, 0, 0}, {1.5f, 0, 0}, {0, 0, -1.5f}, {-1.5f, 0, 0}, {0, 0, -1.5f}, {0, 0, -1.5f}};
    // Checked before the loop, which reads six entries from both tables; a shorter hero table
    // would otherwise be read past its end.
    ASSERT_EQ(std::size(TutorialRoom1::kHeroOffsets), 6u);
    TutorialHero world; // a level without locators
    for (uint32_t i = 0; i < 6; ++i) {
        const TutorialRoom1::HeroOffset& offset = TutorialRoom1::kHeroOffsets[i];
        EXPECT_EQ(offset.mX, expected[i][0]) << i;
        EXPECT_EQ(offset.mY, expected[i][1]) << i;
        EXPECT_EQ(offset.mZ, expected[i][2]) << i;
        // The level has no such locator, so the helper falls back to the origin and the result is
        // the bare offset. Index 1, for example, gives x = 1.5 and z = 0.
        const Kiv::Math::Vector3 at =
            TutorialSteps::locatorPlus(hashFnv1a("Tutorial_HeroStart"), {offset.mX, offset.mY, offset.mZ});
        EXPECT_EQ(at.x, expected[i][0]);
        EXPECT_EQ(at.z, expected[i][2]);
    }
}

// Builds each ability through its thunk and compares the kinds on its timeline, in order, with a
// list. Locking and unlocking are recorded under the same kind, so each list opens and closes with
// the LockMovement and LockAbilities pair, with the animation between them. The spawn also plays a
// sound.
TEST(TutorialMentor, TheAstralAbilitiesLockAnimateAndUnlock)
{
    namespace Kinds = Kiv::Testing::TimelineKinds;
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    // Registered before the abilities are built, because the timelines read below are described
    // through these recorders.
    Kinds::registerRecorders();
    G::CActor* mentor = world.addActor(0, {0.0f, 0.0f, 0.0f}, 0);
    const struct {
        void (*build)(G::CAbility*);
        std::vector<std::string> kinds;
        std::string animation;
    } rows[] = {
        {&abilityThunk<&TutorialUnit::buildAstralSpawn>,
         {"LockMovement", "LockAbilities", "PlayAnimation", "Sound3D", "LockMovement", "LockAbilities"}, "appear"},
        {&abilityThunk<&TutorialUnit::buildAstralIdle>,
         {"LockMovement", "LockAbilities", "PlayAnimation", "LockMovement", "LockAbilities"}, "idle"},
    };
    // Each row gets an id of its own, since both abilities are added to the same mentor.
    uint32_t id = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.animation);
        G::CAbility* ability = world.addAbility(mentor, id++);
        ASSERT_NE(ability, nullptr);
        row.build(ability);
        EXPECT_EQ(Kinds::kinds(ability->mTimeline), row.kinds);
        // Printed for someone reading the test output; nothing is checked here.
        for (const std::string& line : Kinds::lines(ability->mTimeline))
            std::printf("  %s\n", line.c_str());
    }
    // This test uses a bare ContentWorld, so there is no TutorialHero destructor to empty the
    // registries and it is done by hand.
    Testing::clearRegistries();
    Kinds::forget();
}


// ---- the island exits and the second room -----------------------------------------

void placeLocator(const char* name, float x, float z)
{
    // Works on the live level, so a world with a level must exist before the call. If there is
    // none the ASSERT leaves this helper only, and the calling test runs on.
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    ASSERT_NE(locators, nullptr);
    Kiv::Math::Matrix4 at{};
    // An identity rotation: the diagonal is elements 0, 5, 10 and 15, and the translation sits in
    // 12 to 14.
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    at.m[12] = x;
    at.m[13] = 3.0f; // the leap lands on the ground whatever the locator's height
    at.m[14] = z;
    locators->setLocator(hashFnv1a(name), at, 0, true);
}

// A TutorialHero set up for the exits and the later rooms, with one more world flag on the hero
// than DummyLesson sets. Its overlap and raise each run one frame after flushing, so a logic that
// an event ends is already gone when the test counts the running steps.
class IslandExits : public TutorialHero {
public:
    IslandExits()
    {
        G::changeWorldFlags(mpHero,
                            G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17, true);
        apply("Buff_Vonnel");
    }

    // Each call adds a new level logic to the level, so starting the same definition twice gives
    // two. Returns null if the component could not be made.
    G::CLevelLogic* start(const char* definition)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(definition));
        return logic;
    }
    // The hero overlaps the exit's volume for a frame.
    void overlap(G::CLevelLogic* exit)
    {
        // Fires the volume event straight at the exit, with the hero as the overlapping actor; no
        // real volume or movement is needed. Calling it again plays a hero who is still standing
        // inside.
        G::LevelEventArgs arguments;
        arguments.mActorA = G::WeakHandle(mpHero);
        exit->fire(G::LevelEvents::kOnVolumeInside, &arguments);
        G::ActionQueue::flush();
        // Exactly one frame: the target is 0.05 past the clock, and after one step the half-frame
        // slack ends the loop.
        runTo(gNow + 0.05f);
    }
    // The event on every level logic, and a frame for the logics it ends.
    void raise(uint32_t event)
    {
        ComponentTriggers::raiseOnAll(event, mpHero);
        G::ActionQueue::flush();
        runTo(gNow + 0.05f);
    }
};

TEST(TutorialRoom2, EachHeroLeapsToItsOwnOffsetFromTheNextIslandsEntry)
{
    IslandExits world;
    // The entries differ from each other and from the origin in both x and z, so a target computed
    // from the wrong island or from no entry at all cannot pass by chance.
    placeLocator("Tutorial_SecondRoomEntry", 10.0f, -30.0f);
    placeLocator("Tutorial_ThirdRoomEntry", 40.0f, 5.0f);
    // The heroes in the order of the hero table: (dx, dz) from each
    // island's entry.
    const struct {
        const char* mpName;
        float mIsland1[2];
        float mIsland2[2];
    } rows[] = {
        {"Zevrakin", {2, 0}, {2, 0}}, {"Yuskavarin", {0, 0}, {0, 0}},  {"Jexamunde", {-2, 0}, {-2, 0}},
        {"Praxton", {4, 0}, {4, 0}},  {"UlveyDorsk", {4, 0}, {-2, 0}}, {"Kettlejaw", {4, 0}, {4, 0}},
    };
    // The hero number indexes rows, so rows needs an entry for each hero in the same order as the
    // hero table.
    for (uint32_t hero = 0; hero < HeroPredicates::kHeroCount; ++hero) {
        SCOPED_TRACE(rows[hero].mpName);
        const Kiv::Math::Vector3 first = TutorialRoom2::leapTarget(nullptr, 0, hero);
        // For Ulvey Dorsk, number 4, the first island gives 10 + 4 = 14 in x and the second 40 - 2
        // = 38. The locators stand at height 3, yet y comes out as 0.
        EXPECT_FLOAT_EQ(first.x, 10.0f + rows[hero].mIsland1[0]);
        EXPECT_FLOAT_EQ(first.z, -30.0f + rows[hero].mIsland1[1]);
        EXPECT_FLOAT_EQ(first.y, 0.0f) << "on the ground whatever the entry's height";
        const Kiv::Math::Vector3 second = TutorialRoom2::leapTarget(nullptr, 1, hero);
        EXPECT_FLOAT_EQ(second.x, 40.0f + rows[hero].mIsland2[0]);
        EXPECT_FLOAT_EQ(second.z, 5.0f + rows[hero].mIsland2[1]);
        EXPECT_FLOAT_EQ(second.y, 0.0f);
    }
}

TEST(TutorialRoom2, WithoutTheEntryTheLeapAimsAtTheOriginPlusTheOffset)
{
    IslandExits world; // a level without locators
    using TutorialRoom2::leapTarget;
    const uint32_t praxton = uint32_t(HeroPredicates::Hero::kPraxton);
    G::CBuff* buff = world.mWorld.grant(world.mpHero, "Buff_Tutorial_Island1_Exit");
    ASSERT_NE(buff, nullptr);
    // Run once without a buff and once with one that has nothing stored yet; both must fall back
    // to the origin plus the offset.
    for (G::CBuff* kept : {static_cast<G::CBuff*>(nullptr), buff}) {
        Kiv::Math::Vector3 at = leapTarget(kept, 0, praxton);
        EXPECT_FLOAT_EQ(at.x, 4.0f);
        EXPECT_FLOAT_EQ(at.z, 0.0f);
        at = leapTarget(kept, 1, uint32_t(HeroPredicates::Hero::kUlveyDorsk));
        EXPECT_FLOAT_EQ(at.x, -2.0f);
    }
    // Outside the tables: the origin.
    EXPECT_FLOAT_EQ(leapTarget(nullptr, 2, praxton).x, 0.0f);
    // The two calls use the first island number and the first hero number past the tables. Both
    // give the origin without an offset.
    EXPECT_FLOAT_EQ(leapTarget(nullptr, 0, HeroPredicates::kHeroCount).x, 0.0f);
    // Once the entry is there it is found and kept.
    placeLocator("Tutorial_SecondRoomEntry", 7.0f, 9.0f);
    // The same buff was asked twice before the entry existed, so a miss must not have been stored
    // as a position. Now x is 7 + 4 = 11 and z is 9 + 0 = 9.
    const Kiv::Math::Vector3 at = leapTarget(buff, 0, praxton);
    EXPECT_FLOAT_EQ(at.x, 11.0f);
    EXPECT_FLOAT_EQ(at.z, 9.0f);
}

TEST(TutorialRoom2, AnExitActsOnceAndOnlyAfterItsRoomsPointerHasSpawned)
{
    IslandExits world;
    LevelVariables::setInt(kRogueVar_TutorialRoom1PointerSpawned, 0);
    G::CLevelLogic* exit = world.start("Tutorial_Island1_Exit");
    ASSERT_NE(exit, nullptr);
    world.overlap(exit);
    EXPECT_LE(world.stacks("Buff_Tutorial_Island1_Exit"), 0) << "no pointer yet: nothing";
    // Neither the room's opening nor the fight it leads to has been started by the closed gate.
    EXPECT_EQ(running("Tutorial_Room_002_Step_001") + running("Tutorial_Room_002_Step_003"), 0u);

    LevelVariables::setInt(kRogueVar_TutorialRoom1PointerSpawned, 1);
    // The clock stands at 0.05 here, after the first overlap's frame, and the delays count from
    // this moment. The abilities return at about 0.55 and are checked at 0.6, the indicator at
    // about 0.85 and is checked at 0.9, and the room hands over at about 1.05 and is checked at
    // 1.2.
    world.overlap(exit);
    // The exit sets the variable that let it through back to 0. That is what makes it act once,
    // since the hero goes on overlapping the volume.
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_TutorialRoom1PointerSpawned, -1), 0);
    EXPECT_GT(world.stacks("Buff_Tutorial_Island1_Exit"), 0);
    for (const char* lockOut : TutorialRoom2::kLockOuts)
        EXPECT_GT(world.stacks(lockOut), 0) << lockOut;
    EXPECT_GT(world.stacks("Buff_HideHeroIndicator"), 0);
    EXPECT_EQ(running("Tutorial_Room_002_Step_001"), 1u);
    // Still in the volume: the gate is closed, no second room.
    world.runTo(0.3f);
    // The exit logic is still there and is fired again. A count of 1 afterwards means no second
    // copy of the room was started.
    world.overlap(exit);
    EXPECT_EQ(running("Tutorial_Room_002_Step_001"), 1u);
    // The abilities come back after 0.5 s, the indicator after 0.8 s.
    world.runTo(0.6f);
    for (const char* lockOut : TutorialRoom2::kLockOuts)
        EXPECT_LE(world.stacks(lockOut), 0) << lockOut;
    EXPECT_GT(world.stacks("Buff_HideHeroIndicator"), 0);
    world.runTo(0.9f);
    EXPECT_LE(world.stacks("Buff_HideHeroIndicator"), 0);
    // The room's opening waits a second before it hands over to the fight.
    world.runTo(1.2f);
    // The opening goes straight to step 003; this room has no step 002.
    EXPECT_EQ(running("Tutorial_Room_002_Step_001"), 0u);
    EXPECT_EQ(running("Tutorial_Room_002_Step_003"), 1u) << "one room";
}

TEST(TutorialRoom2, TheRoomRemovesTheFirstPointerAndTheCoinLeadsToTheSecondExit)
{
    IslandExits world;
    // Room 1's pointer stands when the room starts.
    G::CActor* pointer = world.mWorld.addActor(hashFnv1a("*TutorialDummy*"), {0.0f, 0.0f, 5.0f}, 1);
    ASSERT_NE(pointer, nullptr);
    auto* pointers =
        static_cast<G::CActorSet*>(G::createComponent(world.mWorld.mpLevel, G::CActorSet::sTypeIndex));
    ASSERT_NE(pointers, nullptr);
    G::setSlotTag(pointers, hashFnv1a("Tutorial_PointerActor"));
    // Confirms that a lookup by name reaches this very set, so the later check on it is a check on
    // what the room cleaned up.
    ASSERT_EQ(G::findTrackedSet(hashFnv1a("Tutorial_PointerActor")), pointers);
    pointers->add(pointer);
    ASSERT_EQ(pointers->getCount(), 1u);
    Testing::AppliedActions applied;
    world.start("Tutorial_Room_002_Step_001");
    world.runTo(0.1f);
    // A removed actor may either leave the set or leave an empty entry behind; both count as gone.
    EXPECT_TRUE(pointers->getCount() == 0 || pointers->get(0) == nullptr) << "room 1's pointer is gone";

    // The chain after the fight: the won line, the coin, the coin's line.
    world.listen({TutorialRoom1::kRewardPrompt});
    // Started directly, so the fight does not have to be played. From here each raise plays one
    // link of the chain, and a handover shows as the old step at 0 and the next at 1.
    world.start("Tutorial_Room_002_Step_004");
    world.raise(TutorialKeys::responseDoneEvent(5));
    EXPECT_EQ(running("Tutorial_Room_002_Step_004"), 0u);
    EXPECT_EQ(running("Tutorial_Room_002_Step_005"), 1u);
    // raise has already run one frame, so by the end about 0.35 s have passed and the 0.2 s prompt
    // has had time to come. The exact count of 1 below also rules out a prompt that repeats.
    world.runTo(gNow + 0.3f);
    EXPECT_EQ(std::count(heardEvents().begin(), heardEvents().end(), TutorialRoom1::kRewardPrompt), 1)
        << "the reward prompt 0.2 s after the step starts";
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_TutorialRoom2RewardTaken, 0), 0);
    world.raise(TutorialRoom2::kCoinCollected);
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_TutorialRoom2RewardTaken, 0), 1);
    EXPECT_EQ(running("Tutorial_Room_002_Step_005"), 0u);
    EXPECT_EQ(running("Tutorial_Room_002_Step_006"), 1u);
    // The coin's line finished: the pointer, and 0.3 s later the second exit's gate.
    world.raise(TutorialKeys::responseDoneEvent(6));
    // Still 0 one frame after the line ends: the gate opens only after its delay, which the
    // further 0.4 s cover.
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_TutorialRoom2PointerSpawned, 0), 0);
    world.runTo(gNow + 0.4f);
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_TutorialRoom2PointerSpawned, 0), 1);
    EXPECT_EQ(running("Tutorial_Room_002_Step_006"), 0u);

    // The second exit now leads on, once.
    G::CLevelLogic* exit = world.start("Tutorial_Island2_Exit");
    ASSERT_NE(exit, nullptr);
    world.overlap(exit);
    // The second exit uses up its variable just as the first does. The default of -1 shows that
    // the 0 was written and not merely missing.
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_TutorialRoom2PointerSpawned, -1), 0);
    EXPECT_GT(world.stacks("Buff_Tutorial_Island2_Exit"), 0);
}

TEST(TutorialRoom2, EveryDefinitionIsLinkedUnderItsNameAndThereIsNoStepTwo)
{
    for (const char* step : TutorialRoom2::kSteps)
        EXPECT_STREQ(levelLogicDefinitionName(hashFnv1a(step)), step);
    for (const char* exit : TutorialRoom2::kIslandExits)
        EXPECT_STREQ(levelLogicDefinitionName(hashFnv1a(exit)), exit);
    // The numbering skips from 001 to 003, so the lookup of 002 must give null.
    EXPECT_EQ(levelLogicDefinitionName(hashFnv1a("Tutorial_Room_002_Step_002")), nullptr);
    for (const char* buff : TutorialRoom2::kExitBuffs)
        EXPECT_STREQ(buffDefinitionName(hashFnv1a(buff)), buff);
}


// ---- the third room and the tutorial's end -------------------------------------------

TEST(TutorialRoom3, TheRoomsKeysStandAsGivenAndEveryDefinitionIsLinked)
{
    const struct {
        const char* mpName;
        uint32_t mKey;
    } keys[] = {
        {TutorialRoom3::kListEnemies, 0xa660f50cu},       {TutorialRoom3::kRoomReward, 0x4188fb17u},
        {TutorialRoom3::kLocatorReward, 0xa02d9794u},     {TutorialRoom3::kLocatorCineBoss, 0xd3b7aa38u},
        {TutorialRoom3::kLocatorCineSwords[0], 0x41376f72u}, {TutorialRoom3::kLocatorCineSwords[14], 0x924df6c1u},
        {TutorialRoom3::kConceptStart, 0xf398924eu},      {TutorialRoom3::kConceptCinematicEnd, 0x9cbdab19u},
    };
    // The names come from the room's own constants and are hashed with referenceFnv1a, so a change
    // of spelling in a constant shows up against the literal key.
    for (const auto& key : keys)
        EXPECT_EQ(referenceFnv1a(key.mpName), key.mKey) << key.mpName;
    for (const char* step : TutorialRoom3::kSteps)
        EXPECT_STREQ(levelLogicDefinitionName(hashFnv1a(step)), step);
    EXPECT_STREQ(levelLogicDefinitionName(hashFnv1a(TutorialRoom3::kCompletionCheck)), TutorialRoom3::kCompletionCheck);
    for (const char* buff : {TutorialRoom3::kBuffLightningStrike, TutorialRoom3::kBuffZap, TutorialRoom3::kBuffTeleport,
                             TutorialRoom3::kBuffColorUniform})
        EXPECT_STREQ(buffDefinitionName(hashFnv1a(buff)), buff);
}

TEST(TutorialRoom3, TheTeleportAimsAtTheRewardSpotAndKeepsItWhenTheSpotIsGone)
{
    TutorialHero world; // a level without locators
    // Keeps the buff itself, because its two float parameters are read and written below: the
    // first holds the target's x, the second its z.
    G::CBuff* buff = world.apply(TutorialRoom3::kBuffTeleport, TutorialRoom3::kTeleportSeconds);
    ASSERT_NE(buff, nullptr);
    // Nothing found yet: the origin, with or without the buff.
    for (G::CBuff* kept : {static_cast<G::CBuff*>(nullptr), buff}) {
        const Kiv::Math::Vector3 at = TutorialScript::teleportTargetPosition(kept);
        EXPECT_FLOAT_EQ(at.x, 0.0f);
        EXPECT_FLOAT_EQ(at.z, 0.0f);
    }
    // What the buff holds stands for a missing spot.
    buff->setFloatParam1(-3.0f);
    buff->setFloatParam2(8.0f);
    // With no locator, the target is what the buff holds, (-3, 0, 8). Only x and z are kept, and y
    // stays 0.
    Kiv::Math::Vector3 at = TutorialScript::teleportTargetPosition(buff);
    EXPECT_FLOAT_EQ(at.x, -3.0f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(at.z, 8.0f);
    // The spot found: its x and z, kept in the buff.
    placeLocator(TutorialRoom3::kLocatorReward, 12.0f, -5.0f);
    at = TutorialScript::teleportTargetPosition(buff);
    EXPECT_FLOAT_EQ(at.x, 12.0f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(at.z, -5.0f);
    // The found position was written back over -3 and 8, so if the locator went away the target
    // would stay at the last spot seen. Without a buff nothing is kept, but the locator is still
    // read, as the last line shows.
    EXPECT_FLOAT_EQ(buff->getFloatParam1(), 12.0f);
    EXPECT_FLOAT_EQ(buff->getFloatParam2(), -5.0f);
    EXPECT_FLOAT_EQ(TutorialScript::teleportTargetPosition(nullptr).x, 12.0f);
}

TEST(TutorialRoom3, TheTeleportFadesOutAtOnceAndBackInWhenItEnds)
{
    TutorialHero world;
    ASSERT_NE(world.apply(TutorialRoom3::kBuffTeleport, TutorialRoom3::kTeleportSeconds), nullptr);
    world.runTo(1.2f);
    // Two entries: the fade-out inside apply, before any frame, and the fade-in when the buff's
    // life runs out. Here the fade-in is tied to the end of the buff, while the fade-screen buff
    // plays it on a delay during its life.
    ASSERT_EQ(presented().size(), 2u);
    EXPECT_EQ(presented()[0].what, TutorialKeys::kFadeOutEvent);
    EXPECT_EQ(presented()[0].at, 0.0f);
    EXPECT_EQ(presented()[1].what, TutorialKeys::kFadeInEvent);
    EXPECT_NEAR(presented()[1].at, TutorialRoom3::kTeleportSeconds, 0.051f);
    EXPECT_LE(world.stacks(TutorialRoom3::kBuffTeleport), 0);
}

TEST(TutorialRoom3, TheZapLivesOneSecond)
{
    TutorialHero world;
    ASSERT_NE(world.apply(TutorialRoom3::kBuffZap, TutorialRoom3::kZapSeconds), nullptr);
    // 0.9 and 1.1 stand two frames either side of the one-second life, so rounding in the clock
    // cannot decide the result.
    world.runTo(0.9f);
    EXPECT_GT(world.stacks(TutorialRoom3::kBuffZap), 0);
    world.runTo(1.1f);
    EXPECT_LE(world.stacks(TutorialRoom3::kBuffZap), 0);
}

// The completion check waits from the start for the chapter's end; the
// first time it hands over to the lair's tutorial, on a replay (the first
// tutorial already recorded) it switches nowhere. It ends either way.
TEST(TutorialRoom3, TheCompletionCheckHandsOverToTheLairsTutorialOnlyTheFirstTime)
{
    // Records the mode names that switch requests publish on the global bus. The bus is given this
    // object's address, so the object cannot be copied and has to unsubscribe before it goes.
    struct Switches {
        Switches() { Kiv::Base::gGameEventBus.subscribe(this, G::ActionSwitchGameMode::kEventOnSwitchMode, &on); }
        ~Switches() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
        Switches(const Switches&) = delete;
        Switches& operator=(const Switches&) = delete;
        // The bus calls a plain function and hands back the subscriber pointer, hence the static
        // with a void self. A null mode is recorded as an empty string, so the request still
        // counts.
        static void on(void* self, const char* mode) { static_cast<Switches*>(self)->mModes.push_back(mode ? mode : ""); }
        std::vector<std::string> mModes;
    };
    // Of these values 0 and 2 hand over while 1 and 3 do not, so the lowest bit decides: 2 is
    // binary 10 and 3 is binary 11. The other bit must have no influence.
    const struct {
        int32_t mFtue;
        std::vector<std::string> mModes;
    } cases[] = {
        {0, {TutorialRoom3::kLairTutorialMode}},
        {2, {TutorialRoom3::kLairTutorialMode}},
        {1, {}},
        {3, {}},
    };
    // The record is a global that outlives each world in the loop. Its value is saved here and put
    // back after the last case, so other tests do not see the one set here.
    const int32_t kept = GameStateRecord::instance()->mLifetime.mFtue;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mFtue);
        IslandExits world;
        // Set once the world is built and before the check starts, so the check finds this case's
        // value whenever it reads it.
        GameStateRecord::instance()->mLifetime.mFtue = row.mFtue;
        Switches switches;
        ASSERT_NE(world.start(TutorialRoom3::kCompletionCheck), nullptr);
        world.runTo(gNow + 1.0f);
        EXPECT_TRUE(switches.mModes.empty()) << "nothing before the chapter's end";
        EXPECT_EQ(running(TutorialRoom3::kCompletionCheck), 1u);
        // Raises the event and runs a frame, so both the switch and the end of the check are
        // visible at once.
        world.raise(TutorialRoom3::kChapterComplete);
        EXPECT_EQ(switches.mModes, row.mModes);
        EXPECT_EQ(running(TutorialRoom3::kCompletionCheck), 0u);
        // A second chapter's end finds no check.
        world.raise(TutorialRoom3::kChapterComplete);
        // The list is unchanged, so a first-time case still holds exactly one mode after two
        // chapter ends.
        EXPECT_EQ(switches.mModes, row.mModes);
    }
    GameStateRecord::instance()->mLifetime.mFtue = kept;
}

TEST(TutorialScript, TheFirstSelectedPositionIsTheFirstSelectedActorsOrTheOrigin)
{
    TutorialHero world;
    G::LevelLogicRunContext run;
    // The helper takes two run contexts. Here the first is given with an empty selection and the
    // second is null, which yields the origin.
    Kiv::Math::Vector3 at = TutorialScript::firstSelectedPosition(&run, nullptr);
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    G::CActor* other = world.mWorld.addActor(hashFnv1a("*TutorialDummy*"), {4.0f, 0.0f, -6.0f}, 1);
    ASSERT_NE(other, nullptr);
    run.mSelection.add(other);
    // The contexts are swapped: the first is null and the selection sits in the second, so a
    // selection passed there is read too. The position is that of the actor just added, (4, 0,
    // -6).
    at = TutorialScript::firstSelectedPosition(nullptr, &run);
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    EXPECT_FLOAT_EQ(at.z, -6.0f);
}

} // namespace
} // namespace Kiv::Solvane
