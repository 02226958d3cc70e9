// Fog of war: the group allocator, the per-frame pass with its ranges,
// line of sight, volumes, reveals and tests, and the announcements it makes.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/CVisibilityVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/Visibility.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// One announcement as it reached the observer's children or the wire.
struct Announcement {
    uint64_t from;
    uint64_t to;
    uint8_t value;
    auto operator<=>(const Announcement&) const = default;
};

class VisibilityTest : public ::testing::Test {
protected:
    VisibilityTest() : mScene({{"Unit", 0.5f, {}, {}, ""}})
    {
        CVisibility::resetGroupAllocator();
        setServer(true);
        setClient(false);
    }
    ~VisibilityTest() override
    {
        PeerInfoManager::removeAll();
        CVisibility::resetGroupAllocator();
        setServer(false);
    }

    // A bare actor (no attributes: its range is set by hand) with a
    // CVisibility of a fresh group.
    CActor* actor(Vector3 position, uint8_t team, float range = 10.0f)
    {
        auto* made = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        EXPECT_NE(made, nullptr);
        if (!made)
            return nullptr;
        made->setTransformFromFacing(position, {0.0f, 0.0f, 1.0f});
        made->mTeam = team;
        auto* visibility = static_cast<CVisibility*>(createComponent(made, CVisibility::sTypeIndex));
        EXPECT_NE(visibility, nullptr);
        if (visibility) {
            visibility->init(CVisibility::allocateGroupIndex(), 0, nullptr, nullptr);
            visibility->mVisionRangeSq = range * range;
        }
        return made;
    }
    static CVisibility* vis(CActor* actor) { return findChild<CVisibility>(actor); }
    static uint64_t id(CActor* actor) { return getWorldId(actor); }

    // A peer controlling the actor.
    void controlledBy(int32_t peerId, CActor* observer)
    {
        PeerInfo peer;
        peer.mUuid = "peer-" + std::to_string(peerId);
        peer.mActor = id(observer);
        ASSERT_TRUE(PeerInfoManager::addPeer(peerId, peer));
    }

    void frame(float delta = 0.1f)
    {
        mScene.advance(delta);
        updateWorld();
    }
    // The announcements sent since the last clear, with the peer each went
    // to, sorted (the pass follows the pools' slot order).
    std::vector<std::pair<int32_t, Announcement>> sent()
    {
        std::vector<std::pair<int32_t, Announcement>> out;
        for (const auto& packet : mSink.packets()) {
            if (packet.name != "PktModifyVisibility")
                continue;
            EXPECT_GE(packet.bytes.size(), 19u);
            if (packet.bytes.size() < 19)
                continue;
            out.push_back({packet.peer,
                           {Kiv::Base::readU64(packet.bytes.data() + 2), Kiv::Base::readU64(packet.bytes.data() + 10),
                            packet.bytes[18]}});
        }
        mSink.clear();
        std::sort(out.begin(), out.end());
        return out;
    }

    Kiv::Testing::ActorScene mScene;
    Kiv::Testing::RecordingPacketSink mSink;
};

// ---- the group allocator

TEST_F(VisibilityTest, GroupsAreReusedLastReleasedFirstAndThe257thIsRefused)
{
    EXPECT_EQ(CVisibility::allocateGroupIndex(), 0);
    EXPECT_EQ(CVisibility::allocateGroupIndex(), 1);
    EXPECT_EQ(CVisibility::allocateGroupIndex(), 2);
    CVisibility::releaseGroupIndex(0);
    CVisibility::releaseGroupIndex(2);
    CVisibility::releaseGroupIndex(2); // not live any more: ignored
    EXPECT_EQ(CVisibility::allocateGroupIndex(), 2);
    EXPECT_EQ(CVisibility::allocateGroupIndex(), 0);
    EXPECT_EQ(CVisibility::allocateGroupIndex(), 3);
    for (int32_t i = 4; i < 256; ++i)
        ASSERT_EQ(CVisibility::allocateGroupIndex(), i);

    Kiv::Testing::LogCapture log;
    EXPECT_EQ(CVisibility::allocateGroupIndex(), -1);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("observer groups"));
    CVisibility::releaseGroupIndex(17);
    EXPECT_EQ(CVisibility::allocateGroupIndex(), 17);
}

