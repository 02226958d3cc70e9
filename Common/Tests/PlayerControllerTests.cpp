// The authoritative player controller: its request queue (unknown
// abilities, the maximum, replacing, trimming, immediate plays, removal and
// a dead actor) and the move and stop-at requests it turns into actions.
#include "Common/Components/CArenaPlayerData.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "Common/Components/CBotPersonality.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Filled by onActivate in the order abilities start. Its address also serves as the subscriber
// identity on the event bus, and it is shared by the tests, so SetUp clears it.
std::vector<uint32_t> gActivated;

void onActivate(void*, CActor*, CAbility* ability)
{
    gActivated.push_back(ability->getId());
}

// Gives each test a spawned hero with a controller and two abilities. Requests travel as messages
// to the actor's components, and results are read from the controller's queue and from gActivated.
class PlayerControllerTest : public ::testing::Test {
protected:
    PlayerControllerTest()
        : mScene({hero()})
    {
    }
    // The high charge limit leaves room for repeated plays, so block() is the tests' way to hold
    // an ability back.
    static Kiv::Testing::TestActor hero()
    {
        Kiv::Testing::TestActor actor;
        actor.name = "Hero";
        actor.abilities = {{"Ability_Swing"}, {"Ability_Dash"}};
        for (Kiv::Testing::TestAbility& ability : actor.abilities)
            ability.maxCharges = 100.0f;
        return actor;
    }
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // Both roles are switched on, as on a host. They are not tied to the fixture, so TearDown
        // switches them off again.
        setServer(true);
        setClient(true);
        gActivated.clear();
        Kiv::Base::gGameEventBus.subscribe(&gActivated, CAbility::kEventOnAbilityActivate, &onActivate);
        mpActor = mScene.spawnStandard("Hero");
        ASSERT_NE(mpActor, nullptr);
        // The actor must count as spawned: the move test below shows that an actor without this
        // flag has its requests ignored.
        changeWorldFlags(mpActor, kActorFlagSpawned, true);
        mpController = componentAs<CAuthoritativePlayerController>(
            createComponent(mpActor, CAuthoritativePlayerController::sTypeIndex));
        ASSERT_NE(mpController, nullptr);
        mpSet = findChild<CAbilitySet>(mpActor);
    }
    void TearDown() override
    {
        // Without this the bus would keep calling onActivate in later tests, and a new SetUp would
        // add a second subscription.
        Kiv::Base::gGameEventBus.unsubscribeAll(&gActivated);
        setServer(false);
        setClient(false);
    }
    // Sends the request as a message. Arguments are passed by type, which is why the null target
    // and the integers are cast explicitly. The position and source go by address of locals, so
    // they are valid only during the send.
    void request(const char* ability, bool immediate = false)
    {
        const Kiv::Math::Vector3 at{1, 0, 2};
        const uint64_t source = getWorldId(mpActor);
        sendToChildren(mpActor, ActionPlayAbility::kMsgPlayAbilityRequest, hashFnv1a(ability),
                       static_cast<CActor*>(nullptr), &at, int32_t(ActionPlayAbility::kNoTarget), &source, int32_t(0),
                       int32_t(immediate ? 1 : 0));
    }
    // Lists ids from oldest to newest request. An empty queue may have a null array, and the loop
    // then never touches it.
    std::vector<uint32_t> queued() const
    {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < mpController->mQueue.count(); ++i)
            ids.push_back(mpController->mQueue.records()[i].mAbilityId);
        return ids;
    }
    // Keeps the ability from starting (as on cooldown).
    void block(const char* ability, bool blocked)
    {
        // The lookup result is used unchecked, so the name must be one of the hero's two
        // abilities.
        mpSet->findAbility(hashFnv1a(ability))->addDisable(blocked);
    }

    Kiv::Solvane::Testing::RoleScene mScene;
    CActor* mpActor = nullptr;
    CAuthoritativePlayerController* mpController = nullptr;
    CAbilitySet* mpSet = nullptr;
};

