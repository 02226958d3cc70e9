// The two-boss fight's buffs in a host world on a fake clock: the electric
// wall's telegraph, damage ticks, end and removal; the strip; hard mode and
// the friend-dead bonus in the damage; the locks; the portal out; and the
// fight's conditions, with their bad inputs.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Helpers/BossFightConditions.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;

constexpr float kFrame = LifeCycleWorld::kFrame;
// The tolerance for times: something due at a given moment shows on a frame, so it may be seen up
// to one frame away; the extra millisecond takes up float rounding in the clock.
constexpr float kNear = kFrame + 0.001f;
constexpr const char* kWall = "Buff_Boss_TW_HardMode_ElectricWall";
constexpr const char* kStrip = "Buff_Boss_TW_HardMode_ElectricWall_Segment";

// The names of the buffs the host world is to know: three shared ones that the fight's buffs apply
// or are tested with, then those recorded by the fight itself. A buff added to the fight's records
// joins without a change here.
const std::vector<std::string>& fightBuffs()
{
    // Built on the first call and kept, so links() is read when a test first needs the names, not
    // during static initialisation.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = {"Buff_AbilityWarningIndicator_Line", "Buff_DestroyBearerOnEnd",
                                        "Buff_MobilityForceLockout"};
        for (const G::BuffDefinitionRecord& record : TWBossfight::links().mBuffs)
            out.push_back(record.mpName);
        return out;
    }();
    return names;
}

// What the buffs did, in order, with the world time: applications, damage,
// movement locks and the sounds and effects their blocks played.
struct Event {
    // Tells which of the fields below are filled. "apply" sets the buff, duration, floats and
    // integer; "received" and "damage" set the target and amount; "lock" and "unlock" set the
    // integer; sounds and effects set the detail. The rest stay at their defaults.
    std::string mKind;
    float mTime;
    uint32_t mBuff = 0;
    float mDuration = 0.0f;
    float mFloats[3] = {};
    // Shared by several kinds: the first integer parameter of an applied buff, the navigation flag
    // of a lock, or the packed colour of an effect.
    int32_t mInt = 0;
    CActor* mpTarget = nullptr;
    float mAmount = 0.0f;
    // The damage flags for a "damage" entry; for an effect, 1 if it is killed at its end and 0 if
    // not.
    uint64_t mFlags = 0;
    std::string mDetail;
};
// One list for the action log, the recorder blocks and the damage listener, so entries from
// different sources keep their order. The listener is a plain function with no object of its own,
// and reaches the list through here. Tests clear it once their actors are set up.
std::vector<Event>& events()
{
    static std::vector<Event> list;
    return list;
}

// Registers itself as the dispatch observer for as long as it lives. The destructor sets the
// observer to null instead of bringing back an earlier one, so two logs must not overlap.
class ActionLog : public G::ActionDispatchObserver {
public:
    ActionLog() { G::ActionQueue::setDispatchObserver(this); }
    ~ActionLog() override { G::ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const G::GameplayAction& action) override
    {
        Event event;
        event.mTime = G::getWorldTime();
        if (const auto* apply = dynamic_cast<const G::ActionApplyBuff*>(&action)) {
            event.mKind = "apply";
            event.mBuff = apply->mBuffHash;
            event.mDuration = apply->mDuration;
            event.mFloats[0] = apply->mFloatParam1;
            event.mFloats[1] = apply->mFloatParam2;
            event.mFloats[2] = apply->mFloatParam3;
            event.mInt = apply->mIntParam1;
        } else if (const auto* received = dynamic_cast<const G::ActionPostReceiveDamage*>(&action)) {
            event.mKind = "received";
            event.mpTarget = static_cast<CActor*>(received->mDamage.mTarget.target());
            // The result after the multipliers, unlike the base amount the damage listener keeps:
            // a blow of 10 under hard mode is logged here as 20.
            event.mAmount = received->mDamage.mResult[0];
        } else if (const auto* lock = dynamic_cast<const G::ActionLockNavigation*>(&action)) {
            event.mKind = lock->mbLock ? "lock" : "unlock";
            event.mInt = lock->mbNavigationLock;
        } else {
            // Actions of other types leave before the push, so they put no empty entry in the
            // list.
            return;
        }
        events().push_back(event);
    }
};

