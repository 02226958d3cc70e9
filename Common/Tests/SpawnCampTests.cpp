// Spawn camps: the waves, their gates, the alternative wave, the wave limit,
// the respawn after the last death, the alert and a wave whose entry cannot
// be created.
#include "Common/Components/CSpawnCamp.h"
#include "Common/Components/CSpawnCampMinion.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// Both arguments are ignored, so each entry gets the same bare actor. The factory sets no camp
// link; minions() relies on the CSpawnCampMinion child that the wave puts on the actor.
Component* createMinion(const uint32_t*, const void*) { return spawnComponent(CActor::sTypeIndex, nullptr); }
// Null means nothing was built: the entry fails while the rest of its wave goes on.
Component* createNothing(const uint32_t*, const void*) { return nullptr; }

// A camp record and its entries, laid out as the design data holds them.
struct CampRecord {
    // Zeroed, so a field that a test leaves alone reads as 0. Aligned to 8 because the record
    // holds pointers beside its 4-byte values.
    alignas(8) uint8_t bytes[SpawnCampLayout::kSize] = {};
    // Owns the entry bytes. list and altList point into these buffers and the record points at the
    // two lists, so resize them only through setLists, which rewrites the whole chain. Bytes
    // inside an entry may be edited in place.
    std::vector<std::vector<uint8_t>> entries;
    std::vector<const void*> list;
    std::vector<const void*> altList;
    std::vector<std::string> texts;

    void f32(uint32_t at, float v) { std::memcpy(bytes + at, &v, 4); }
    void i32(uint32_t at, int32_t v) { std::memcpy(bytes + at, &v, 4); }
    // Stores the pointer, not the characters, so the string must outlive the record's use; the
    // tests pass literals.
    void text(uint32_t at, const char* v)
    {
        std::memcpy(bytes + at, &v, sizeof(v));
    }
    // Entries of the default (false) or the alternative list; an entry with
    // `alternative` set is built by the alternative archetype.
    void setLists(uint32_t defaults, uint32_t alternatives, uint32_t uncreatable = 0)
    {
        entries.assign(defaults + alternatives, std::vector<uint8_t>(SpawnCampMinionLayout::kSize, 0));
        list.clear();
        altList.clear();
        for (uint32_t i = 0; i < entries.size(); ++i) {
            // The index becomes the x offset, so the entries differ in place: 2 defaults and 3
            // alternatives get x from 0 to 4.
            const float x = float(i);
            std::memcpy(entries[i].data() + SpawnCampMinionLayout::kOffset, &x, 4);
            const char* archetype = "Minion";
            std::memcpy(entries[i].data() + SpawnCampMinionLayout::kArchetype, &archetype, sizeof(archetype));
            // Counted over both lists, defaults first: with (3, 0, 1), entry 0 is marked and
            // entries 1 and 2 are not. The mark picks the archetype and is independent of the
            // list, so an unmarked entry in altList is still built by the ordinary archetype.
            entries[i][SpawnCampMinionLayout::kAlternative] = i < uncreatable ? 1 : 0;
            (i < defaults ? list : altList).push_back(entries[i].data());
        }
        // A null closes each list, as no count is stored with it. An empty list still holds this
        // one element, so its data() points at a null that can be read.
        list.push_back(nullptr);
        altList.push_back(nullptr);
        // Taken after the last push_back, since that may move the storage.
        const void* a = list.data();
        const void* b = altList.data();
        std::memcpy(bytes + SpawnCampLayout::kEntries, &a, sizeof(a));
        std::memcpy(bytes + SpawnCampLayout::kAltEntries, &b, sizeof(b));
    }
};

