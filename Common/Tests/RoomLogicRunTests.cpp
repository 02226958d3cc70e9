// The room-wide logics run with the game's real blocks on a headless level
// and the fake clock: the storm announcements wait 4 s; the lightning storm's
// two timers strike each tracked hero far and near on every tick and end
// with the room; the director's dispensers give the kind's token to at most
// one actor carrying the kind's marker, picked at random (an actor already
// holding a token can be picked again), and the players' leaving ends the
// director and frees its place.
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/CombatDirector.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.h"
#include "Common/Behaviors/LevelLogic/LightningStorm.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::EncounterWorld;

constexpr uint32_t kDispenser = hashFnv1a("Test_UltimateDispenser");
constexpr const char* kMarker = "Buff_Director_AbilityControl_Ultimate_Required";
constexpr const char* kToken = "Buff_Director_AbilityControl_Ultimate_Token";

void buildDispenser(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    CombatDirector::addTokenDispensers(logic, kToken, &CombatDirector::requiredBuffFilterUltimate, 1, 1.0f, 1.0f, 30.0f,
                                       1.0f);
    G::ScratchArena::close(&scope);
}

// A headless chapter level with the game's blocks (after the test's own,
// which win), the buffs below, the test dispenser and the fake clock.
class LevelRun {
public:
    explicit LevelRun(const std::string& records = {}, void (*ownBlocks)() = nullptr)
    {
        G::setServer(true);
        G::setClient(true);
        if (!records.empty()) {
            EXPECT_EQ(mWorld.load(records), "");
        }
        // The test's own level blocks stand in for the game's: the registry
        // is emptied and the game's level blocks registered after them.
        if (ownBlocks) {
            G::LevelLogicBlockRegistry::clear();
            ownBlocks();
            for (const GameBlockRow& row : gameBlockTable())
                if (row.mpLevel)
                    G::LevelLogicBlockRegistry::registerFactory(row.mKey, row.mpLevel);
        }
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors({{kMarker}, {kToken, 0, 9}, {"Buff_Vonnel"}}));
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerDefinition(kDispenser, &buildDispenser);
    }
    ~LevelRun()
    {
        G::setServer(false);
        G::setClient(false);
    }

    G::CActor* actor(const char* buff = nullptr)
    {
        G::CActor* made = mWorld.world().addPlayer();
        if (!made)
            return nullptr;
        G::createComponent(made, G::CBuffSet::sTypeIndex);
        G::changeWorldFlags(made, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17,
                            true);
        made->mTeam = 2;
        if (buff) {
            const auto* descriptor =
                static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(hashFnv1a(buff), "*AllBuffs*"));
            if (descriptor)
                mWorld.world().addBuff(made, *descriptor, 1);
        }
        return made;
    }
    G::CActor* hero(bool local)
    {
        G::CActor* made = actor("Buff_Vonnel");
        if (made && local)
            G::changeWorldFlags(made, G::kActorFlagLocalPlayer, true);
        return made;
    }
    // A started logic of the definition under the level.
    G::CLevelLogic* start(uint32_t definition)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, definition);
        return logic;
    }
    G::CLevelLogic* start(const char* definition) { return start(hashFnv1a(definition)); }
    void raise(uint32_t event)
    {
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
    }
    void frames(float seconds, float step = 0.1f)
    {
        const auto milliseconds = static_cast<uint64_t>(step * 1000.0f + 0.5f);
        for (float t = 0.0f; t < seconds - 0.001f; t += step) {
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, step, step);
            G::updateWorld();
            G::lateUpdateWorld();
        }
    }
    // The logics of the definition that still run.
    size_t running(const char* definition)
    {
        G::Component* found[16] = {};
        const uint32_t count =
            mWorld.ready() ? mWorld.world().mpLevel->findChildrenOfType(found, 16, G::CLevelLogic::sTypeIndex) : 0;
        size_t live = 0;
        for (uint32_t i = 0; i < count; ++i)
            if (!found[i]->isPendingDestroy() && G::getSlotTag(found[i]) == hashFnv1a(definition))
                ++live;
        return live;
    }

    EncounterWorld mWorld;
};

int32_t tokens(G::CActor* actor)
{
    G::CBuffSet* set = G::findBuffSet(actor);
    return set ? static_cast<int32_t>(set->getStacks(hashFnv1a(kToken))) : 0;
}

// ---- the storm announcements

struct Heard {
    uint32_t mId;
    float mTime;
};

class Announcements {
public:
    Announcements() { Kiv::Base::gGameEventBus.subscribe(this, kOnAnnouncement, &on); }
    ~Announcements() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;