// Sound and effect runs of the buffs' presentation blocks.
class SoundRecorder : public G::BuildingBlock {
public:
    int32_t execute(G::EvalContext&) override
    {
        Event event;
        event.mKind = "sound";
        event.mTime = G::getWorldTime();
        event.mDetail = mPath;
        events().push_back(event);
        return 1;
    }
    // The path is copied into the block, so the recorder can still name the sound when it runs,
    // whatever has become of the parameters by then.
    char mPath[128] = {};
};
// Stands in the place of the effect block and notes how it is used: execute() logs "effect" for a
// single run, while apply() and remove() log "effect start" and "effect stop" for an effect held
// over a span. The tests tell the two uses apart by these kinds.
class EffectRecorder : public G::BuildingBlock {
public:
    void record(const char* phase)
    {
        Event event;
        event.mKind = phase;
        event.mTime = G::getWorldTime();
        event.mDetail = mPath;
        event.mInt = int32_t(mColor);
        event.mFlags = mbKillAtEnd ? 1 : 0;
        event.mAmount = float(mSort);
        events().push_back(event);
    }
    int32_t execute(G::EvalContext&) override
    {
        record("effect");
        return 1;
    }
    void apply(G::EvalContext&) override { record("effect start"); }
    void remove(G::EvalContext&) override { record("effect stop"); }
    char mPath[160] = {};
    uint32_t mColor = 0;
    int32_t mSort = 0;
    bool mbKillAtEnd = false;
};
// Makes the recorder from the parameters the real block would get. Without parameters or a first
// path the recorder is still returned, with an empty path, so the run is logged all the same.
G::BuildingBlock* makeSound(const void* params)
{
    auto* block = Testing::inScratch<SoundRecorder>();
    const auto* sound = static_cast<const G::SoundParams*>(params);
    if (block && sound && sound->mpEventPaths[0])
        std::snprintf(block->mPath, sizeof block->mPath, "%s", sound->mpEventPaths[0]);
    return block;
}
G::BuildingBlock* makeEffect(const void* params)
{
    auto* block = Testing::inScratch<EffectRecorder>();
    const auto* pfx = static_cast<const G::PfxParams*>(params);
    if (block && pfx) {
        // A null path is replaced by an empty string, since formatting a null with %s is
        // undefined; the buffer size cuts a path that is too long.
        std::snprintf(block->mPath, sizeof block->mPath, "%s", pfx->mpPath ? pfx->mpPath : "");
        // Packs the colour with the first channel in the lowest byte: (0, 204, 255) becomes 0 +
        // 0xcc00 + 0xff0000 = 0xffcc00, the number the strip's test expects.
        block->mColor = uint32_t(pfx->mColor[0]) | uint32_t(pfx->mColor[1]) << 8 | uint32_t(pfx->mColor[2]) << 16;
        block->mSort = pfx->mSortValue;
        block->mbKillAtEnd = (pfx->mFlags & G::kPfxKillAtEnd) != 0;
    }
    return block;
}

// A listener on the fighters: every hit they receive, as the pipeline tells
// their buffs.
constexpr const char* kListener = "Test_DamageListener";
// Logs the hit from the side of the one who bears the listener buff, so the bearer is the target.
// A run without a damage record is no hit and is left out.
void recordReceived(G::EvalContext& context)
{
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    if (!damage)
        return;
    Event event;
    event.mKind = "damage";
    event.mTime = G::getWorldTime();
    event.mpTarget = context.getBearer();
    // The amount before modifiers, which is why the wall's ticks can be compared with a plain 1.6.
    event.mAmount = damage->mBaseAmount[0];
    event.mFlags = damage->mFlags;
    events().push_back(event);
}
// Gives the test buff one operation on the receive-damage trigger, whose single block calls
// recordReceived. The block list is handed over only if the operation was made.
void buildListener(G::CBuff* buff)
{
    G::BuildingBlockList list;
    const G::CallbackBlockParams record{&recordReceived};
    Steps::block(list, hashFnv1a("BB_Callback"), &record);
    if (G::BuffScript* operation = Steps::operation(buff, G::ReceiveDamageTrigger()))
        operation->addBlocks(std::move(list));
}
const std::vector<std::string>& worldBuffs()
{
    // Being static, the definition is registered once for the whole run, however many fixtures are
    // made, and it is there before a world is given the listener's name.
    static G::BuffDefinitionLink link(kListener, &buildListener);
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = fightBuffs();
        out.push_back(kListener);
        return out;
    }();
    return names;
}

// The default radius of 0.5 is what the edge positions in the wall's test are worked out from.
TestActor body(const char* name, float radius = 0.5f)
{
    TestActor actor;
    actor.name = name;
    actor.radius = radius;
    return actor;
}

// Filters the log and keeps its order. A buff of 0 or a null target leaves that test out. The
// entries are copies, so they outlast a later clear of the list.
std::vector<Event> ofKind(const std::string& kind, uint32_t buff = 0, CActor* target = nullptr)
{
    std::vector<Event> out;
    for (const Event& event : events())
        if (event.mKind == kind && (!buff || event.mBuff == buff) && (!target || event.mpTarget == target))
            out.push_back(event);
    return out;
}