TEST_F(PlayerControllerTest, QueueFollowsItsRules)
{
    const uint32_t swing = hashFnv1a("Ability_Swing");
    const uint32_t dash = hashFnv1a("Ability_Dash");
    EXPECT_EQ(mpController->controlledActor(), mpActor);

    // Unknown ability: unchanged.
    request("Ability_Missing");
    EXPECT_TRUE(queued().empty());

    // A request that cannot start yet waits.
    block("Ability_Swing", true);
    // With both abilities blocked nothing in the queue can start, so each change seen below comes
    // from the queue rules and not from a play.
    block("Ability_Dash", true);
    request("Ability_Swing");
    EXPECT_EQ(queued(), (std::vector<uint32_t>{swing}));
    // The same ability again replaces it.
    request("Ability_Swing");
    EXPECT_EQ(queued(), (std::vector<uint32_t>{swing}));
    // Another ability: the queue is processed, then trimmed to the maximum
    // of 1, so only the newest waits.
    request("Ability_Dash");
    EXPECT_EQ(queued(), (std::vector<uint32_t>{dash}));
    // With room for two, both wait.
    mpController->mQueue.mMaxCount = 2;
    request("Ability_Swing");
    // Dash stays in front because it is older; the new request is appended.
    EXPECT_EQ(queued(), (std::vector<uint32_t>{dash, swing}));
    EXPECT_TRUE(gActivated.empty());

    // The phase-5 pass plays what can start and drops it with the older
    // request.
    block("Ability_Swing", false);
    // Only 0.1 s passes, well inside the 0.3 s limit, so Dash can't have expired. It leaves
    // because Swing, queued after it, has played.
    mScene.advance(0.1f);
    CAuthoritativePlayerController::update(mpController);
    EXPECT_EQ(gActivated, (std::vector<uint32_t>{swing}));
    EXPECT_TRUE(queued().empty());
    // Requests older than 0.3 s go.
    request("Ability_Dash");
    // Dash is still blocked, so only age can remove it. After 0.2 s it stays; the second step
    // brings it to 0.4 s and it goes.
    mScene.advance(0.2f);
    CAuthoritativePlayerController::update(mpController);
    EXPECT_EQ(queued(), (std::vector<uint32_t>{dash}));
    mScene.advance(0.2f);
    CAuthoritativePlayerController::update(mpController);
    EXPECT_TRUE(queued().empty());
    // An emptied queue gives its array back instead of keeping it for reuse.
    EXPECT_EQ(mpController->mQueue.records(), nullptr);
}

TEST_F(PlayerControllerTest, ImmediateRequestsPlayAtOnceAndRemovalFreesTheArray)
{
    request("Ability_Dash", true);
    // The play happens inside the send, with no update() call in between.
    EXPECT_EQ(gActivated, (std::vector<uint32_t>{hashFnv1a("Ability_Dash")}));
    EXPECT_TRUE(queued().empty());

    block("Ability_Swing", true);
    request("Ability_Swing");
    // Confirms that an array exists first, since the null check at the end would otherwise prove
    // nothing about freeing.
    ASSERT_NE(mpController->mQueue.records(), nullptr);
    // Removing another ability's request changes nothing.
    sendToChildren(mpActor, CAuthoritativePlayerController::kMsgCancelRequest, hashFnv1a("Ability_Dash"));
    EXPECT_EQ(mpController->mQueue.count(), 1u);
    sendToChildren(mpActor, CAuthoritativePlayerController::kMsgCancelRequest, hashFnv1a("Ability_Swing"));
    EXPECT_EQ(mpController->mQueue.count(), 0u);
    // Removing the last request drops the capacity too, not just the count.
    EXPECT_EQ(mpController->mQueue.mCapacity, 0u);
    EXPECT_EQ(mpController->mQueue.records(), nullptr);
}