    std::vector<Heard> mHeard;

private:
    static void on(void* self, uint32_t id, G::CActor*, G::CActor*, int8_t, uint32_t, uint32_t, uint32_t, uint8_t)
    {
        static_cast<Announcements*>(self)->mHeard.push_back({id, G::getWorldTime()});
    }
};

TEST(RoomLogicRun, StormAnnouncementsWaitFourSecondsThenEnd)
{
    for (const char* logic : {"AnnouncementAfterDelay_StormStart", "AnnouncementAfterDelay_StormEnd"}) {
        SCOPED_TRACE(logic);
        LevelRun run;
        ASSERT_TRUE(run.mWorld.ready());
        ASSERT_NE(run.hero(true), nullptr);
        Announcements heard;
        const float begin = G::getWorldTime();
        run.start(logic);
        run.frames(3.9f, 0.05f);
        EXPECT_TRUE(heard.mHeard.empty());
        EXPECT_EQ(run.running(logic), 1u);
        run.frames(0.2f, 0.05f);
        ASSERT_EQ(heard.mHeard.size(), 1u);
        const bool started = std::string(logic).find("Start") != std::string::npos;
        EXPECT_EQ(heard.mHeard[0].mId, hashFnv1a(started ? "Storm_Started" : "Storm_Subsided"));
        EXPECT_NEAR(heard.mHeard[0].mTime - begin, 4.0f, 0.051f);
        EXPECT_EQ(run.running(logic), 0u);
    }
}

// ---- the lightning storm

// Records each strike application instead of applying the buff: the buff,
// when, and how many actors it went to.
struct Strike {
    uint32_t mBuff;
    float mTime;
    uint32_t mTargets;
};
std::vector<Strike>& strikes()
{
    static std::vector<Strike> list;
    return list;
}
class RecordedApply : public G::LevelLogicBlock {
public:
    uint32_t execute(G::LevelLogicRunContext& context) override
    {
        strikes().push_back({mParams.mBuff.constant(), G::getWorldTime(), context.mSelection.count()});
        return G::kBlockDone;
    }
    G::ApplyBuffParams mParams;
};

void recordApplies()
{
    G::LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_ApplyBuff"),
                                                &G::makeLevelLogicBlock<RecordedApply, G::ApplyBuffParams>);
}

const std::string kStrikeRecord =
    std::string("object AOE ") + LightningStorm::kStrikeRecord + "\nElementBuff Buff_Strike\nend\n";

