// The game's set-up of actors and levels, the response delegate that plays
// the manager's lines, and the authority's player controller.
#include "Common/Components/CAuthoritativePlayerController.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Components/CSolvaneResponseManagerDelegate.h"
#include "Common/Helpers/ActorSetup.h"
#include "Common/Helpers/LevelLoader.h"
#include "Common/Tests/MatchFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelSynchronizationHelper.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/DialogueDocument.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

namespace {

// The smallest useful tree content: a node that succeeds on every update and never hands over to
// another node.
class Idle : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext&, BehaviorTreeNode*&) override { return BehaviorStatus::Success; }
};
void buildIdle(BehaviorTreeBuilder& builder, const char*) { builder.add(builder.create<Idle>()); }

// Registers the Idle tree before each test, so that a definition can name it. The destructor
// empties the whole tree registry, not just this entry, and removes ActorSetup's release hook so
// that it does not outlast the fixture.
class GameSetupTest : public Kiv::Solvane::Testing::MatchFixture {
protected:
    GameSetupTest() { BehaviorTreeRegistry::add("GameSetupTests_Idle", &buildIdle); }
    ~GameSetupTest() override
    {
        BehaviorTreeRegistry::clear();
        ActorSetup::removeReleaseHook();
    }

    // What loadDialogueLevel found. The pointers lead into the level and are good only until the
    // level is freed. Check mbReady before using them: it is false if any part is missing or the
    // dialogue did not load.
    struct DialogueLevel {
        CLevel* mpLevel = nullptr;
        CResponseManager* mpManager = nullptr;
        CSolvaneResponseManagerDelegate* mpDelegate = nullptr;
        bool mbReady = false;
    };
    // A level with its response manager and the game's delegate, and the
    // rule system holding the test dialogue.
    static DialogueLevel loadDialogueLevel()
    {
        DialogueLevel out;
        out.mpLevel = LevelLoader::load(LevelDescription{});
        if (!out.mpLevel)
            return out;
        out.mpManager = findChild<CResponseManager>(out.mpLevel);
        out.mpDelegate = findChild<CSolvaneResponseManagerDelegate>(out.mpLevel);
        // The rule system outlives this call and is not owned by the level, so a test that loads a
        // dialogue level has to call ResponseRuleSystem::destroy() itself, after freeing the
        // level.
        ResponseRuleSystem* rules = ResponseRuleSystem::create();
        // The order matters: the document is loaded only once the manager, the delegate and the
        // rule system are known to exist.
        out.mbReady = out.mpManager && out.mpDelegate && rules &&
                      rules->loadDocument("dialogue.response", Kiv::Testing::kDialogueDocument,
                                          std::strlen(Kiv::Testing::kDialogueDocument));
        return out;
    }
};

} // namespace

TEST_F(GameSetupTest, ActorSetupByRoleAndDefinition)
{
    struct Case {
        const char* name;
        bool peer;
        const char* tree;
        bool linked;
        bool controller;
    };
    // Null and the empty string both mean that no tree was asked for, and neither row may end up
    // with a controller. Whether the attributes are linked depends on the role alone: the named
    // tree changes nothing there.
    const Case cases[] = {
        {"the host links the attributes", false, nullptr, true, false},
        {"a networked peer leaves them unlinked", true, nullptr, false, false},
        {"a named tree gets a controller", false, "GameSetupTests_Idle", true, true},
        {"an empty tree name gets none", false, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.peer)
            becomePeer();
        CActor* actor = mScene.spawnStandard("Imp");
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(Kiv::Testing::equipFighter(actor), nullptr);
        ActorSetupDefinition definition;
        definition.mpNavMeshName = "TestMesh";
        definition.mpBehaviorTree = c.tree;
        const ActorSetupResult result = ActorSetup::setUp(actor, definition);
        EXPECT_EQ(result.mMeshId, hashFnv1a("TestMesh"));
        EXPECT_TRUE(result.mbVisibility);
        auto* visibility = findChild<CVisibility>(actor);
        ASSERT_NE(visibility, nullptr);
        // A real group is 0 or above; -1 stands for none. The component must carry the same number
        // as the result.
        EXPECT_GE(result.mGroup, 0);
        EXPECT_EQ(visibility->mGroupIndex, result.mGroup);
        ASSERT_TRUE(result.mbCombatable);
        auto* combat = findChild<CCombatable>(actor);
        ASSERT_NE(combat, nullptr);
        EXPECT_EQ(result.mbLinked, c.linked);
        // The flag in the result is checked against the component itself: on a peer the combat
        // component exists, but its attribute set stays null.
        EXPECT_EQ(combat->getAttributeSet() != nullptr, c.linked);
        EXPECT_EQ(result.mbBehaviorTree, c.controller);
        auto* controller = findChild<CBehaviorTreeController>(actor);
        EXPECT_EQ(controller != nullptr, c.controller);
        if (controller) {
            EXPECT_EQ(controller->mpActor, actor);
        }
        // Undoes becomePeer, so that the next row starts as the host again. Without this the rows
        // after the peer's would find their attributes unlinked.
        setNetworkedSession(false);
        setServer(true);
    }
    // A missing mesh name, null or empty, gives id 0, and a null actor gives a result with nothing
    // set up instead of a crash.
    EXPECT_EQ(ActorSetup::meshIdOf(nullptr), 0u);
    EXPECT_EQ(ActorSetup::meshIdOf(""), 0u);
    EXPECT_FALSE(ActorSetup::setUp(nullptr, ActorSetupDefinition{}).mbCombatable);
}

