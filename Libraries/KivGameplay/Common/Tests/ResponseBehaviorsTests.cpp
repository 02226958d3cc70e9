// The response triggers, the custom level events and the level-logic
// instantiation and destruction blocks, in a level with three level logics,
// a response manager with a recording delegate and a speaking hero.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Tests/LevelLogicTestSupport.h"
#include "KivGameplay/Common/Tests/RecordingResponseDelegate.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/DialogueDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::LevelLogicFixture;

namespace {

// The tests react to these four names by hash only. The first two stand for the success and fail
// events of a response trigger, so a record of one or the other tells how the attempt to speak
// ended.
constexpr uint32_t kSaid = hashFnv1a("onSaid");
constexpr uint32_t kSilent = hashFnv1a("onSilent");
constexpr uint32_t kCustom = hashFnv1a("onCustom");
constexpr uint32_t kNewLogic = hashFnv1a("SpawnedLogic");

// buildListeningLogic subscribes with the constant, so the build stops here if it is no longer the
// hash of this name.
static_assert(kEventOnInstantiated == hashFnv1a("onInstantiated"));

// One event as one level logic received it. The three actors are resolved to plain pointers while
// the event is handled, so an actor that was not set can be compared with nullptr later.
struct Raised {
    Component* logic;
    uint32_t event;
    Component* a;
    Component* b;
    Component* c;
    uint32_t value;
};
// Shared by the handlers, which are plain functions subscribed without an object of their own. It
// outlives a test, so the fixture's constructor empties it, and tests that run several cases empty
// it again before each one.
std::vector<Raised> gRaised;

// Notes the owner it was called with as the logic that heard the event. The argument is cast
// without a check, so this handler may only be subscribed to events raised with LevelEventArgs.
void recordEvent(LocalEventHandler*, Component* owner, uint32_t* eventHash, void* argument)
{
    auto* arguments = static_cast<LevelEventArgs*>(argument);
    gRaised.push_back({owner, *eventHash, arguments->mActorA.resolve(), arguments->mActorB.resolve(),
                       arguments->mActorC.resolve(), arguments->mValue});
}

// An event that is not in the list leaves no record for this logic, so a missing record proves
// something only for events that were subscribed here.
void listen(CLevelLogic* logic, std::initializer_list<uint32_t> events)
{
    for (uint32_t event : events)
        logic->mEvents.subscribe(event, LocalEventHandler::make(nullptr, 0, &recordEvent));
}

// The definition the instantiated logic is started with: it listens.
void buildListeningLogic(CLevelLogic* logic) { listen(logic, {kEventOnInstantiated}); }

TypedValue32 constant(uint32_t value)
{
    TypedValue32 typed;
    typed.setConstant(value);
    return typed;
}

// Builds parameters in which success raises kSaid and failure raises kSilent, so either outcome
// leaves a trace. In the level-logic cases below, target 0 lets the manager choose, 1 takes the
// selected actors, 2 is actor A and 3 is actor B.
ResponseTriggerParams trigger(const char* conceptName, uint32_t target)
{
    ResponseTriggerParams params(hashFnv1a(conceptName));
    params.mSuccessEvent = constant(kSaid);
    params.setFailEvent(constant(kSilent));
    params.mTarget = target;
    return params;
}

class ResponseBehaviorsTest : public ::testing::Test {
protected:
    // Sets up the world without asserting, because the fatal gtest assertions cannot be used in a
    // constructor. Whatever fails here stays null or false in a member, and SetUp turns that into
    // a test failure.
    ResponseBehaviorsTest()
    {
        gRaised.clear();
        ResponseRuleSystem* system = ResponseRuleSystem::create();
        mbLoaded = system && system->loadDocument("dialogue.response", Kiv::Testing::kDialogueDocument,
                                                  std::strlen(Kiv::Testing::kDialogueDocument));
        mpManager = static_cast<CResponseManager*>(spawnComponent(CResponseManager::sTypeIndex, nullptr));
        if (mpManager)
            mpManager->setDelegate(&mDelegate);
        mpHero = mFixture.mScene.spawnStandard("Walker");
        mpBare = mFixture.mScene.spawnStandard("Walker", {2.0f, 0.0f, 0.0f});
        if (mpHero) {
            // Only the hero gets a responder. mpBare stays without one and serves as the actor
            // whose attempt to speak fails.
            auto* responder = static_cast<CResponder*>(createComponent(mpHero, CResponder::sTypeIndex));
            if (responder)
                responder->init(hashFnv1a("Hero"));
        }
        // The fixture's own logic comes first and is the running one. With the two added to the
        // same level, a broadcast leaves three records and an event on the running logic alone
        // leaves one.
        mLogics.push_back(mFixture.mpLogic);
        for (int i = 0; i < 2 && mFixture.mpLevel; ++i)
            mLogics.push_back(static_cast<CLevelLogic*>(createComponent(mFixture.mpLevel, CLevelLogic::sTypeIndex)));
        // kEventOnInstantiated is left out on purpose: a record of it can then come only from a
        // logic started with buildListeningLogic.
        for (CLevelLogic* logic : mLogics)
            if (logic)
                listen(logic, {kSaid, kSilent, kCustom});
        mpContext->mpOwner = mFixture.mpLogic;
    }
    // The body runs while the members still exist, so the blocks in the lists go before the
    // fixture that built them. The definitions and the rule system are global and would otherwise
    // reach into the next test.
    ~ResponseBehaviorsTest() override
    {
        for (BuildingBlockList& list : mLists)
            list.clear();
        LevelLogicDefinitionRegistry::clear();
        ResponseRuleSystem::destroy();
    }