// A level with one camp whose record has fixed delays and no gates. Tests change mRecord, call
// SpawnCamp and SpawnCampMinion directly and read the camp's counters and timers. They never tick
// the world, so a timer runs out only when a test invokes its callback.
class SpawnCampTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpLevel = mWorld.addLevel();
        ASSERT_NE(mpLevel, nullptr);
        mWorld.addSession()->setLevel(mpLevel);
        ArchetypeRegistry* registry = getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        // The ordinary camp archetype builds a bare minion; the alternative
        // one builds nothing, so alternative entries fail.
        registry->registerFactory(spawnCampArchetype(false), &createMinion);
        registry->registerFactory(spawnCampArchetype(true), &createNothing);
        // This state lives outside the fixture, so TearDown turns it off again.
        setServer(true);
        std::srand(11);
        mRecord.i32(SpawnCampLayout::kTeam, 4);
        // Minimum and maximum are equal, so a delay drawn between them is exact: 2 s at the start,
        // 5 s for a respawn.
        mRecord.f32(SpawnCampLayout::kInitialDelayMin, 2.0f);
        mRecord.f32(SpawnCampLayout::kInitialDelayMax, 2.0f);
        mRecord.f32(SpawnCampLayout::kRespawnDelayMin, 5.0f);
        mRecord.f32(SpawnCampLayout::kRespawnDelayMax, 5.0f);
        // The lists differ in length, so the number alive after a wave tells which one was used: 2
        // or 3.
        mRecord.setLists(2, 3);
        mpCamp = componentAs<CSpawnCamp>(createComponent(mpLevel, CSpawnCamp::sTypeIndex));
        ASSERT_NE(mpCamp, nullptr);
        // The camp points at the record's bytes, so what a test writes to mRecord afterwards
        // applies from the next wave.
        mpCamp->mpDefinition = mRecord.bytes;
    }
    void TearDown() override { setServer(false); }

    void setVariable(const char* name, int32_t value)
    {
        // Passing true has the slot made when the level does not hold the variable yet.
        void* slot = mpLevel->mVariables.find(Kiv::Base::hashFnv1a(name), true);
        ASSERT_NE(slot, nullptr);
        std::memcpy(slot, &value, sizeof(value));
    }
    // Walks the level's direct children and keeps the actors whose minion component points back to
    // this camp. Actors pending destruction are not filtered out, so a caller that has destroyed
    // some must skip them itself.
    std::vector<CActor*> minions()
    {
        std::vector<CActor*> found;
        for (Component* child = mpLevel->firstChild(); child; child = child->nextSibling())
            if (auto* actor = componentAs<CActor>(child))
                if (auto* minion = findChild<CSpawnCampMinion>(actor); minion && minion->mCamp.resolve() == mpCamp)
                    found.push_back(actor);
        return found;
    }
    // Seconds left on the spawn timer, or -1 when there is none or it is about to be destroyed;
    // 5000 ms reads as 5.0.
    float pendingDelay()
    {
        auto* timer = static_cast<CTimer*>(mpCamp->mSpawnTimer.resolve());
        return timer && !timer->isPendingDestroy() ? timer->mRemainingMs / 1000.0f : -1.0f;
    }
    void killAll()
    {
        // minions() returns a separate vector, so a death may change the level's children without
        // upsetting this loop.
        for (CActor* actor : minions())
            if (auto* minion = findChild<CSpawnCampMinion>(actor))
                SpawnCampMinion::onDied(minion, CSpawnCampMinion::kMsgDied);
    }

    Testing::DesignWorld mWorld;
    CLevel* mpLevel = nullptr;
    CampRecord mRecord;
    CSpawnCamp* mpCamp = nullptr;
};

TEST_F(SpawnCampTest, WavesSpawnTheirMinionsAndRespawnAfterTheLastDeath)
{
    mRecord.i32(SpawnCampLayout::kMaxWaves, 2);
    SpawnCamp::startInitialTimer(*mpCamp);
    EXPECT_FLOAT_EQ(pendingDelay(), 2.0f) << "equal bounds give that delay";

    SpawnCamp::spawnWave(*mpCamp);
    std::vector<CActor*> wave = minions();
    ASSERT_EQ(wave.size(), 2u);
    EXPECT_EQ(mpCamp->mAlive, 2u);
    EXPECT_EQ(mpCamp->mWavesSpawned, 1u);
    for (CActor* actor : wave)
        EXPECT_EQ(actor->mTeam, 4);

    auto* first = findChild<CSpawnCampMinion>(wave[0]);
    SpawnCampMinion::onDied(first, CSpawnCampMinion::kMsgDied);
    EXPECT_EQ(mpCamp->mAlive, 1u);
    // This death takes the count from 1 to 0, and the spawn timer then reads the respawn delay of
    // 5 s, not the 2 s of the start.
    SpawnCampMinion::onDied(findChild<CSpawnCampMinion>(wave[1]), CSpawnCampMinion::kMsgDied);
    EXPECT_EQ(mpCamp->mAlive, 0u);
    EXPECT_FLOAT_EQ(pendingDelay(), 5.0f);

    SpawnCamp::spawnWave(*mpCamp);
    EXPECT_EQ(mpCamp->mWavesSpawned, 2u);
    EXPECT_EQ(mpCamp->mAlive, 2u);
    // The second wave dies first, so mAlive is 0 before the next call and a third wave would show
    // up in it.
    killAll();
    // The third wave does nothing.
    SpawnCamp::spawnWave(*mpCamp);
    EXPECT_EQ(mpCamp->mWavesSpawned, 2u);
    EXPECT_EQ(mpCamp->mAlive, 0u);
}