TEST_F(GameSetupTest, GroupsComeFromTheAllocatorAndGoBackWithTheActor)
{
    // Starts from an allocator with no groups handed out, so that groups taken by earlier tests
    // cannot affect which one comes next.
    CVisibility::resetGroupAllocator();
    CActor* first = mScene.spawnStandard("Imp");
    ASSERT_NE(first, nullptr);
    const int32_t group = ActorSetup::setUp(first, ActorSetupDefinition{}).mGroup;
    ASSERT_GE(group, 0);
    // Frees the actor at once, so its group is back before the second actor asks for one. Were the
    // group not released, the second actor would be given a different number.
    freeComponentNow(first);
    // The released group is the next one handed out.
    CActor* second = mScene.spawnStandard("Imp");
    EXPECT_EQ(ActorSetup::setUp(second, ActorSetupDefinition{}).mGroup, group);

    // With every group live the actor has none and stays visible to all
    // (the allocator's complaint is expected here: keep it out of the run).
    Kiv::Testing::LogCapture log;
    // Takes groups until the allocator answers with a negative index. No actor owns these, so
    // nothing would give them back: the reset at the end of the test does that.
    while (CVisibility::allocateGroupIndex() >= 0) {
    }
    CActor* late = mScene.spawnStandard("Imp");
    const ActorSetupResult result = ActorSetup::setUp(late, ActorSetupDefinition{});
    EXPECT_EQ(result.mGroup, -1);
    // Running out of groups is not a failure to create the component: the actor still gets its
    // CVisibility, only with group -1.
    EXPECT_TRUE(result.mbVisibility);
    EXPECT_TRUE(CVisibility::isActorVisibleTo(late, second));
    EXPECT_TRUE(CVisibility::isActorVisibleTo(second, late));
    CVisibility::resetGroupAllocator();
}