    void SetUp() override
    {
        ASSERT_TRUE(mFixture.ready() && mbLoaded && mpManager && mpHero && mpBare);
        for (CLevelLogic* logic : mLogics)
            ASSERT_NE(logic, nullptr);
    }

    // Runs the blocks in the given order on the shared context and returns the result of the list:
    // 1 in the tests where it runs through, 2 where a block destroys its logic. Callers fill mArgs
    // and mSelection beforehand and rely on prepareFresh to leave both alone.
    uint32_t run(std::vector<LevelLogicBlock*> blocks)
    {
        BuildingBlockList list;
        for (LevelLogicBlock* block : blocks)
            list.append(block);
        mpContext->prepareFresh();
        const uint32_t result = BlockList::run(list, *mpContext);
        // The list is kept until the fixture's destructor instead of ending with this call.
        mLists.push_back(std::move(list));
        return result;
    }
    // The events raised, as "run: event" for the running logic and "other:
    // event" for the two others, sorted.
    std::vector<std::string> raised() const
    {
        std::vector<std::string> out;
        for (const Raised& entry : gRaised) {
            const char* logic = entry.logic == mFixture.mpLogic ? "run" : "other";
            // Whatever is not one of the three known hashes is shown as "instantiated", so a stray
            // event would also appear under that name.
            const char* name = entry.event == kSaid     ? "said"
                               : entry.event == kSilent ? "silent"
                               : entry.event == kCustom ? "custom"
                                                        : "instantiated";
            out.push_back(std::string(logic) + ": " + name);
        }
        // Sorting makes the comparison independent of the order in which the logics are served.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Uses the actor's buff set or creates one if there is none. A failed creation gives nullptr,
    // which the callers assert on.
    CBuff* buffOn(CActor* actor)
    {
        CBuffSet* set = findChild<CBuffSet>(actor);
        if (!set)
            set = static_cast<CBuffSet*>(createComponent(actor, CBuffSet::sTypeIndex));
        auto* buff = set ? static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex)) : nullptr;
        if (buff) {
            buff->init(0, "TalkBuff", nullptr, 0, 1, -1.0f);
            set->appendBuff(buff);
        }
        return buff;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    LevelLogicFixture mFixture{{{"Walker", 0.5f, {}, {{"Bolt", ""}}, ""}}};
    Testing::RecordingResponseDelegate mDelegate;
    bool mbLoaded = false;
    CResponseManager* mpManager = nullptr;
    CActor* mpHero = nullptr;
    CActor* mpBare = nullptr;
    std::vector<CLevelLogic*> mLogics;
    // One context serves all run calls of a test. Arguments and selection therefore carry over
    // from case to case unless the test resets them.
    std::unique_ptr<LevelLogicRunContext> mpContext = std::make_unique<LevelLogicRunContext>();
    std::vector<BuildingBlockList> mLists;
};

// These three lists are written in the sorted order that raised() returns, with "other" before
// "run".
const std::vector<std::string> kSaidEverywhere = {"other: said", "other: said", "run: said"};
const std::vector<std::string> kSilentEverywhere = {"other: silent", "other: silent", "run: silent"};
const std::vector<std::string> kCustomEverywhere = {"other: custom", "other: custom", "run: custom"};

} // namespace