class FightWorld : public ::testing::Test {
protected:
    // The world is built first, with a post of radius 0 and a fighter. Then the sound and effect
    // blocks are replaced by the recorders: the name is unregistered before it is registered
    // again, and both are done before a test applies a buff that uses them.
    FightWorld() : mWorld({body("Post", 0.0f), body("Fighter")}, worldBuffs())
    {
        events().clear();
        G::unregisterBuildingBlock(hashFnv1a("BB_Sound2D"));
        G::registerBuildingBlock(hashFnv1a("BB_Sound2D"), &makeSound);
        G::unregisterBuildingBlock(hashFnv1a("BB_PlayPfx"));
        G::registerBuildingBlock(hashFnv1a("BB_PlayPfx"), &makeEffect);
    }
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }

    // Spawns a fighter with health, the world flags the queries look for and the damage listener.
    // Without the listener its hits would leave no "damage" entries. Null if the spawn fails, so
    // the tests assert on it.
    CActor* fighter(const Vector3& at, uint8_t team, float health = 100.0f, float maximum = 100.0f)
    {
        CActor* actor = mWorld.spawn("Fighter", at, team);
        if (!actor)
            return nullptr;
        Kiv::Testing::giveAttributes(actor, {{kAttributeHealth, health}, {kAttributeHealthMax, maximum}});
        // The flags of a spawned, live fighter, as the queries find it.
        G::changeWorldFlags(actor, 0x1 | 0x20 | G::kActorFlagSpawned, true);
        mWorld.apply(actor, kListener);
        return actor;
    }
    CActor* post() { return mWorld.spawn("Post", {0.0f, 0.0f, 0.0f}, 2); }
    float since(float start) const { return G::getWorldTime() - start; }

    LifeCycleWorld mWorld;
    // Declared after mWorld, so it is built after the world and destroyed before it: neither the
    // setup nor the teardown of the world reaches the log.
    ActionLog mLog;
};