TEST_F(GameSetupTest, AFullPoolLeavesTheActorWithoutThatComponentAndOneErrorLine)
{
    struct Case {
        const char* name;
        uint32_t typeIndex;
        const char* message;
    };
    const Case cases[] = {
        {"CVisibility", CVisibility::sTypeIndex, "ActorSetup: no CVisibility left"},
        {"CCombatable", CCombatable::sTypeIndex, "ActorSetup: no CCombatable left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* holder = mScene.spawnStandard("Imp");
        ASSERT_NE(holder, nullptr);
        // Uses up the pool by hanging components of the type on one actor until creation returns
        // null. Freeing that holder later returns them all in one step.
        while (createComponent(holder, c.typeIndex)) {
        }
        CActor* actor = mScene.spawnStandard("Imp");
        // Capturing starts only after the pool has been filled, so whatever the filling loop logs
        // is not counted.
        Kiv::Testing::LogCapture log;
        const ActorSetupResult result = ActorSetup::setUp(actor, ActorSetupDefinition{});
        EXPECT_FALSE(c.typeIndex == CVisibility::sTypeIndex ? result.mbVisibility : result.mbCombatable);
        EXPECT_EQ(findChildOfType(actor, c.typeIndex), nullptr);
        size_t errors = 0;
        // Counts only the lines with this row's message, so other output from the set-up does not
        // matter, but the same complaint made twice fails the test.
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            errors += message.text.find(c.message) != std::string::npos ? 1 : 0;
        EXPECT_EQ(errors, 1u);
        // Gives the pool back before the next row, which fills a different one and needs this one
        // to work normally again.
        freeComponentNow(holder);
        freeComponentNow(actor);
    }
    CVisibility::resetGroupAllocator();
}

namespace {

std::vector<std::string> gEvents;
uint32_t gCreatedLevelId = 0;
// The event carries a pointer to the level's id; a null pointer is recorded as 0, which the test
// would then notice as a wrong id.
void onLevelCreated(void*, const uint32_t* levelId)
{
    gEvents.push_back("levelCreated");
    gCreatedLevelId = levelId ? *levelId : 0;
}
void onMatchStart(void*) { gEvents.push_back("matchStart"); }
// Its value is never used: the address identifies this test's subscriptions, so that
// unsubscribeAll can remove both at once.
int gSubscriber = 0;

} // namespace

TEST_F(GameSetupTest, LevelLoaderBuildsTheLevelAndStartsTheMatch)
{
    gEvents.clear();
    // Both handlers have to be in place before the load, because the events are published while
    // load() runs.
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, LevelLoader::kEventOnLevelCreated, &onLevelCreated);
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, LevelLoader::kEventOnMatchStart, &onMatchStart);
    LevelDescription description;
    description.mLevelId = 0x1234;
    description.mLevelKey = hashFnv1a("Arena");
    description.mTeams = {1, 2};
    CLevel* level = LevelLoader::load(description);
    // Comes before the first ASSERT, which would leave the test early and keep the handlers
    // subscribed for the tests that follow.
    Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
    ASSERT_NE(level, nullptr);

    EXPECT_EQ(level->mLevelId, 0x1234u);
    EXPECT_EQ(level->mLevelKey, hashFnv1a("Arena"));
    CGameSession* session = CGameSession::findLive();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->getLevel(), level);
    std::vector<int> teams;
    for (Component* child = session->firstChild(); child; child = child->nextSibling()) {
        if (auto* team = componentAs<CTeam>(child))
            teams.push_back(team->mTeam);
    }
    // The order of the session's children is not part of the contract, so the teams are sorted
    // before they are compared.
    std::sort(teams.begin(), teams.end());
    EXPECT_EQ(teams, (std::vector<int>{1, 2}));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"levelCreated", "matchStart"}));
    EXPECT_EQ(gCreatedLevelId, 0x1234u);

    // The decorations: the synchronisation helper, and the response manager
    // playing through the game's delegate.
    EXPECT_NE(findChild<CLevelSynchronizationHelper>(level), nullptr);
    auto* manager = findChild<CResponseManager>(level);
    auto* delegate = findChild<CSolvaneResponseManagerDelegate>(level);
    ASSERT_TRUE(manager && delegate);
    // The manager stores the delegate through its ResponseManagerDelegate base, so the component
    // pointer is converted to that type before the two are compared.
    EXPECT_EQ(manager->getDelegate(), static_cast<ResponseManagerDelegate*>(delegate));
}