TEST_F(ResponseBehaviorsTest, LevelLogicResponseTriggerByTarget)
{
    struct Case {
        const char* name;
        const char* conceptName;
        uint32_t target;
        CActor* actorA;
        bool zeroSuccess;
        std::vector<std::string> expected;
    };
    // With target 1 the selection holds the hero, who speaks, and mpBare, who cannot. Each outcome
    // is broadcast to three logics, which gives six records. An empty actor B counts as a failure
    // and raises kSilent, while the unknown target 9 raises neither event.
    const Case cases[] = {
        {"the manager chooses a response", "Alarm", 0, nullptr, false, kSaidEverywhere},
        {"the manager knows no response", "Nothing", 0, nullptr, false, kSilentEverywhere},
        {"actor A speaks", "Pickup", 2, mpHero, false, kSaidEverywhere},
        {"actor A has no responder", "Pickup", 2, mpBare, false, kSilentEverywhere},
        {"actor B is empty", "Pickup", 3, mpHero, false, kSilentEverywhere},
        {"each selected actor", "Pickup", 1, nullptr, false,
         {"other: said", "other: said", "other: silent", "other: silent", "run: said", "run: silent"}},
        {"a success event of 0 raises nothing", "Alarm", 0, nullptr, true, {}},
        {"an unknown target does nothing", "Alarm", 9, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gRaised.clear();
        // A response still queued from the case before could otherwise influence this one.
        mpManager->clearQueue();
        // Fresh arguments leave actor B empty, which the target 3 case depends on.
        mpContext->mArgs = LevelEventArgs{};
        mpContext->mArgs.mActorA.set(c.actorA);
        mpContext->mSelection.clear();
        // The selection is filled for the other targets too. If target 2 looked at it, "actor A
        // speaks" would also record the failure of mpBare.
        mpContext->mSelection.add(mpHero);
        mpContext->mSelection.add(mpBare);
        ResponseTriggerParams params = trigger(c.conceptName, c.target);
        if (c.zeroSuccess)
            params.mSuccessEvent = constant(0);
        // The list runs through with 1 in the failing cases as well, so a trigger that gets no
        // response does not stop the blocks after it.
        EXPECT_EQ(run({mFixture.build<LB_ResponseTrigger>(params)}), 1u);
        EXPECT_EQ(raised(), c.expected);
        // The outcome events carry no actors and no value, even in the cases where the running
        // context has an actor A.
        for (const Raised& entry : gRaised)
            EXPECT_TRUE(!entry.a && !entry.b && !entry.c && entry.value == 0);
    }
}

// A buff block has no level-logic context to read actors from. Target 2 leads to the actor who
// bears the buff, and the outcome still reaches all three logics of the level.
TEST_F(ResponseBehaviorsTest, BuffResponseTriggerOnTheBearer)
{
    struct Case {
        const char* name;
        CActor* bearer;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a bearer without a responder raises the fail event", mpBare, kSilentEverywhere},
        {"a speaking bearer raises the success event", mpHero, kSaidEverywhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gRaised.clear();
        mpManager->clearQueue();
        CBuff* buff = buffOn(c.bearer);
        ASSERT_NE(buff, nullptr);
        ResponseTriggerParams params = trigger("Pickup", 2);
        BuildingBlock* block = makeBuffBlock<BB_ResponseTrigger, ResponseTriggerParams>(&params);
        ASSERT_NE(block, nullptr);
        EvalContext context;
        context.init(buff);
        block->execute(context);
        EXPECT_EQ(raised(), c.expected);
        // The block is ended by calling its destructor directly and is not passed to delete, as it
        // did not come from a plain new in this test.
        block->~BuildingBlock();
    }
}

// Both timeline elements start from the ability alone. The actor who speaks, and actor A of the
// custom event, is the hero whose ability set holds it.
TEST_F(ResponseBehaviorsTest, AbilityBehavioursUseTheOwner)
{
    // "Bolt" is the ability that the fixture's description gives to a Walker.
    CAbilitySet* set = findChild<CAbilitySet>(mpHero);
    CAbility* ability = set ? set->findAbility(hashFnv1a("Bolt")) : nullptr;
    ASSERT_NE(ability, nullptr);
    TimelineContext context;
    context.init(ability, 0.0f);

    // Target 1 means the selected actors in a level logic, but there is no selection here. It ends
    // at the ability's owner, as three successes and no failure show.
    ResponseTriggerParams params = trigger("Pickup", 1);
    TimelineElement* element = makeTimelineElement<AB_ResponseTrigger, ResponseTriggerParams>(&params);
    ASSERT_NE(element, nullptr);
    element->update(context);
    EXPECT_EQ(raised(), kSaidEverywhere);
    element->~TimelineElement();

    gRaised.clear();
    auto* team = static_cast<CTeam*>(createComponent(mFixture.mpLevel, CTeam::sTypeIndex));
    ASSERT_NE(team, nullptr);
    // The cast turns a team of -1 into 255, so this component does not match a hero without a
    // team. The check of actor C below expects nullptr in that case and this component otherwise.
    team->setTeam(static_cast<uint8_t>(mpHero->getTeam()));
    CustomLevelEventParams custom;
    custom.mEvent = constant(kCustom);
    TimelineElement* raiser = makeTimelineElement<AB_TriggerCustomLevelEvent, CustomLevelEventParams>(&custom);
    ASSERT_NE(raiser, nullptr);
    raiser->update(context);
    EXPECT_EQ(raised(), kCustomEverywhere);
    for (const Raised& entry : gRaised) {
        EXPECT_EQ(entry.a, mpHero);
        EXPECT_EQ(entry.b, nullptr);
        EXPECT_EQ(entry.c, mpHero->getTeam() == -1 ? nullptr : team);
        EXPECT_EQ(entry.value, getSlotTag(ability));
    }
    raiser->~TimelineElement();
}

// Actor A is left at its default and becomes the buff's bearer. Kind 3 for actor B takes the first
// actor of the evaluation context, here mpBare, and the value is the slot tag of the buff.
TEST_F(ResponseBehaviorsTest, BuffCustomLevelEventByActorKinds)
{
    CBuff* buff = buffOn(mpHero);
    ASSERT_NE(buff, nullptr);
    CustomLevelEventParams params;
    params.mEvent = constant(kCustom);
    params.mActorBKind = 3;
    BuildingBlock* block = makeBuffBlock<BB_TriggerCustomLevelEvent, CustomLevelEventParams>(&params);
    ASSERT_NE(block, nullptr);
    EvalContext context;
    context.init(buff);
    context.mpFirstActor = mpBare;
    // A watcher of the level's events hears the broadcast once.
    static std::vector<uint32_t> observed;
    // The observer is a lambda without captures, so it can only reach a static vector. That vector
    // keeps its content when the test is repeated in one process and has to be emptied first.
    observed.clear();
    CLevelLogic::setFireObserver([](uint32_t event) { observed.push_back(event); });
    block->execute(context);
    // The observer is set for the whole class, so it is removed at once. Otherwise events of later
    // tests would still be added to the vector.
    CLevelLogic::setFireObserver(nullptr);
    EXPECT_EQ(observed, (std::vector<uint32_t>{kCustom}));
    ASSERT_EQ(gRaised.size(), 3u);
    for (const Raised& entry : gRaised) {
        EXPECT_EQ(entry.a, mpHero);
        EXPECT_EQ(entry.b, mpBare);
        EXPECT_EQ(entry.value, getSlotTag(buff));
    }
    block->~BuildingBlock();
}

TEST_F(ResponseBehaviorsTest, CustomEventOnTheRunningLogicOrEveryLogic)
{
    // A recognisable tag on the running logic. The event's value has to be this tag even when one
    // of the two other logics receives the broadcast.
    setSlotTag(mFixture.mpLogic, 0x5151);
    for (uint8_t broadcast : {0, 1}) {
        SCOPED_TRACE(int(broadcast));
        gRaised.clear();
        CustomLevelEventParams params;
        params.mEvent = constant(kCustom);
        params.mbBroadcast = broadcast;
        mpContext->mArgs = LevelEventArgs{};
        // Actor B comes from the arguments the logic was run with and must be passed on in the
        // raised event.
        mpContext->mArgs.mActorB.set(mpBare);
        EXPECT_EQ(run({mFixture.build<LB_TriggerCustomEvent>(params)}), 1u);
        EXPECT_EQ(raised(), broadcast ? kCustomEverywhere : (std::vector<std::string>{"run: custom"}));
        for (const Raised& entry : gRaised) {
            EXPECT_EQ(entry.b, mpBare);
            EXPECT_EQ(entry.value, 0x5151u);
        }
    }
}

// The running logic starts a new one in the same level, hands it the variables named in the
// parameters and passes on its own event arguments.
TEST_F(ResponseBehaviorsTest, InstantiateCopiesVariablesAndStartsTheLogic)
{
    LevelLogicDefinitionRegistry::registerDefinition(kNewLogic, &buildListeningLogic);
    const uint32_t kept = hashFnv1a("Wave");
    const uint32_t missing = hashFnv1a("Boss");
    uint8_t pattern[BehaviorMemory::kValueSize];
    // The bytes count up from 1, so a copy cannot be confused with a variable that was merely
    // zeroed.
    for (uint32_t i = 0; i < sizeof(pattern); ++i)
        pattern[i] = uint8_t(i + 1);
    // With true, find must provide storage for a variable that does not exist yet. The later calls
    // pass false and only look it up.
    std::memcpy(mFixture.mpLogic->mVariables.find(kept, true), pattern, sizeof(pattern));

    InstantiateLevelLogicParams params;
    params.mDefinitionId = constant(kNewLogic);
    params.append(kept);
    // The running logic has no value under this name. The new logic must still get the variable,
    // filled with zeros, and not go without it.
    params.append(missing);
    mpContext->mArgs.mActorA.set(mpHero);
    mpContext->mArgs.mValue = 17;
    const uint32_t before = static_cast<uint32_t>(mLogics.size());
    EXPECT_EQ(run({mFixture.build<LB_InstantiateLevelLogic>(params)}), 1u);

    // The new logic is not returned by the block, so it is found as the child of the level that is
    // missing from mLogics.
    CLevelLogic* created = nullptr;
    for (Component* child = mFixture.mpLevel->firstChild(); child; child = child->nextSibling())
        if (auto* logic = componentAs<CLevelLogic>(child);
            logic && std::find(mLogics.begin(), mLogics.end(), logic) == mLogics.end())
            created = logic;
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(mLogics.size(), before);
    EXPECT_EQ(getSlotTag(created), kNewLogic);
    EXPECT_EQ(std::memcmp(created->mVariables.find(kept, false), pattern, sizeof(pattern)), 0);
    const uint8_t* zero = static_cast<const uint8_t*>(created->mVariables.find(missing, false));
    ASSERT_NE(zero, nullptr);
    for (uint32_t i = 0; i < BehaviorMemory::kValueSize; ++i)
        EXPECT_EQ(zero[i], 0u);
    // Only the new logic listens for this event. A record therefore proves that its definition had
    // run, and had subscribed the handler, before the event was raised.
    ASSERT_EQ(gRaised.size(), 1u);
    EXPECT_EQ(gRaised[0].logic, created);
    EXPECT_EQ(gRaised[0].event, kEventOnInstantiated);
    EXPECT_EQ(gRaised[0].a, mpHero);
    EXPECT_EQ(gRaised[0].value, 17u);
}

TEST_F(ResponseBehaviorsTest, DestroyAbortsTheRestOfTheList)
{
    auto* after = mFixture.make<Kiv::Testing::TraceBlock>("after");
    // The destroying block needs no parameters. Result 2 and an empty trace show that the second
    // block never ran, while the logic itself is only marked for destruction and can still be
    // asked about it.
    EXPECT_EQ(run({makeLevelLogicBlock<LB_DestroyThisLevelLogic>(nullptr), after}), 2u);
    EXPECT_TRUE(Kiv::Testing::levelTrace().empty());
    EXPECT_TRUE(mFixture.mpLogic->isPendingDestroy());
}
