/*
 * Drives small game components in a freshly started world and checks how they react. The tests
 * spawn components directly, reach them through the global event bus, the response database or a
 * trigger volume's occupant update, and read the result right after the call, so delivery has to
 * be synchronous. The response rule system and the pickup globals live outside the fixture, so the
 * tests that use them set them up themselves.
 */
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CPickup.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneResponseManagerDelegate.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
namespace SV = Kiv::Gameplay::ScriptVariables;

namespace {

// gtest builds a new fixture for each test, so no component carries over from one test to the
// next.
class SolvaneComponentsTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so nothing is spawned into a world that
    // did not start.
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }

    Kiv::Solvane::Testing::SolvaneWorld mWorld;
};

// Global because the handler that counts is a lambda without captures and gets a null target. The
// value outlives a test, so it is set to 0 before subscribing.
int gPickups = 0;
// The handles of the last onPickup, resolved while the event ran.
Kiv::Gameplay::Component* gPickupHandles[3] = {};

} // namespace

TEST_F(SolvaneComponentsTest, ResponseDelegateListensWhileItLives)
{
    auto* delegate = static_cast<CSolvaneResponseManagerDelegate*>(
        spawnComponent(CSolvaneResponseManagerDelegate::sTypeIndex, nullptr));
    ASSERT_NE(delegate, nullptr);
    const uint32_t events[] = {CSolvaneResponseManagerDelegate::kOnActorSpawn,
                               CSolvaneResponseManagerDelegate::kOnPlayerConnect,
                               CSolvaneResponseManagerDelegate::kOnEndNarrativeSequence,
                               CSolvaneResponseManagerDelegate::kOnSoundResponseFinished};
    for (uint32_t event : events) {
        Kiv::Base::gGameEventBus.publish(event);
        EXPECT_EQ(delegate->mLastEvent, event);
    }
    // An event outside the list must not be counted: four were published above, and the count is
    // still 4 after this fifth.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_somethingElse"));
    EXPECT_EQ(delegate->mEventsReceived, 4u);
}

namespace {

// Notes each request and delivers nothing, so the database holds just what the test loads itself.
// The name is copied into a std::string, so the caller's pointer need not outlive the call.
struct RecordingSource : ResponseDocumentSource {
    void requestDocument(const char* name, uint32_t handle) override { requests.push_back({name, handle}); }
    std::vector<std::pair<std::string, uint32_t>> requests;
};

} // namespace

TEST_F(SolvaneComponentsTest, ResponseDelegateRequestsTheDocumentAndClearsTheRulesWhenItGoes)
{
    ResponseRuleSystem* rules = ResponseRuleSystem::create();
    ASSERT_NE(rules, nullptr);
    RecordingSource source;
    // Set before the delegate is spawned, because the request goes out during the spawn. The
    // database gets the address of a local, so it is detached again before that local goes.
    rules->database().setDocumentSource(&source);
    const char document[] = R"({"criteria":{"c":{"name":"IsDay","fact":"Day","type":"bool","op":"=","value":true}}})";
    // sizeof counts the closing null of the array, which is not part of the JSON, hence the - 1.
    ASSERT_TRUE(rules->loadDocument("x.response", document, sizeof(document) - 1));
    // Without this check, the null expected after the delegate is freed would also pass if nothing
    // had been loaded.
    ASSERT_NE(rules->database().findCriterion(Kiv::Base::hashFnv1a("IsDay")), nullptr);

    Component* delegate = spawnComponent(CSolvaneResponseManagerDelegate::sTypeIndex, nullptr);
    ASSERT_NE(delegate, nullptr);
    ASSERT_EQ(source.requests.size(), 1u);
    EXPECT_EQ(source.requests[0].first, "build://Narrative/Narrative.response");
    EXPECT_EQ(source.requests[0].second, CSolvaneResponseManagerDelegate::kDocumentRequest);
    freeComponentNow(delegate);
    EXPECT_EQ(rules->database().findCriterion(Kiv::Base::hashFnv1a("IsDay")), nullptr);
    rules->database().setDocumentSource(nullptr);
    ResponseRuleSystem::destroy();
}