TEST_F(GameSetupTest, ResponseDelegatePlaysLinesAsSoundResponsesAndHoldsTheManagerWhileBusy)
{
    const DialogueLevel dialogue = loadDialogueLevel();
    ASSERT_TRUE(dialogue.mbReady);
    CLevel* level = dialogue.mpLevel;
    CResponseManager* manager = dialogue.mpManager;
    CSolvaneResponseManagerDelegate* delegate = dialogue.mpDelegate;
    // Drops whatever was sent while the level loaded, so the packet counts below cover only the
    // dialogue.
    mSink.clear();

    // A voice line: the caption names the speaker, hashed into the context.
    EXPECT_FALSE(delegate->isBusy(*manager));
    EXPECT_TRUE(manager->dispatchConcept(hashFnv1a("Alarm"), ResponsePreQuery{}, ResponseCompletion{}));
    manager->update(0.1f);
    EXPECT_TRUE(delegate->isBusy(*manager));
    std::vector<Kiv::Testing::SentPacket> packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktPlaySoundResponse");
    // The layout byte by byte: 37 in byte 0, the sound's name from byte 2 in a zero-filled field
    // of 128 bytes, then three values of four bytes each, the context hash at 130, the volume at
    // 134 and the line at 138, which ends at 142. The 18 characters of this name fill bytes 2 to
    // 19, and bytes 20 to 129 must be zero.
    std::vector<uint8_t> expected(142, 0);
    expected[0] = 37;
    std::memcpy(&expected[2], "VO/Announcer/Alarm", std::strlen("VO/Announcer/Alarm"));
    const uint32_t context = hashFnv1a("Intruders!");
    std::memcpy(&expected[130], &context, 4);
    const float volume = 1.0f;
    const float line = 0.0f;
    std::memcpy(&expected[134], &volume, 4);
    std::memcpy(&expected[138], &line, 4);
    EXPECT_EQ(packets[0].bytes, expected);

    // While busy the manager plays nothing; the finished sound frees it.
    mSink.clear();
    manager->dispatchConcept(hashFnv1a("Alarm"), ResponsePreQuery{}, ResponseCompletion{});
    // Two updates, so that a line held back for only one update would still be caught here.
    manager->update(0.1f);
    manager->update(0.1f);
    EXPECT_EQ(mSink.count(), 0u);
    Kiv::Base::gGameEventBus.publish(CSolvaneResponseManagerDelegate::kOnSoundResponseFinished);
    EXPECT_FALSE(delegate->isBusy(*manager));
    // The test leaves open whether the request made while busy is still queued. A new one is
    // dispatched only if the queue is empty, so either way there is a line for the update to play.
    if (manager->queuedCount() == 0)
        manager->dispatchConcept(hashFnv1a("Alarm"), ResponsePreQuery{}, ResponseCompletion{});
    manager->update(0.1f);
    EXPECT_EQ(mSink.names(), std::vector<std::string>{"PktPlaySoundResponse"});

    // A plain sound carries no context; a scene holds the manager until it ends.
    Kiv::Base::gGameEventBus.publish(CSolvaneResponseManagerDelegate::kOnSoundResponseFinished);
    mSink.clear();
    delegate->playSound(*manager, "SFX/Pickup", 0.5f, 2);
    packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    // Starts at 1 so that the zero compared below must have come from the packet.
    uint32_t hash = 1;
    std::memcpy(&hash, &packets[0].bytes[130], 4);
    EXPECT_EQ(hash, 0u);
    Kiv::Base::gGameEventBus.publish(CSolvaneResponseManagerDelegate::kOnSoundResponseFinished);
    // The sound before this was reported finished first, so the busy state seen next can only come
    // from the scene. A scene is released by its own event, kOnEndNarrativeSequence, and is
    // remembered by the hash of its name.
    delegate->playScene(*manager, "Scenes/Calm", 0);
    EXPECT_EQ(delegate->mSceneId, hashFnv1a("Scenes/Calm"));
    EXPECT_TRUE(delegate->isBusy(*manager));
    Kiv::Base::gGameEventBus.publish(CSolvaneResponseManagerDelegate::kOnEndNarrativeSequence);
    EXPECT_FALSE(delegate->isBusy(*manager));
    ResponseFactSet criteria;
    // The delegate has nothing to get ready before a response and answers 0.
    EXPECT_EQ(delegate->prepare(*manager, criteria, ResponseCallbacks{}, 7), 0u);
    // The responder's delegate adds nothing and gives a zero extra value.
    auto* responderDelegate = componentAs<CSolvaneResponderDelegate>(
        createComponent(mpHero, CSolvaneResponderDelegate::sTypeIndex));
    CResponder* responder = componentAs<CResponder>(createComponent(mpHero, CResponder::sTypeIndex));
    ASSERT_TRUE(responder && responderDelegate);
    EXPECT_EQ(responderDelegate->addCriteria(*responder, criteria, ResponseCompletion{}), 0u);

    // The level goes first, so that no response manager is left when the rule system is destroyed.
    freeComponentNow(level);
    ResponseRuleSystem::destroy();
}