TEST_F(PlayerControllerTest, ADeadActorEmptiesTheQueueAndTakesNoRequests)
{
    block("Ability_Swing", true);
    request("Ability_Swing");
    ASSERT_EQ(mpController->mQueue.count(), 1u);
    changeWorldFlags(mpActor, kActorFlagDead, true);
    // The update notices the death and clears requests that were queued while the actor was alive.
    CAuthoritativePlayerController::update(mpController);
    EXPECT_EQ(mpController->mQueue.count(), 0u);
    EXPECT_EQ(mpController->mQueue.records(), nullptr);
    request("Ability_Swing");
    // Dash was not blocked, so an empty gActivated shows that death alone stops an immediate play.
    request("Ability_Dash", true);
    EXPECT_EQ(mpController->mQueue.count(), 0u);
    EXPECT_TRUE(gActivated.empty());
}

TEST_F(PlayerControllerTest, AControllerWithoutAnActorIgnoresEverything)
{
    // Spawned with a null actor, so no message can reach it through a parent; the handler and
    // process() are called directly.
    Component* loose = spawnComponent(CAuthoritativePlayerController::sTypeIndex, nullptr);
    auto* controller = componentAs<CAuthoritativePlayerController>(loose);
    ASSERT_NE(controller, nullptr);
    controller->onPlayAbilityRequest(hashFnv1a("Ability_Swing"), nullptr, Kiv::Math::Vector3::kZero, 3, 0, 0);
    controller->process();
    EXPECT_EQ(controller->controlledActor(), nullptr);
    EXPECT_EQ(controller->mQueue.count(), 0u);
    // No actor owns this component, so the test must free it.
    freeComponentNow(loose);
}

TEST_F(PlayerControllerTest, MovesAndStopsRespectTheActorsState)
{
    // The fixture adds no movement controller, so the test creates the one whose enabled state it
    // varies.
    auto* movement = componentAs<CMovementControllerAuthoritative>(
        createComponent(mpActor, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(movement, nullptr);
    const Kiv::Math::Vector3 to{3, 0, 4};
    const Kiv::Math::Vector3 facing{0, 0, 1};
    struct Case {
        const char* name;
        uint64_t flags;
        bool movementEnabled;
        size_t moves;
    };
    // Each later row changes one condition of the first, so a missing packet points at that
    // condition.
    const Case cases[] = {{"alive and spawned", kActorFlagSpawned, true, 1},
                          {"dead", kActorFlagSpawned | kActorFlagDead, true, 0},
                          {"not spawned", 0, true, 0},
                          {"movement disabled", kActorFlagSpawned, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing both flags first matters because changeWorldFlags touches only the bits given:
        // the dead flag of one row would otherwise carry into the next.
        changeWorldFlags(mpActor, kActorFlagSpawned | kActorFlagDead, false);
        changeWorldFlags(mpActor, c.flags, true);
        movement->setEnabled(c.movementEnabled);
        // A new sink per row starts the packet count at zero. The count stands for the move: one
        // packet when it went out, none when it was refused.
        Kiv::Testing::RecordingPacketSink sink;
        sendToChildren(mpActor, CAuthoritativePlayerController::kMsgMoveTo, &to, int32_t(5));
        EXPECT_EQ(sink.count(), c.moves);
    }
    // Stop-at goes through unless a hold order moves the actor.
    changeWorldFlags(mpActor, kActorFlagSpawned, true);
    // The last table row leaves movement disabled, so the actor's state is restored before the
    // stop-at request.
    changeWorldFlags(mpActor, kActorFlagDead, false);
    movement->setEnabled(true);
    Kiv::Testing::RecordingPacketSink sink;
    sendToChildren(mpActor, CAuthoritativePlayerController::kMsgStopAt, &to, &facing, int32_t(6));
    EXPECT_EQ(sink.count(), 1u);
}

TEST_F(PlayerControllerTest, SmallRecordsStartEmptyAndLetGo)
{
    auto* data = componentAs<CArenaPlayerData>(createComponent(mpActor, CArenaPlayerData::sTypeIndex));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->mText.empty());
    EXPECT_EQ(data->mValue, 0u);
    data->mText = std::string(100, 'x'); // freed with the component (leak-checked)
    freeComponentNow(data);
    auto* bot = componentAs<CBotPersonality>(createComponent(mpActor, CBotPersonality::sTypeIndex));
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->mpDefinition, nullptr);
}

} // namespace
} // namespace Kiv::Solvane