// A component that goes gives its group back, whether it goes alone or
// with its actor in the sweep, where children may go before their actor
// (no release hook of the game's actor set-up here): a long run hands out
// far more than 256 groups.
TEST_F(VisibilityTest, AGroupGoesBackWhenItsComponentGoesHoweverItWent)
{
    enum Way { kComponentAlone, kActorInTheSweep };
    for (Way way : {kComponentAlone, kActorInTheSweep}) {
        SCOPED_TRACE(way == kComponentAlone ? "component alone" : "actor in the sweep");
        CVisibility::resetGroupAllocator();
        CActor* first = actor({0, 0, 0}, 1);
        CActor* second = actor({5, 0, 0}, 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(vis(first)->mGroupIndex, 0);
        if (way == kComponentAlone) {
            freeComponentNow(vis(first));
        } else {
            first->destroy(0);
            frame();
        }
        EXPECT_EQ(CVisibility::allocateGroupIndex(), 0);
        // Given back once: the next is a fresh one, not 0 a second time.
        EXPECT_EQ(CVisibility::allocateGroupIndex(), 2);
        EXPECT_EQ(vis(second)->mGroupIndex, 1);
    }
}

TEST_F(VisibilityTest, AnActorWithoutAGroupStaysVisibleAndIsNeverAnnounced)
{
    for (int32_t i = 0; i < 256; ++i)
        CVisibility::allocateGroupIndex();
    CActor* seen = nullptr;
    {
        Kiv::Testing::LogCapture log;
        seen = actor({0, 0, 0}, 1);
        EXPECT_EQ(log.count(), 1u);
    }
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(vis(seen)->mGroupIndex, -1);
    // A second actor can only get a group that is given back.
    CVisibility::releaseGroupIndex(5);
    CActor* observer = actor({50, 0, 0}, 2);
    EXPECT_EQ(vis(observer)->mGroupIndex, 5);
    controlledBy(1, observer);
    frame();
    EXPECT_TRUE(CVisibility::isActorVisibleTo(seen, observer));
    EXPECT_TRUE(canSee(observer, seen));
    EXPECT_FALSE(vis(seen)->mbComputed); // not part of the pass
    for (const auto& [peer, announcement] : sent())
        EXPECT_NE(announcement.to, id(seen));
}

// ---- the pass: main paths

TEST_F(VisibilityTest, AnnouncementsGoOnlyToThePeerOfTheObserver)
{
    CActor* hero = actor({0, 0, 0}, 1);
    CActor* monster = actor({5, 0, 0}, 2);
    controlledBy(7, hero);
    frame();
    // The hero learns it sees itself and the monster; the monster has no
    // peer, so nothing of what it sees leaves the server.
    const auto first = sent();
    std::vector<std::pair<int32_t, Announcement>> expected = {{7, {id(hero), id(hero), 1}},
                                                              {7, {id(hero), id(monster), 1}}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(canSee(hero, monster));
    EXPECT_TRUE(canSee(monster, hero));

    frame(); // nothing changed: nothing said
    EXPECT_TRUE(sent().empty());

    monster->setTransformFromFacing({30, 0, 0}, {0, 0, 1});
    frame();
    const std::vector<std::pair<int32_t, Announcement>> lost = {{7, {id(hero), id(monster), 0}}};
    EXPECT_EQ(sent(), lost);
    EXPECT_FALSE(canSee(hero, monster));
}

TEST_F(VisibilityTest, AlwaysNotifyRepeatsTheCurrentStateOnce)
{
    CActor* hero = actor({0, 0, 0}, 1);
    CActor* other = actor({3, 0, 0}, 2);
    controlledBy(1, hero);
    frame();
    sent();
    vis(other)->mbAlwaysNotify = 1;
    frame();
    const std::vector<std::pair<int32_t, Announcement>> again = {{1, {id(hero), id(other), 1}}};
    EXPECT_EQ(sent(), again);
    EXPECT_EQ(vis(other)->mbAlwaysNotify, 0);
    frame();
    EXPECT_TRUE(sent().empty());
}

struct RangeCase {
    const char* name;
    float distance;
    float rangeA;
    float rangeB;
    bool aSeesB;
    bool bSeesA;
};

TEST_F(VisibilityTest, RangesDecideEachDirectionApart)
{
    const RangeCase cases[] = {
        {"both in range", 5.0f, 10.0f, 10.0f, true, true},
        {"exactly at both ranges: checked, not seen", 10.0f, 10.0f, 10.0f, false, false},
        {"only A reaches", 8.0f, 10.0f, 5.0f, true, false},
        {"only B reaches", 8.0f, 5.0f, 10.0f, false, true},
        {"out of both", 20.0f, 10.0f, 10.0f, false, false},
    };
    for (const RangeCase& c : cases) {
        CActor* a = actor({0, 0, 0}, 1, c.rangeA);
        CActor* b = actor({c.distance, 0, 0}, 2, c.rangeB);
        frame();
        EXPECT_EQ(canSee(a, b), c.aSeesB) << c.name;
        EXPECT_EQ(canSee(b, a), c.bSeesA) << c.name;
        EXPECT_TRUE(canSee(a, a)) << c.name;
        for (CActor* gone : {a, b}) {
            CVisibility::releaseGroupIndex(vis(gone)->mGroupIndex);
            detachAndFree(gone);
        }
    }
}

TEST_F(VisibilityTest, SeesAllSeesAlliesAndTheActorTests)
{
    CActor* observer = actor({0, 0, 0}, 1, 1.0f);
    CActor* ally = actor({50, 0, 0}, 1, 1.0f);
    CActor* enemy = actor({60, 0, 0}, 2, 1.0f);
    frame();
    EXPECT_FALSE(canSee(observer, ally));
    vis(observer)->setSeesAllies(1);
    EXPECT_EQ(vis(observer)->getSeesAllies(), 1);
    frame();
    EXPECT_TRUE(canSee(observer, ally));
    EXPECT_FALSE(canSee(observer, enemy));
    vis(observer)->mbSeesAll = 1;
    frame();
    EXPECT_TRUE(canSee(observer, enemy));
    vis(observer)->mbSeesAll = 0;

    // The target's own tests: force-visible first, then its test in place of
    // the engine's rule. Pushed tests come off again with a pop.
    static CActor* sObserver;
    sObserver = observer;
    auto onlyTheObserver = +[](CActor* viewer, CActor*) { return viewer == sObserver; };
    auto never = +[](CActor*, CActor*) { return false; };
    vis(enemy)->pushForceVisibleTest(onlyTheObserver);
    frame();
    EXPECT_TRUE(canSee(observer, enemy));
    EXPECT_FALSE(canSee(ally, enemy));
    vis(enemy)->popForceVisibleTest();
    vis(enemy)->popForceVisibleTest(); // nothing saved any more: no change
    EXPECT_EQ(vis(enemy)->mpfnForceVisible, nullptr);
    vis(ally)->setVisibilityTest(never);
    vis(ally)->pushVisibilityTest(onlyTheObserver);
    frame();
    EXPECT_TRUE(canSee(observer, ally));
    vis(ally)->popVisibilityTest();
    EXPECT_EQ(vis(ally)->mpfnVisibilityTest, never);
    frame();
    EXPECT_FALSE(canSee(observer, ally)); // seesAllies is the engine's rule
    EXPECT_TRUE(canSee(ally, ally));      // its own group always
}

TEST_F(VisibilityTest, AWallOnTheObserversMeshBlocksTheSight)
{
    NavigationManager* navigation = NavigationManager::create();
    ASSERT_NE(navigation, nullptr);
    Kiv::Testing::NavMeshBuilder builder;
    builder.addFloorWithWall(-10, -10, 10, 10, -0.5f, -10, 0.5f, 2);
    const std::vector<uint8_t> blob = builder.buildBlob();
    ASSERT_FALSE(blob.empty());
    auto* mesh = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
    ASSERT_NE(mesh, nullptr);
    mesh->mSlot = navigation->addNavMesh(NavigationManager::kAnySlot, blob.data(), uint32_t(blob.size()));
    ASSERT_GE(mesh->mSlot, 0);
    mesh->mNameHash = 0xabcd;

    CActor* west = actor({-4, 0, 0}, 1);
    CActor* east = actor({4, 0, 0}, 2);
    CActor* north = actor({-4, 0, 5}, 2);
    CActor* offMesh = actor({-4, 0, 12}, 3); // beyond the floor
    for (CActor* meshed : {west, east})
        vis(meshed)->init(vis(meshed)->mGroupIndex, 0xabcd, nullptr, nullptr);
    EXPECT_EQ(vis(west)->mNavMesh.target(), mesh);
    frame();
    EXPECT_FALSE(canSee(west, east)); // the wall stands between
    EXPECT_FALSE(canSee(east, west)); // the pair was skipped for both
    EXPECT_TRUE(canSee(west, north));
    EXPECT_TRUE(canSee(north, west));
    EXPECT_TRUE(canSee(north, offMesh)); // neither has a mesh: no line test

    // The mesh goes: its handles are cleared on use and the range alone
    // decides.
    detachAndFree(mesh);
    frame();
    EXPECT_TRUE(canSee(west, east));
    EXPECT_TRUE(vis(west)->mNavMesh.target() == nullptr || vis(east)->mNavMesh.target() == nullptr);
    NavigationManager::destroy();
}

TEST_F(VisibilityTest, TheWholeSetRuleAgreesWithTheObserverByObserverRule)
{
    // Targets without reveals, tests or volumes take every observer at once;
    // a force-visible test that never answers true sends a target through
    // the observer-by-observer rule instead: both must give the same sets.
    std::vector<CActor*> actors;
    uint32_t state = 99;
    auto next = [&state](float range) {
        state = state * 1103515245u + 12345u;
        return float((state >> 8) & 0xffff) / 65535.0f * range;
    };
    for (int i = 0; i < 24; ++i)
        actors.push_back(actor({next(30.0f), 0, next(30.0f)}, uint8_t(i % 3), 4.0f + next(10.0f)));
    vis(actors[5])->mbSeesAll = 1;
    frame();
    std::vector<CVisibility::GroupSet> plain;
    for (CActor* a : actors)
        plain.push_back(vis(a)->mVisibleTo);
    auto never = +[](CActor*, CActor*) { return false; };
    for (CActor* a : actors)
        vis(a)->setForceVisibleTest(never);
    frame();
    for (size_t i = 0; i < actors.size(); ++i) {
        for (int w = 0; w < 4; ++w)
            EXPECT_EQ(vis(actors[i])->mVisibleTo.mWords[w], plain[i].mWords[w]) << i;
    }
    EXPECT_TRUE(sent().empty()); // nothing changed
}

// ---- volumes and reveals

TEST_F(VisibilityTest, VolumesAndRevealsAsTheEdgeCasesSay)
{
    auto* bush = componentAs<CVisibilityVolume>(spawnComponent(CVisibilityVolume::sTypeIndex, nullptr));
    ASSERT_NE(bush, nullptr);
    ASSERT_TRUE(bush->setup({nullptr, {0.0f, 0.0f}, 2.0f}));
    CActor* hidden = actor({0, 0, 0}, 1, 1.0f);
    CActor* outside = actor({5, 0, 0}, 2);
    CActor* inside = actor({1, 0, 0}, 2);
    CActor* far = actor({80, 0, 0}, 3);
    vis(hidden)->enterVolume(bush);
    vis(inside)->enterVolume(bush);
    EXPECT_EQ(vis(hidden)->getVolume(), bush);
    frame();
    EXPECT_FALSE(canSee(outside, hidden)) << "in range, but outside the bush";
    EXPECT_TRUE(canSee(inside, hidden)) << "in the same bush";
    EXPECT_FALSE(canSee(far, hidden));

    // Revealed to any team: every observer sees it.
    auto* reveal = static_cast<CVisibilityTempReveal*>(createComponent(hidden, CVisibilityTempReveal::sTypeIndex));
    ASSERT_NE(reveal, nullptr);
    reveal->revealToTeam(CVisibilityTempReveal::kAnyTeam, 0, 0.0f);
    frame();
    for (CActor* observer : {outside, inside, far})
        EXPECT_TRUE(canSee(observer, hidden));

    // Same volume only: the bush's observers alone.
    reveal->mbSameVolumeOnly = 1;
    frame();
    EXPECT_FALSE(canSee(outside, hidden));
    EXPECT_TRUE(canSee(inside, hidden));
    EXPECT_FALSE(canSee(far, hidden));

    // By team: observers of that team; by group: that group or that team.
    reveal->mbSameVolumeOnly = 0;
    reveal->revealToTeam(3, 0, 0.0f);
    frame();
    EXPECT_TRUE(canSee(far, hidden));
    EXPECT_FALSE(canSee(outside, hidden));
    reveal->mTeam = CVisibilityTempReveal::kAnyTeam;
    reveal->revealToGroup(vis(outside)->mGroupIndex, 0, 0.0f);
    frame();
    EXPECT_TRUE(canSee(outside, hidden));
    EXPECT_FALSE(canSee(far, hidden));

    // Leaving the bush: the default rule sees it from outside again.
    detachAndFree(reveal);
    vis(hidden)->leaveVolume();
    EXPECT_EQ(vis(hidden)->getVolume(), nullptr);
    frame();
    EXPECT_TRUE(canSee(outside, hidden));
}

TEST_F(VisibilityTest, EnteringAndLeavingAVolumeTellsThePeers)
{
    auto* bush = componentAs<CVisibilityVolume>(spawnComponent(CVisibilityVolume::sTypeIndex, nullptr));
    ASSERT_NE(bush, nullptr);
    ASSERT_TRUE(bush->setup({nullptr, {0.0f, 0.0f}, 2.0f}));
    CActor* hidden = actor({0, 0, 0}, 1);
    mSink.clear();
    vis(hidden)->enterVolume(bush);
    vis(hidden)->leaveVolume();
    EXPECT_EQ(mSink.names(), (std::vector<std::string>{"PktEnterVisibilityVolume", "PktLeaveVisibilityVolume"}));
    // A gone volume reads as none.
    vis(hidden)->enterVolume(bush);
    detachAndFree(bush);
    EXPECT_EQ(vis(hidden)->getVolume(), nullptr);
    EXPECT_EQ(vis(hidden)->mVolume.target(), nullptr);
}

TEST_F(VisibilityTest, TheTriggerMovesActorsInAndOutOfItsVolume)
{
    const Vector2 corners[] = {{-2, -2}, {2, -2}, {2, 2}, {-2, -2}, {2, 2}, {-2, 2}};
    const Vector2* list[] = {&corners[0], &corners[1], &corners[2], &corners[3], &corners[4], &corners[5], nullptr};
    auto* bush = componentAs<CVisibilityVolume>(spawnComponent(CVisibilityVolume::sTypeIndex, nullptr));
    ASSERT_NE(bush, nullptr);
    ASSERT_TRUE(bush->setup({list, {0.0f, 0.0f}, 0.0f}));
    TriggerVolumeShape& shape = bush->mpTrigger->mShape;
    EXPECT_EQ(shape.getPointCount(), 6u);
    EXPECT_TRUE(shape.containsPoint(1.0f, 1e30f, 1.0f)); // any height
    EXPECT_FALSE(shape.containsPoint(3.0f, 0.0f, 0.0f));

    auto* other = componentAs<CVisibilityVolume>(spawnComponent(CVisibilityVolume::sTypeIndex, nullptr));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->setup({nullptr, {10.0f, 0.0f}, 1.0f}));
    EXPECT_TRUE(other->mpTrigger->mShape.isCircle());

    CActor* walker = actor({0, 0, 0}, 1);
    ASSERT_NE(createComponent(walker, CPhysicsSimActor::sTypeIndex), nullptr); // the trigger's body
    WeakHandle body(walker);
    const WeakHandle* candidates[] = {&body};
    shape.updateOccupants(candidates, 1);
    EXPECT_EQ(vis(walker)->getVolume(), bush);
    // Already in a volume: another one does not take it over, nor does its
    // exit take it out.
    other->mpTrigger->mShape.updateOccupants(candidates, 1);
    other->mpTrigger->mShape.updateOccupants(nullptr, 0);
    EXPECT_EQ(vis(walker)->getVolume(), bush);
    shape.updateOccupants(nullptr, 0);
    EXPECT_EQ(vis(walker)->getVolume(), nullptr);
}

TEST_F(VisibilityTest, ATimedRevealEndsAndTheNextPassAnnouncesTheLoss)
{
    CActor* hero = actor({0, 0, 0}, 1);
    CActor* lurker = actor({50, 0, 0}, 2);
    controlledBy(3, hero);
    frame();
    sent();
    auto* reveal = static_cast<CVisibilityTempReveal*>(createComponent(lurker, CVisibilityTempReveal::sTypeIndex));
    ASSERT_NE(reveal, nullptr);
    reveal->revealToTeam(CVisibilityTempReveal::kAnyTeam, 0, 3.0f);
    ASSERT_NE(reveal->mTimer.target(), nullptr);
    frame(0.5f);
    const std::vector<std::pair<int32_t, Announcement>> shown = {{3, {id(hero), id(lurker), 1}}};
    EXPECT_EQ(sent(), shown);
    for (int i = 0; i < 4; ++i)
        frame(0.5f); // 2.5 s
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(canSee(hero, lurker));
    frame(0.5f); // 3 s: the timer fires, the reveal goes
    frame(0.5f);
    const std::vector<std::pair<int32_t, Announcement>> lost = {{3, {id(hero), id(lurker), 0}}};
    EXPECT_EQ(sent(), lost);
    Component* reveals[4];
    EXPECT_EQ(lurker->findChildrenOfType(reveals, 4, CVisibilityTempReveal::sTypeIndex), 0u);
}

TEST_F(VisibilityTest, AGroupHandedOutAgainInOneFrameIsAnnouncedAfresh)
{
    CActor* target = actor({0, 0, 0}, 1);
    CActor* first = actor({3, 0, 0}, 2);
    CActor* witness = actor({-3, 0, 0}, 2);
    controlledBy(1, first);
    controlledBy(2, witness);
    frame();
    sent();
    // The first observer goes; its group goes at once to a newcomer that
    // also sees the target.
    const int32_t group = vis(first)->mGroupIndex;
    CVisibility::releaseGroupIndex(group);
    PeerInfoManager::removePeer(1);
    detachAndFree(first);
    CActor* newcomer = actor({2, 0, 0}, 3);
    ASSERT_EQ(vis(newcomer)->mGroupIndex, group);
    controlledBy(4, newcomer);
    frame();
    const auto announced = sent();
    // The newcomer hears of everything it sees although its group "saw" the
    // target and the witness already; the witness hears of the newcomer
    // only.
    std::vector<std::pair<int32_t, Announcement>> expected = {
        {4, {id(newcomer), id(target), 1}}, {4, {id(newcomer), id(witness), 1}},
        {4, {id(newcomer), id(newcomer), 1}}, {2, {id(witness), id(newcomer), 1}}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(announced, expected);
    // The mark lasts one frame.
    frame();
    EXPECT_TRUE(sent().empty());
}

} // namespace

// Observer groups belong to their world: the groups a world still held at
// its teardown (its actors went with it, never released one by one) are all
// free again in the next world.
TEST(VisibilityGroups, ANewWorldHandsOutEveryGroupAfresh)
{
    CVisibility::resetGroupAllocator();
    {
        Kiv::Testing::ActorScene first({{"Unit", 0.5f, {}, {}, ""}});
        for (int32_t i = 0; i < 256; ++i)
            ASSERT_EQ(CVisibility::allocateGroupIndex(), i);
    }
    Kiv::Testing::ActorScene second({{"Unit", 0.5f, {}, {}, ""}});
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(CVisibility::allocateGroupIndex(), 0);
    EXPECT_EQ(log.count(), 0u);
    CVisibility::resetGroupAllocator();
}