// Whether a line holds its manager until a HUD reports its sound stopped,
// by the process's roles. A dedicated server has no HUD to report it (and
// its clients cannot), so there a line's completion comes at the manager's
// next update: a level logic waiting for it (the shop's vote, which starts
// when the host's line is over) goes on.
TEST_F(GameSetupTest, ALineHoldsTheManagerOnlyWhereAHudHearsIt)
{
    // One row for each set of roles. heldUntilHeard says whether the manager must wait for the
    // finished event before it completes the line.
    struct Case {
        const char* what;
        bool server;
        bool client;
        bool heldUntilHeard;
    };
    const Case cases[] = {
        {"a host", true, true, true},
        {"a dedicated server", true, false, false},
    };
    // The level is loaded once, before the roles change, so the delegate has to look at the roles
    // when a line plays and not when it is created.
    const DialogueLevel dialogue = loadDialogueLevel();
    ASSERT_TRUE(dialogue.mbReady);
    CLevel* level = dialogue.mpLevel;
    CResponseManager* manager = dialogue.mpManager;
    CSolvaneResponseManagerDelegate* delegate = dialogue.mpDelegate;
    // The rows overwrite the roles, so the fixture's own are kept and put back at the end.
    const bool wasServer = isServer();
    const bool wasClient = isClient();
    for (const Case& c : cases) {
        setServer(c.server);
        setClient(c.client);
        int completions = 0;
        ResponseCompletion done;
        // A lambda without captures converts to a plain function pointer, so the counter has to
        // travel through mpUser. It lives for one row only, which means the completion must have
        // run before the row ends.
        done.mpfn = [](void* user, bool) { ++*static_cast<int*>(user); };
        done.mpUser = &completions;
        mSink.clear();
        EXPECT_TRUE(manager->dispatchConcept(hashFnv1a("Alarm"), ResponsePreQuery{}, done)) << c.what;
        manager->update(0.1f);
        // The line goes to the peers either way.
        EXPECT_EQ(mSink.names(), std::vector<std::string>{"PktPlaySoundResponse"}) << c.what;
        EXPECT_EQ(delegate->isBusy(*manager), c.heldUntilHeard) << c.what;
        manager->update(0.1f);
        manager->update(0.1f);
        // After two further updates the host's line is still open, with a count of 0, while the
        // dedicated server's has completed once.
        EXPECT_EQ(completions, c.heldUntilHeard ? 0 : 1) << c.what;
        // Published in both rows: it brings the host's count from 0 to 1, and must not complete
        // the dedicated server's line a second time, so its count stays at 1.
        Kiv::Base::gGameEventBus.publish(CSolvaneResponseManagerDelegate::kOnSoundResponseFinished);
        manager->update(0.1f);
        EXPECT_EQ(completions, 1) << c.what;
        EXPECT_FALSE(delegate->isBusy(*manager)) << c.what;
    }
    setServer(wasServer);
    setClient(wasClient);
    freeComponentNow(level);
    ResponseRuleSystem::destroy();
}

TEST_F(GameSetupTest, PlayerControllerIgnoresForwardedRequestsForMissingAbilities)
{
    // The controller is created as a child of the hero, which is how the message sent to the
    // hero's children below reaches it.
    auto* controller = componentAs<CAuthoritativePlayerController>(
        createComponent(mpHero, CAuthoritativePlayerController::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    // The hero has no abilities: the request is not queued and nothing is
    // played.
    const Kiv::Math::Vector3 at{1, 0, 2};
    const uint64_t source = getWorldId(mpHero);
    sendToChildren(mpHero, ActionPlayAbility::kMsgPlayAbilityRequest, hashFnv1a("Missing"), mpImp, &at,
                   int32_t(ActionPlayAbility::kAtActor), &source, int32_t(0), int32_t(0));
    EXPECT_EQ(controller->mQueue.count(), 0u);
    // A null record list shows that the refused request did not even make the queue set up its
    // storage.
    EXPECT_EQ(controller->mQueue.records(), nullptr);
    EXPECT_EQ(mSink.count(), 0u);
}