TEST(RoomLogicRun, StormStrikesEveryTrackedHeroFarAndNearOnEachTick)
{
    struct Case {
        const char* name;
        bool tracked;
        uint32_t targets;
    };
    const Case cases[] = {{"a tracked hero", true, 1}, {"nobody tracked", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRun run(kStrikeRecord, &recordApplies);
        ASSERT_TRUE(run.mWorld.ready());
        G::CActor* hero = run.hero(false);
        ASSERT_NE(hero, nullptr);
        if (c.tracked) {
            auto* set = static_cast<G::CActorSet*>(G::createComponent(run.mWorld.world().mpLevel, G::CActorSet::sTypeIndex));
            ASSERT_NE(set, nullptr);
            G::setSlotTag(set, hashFnv1a(LightningStorm::kTargets));
            set->add(hero);
        }
        strikes().clear();
        const float begin = G::getWorldTime();
        run.start("RogueWeather_LightningStorm_Default");
        run.frames(3.2f, 0.05f);
        // Without portals: near every 1.5 s, far every 2.5 s; each tick of
        // either strikes far and near.
        const float ticks[] = {1.5f, 2.5f, 3.0f};
        ASSERT_EQ(strikes().size(), 2 * std::size(ticks));
        for (size_t i = 0; i < std::size(ticks); ++i) {
            SCOPED_TRACE(ticks[i]);
            const Strike& far = strikes()[2 * i];
            const Strike& near = strikes()[2 * i + 1];
            EXPECT_EQ(far.mBuff, hashFnv1a(LightningStorm::kFarStrikeBuff));
            EXPECT_EQ(near.mBuff, hashFnv1a(LightningStorm::kNearStrikeBuff));
            EXPECT_NEAR(far.mTime - begin, ticks[i], 0.051f);
            EXPECT_EQ(near.mTime, far.mTime);
            EXPECT_EQ(far.mTargets, c.targets);
            EXPECT_EQ(near.mTargets, c.targets);
        }
    }
}

TEST(RoomLogicRun, StormEndsWithTheRoomThePauseOrTheDebugSwitch)
{
    struct Case {
        const char* name;
        uint32_t event;
        uint32_t variable; // set first, 0: none
        int32_t value;
        bool ends;
    };
    const Case cases[] = {
        {"room cleared", LightningStorm::kRoomCleared, 0, 0, true},
        {"narrative pause", LightningStorm::kNarrativePaused, 0, 0, true},
        {"debug switch off", RogueWeather::kDebugStorms, RogueWeather::kDebugForceStorms, 0, true},
        {"debug switch on keeps it", RogueWeather::kDebugStorms, RogueWeather::kDebugForceStorms, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRun run(kStrikeRecord, &recordApplies);
        ASSERT_TRUE(run.mWorld.ready());
        strikes().clear();
        run.start("RogueWeather_LightningStorm_Default");
        run.frames(0.5f);
        if (c.variable)
            run.mWorld.world().setLevelInt(c.variable, c.value);
        run.raise(c.event);
        run.frames(3.0f);
        EXPECT_EQ(run.running("RogueWeather_LightningStorm_Default"), c.ends ? 0u : 1u);
        EXPECT_EQ(strikes().empty(), c.ends);
    }
}

// ---- the director

TEST(RoomLogicRun, TokensGoOnlyToMarkerBearersOneARun)
{
    LevelRun run;
    ASSERT_TRUE(run.mWorld.ready());
    std::vector<G::CActor*> marked = {run.actor(kMarker), run.actor(kMarker)};
    G::CActor* plain = run.actor();
    ASSERT_TRUE(marked[0] && marked[1] && plain);
    ASSERT_TRUE(G::findBuffSet(marked[0])->hasBuffNamed(kMarker));
    run.start(kDispenser);
    run.frames(1.9f); // first run after 1.0 + 1.0 s
    EXPECT_EQ(tokens(marked[0]) + tokens(marked[1]), 0);
    run.frames(0.3f);
    EXPECT_EQ(tokens(marked[0]) + tokens(marked[1]), 1);
    EXPECT_EQ(tokens(plain), 0);
    // Eight more runs: one token each, never to the plain actor; with two
    // bearers and tokens lasting longer than the run, someone gets a second.
    run.frames(8.0f);
    EXPECT_EQ(tokens(marked[0]) + tokens(marked[1]), 9);
    EXPECT_GE(std::max(tokens(marked[0]), tokens(marked[1])), 2);
    EXPECT_EQ(tokens(plain), 0);
}

TEST(RoomLogicRun, NoBearerNoToken)
{
    LevelRun run;
    G::CActor* plain = run.actor();
    ASSERT_NE(plain, nullptr);
    run.start(kDispenser);
    run.frames(5.0f);
    EXPECT_EQ(tokens(plain), 0);
}

// The chapter's ultimate dispenser: one, every 1 s, tokens of 30 s.
const std::string kOneDispenserMap = std::string("object EncounterChapterMap ") + EncounterWorld::kMapName +
                                     "\nTokenCount[0] 1\nTokenMinimum[0] 1\nTokenMaximum[0] 1\nTokenDuration[0] 30\nend\n";

TEST(RoomLogicRun, LeavingTheRoomEndsTheDirectorAndFreesItsPlace)
{
    LevelRun run(kOneDispenserMap);
    ASSERT_TRUE(run.mWorld.ready());
    G::CActor* marked = run.actor(kMarker);
    ASSERT_NE(marked, nullptr);
    run.start("RogueCombatDirector");
    run.frames(0.2f);
    EXPECT_EQ(LevelVariables::getInt(CombatDirector::kSingleton, 0), 1);
    // A second director while one runs ends itself and keeps the flag.
    run.start("RogueCombatDirector");
    run.frames(0.2f);
    EXPECT_EQ(run.running("RogueCombatDirector"), 1u);
    EXPECT_EQ(LevelVariables::getInt(CombatDirector::kSingleton, 0), 1);

    run.raise(CombatDirector::kRoomTransitionOut);
    run.frames(0.2f);
    EXPECT_EQ(LevelVariables::getInt(CombatDirector::kSingleton, -1), 0);
    EXPECT_EQ(run.running("RogueCombatDirector"), 0u);
    run.frames(3.0f); // its dispenser would have run by now
    EXPECT_EQ(tokens(marked), 0);

    // The next room's director runs again.
    run.start("RogueCombatDirector");
    run.frames(2.2f);
    EXPECT_EQ(run.running("RogueCombatDirector"), 1u);
    EXPECT_EQ(LevelVariables::getInt(CombatDirector::kSingleton, 0), 1);
    EXPECT_EQ(tokens(marked), 1);
}

} // namespace
} // namespace Kiv::Solvane