TEST_F(SpawnCampTest, GatesHoldTheWaveBack)
{
    struct Case {
        const char* name;
        // In the table, 1 holds the wave back at value 1 and lets it through at 0; -1 switches
        // this condition off.
        int32_t blockIf;
        // The least value that lets the wave through: 3 stops it at 2 and not at 3. An absent
        // variable does not stop it, and -1 switches the condition off.
        int32_t require;
        int32_t value; // -2: the variable is absent
        // At 0 there is no override, and a wave held back is retried after the respawn delay of 5
        // s.
        float respawnOverride;
        bool spawns;
        float retry;
    };
    const Case cases[] = {
        {"blocked at 1, retried after the override", 1, -1, 1, 3.0f, false, 3.0f},
        {"blocked at 1, no override: the respawn delay", 1, -1, 1, 0.0f, false, 5.0f},
        {"variable turned 0", 1, -1, 0, 3.0f, true, -1.0f},
        {"require 3, variable absent", -1, 3, -2, 3.0f, true, -1.0f},
        {"require 3, variable 2", -1, 3, 2, 3.0f, false, 3.0f},
        {"require 3, variable 3", -1, 3, 3, 3.0f, true, -1.0f},
    };
    mRecord.text(SpawnCampLayout::kGateVariableA, "Gate");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name pointer takes 8 bytes and the gate's two 4-byte values follow it, hence + 8 and
        // + 12.
        mRecord.i32(SpawnCampLayout::kGateVariableA + 8, c.blockIf);
        mRecord.i32(SpawnCampLayout::kGateVariableA + 12, c.require);
        mRecord.f32(SpawnCampLayout::kRespawnOverride, c.respawnOverride);
        // Variables stay on the level from row to row, so a row that needs an absent one has to
        // remove it.
        if (c.value == -2)
            mpLevel->mVariables.remove(Kiv::Base::hashFnv1a("Gate"));
        else
            setVariable("Gate", c.value);
        // Without this reset, the second row that spawns would count 2 waves where 1 is expected.
        mpCamp->mWavesSpawned = 0;
        mpCamp->mAlive = 0;
        // The killAll() of a row that spawned arms a 5 s respawn timer, which must not be mistaken
        // for this row's retry.
        if (Component* timer = mpCamp->mSpawnTimer.resolve())
            freeComponentNow(timer);
        SpawnCamp::spawnWave(*mpCamp);
        EXPECT_EQ(mpCamp->mWavesSpawned, c.spawns ? 1u : 0u);
        EXPECT_FLOAT_EQ(pendingDelay(), c.retry);
        killAll();
    }
}