TEST_F(SolvaneComponentsTest, PlayerInfoFollowsPauses)
{
    auto* info = static_cast<CPlayerInfo*>(spawnComponent(CPlayerInfo::sTypeIndex, nullptr));
    ASSERT_NE(info, nullptr);
    PlayerInfo::attach(*info);
    // No period is open after attaching, so the change seen below comes from the pause event.
    EXPECT_FALSE(info->isExcludedOpen());
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onPauseSimulation"));
    EXPECT_TRUE(info->isExcludedOpen());
    // Without a game mode (kind 0) the resume keeps a period open.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onResumeSimulation"));
    EXPECT_TRUE(info->isExcludedOpen());
}

TEST_F(SolvaneComponentsTest, PickupReportsTouchesUntilCollected)
{
    auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(actor, nullptr);
    auto* pickup = static_cast<CPickup*>(createComponent(actor, CPickup::sTypeIndex));
    ASSERT_NE(pickup, nullptr);
    // Fills mpLevelLogic and mpTriggerVolume and ties both to the actor, as the logic's delegate
    // and as the volume's owner.
    pickup->init("Pickup_Coin", actor, 2.5f);
    ASSERT_TRUE(pickup->mpLevelLogic && pickup->mpTriggerVolume);
    EXPECT_EQ(pickup->mpLevelLogic->getDelegate(), actor);
    EXPECT_EQ(pickup->mpTriggerVolume->mOwner.resolve(), actor);
    EXPECT_TRUE(pickup->mpTriggerVolume->mShape.isCircle());
    EXPECT_EQ(pickup->mpTriggerVolume->mShape.getRadius(), 2.5f);
    gPickups = 0;
    pickup->mpLevelLogic->mEvents.subscribe(
        CPickup::kPickupTouched,
        LocalEventHandler::make(nullptr, 0, [](LocalEventHandler*, Component*, uint32_t*, void* argument) {
            ++gPickups;
            auto* args = static_cast<LevelEventArgs*>(argument);
            gPickupHandles[0] = args->mActorA.resolve();
            gPickupHandles[1] = args->mActorB.resolve();
            gPickupHandles[2] = args->mActorC.resolve();
        }));
    auto* player = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
    auto* stranger = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_TRUE(player && stranger);
    // Only actors with a body take part in the volume.
    ASSERT_TRUE(createComponent(player, CPhysicsSimActor::sTypeIndex) &&
                createComponent(stranger, CPhysicsSimActor::sTypeIndex));
    // Both actors have a body and only the player gets the flag, so the flag alone accounts for
    // the difference.
    changeWorldFlags(player, CPickup::kTouchFlag, true);
    // The update takes pointers to handles, so this array has to stay alive across the calls
    // below.
    const WeakHandle touching[2] = {WeakHandle(player), WeakHandle(stranger)};
    const WeakHandle* candidates[2] = {&touching[0], &touching[1]};
    // Every update while the player stays fires once; the actor without
    // world flag bit 0 never does.
    for (int update = 0; update < 3; ++update)
        pickup->mpTriggerVolume->mShape.updateOccupants(candidates, 2);
    // 3 updates x 1 flagged actor = 3. Counting the stranger too would give 6, and reporting only
    // the entry would give 1.
    EXPECT_EQ(gPickups, 3);
    EXPECT_EQ(gPickupHandles[0], player);
    EXPECT_EQ(gPickupHandles[1], actor);
    EXPECT_EQ(gPickupHandles[2], nullptr); // no team
    // Collected: nothing more.
    pickup->mbTaken = 1;
    // The same candidates are still inside, so only mbTaken can hold the count at 3.
    pickup->mpTriggerVolume->mShape.updateOccupants(candidates, 2);
    EXPECT_EQ(gPickups, 3);

    auto* delegate = static_cast<CActorDelegate*>(createComponent(actor, CActorDelegate::sTypeIndex));
    ASSERT_NE(delegate, nullptr);
    // No design record for the actor: no spawn buffs.
    delegate->setUp();
    EXPECT_EQ(delegate->mSpawnBuffA + delegate->mSpawnBuffB, 0u);
}