TEST_F(FightWorld, TheWallTelegraphsBurnsInTicksEndsAndIsRemoved)
{
    // The wall runs from the post along +z.
    CActor* wall = post();
    CActor* hero = fighter({0.0f, 0.0f, 10.0f}, 1);
    CActor* enemy = fighter({0.0f, 0.0f, 12.0f}, 0);
    CActor* edge = fighter({3.2f, 0.0f, 20.0f}, 1);    // 3.0 + 0.65 x 0.5 reaches 3.325
    CActor* outside = fighter({3.4f, 0.0f, 20.0f}, 1); // beyond it
    CActor* late = fighter({8.0f, 0.0f, 30.0f}, 1);    // walks in at 5.05 s
    ASSERT_TRUE(wall && hero && enemy && edge && outside && late);
    // The wall is destroyed during the test, after which the raw pointer must not be used; the
    // handle then resolves to null and can still be asked.
    G::WeakHandle wallHandle(wall);
    mWorld.frame();
    // Spawning applied the listener to each fighter, and those entries are dropped here so that
    // the log starts with the wall.
    events().clear();
    const float start = G::getWorldTime();
    // The 30 given here does not set the length of the wall: its end is still expected at 7.8 s.
    ASSERT_NE(mWorld.apply(wall, kWall, 30.0f), nullptr);
    bool moved = false;
    // The width of the line the wall bears on each frame to its end (0 when
    // it bears none): the telegraph's, then the burning one's.
    const uint32_t lineHash = hashFnv1a("Buff_AbilityWarningIndicator_Line");
    std::vector<std::pair<float, float>> shown;
    // Runs past 9.8 s, when the wall should be gone: its end at 7.8 s plus the 2 s to its removal.
    while (since(start) < 10.5f) {
        mWorld.frame();
        // Sampling stops a frame short of the end. After that the line is due to go, and later the
        // wall itself, so the raw pointer is read only while it must still be valid.
        if (since(start) < 7.8f - kNear) {
            const G::CBuffSet* set = G::findBuffSet(wall);
            uint64_t id = 0;
            // hasBuff fills in the id of the instance it finds, and findByNetId turns that into
            // the buff whose width is read. No set or no line gives a width of 0, which fails the
            // comparison further down.
            const G::CBuff* line = set && set->hasBuff(lineHash, &id) ? set->findByNetId(id) : nullptr;
            shown.emplace_back(since(start), line ? line->getFloatParam2() : 0.0f);
        }
        // The late hero steps in between the ticks at 5.0 and 5.2 s, so 5.2 s is the first that
        // can hit it. The millisecond keeps rounding from putting the move off by a frame.
        if (!moved && since(start) >= 5.05f - 0.001f) {
            G::ActionTeleport(G::ActorReference(late), {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 1.0f}, -1, 0.0f)
                .execute(false);
            moved = true;
        }
    }

    // The line indicator: the telegraph, then the active line to the end.
    const auto lines = ofKind("apply", hashFnv1a("Buff_AbilityWarningIndicator_Line"));
    ASSERT_EQ(lines.size(), 2u);
    // The telegraph would last to 1.9 s and the burning line starts at 1.8 s, so there is no gap
    // between them. From 1.8 s, 6.0 s lead to the end at 7.8 s.
    const struct {
        float at, duration, width;
    } expected[] = {{0.0f, 1.9f, 0.65f}, {1.8f, 6.0f, 0.85f}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(lines[i].mTime - start, expected[i].at, kNear);
        EXPECT_FLOAT_EQ(lines[i].mDuration, expected[i].duration);
        EXPECT_FLOAT_EQ(lines[i].mFloats[0], 240.0f);
        EXPECT_FLOAT_EQ(lines[i].mFloats[1], expected[i].width);
        EXPECT_FLOAT_EQ(lines[i].mFloats[2], 3.0f);
        EXPECT_EQ(lines[i].mInt, 2);
    }

    // Each line shows: the burning line takes the telegraph's place at 1.8 s
    // (one line per bearer) and stands to the wall's end.
    ASSERT_FALSE(shown.empty());
    for (const auto& [at, width] : shown) {
        // Within a frame of the change either width may show, so those samples are passed over.
        if (std::fabs(at - 1.8f) <= kNear)
            continue;
        EXPECT_FLOAT_EQ(width, at < 1.8f ? 0.65f : 0.85f) << "the wall's line at " << at << " s";
    }

    // Damage from 2.2 s every 0.2 s to the end at 7.8 s.
    const auto hits = ofKind("damage", 0, hero);
    ASSERT_FALSE(hits.empty());
    EXPECT_NEAR(hits.front().mTime - start, 2.2f, kNear);
    // The last tick falls on 7.8 s itself (2.2 + 28 x 0.2), so it may or may not come before the
    // wall ends; the two bounds accept a last hit at 7.6 s or at 7.8 s.
    EXPECT_LE(hits.back().mTime - start, 7.8f + kNear);
    EXPECT_GE(hits.back().mTime - start, 7.6f - kNear);
    for (size_t i = 0; i + 1 < hits.size(); ++i)
        EXPECT_NEAR(hits[i + 1].mTime - hits[i].mTime, 0.2f, kNear);
    for (const Event& hit : hits) {
        EXPECT_FLOAT_EQ(hit.mAmount, 1.6f);
        // The mask asks that the wall's flags are all set and lets others be set beside them.
        EXPECT_EQ(hit.mFlags & TWBossfight::kWallDamageFlags, TWBossfight::kWallDamageFlags);
    }
    EXPECT_TRUE(ofKind("damage", 0, enemy).empty()) << "team 0 is never hit";
    // The same number of hits as the hero on the line, so the edge is inside for the whole burn
    // and not just for a tick or two.
    EXPECT_EQ(ofKind("damage", 0, edge).size(), hits.size()) << "admitted through 0.65 of its radius";
    EXPECT_TRUE(ofKind("damage", 0, outside).empty());
    const auto lateHits = ofKind("damage", 0, late);
    ASSERT_FALSE(lateHits.empty());
    EXPECT_NEAR(lateHits.front().mTime - start, 5.2f, kNear) << "the next tick after it entered";

    // The sounds, the end and the removal 2 s later.
    const auto sounds = ofKind("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].mDetail, TWBossfight::kWallStartSound);
    EXPECT_NEAR(sounds[0].mTime - start, 0.0f, kNear);
    EXPECT_EQ(sounds[1].mDetail, TWBossfight::kWallStopSound);
    EXPECT_NEAR(sounds[1].mTime - start, 7.8f, kNear);
    const auto removal = ofKind("apply", hashFnv1a("Buff_DestroyBearerOnEnd"));
    ASSERT_EQ(removal.size(), 1u);
    EXPECT_FLOAT_EQ(removal[0].mDuration, 2.0f);
    EXPECT_EQ(wallHandle.resolve(), nullptr) << "removed by 9.8 s";
}

TEST_F(FightWorld, AWallCancelledBeforeItBurnsDealsNothingYetEndsAndGoes)
{
    CActor* wall = post();
    CActor* hero = fighter({0.0f, 0.0f, 10.0f}, 1);
    ASSERT_TRUE(wall && hero);
    G::WeakHandle wallHandle(wall);
    mWorld.frame();
    events().clear();
    // Cancelled at 1.0 s, this wall has shown its telegraph but not reached the burning line at
    // 1.8 s or the first tick at 2.2 s.
    ASSERT_NE(mWorld.apply(wall, kWall), nullptr);
    mWorld.run(1.0f);
    G::ActionCancelBuff(G::ActorReference(wall), hashFnv1a(kWall)).execute(false);
    const float cancelled = G::getWorldTime();
    // Removal is due 2 s after the cancel, at 3.0 s. The two runs look at 2.9 s and 3.1 s, one on
    // each side of it.
    mWorld.run(1.9f);
    EXPECT_NE(wallHandle.resolve(), nullptr) << "still there at 2.9 s";

    mWorld.run(0.2f);
    EXPECT_EQ(wallHandle.resolve(), nullptr) << "removed 2 s after the cancel";
    EXPECT_EQ(ofKind("apply", hashFnv1a("Buff_AbilityWarningIndicator_Line")).size(), 1u) << "no active line";
    EXPECT_TRUE(ofKind("damage").empty());
    const auto sounds = ofKind("sound");
    ASSERT_EQ(sounds.size(), 2u);
    // The stop sound belongs to the end of the buff, however it comes, so an early cancel plays it
    // too.
    EXPECT_EQ(sounds[1].mDetail, TWBossfight::kWallStopSound);
    EXPECT_NEAR(sounds[1].mTime, cancelled, kNear);
}

TEST_F(FightWorld, TheStripBurnsFromOneEightAndStopsEmittingAtTheEnd)
{
    CActor* strip = post();
    ASSERT_NE(strip, nullptr);
    mWorld.frame();
    events().clear();
    const float start = G::getWorldTime();
    ASSERT_NE(mWorld.apply(strip, kStrip), nullptr);
    // Long enough to see the end at 7.8 s but not the strip's removal; for that the test checks
    // only that the destroying buff was applied.
    mWorld.run(8.0f);
    const auto starts = ofKind("effect start");
    ASSERT_EQ(starts.size(), 1u);
    // The effect is held, not played once: a single start at 1.8 s and a single stop at 7.8 s.
    EXPECT_NEAR(starts[0].mTime - start, 1.8f, kNear);
    EXPECT_EQ(starts[0].mDetail, TWBossfight::kStripEffect);
    EXPECT_EQ(starts[0].mInt, 0xffcc00) << "(0, 204, 255)";
    EXPECT_FLOAT_EQ(starts[0].mAmount, 3.0f) << "draw layer 3";
    EXPECT_EQ(starts[0].mFlags, 0u) << "stops emitting, not killed";
    const auto stops = ofKind("effect stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0].mTime - start, 7.8f, kNear);
    const auto sounds = ofKind("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NEAR(sounds[1].mTime - start, 7.8f, kNear);
    EXPECT_EQ(ofKind("apply", hashFnv1a("Buff_DestroyBearerOnEnd")).size(), 1u);
}

TEST_F(FightWorld, HardModeAndTheFriendDeadBonusRaiseTheBossesDamageOnly)
{
    struct Case {
        const char* name;
        bool hardMode;
        bool friendDead;
        // The bonuses are summed before they multiply: 10 x (1 + 1.0 + 0.3) = 23. Multiplying them
        // one after the other would give 26.
        float dealt;
    };
    const Case cases[] = {
        {"neither", false, false, 10.0f},
        {"hard mode doubles", true, false, 20.0f},
        {"friend dead x 1.3", false, true, 13.0f},
        {"both add up: x 2.3", true, true, 23.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boss starts at 40 of 100 so that a refill can be told from health left alone. A new
        // boss and a new hero are made for each case, so no buff carries over.
        CActor* boss = fighter({0.0f, 0.0f, 0.0f}, 0, 40.0f, 100.0f);
        CActor* hero = fighter({2.0f, 0.0f, 0.0f}, 1, 1000.0f, 1000.0f);
        ASSERT_TRUE(boss && hero);
        mWorld.frame();
        if (c.hardMode) {
            ASSERT_NE(mWorld.apply(boss, "Buff_Boss_TW_HardMode"), nullptr);
        }
        if (c.friendDead) {
            ASSERT_NE(mWorld.apply(boss, "Buff_Boss_TW_FriendDead"), nullptr);
        }
        mWorld.frame();
        // Hard mode adds 2.5 to the maximum of 100.
        const float maximum = c.hardMode ? 102.5f : 100.0f;
        EXPECT_FLOAT_EQ(G::getAttributeVector(boss, kAttributeHealthMax).x, maximum);
        // The world does not hold health to its maximum here: the refill
        // reaches at least the new maximum.
        EXPECT_GE(G::getAttributeVector(boss, kAttributeHealth).x, c.hardMode ? maximum : 40.0f);
        // Without hard mode this and the bound above meet at 40, so the health must be untouched;
        // with it the upper bound is only a loose ceiling.
        EXPECT_LE(G::getAttributeVector(boss, kAttributeHealth).x, c.hardMode ? 1e7f : 40.0f);

        // Cleared after the buffs are on, so that the log holds nothing but the two blows.
        events().clear();
        DamageHit blow;
        blow.mpAttacker = boss;
        blow.mpVictim = hero;
        blow.mValue = 10.0f;
        dealDamage(blow);
        // The hero strikes back with the same 10 in the same frame. The two entries are told apart
        // by their target, and this one must stay at 10 because the bonuses count for what the
        // boss deals.
        DamageHit back;
        back.mpAttacker = hero;
        back.mpVictim = boss;
        back.mValue = 10.0f;
        dealDamage(back);
        mWorld.frame();
        const auto dealt = ofKind("received", 0, hero);
        const auto taken = ofKind("received", 0, boss);
        ASSERT_EQ(dealt.size(), 1u);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_NEAR(dealt[0].mAmount, c.dealt, 1e-3f);
        EXPECT_NEAR(taken[0].mAmount, 10.0f, 1e-3f) << "what the boss receives is unchanged";
        if (c.hardMode) {
            G::ActionCancelBuff(G::ActorReference(boss), hashFnv1a("Buff_Boss_TW_HardMode")).execute(false);
            mWorld.frame();
            EXPECT_FLOAT_EQ(G::getAttributeVector(boss, kAttributeHealthMax).x, 100.0f) << "the 2.5 goes";
        }
    }
}

TEST_F(FightWorld, EachLockIsTakenOnceAndGivenBackOnce)
{
    CActor* boss = fighter({0.0f, 0.0f, 0.0f}, 0);
    ASSERT_NE(boss, nullptr);
    mWorld.frame();
    auto* abilities = LifeCycleWorld::abilitiesOf(boss);
    ASSERT_NE(abilities, nullptr);
    ASSERT_NE(mWorld.apply(boss, "Buff_Boss_Abilities_Lock"), nullptr);
    // The block is in force as soon as the buff is applied, with no frame in between; its release
    // is looked at after a frame.
    EXPECT_TRUE(abilities->isBlocked());
    G::ActionCancelBuff(G::ActorReference(boss), hashFnv1a("Buff_Boss_Abilities_Lock")).execute(false);
    mWorld.frame();
    EXPECT_FALSE(abilities->isBlocked());
    // Another lock held beside it outlasts it: the buff gives back its own.
    abilities->addBlock();
    mWorld.apply(boss, "Buff_Boss_Abilities_Lock");
    G::ActionCancelBuff(G::ActorReference(boss), hashFnv1a("Buff_Boss_Abilities_Lock")).execute(false);
    mWorld.frame();
    EXPECT_TRUE(abilities->isBlocked());
    abilities->removeBlock();
    EXPECT_FALSE(abilities->isBlocked());

    // The log is cleared so that the lock and unlock counted below come from the movement buff
    // alone.
    events().clear();
    ASSERT_NE(mWorld.apply(boss, "Buff_Boss_Movement_Lock"), nullptr);
    mWorld.frame();
    G::ActionCancelBuff(G::ActorReference(boss), hashFnv1a("Buff_Boss_Movement_Lock")).execute(false);
    mWorld.frame();
    const auto locks = ofKind("lock");
    const auto unlocks = ofKind("unlock");
    ASSERT_EQ(locks.size(), 1u);
    ASSERT_EQ(unlocks.size(), 1u) << "one release for the one lock";
    EXPECT_EQ(locks[0].mInt, 0) << "moving is locked, turning is not";
    EXPECT_EQ(unlocks[0].mInt, 0);
}

TEST_F(FightWorld, ForwardMarkersPlayTheBeamAndThePortal)
{
    CActor* marker = post();
    ASSERT_NE(marker, nullptr);
    mWorld.frame();
    events().clear();
    ASSERT_NE(mWorld.apply(marker, "Buff_ForwardMarkers"), nullptr);
    // Read without running a frame: both effects play as part of the application, and as single
    // runs, so their kind is "effect".
    const auto effects = ofKind("effect");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].mDetail, TWBossfight::kArrowBeamEffect);
    EXPECT_EQ(effects[1].mDetail, TWBossfight::kForwardPortalEffect);
    for (const Event& effect : effects)
        EXPECT_EQ(effect.mInt, 0xcc0000) << "(0, 0, 204)";
}

TEST_F(FightWorld, ThePortalSendsAHeroNotLockedOutToItsLocatorOnce)
{
    // Queued by the FNV-1a hash of its name, as the hero holds it.
    const uint32_t portal = hashFnv1a("Hero_Portal");
    struct Case {
        const char* name;
        bool lockedOut;
        uint32_t locator;
        bool queued;
        // The target type expected on the request: 1 with a locator to go to, 3 without one. For
        // the locked-out hero there is no request, so its 0 is not compared.
        uint8_t targetType;
    };
    const Case cases[] = {
        {"not locked out: the lockout for 1 s and the portal", false, hashFnv1a("Exit"), true, 1},
        {"still locked out from a portal: not sent again", true, hashFnv1a("Exit"), false, 0},
        {"no destination: no target point", false, 0, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* hero = fighter({0.0f, 0.0f, 0.0f}, 1);
        ASSERT_NE(hero, nullptr);
        mWorld.frame();
        // The lockout is applied before the log is cleared, so it is not counted as one given by
        // the portal buff; its 5 s outlast the case.
        if (c.lockedOut)
            mWorld.apply(hero, "Buff_MobilityForceLockout", 5.0f);
        events().clear();
        // The action is built by hand because the buff reads its destination from an integer
        // parameter, which takes the locator's hash.
        G::ActionApplyBuff(G::ActorReference(hero), G::ActorReference(hero), hashFnv1a("Buff_Portal_Out"), 0,
                           int32_t(c.locator), 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        const auto lockouts = ofKind("apply", hashFnv1a("Buff_MobilityForceLockout"));
        EXPECT_EQ(lockouts.size(), c.queued ? 1u : 0u);
        if (!lockouts.empty()) {
            EXPECT_FLOAT_EQ(lockouts[0].mDuration, 1.0f);
        }
        G::CQueuedAbility* request = nullptr;
        // A queued ability is a child component of the actor, so the children are searched for one
        // with the portal's id.
        for (G::Component* child = hero->firstChild(); child; child = child->nextSibling())
            if (auto* queued = G::componentAs<G::CQueuedAbility>(child); queued && queued->mAbilityId == int32_t(portal))
                request = queued;
        EXPECT_EQ(request != nullptr, c.queued);
        if (request) {
            EXPECT_EQ(request->mTargetType, c.targetType);
        }
        G::ActionCancelBuff(G::ActorReference(hero), hashFnv1a("Buff_Portal_Out")).execute(false);
        // The hero is removed with its request and its lockout, so the next case starts with a
        // fresh one.
        G::ActionActorDestroy(G::getWorldId(hero), false).execute(false);
        mWorld.frame();
    }
}

TEST(TWBossfightPortal, TheLocatorPointComesFromTheLevelOrIsTheLookupsFailure)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    G::CActor* hero = world.addActor();
    ASSERT_NE(hero, nullptr);
    G::CBuff* buff = world.grant(hero, "Test_PortalCarrier");
    ASSERT_NE(buff, nullptr);
    G::EvalContext context;
    context.init(buff);
    // A value no lookup gives, so that a point left alone can be told from one set to zero.
    Vector3 point{7.0f, 7.0f, 7.0f};

    // No name: no point, nothing written.
    buff->setIntParam3(0);
    EXPECT_FALSE(TWBossfight::portalLocatorPoint(context, point));
    EXPECT_FLOAT_EQ(point.x, 7.0f);

    // The capture begins after the call without a name, so the warnings counted at the end come
    // from the lookups made from here on.
    Kiv::Testing::LogCapture log;
    buff->setIntParam3(int32_t(hashFnv1a("Exit")));
    // No level, then a level without the locator: the zero point and a failure.
    EXPECT_FALSE(TWBossfight::portalLocatorPoint(context, point));
    EXPECT_FLOAT_EQ(point.x, 0.0f);
    G::CLevel* level = world.addLevel();
    ASSERT_NE(level, nullptr);
    // Put back to 7 so that the zero read next is known to come from the second failure and not
    // from the first.
    point = {7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(TWBossfight::portalLocatorPoint(context, point));
    EXPECT_FLOAT_EQ(point.z, 0.0f);
    // An identity matrix with its translation in elements 12 to 14, so the locator stands at (4,
    // 0, -3).
    Kiv::Math::Matrix4 at{};
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    at.m[12] = 4.0f;
    at.m[14] = -3.0f;
    level->getLocatorSet()->setLocator(hashFnv1a("Exit"), at, 0, true);
    EXPECT_TRUE(TWBossfight::portalLocatorPoint(context, point));
    EXPECT_FLOAT_EQ(point.x, 4.0f);
    EXPECT_FLOAT_EQ(point.z, -3.0f);
    uint32_t warnings = 0;
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        warnings += message.level == Kiv::Base::kLogWarning ? 1 : 0;
    // The lookup without a level and the one without the locator give a warning each; the last one
    // succeeds and adds none.
    EXPECT_EQ(warnings, 2u) << "one per failed lookup";
}

TEST(TWBossfightDamage, ThePowerFactorGrowsWithTheActivatedPowers)
{
    const uint32_t powers[] = {kRogueVar_HasActivated_Shimmering_Power1, kRogueVar_HasActivated_Shimmering_Power2,
                               kRogueVar_HasActivated_Shimmering_Power3, kRogueVar_HasActivated_Shimmering_Power4};
    // Indexed by the number of activated powers: 1 + 0.15 for each, up to 1.6 with four.
    const float expected[] = {1.0f, 1.15f, 1.3f, 1.45f, 1.6f};
    for (int active = 0; active <= 4; ++active) {
        for (bool thorn : {false, true}) {
            SCOPED_TRACE(active);
            SCOPED_TRACE(thorn);
            // A new world for each combination, so that variables set for one count of powers do
            // not linger in the next.
            Testing::ContentWorld world;
            ASSERT_TRUE(world.ready());
            ASSERT_NE(world.addLevel(), nullptr);
            for (int i = 0; i < active; ++i)
                world.setLevelInt(powers[i], 1);
            if (thorn)
                world.setLevelInt(kRogueVar_HasActivated_Shimmering_Thorn, 1);
            // A context without a buff is enough, because the factors here depend on the level's
            // variables alone.
            G::EvalContext buff;
            EXPECT_NEAR(ShimmeringModifiers::powerDamageFactor(buff).asFloat(), expected[active], 1e-5f);
            // The thorn multiplies the power factor instead of adding to it: with four powers and
            // the thorn, 1.6 x 1.35 = 2.16.
            EXPECT_NEAR(ShimmeringModifiers::damageFactor(buff).asFloat(),
                        expected[active] * (thorn ? 1.35f : 1.0f), 1e-5f);
        }
    }
}

TEST(TWBossfightConditions, TheFightAndMechMarkersCountWithAnyStacksAndTheChaseFilterSetsItsOptions)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    G::CActor* boss = world.addActor();
    ASSERT_NE(boss, nullptr);
    G::CAbility* ability = world.addAbility(boss, hashFnv1a("Test_Attack"));
    ASSERT_NE(ability, nullptr);
    G::TimelineContext context;
    context.init(ability, 0.0f);
    struct Case {
        const char* buff;
        bool (*test)(G::TimelineContext&);
    };
    // Pairs each marker buff with the condition that must see it. The buffs pile up on the one
    // boss as the loop goes on, so the check before each grant also shows that a condition does
    // not answer to the markers before it.
    const Case cases[] = {
        {"Buff_Boss_TW_HardMode", &TWFightConditions::ownerHardMode},
        {"Buff_Boss_TW_FriendDead", &TWFightConditions::ownerFriendDead},
        {"Buff_Phase3_TWFight", &TWFightConditions::ownerInPhase3},
        {"Buff_Boss_GrimVelkMech_HardMode", &MechConditions::ownerHardMode},
        {"Buff_Boss_GrimVelkMech_Variant_A", &MechConditions::ownerVariantA},
        {"Buff_Boss_GrimVelkMech_Variant_B", &MechConditions::ownerVariantB},
        {"Buff_Boss_GrimVelkMech_Variant_C", &MechConditions::ownerVariantC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff);
        EXPECT_FALSE(c.test(context));
        EXPECT_FALSE(actorHasBuff(boss, hashFnv1a(c.buff)));
        // Granted with 3 stacks, to show that a condition does not ask for exactly one.
        world.grant(boss, c.buff, 3);
        EXPECT_TRUE(c.test(context));
        EXPECT_TRUE(actorHasBuff(boss, hashFnv1a(c.buff)));
    }
    G::TimelineContext nobody;
    // Without an owner a condition is false and the point below falls back to zero; neither may
    // reach through a null actor.
    EXPECT_FALSE(TWFightConditions::ownerHardMode(nobody));
    EXPECT_FALSE(actorHasBuff(nullptr, hashFnv1a("Buff_Boss_TW_HardMode")));
    EXPECT_FLOAT_EQ(ownerPositionPoint(nobody).x, 0.0f);

    G::ActorQuery query;
    // Set beforehand so that the filter can be seen to clear it; an option that was off from the
    // start would prove nothing.
    query.setOption(0x1000, true);
    chaseTargetFilter(G::BlockContextRef(context), query);
    EXPECT_TRUE(query.hasOption(0x40));
    EXPECT_TRUE(query.hasOption(0x80));
    EXPECT_FALSE(query.hasOption(0x1000));
    EXPECT_TRUE(query.hasOption(G::ActorQuery::kIncludeStateFlag14)) << "admits flag 0x4000";
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// Runs the fight's buffs and callbacks where something they use is absent, with the log captured
// from the start. An error-level message fails the test, and a single warning in all is allowed.
TEST_F(FightWorld, BadInputsCrashNothingAndWarnAtMostOnce)
{
    Kiv::Testing::LogCapture log;
    // A bearer without attributes or abilities, in a world without a level.
    CActor* bare = post();
    ASSERT_NE(bare, nullptr);
    // Puts the fight's recorded buffs on the same bare post one after another, so a buff added to
    // the records is covered as well.
    for (const G::BuffDefinitionRecord& record : TWBossfight::links().mBuffs)
        mWorld.apply(bare, record.mpName);
    mWorld.run(0.5f);
    // A wall whose carrier goes while it burns.
    CActor* wall = post();
    ASSERT_NE(wall, nullptr);
    mWorld.apply(wall, kWall);
    // At 2.5 s the wall is past its first tick at 2.2 s, so its carrier is destroyed between
    // ticks; the second that follows spans the times at which more would have come.
    mWorld.run(2.5f);
    G::ActionActorDestroy(G::getWorldId(wall), false).execute(false);
    mWorld.run(1.0f);
    // Callbacks without a bearer or a buff.
    G::EvalContext nobody;
    nobody.init(nullptr);
    Vector3 point{1.0f, 1.0f, 1.0f};
    EXPECT_FALSE(TWBossfight::portalLocatorPoint(nobody, point));
    G::ActorQuery base;
    // The capsule query is built on a plain query, and the wall's callback is then asked to shape
    // it with no bearer to take a place or a facing from.
    G::ActorCapsuleQuery query(base);
    TWBossfight::wallDamageQuery(G::BlockContextRef(nobody), query);
    TWBossfight::buildPortalOut(nullptr);
    uint32_t warnings = 0;
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        // Levels rise with severity, so this admits warnings and lesser messages, and prints the
        // text of one that goes beyond.
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
        warnings += message.level == Kiv::Base::kLogWarning ? 1 : 0;
    }
    EXPECT_LE(warnings, 1u);
}

} // namespace
} // namespace Kiv::Solvane