TEST_F(SpawnCampTest, TheAlternativeWaveFollowsItsChanceAndVariable)
{
    struct Case {
        const char* name;
        float chance;
        const char* variable;
        int32_t wanted;
        int32_t value; // -2: absent
        size_t expected;
    };
    // At chance 1 the variable decides. An absent one matches a wanted value of -1 but not 2; a
    // present one has to equal the wanted value, so 2 matches 2 and 1 does not.
    const Case cases[] = {
        {"chance 1, no variable", 1.0f, "", 0, -2, 3},
        {"chance 0", 0.0f, "", 0, -2, 2},
        {"absent variable with -1", 1.0f, "Alt", -1, -2, 3},
        {"absent variable with 2", 1.0f, "Alt", 2, -2, 2},
        {"variable holds the value", 1.0f, "Alt", 2, 2, 3},
        {"variable holds another value", 1.0f, "Alt", 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mRecord.f32(SpawnCampLayout::kAltChance, c.chance);
        mRecord.text(SpawnCampLayout::kAltVariable, c.variable);
        mRecord.i32(SpawnCampLayout::kAltValue, c.wanted);
        if (c.value == -2)
            mpLevel->mVariables.remove(Kiv::Base::hashFnv1a("Alt"));
        else
            setVariable("Alt", c.value);
        // Six waves run here with kMaxWaves still 0, so 0 sets no limit and mWavesSpawned needs no
        // reset between rows.
        SpawnCamp::spawnWave(*mpCamp);
        EXPECT_EQ(mpCamp->mAlive, c.expected);
        killAll();
        EXPECT_EQ(mpCamp->mAlive, 0u);
    }
}

TEST_F(SpawnCampTest, AnUncreatableEntryDoesNotKeepTheCampFromRespawning)
{
    // Entry 0 goes to the archetype that builds nothing; entries 1 and 2 are built.
    mRecord.setLists(3, 0, 1);
    SpawnCamp::spawnWave(*mpCamp);
    EXPECT_EQ(minions().size(), 2u);
    // If the failed entry were counted, the two deaths would take 3 down to 1, and the respawn
    // that waits for 0 would not start.
    EXPECT_EQ(mpCamp->mAlive, 2u);
    killAll();
    EXPECT_EQ(mpCamp->mAlive, 0u);
    EXPECT_FLOAT_EQ(pendingDelay(), 5.0f);
}

TEST_F(SpawnCampTest, DamageAlertsTheCampForThreeSecondsAndTheLastDeathStillRespawns)
{
    SpawnCamp::spawnWave(*mpCamp);
    std::vector<CActor*> wave = minions();
    ASSERT_EQ(wave.size(), 2u);
    // A hit on one minion alerts the whole camp, since the flag and its timer belong to the camp.
    SpawnCampMinion::onCombat(findChild<CSpawnCampMinion>(wave[0]), CSpawnCampMinion::kMsgDamaged);
    EXPECT_EQ(mpCamp->mbAlerted, 1);
    auto* alertTimer = static_cast<CTimer*>(mpCamp->mAlertTimer.resolve());
    ASSERT_NE(alertTimer, nullptr);
    EXPECT_FLOAT_EQ(alertTimer->mRemainingMs, 3000.0f);
    // The spawn and alert timers are separate: the last death starts the 5 s respawn, while the
    // alert stays on until its own timer runs out.
    killAll();
    EXPECT_FLOAT_EQ(pendingDelay(), 5.0f);
    EXPECT_EQ(mpCamp->mbAlerted, 1);
    // Copied so that the callback object stays valid even if invoking it lets the timer go.
    TimerCallback callback = alertTimer->mCallback;
    callback.mpfnInvoke(&callback, alertTimer, 0.0f, 1.0f);
    EXPECT_EQ(mpCamp->mbAlerted, 0);
    // A minion whose camp is gone does nothing.
    Component* orphan = createComponent(wave[0], CSpawnCampMinion::sTypeIndex);
    ASSERT_NE(orphan, nullptr);
    // The new component was given no camp, so its handle leads nowhere. Both calls pass simply by
    // returning, so nothing is compared after them.
    SpawnCampMinion::onDied(orphan, CSpawnCampMinion::kMsgDied);
    SpawnCampMinion::onCombat(orphan, CSpawnCampMinion::kMsgDamaged);
}

TEST_F(SpawnCampTest, HeldBackWaveKeepsItsRestartedTimer)
{
    mRecord.text(SpawnCampLayout::kGateVariableA, "Gate");
    mRecord.i32(SpawnCampLayout::kGateVariableA + 8, 1);
    mRecord.i32(SpawnCampLayout::kGateVariableA + 12, -1);
    mRecord.f32(SpawnCampLayout::kRespawnOverride, 3.0f);
    setVariable("Gate", 1);
    SpawnCamp::startInitialTimer(*mpCamp);
    auto* timer = static_cast<CTimer*>(mpCamp->mSpawnTimer.resolve());
    ASSERT_NE(timer, nullptr);
    TimerCallback callback = timer->mCallback;
    // Puts the timer in its run-out state and calls the callback by hand, as no world update runs
    // here.
    timer->mRemainingMs = 0.0f;
    callback.mpfnInvoke(&callback, timer, 0.0f, 1.0f);
    // The gate holds the wave back, so the timer is restarted from within its own callback with
    // the 3 s override. Releasing it after the callback would show as -1.
    EXPECT_FLOAT_EQ(pendingDelay(), 3.0f);
    setVariable("Gate", 0);
    // With the gate at 0, the same callback spawns the wave and leaves no pending timer.
    callback.mpfnInvoke(&callback, timer, 0.0f, 1.0f);
    EXPECT_EQ(mpCamp->mWavesSpawned, 1u);
    EXPECT_EQ(pendingDelay(), -1.0f);
}

// Entries marked for the navigation mesh land on it: the nearest point
// without a scatter, a mesh point within the scatter with one; an entry far
// from any mesh, and every entry while no mesh is loaded, keeps its place.
TEST_F(SpawnCampTest, NavMeshEntriesArePlacedOnTheMesh)
{
    struct Entry {
        float x, z, scatter;
    };
    // The floor added below covers 0 to 10 in x and z. (-3, 5) lies 3 outside it, with (0, 5) as
    // its nearest point; (5, 5) may land up to 2 away; (60, 60) is too far off and stays.
    const Entry entries[] = {{-3.0f, 5.0f, 0.0f}, {5.0f, 5.0f, 2.0f}, {60.0f, 60.0f, 0.0f}};
    mRecord.setLists(3, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        uint8_t* entry = mRecord.entries[i].data();
        // x sits at the start of the offset and z 8 bytes in; y between them stays 0. This
        // replaces the x that setLists wrote.
        std::memcpy(entry + SpawnCampMinionLayout::kOffset, &entries[i].x, 4);
        std::memcpy(entry + SpawnCampMinionLayout::kOffset + 8, &entries[i].z, 4);
        std::memcpy(entry + SpawnCampMinionLayout::kScatter, &entries[i].scatter, 4);
        entry[SpawnCampMinionLayout::kOnNavMesh] = 1;
    }
    const auto placements = [&] {
        std::vector<Kiv::Math::Vector3> out;
        for (CActor* actor : minions())
            out.push_back(findChild<CSpawnCampMinion>(actor)->mPost);
        return out;
    };

    // No navigation at all: the offsets as written.
    SpawnCamp::spawnWave(*mpCamp);
    std::vector<Kiv::Math::Vector3> unplaced = placements();
    ASSERT_EQ(unplaced.size(), 3u);
    // Each entry is searched for among all placements, so the order of the level's children does
    // not matter.
    for (const Entry& entry : entries)
        EXPECT_TRUE(std::any_of(unplaced.begin(), unplaced.end(), [&](const Kiv::Math::Vector3& at) {
            return at.x == entry.x && at.z == entry.z;
        }));
    killAll();
    // Keeps the first wave out of the second one's result. A destroyed actor may still hang on the
    // level for a while, which is why the later loop skips those pending destruction.
    for (CActor* actor : minions())
        actor->destroy(0);

    // Created only now, because the first wave had to run without navigation.
    NavigationManager* navigation = NavigationManager::create();
    ASSERT_NE(navigation, nullptr);
    Kiv::Testing::NavMeshBuilder builder;
    builder.addFloor(0.0f, 0.0f, 10.0f, 10.0f);
    const std::vector<uint8_t> blob = builder.buildBlob();
    ASSERT_EQ(navigation->addNavMesh(0, blob.data(), uint32_t(blob.size())), 0);
    SpawnCamp::spawnWave(*mpCamp);
    std::vector<Kiv::Math::Vector3> placed;
    for (CActor* actor : minions())
        if (auto* minion = findChild<CSpawnCampMinion>(actor); minion && !actor->isPendingDestroy())
            placed.push_back(minion->mPost);
    // The positions are copied out by now, and ending navigation before the checks means that a
    // failed ASSERT below cannot leave the manager behind.
    NavigationManager::destroy();
    ASSERT_EQ(placed.size(), 3u);
    int nearest = 0, scattered = 0, far = 0;
    for (const Kiv::Math::Vector3& at : placed) {
        // Sorted by position, as the order is not known. The groups cannot overlap: a scattered
        // point lies within 2 of (5, 5), so its x is at least about 3, clear of the x below 1 that
        // marks the nearest point.
        if (at.x == 60.0f && at.z == 60.0f) {
            ++far;
        } else if (std::fabs(at.z - 5.0f) < 0.5f && at.x >= -0.01f && at.x < 1.0f) {
            ++nearest;
        } else {
            EXPECT_LE(std::hypot(at.x - 5.0f, at.z - 5.0f), 2.0f + 0.01f);
            EXPECT_TRUE(at.x >= 0.0f && at.x <= 10.0f && at.z >= 0.0f && at.z <= 10.0f);
            ++scattered;
        }
    }
    EXPECT_EQ(nearest, 1);
    EXPECT_EQ(scattered, 1);
    EXPECT_EQ(far, 1);
}

// What a wave tells the level and the players: the trigger before and
// after it on every level logic with the camp's team, an announcement to
// everyone (P 255, the rest 0) and a map ping of kind 2, team 255, 8 s and
// extra byte 1 at the camp.
struct Triggers {
    std::vector<std::pair<uint32_t, WeakTarget*>> seen;
    // Static because make() is given a plain function. The object comes back through target(), the
    // pointer handed to make(), so it must outlive the events.
    static void onEvent(LocalEventHandler* handler, Component*, uint32_t* hash, void* argument)
    {
        auto* args = static_cast<LevelEventArgs*>(argument);
        static_cast<Triggers*>(handler->target())->seen.emplace_back(*hash, args->mActorC.target());
    }
};

TEST_F(SpawnCampTest, EachWaveIsToldAnnouncedAndPinged)
{
    auto* team = componentAs<CTeam>(createComponent(mpLevel, CTeam::sTypeIndex));
    auto* logic = componentAs<CLevelLogic>(createComponent(mpLevel, CLevelLogic::sTypeIndex));
    ASSERT_TRUE(team && logic);
    // Matches the team 4 in the record; this component is what the triggers are expected to carry
    // as mActorC.
    team->setTeam(4);
    Triggers triggers;
    for (const char* name : {"Wave_Before", "Wave_After"})
        logic->mEvents.subscribe(Kiv::Base::hashFnv1a(name), LocalEventHandler::make(&triggers, 0, &Triggers::onEvent));
    mRecord.text(SpawnCampLayout::kTriggerBefore, "Wave_Before");
    mRecord.text(SpawnCampLayout::kTriggerAfter, "Wave_After");
    mRecord.text(SpawnCampLayout::kAnnouncement, "Ann_Wave");
    mRecord.bytes[SpawnCampLayout::kMapPing] = 1;
    mpCamp->mPosition = {3.0f, 0.0f, -2.0f};
    // Has to exist before the wave, whose packets it records.
    Kiv::Testing::RecordingPacketSink sink;

    SpawnCamp::spawnWave(*mpCamp);

    // Compares order as well as content: the before trigger comes first, and each arrives once.
    EXPECT_EQ(triggers.seen, (std::vector<std::pair<uint32_t, WeakTarget*>>{
                                 {Kiv::Base::hashFnv1a("Wave_Before"), team}, {Kiv::Base::hashFnv1a("Wave_After"), team}}));
    std::vector<std::vector<uint8_t>> announce, ping;
    // Picks out two packet names, so other traffic from the wave does not matter, while a repeated
    // announcement or ping fails the size checks.
    for (const Kiv::Testing::SentPacket& packet : sink.packets()) {
        if (packet.name == "PktAnnounce")
            announce.push_back(packet.bytes);
        if (packet.name == "PktGamePing")
            ping.push_back(packet.bytes);
    }
    ASSERT_EQ(announce.size(), 1u);
    ASSERT_EQ(announce[0].size(), 36u);
    EXPECT_EQ(Kiv::Base::readU32(announce[0].data() + 2), Kiv::Base::hashFnv1a("Ann_Wave"));
    EXPECT_EQ(announce[0][22], 255);
    for (uint32_t at = 23; at < 36; ++at)
        EXPECT_EQ(announce[0][at], 0) << at;
    ASSERT_EQ(ping.size(), 1u);
    EXPECT_EQ(ping[0], (std::vector<uint8_t>{177, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 255, 0x00, 0x42, 0, 0, 0x00, 0xc0, 0, 0,
                                             0x00, 0x41, 1}));
}

} // namespace
} // namespace Kiv::Solvane
