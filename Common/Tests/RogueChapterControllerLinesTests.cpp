// The chapter controller's lines and the work around them, on the real
// built blocks of a headless chapter level: which concept each announced
// moment asks for, the chapters' openings and zone entries (after the line,
// or at once without one), the defeat waiting for its line to end, dead
// heroes brought back at the spawn locator, the slow motion of a revival,
// and the equipped artifact recorded for the run.
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterFlow.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/AttributeSet.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/ResponseLines.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/RecordingSessionDelegate.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
namespace CC = ChapterController;
using G::CActor;
using Kiv::Base::hashFnv1a;
using Testing::RogueFlowWorld;
using Lines = Testing::ResponseLines;

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};

constexpr const char* kTessen = "Buff_PermaUpgrade_Artifact_005_Tessen";
constexpr const char* kTusk = "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment";
constexpr const char* kNoArtifact = "Buff_PermaUpgrade_Artifact_025_Missing";
void buildPlain(G::CBuff*) {}
G::BuffDefinitionLink gNoArtifactLink{kNoArtifact, &buildPlain};
const G::BuffDescriptor kArtifactBuffs[] = {
    {kTessen, 0, 1, 0, 1, {}, 0}, {kTusk, 0, 1, 0, 1, {}, 0}, {kNoArtifact, 0, 1, 0, 1, {}, 0}};

// The buff on the actor, marked as its equipped artifact or not.
G::CBuff* give(CActor* actor, const char* name, bool equipped)
{
    G::Component* set = G::findChildOfType(actor, G::CBuffSet::sTypeIndex);
    if (!set)
        set = G::createComponent(actor, G::CBuffSet::sTypeIndex);
    G::foldBuffDefinitions();
    const G::BuffDescriptor* descriptor = nullptr;
    for (const G::BuffDescriptor& known : kArtifactBuffs)
        if (std::string(known.mpName) == name)
            descriptor = &known;
    if (!set || !descriptor)
        return nullptr;
    G::BuffApplyArgs args;
    args.mpDescriptor = descriptor;
    bool created = false;
    G::CBuff* buff = G::componentAs<G::CBuffSet>(set)->applyBuff(created, args);
    if (buff)
        buff->setFlags(kEquippedArtifactFlag, equipped);
    return buff;
}

// The announcements sent, each with its id and recipient.
class Announcements : public G::ActionDispatchObserver {
public:
    Announcements() { G::ActionQueue::setDispatchObserver(this); }
    ~Announcements() override { G::ActionQueue::setDispatchObserver(nullptr); }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        if (const auto* announce = dynamic_cast<const ActionAnnounce*>(&action))
            mSent.push_back({announce->mAnnouncementId, G::ActorReference(announce->mRecipient).resolve()});
    }
    struct Sent {
        uint32_t mId;
        G::Component* mpRecipient;
    };
    std::vector<Sent> mSent;
};

// A chapter level of the kind with the controller's game mode, the rooms
// (current index given) and heroes made on demand.
class Chapter {
public:
    Chapter(int32_t kind, std::vector<PlannedRoom> rooms, int32_t index) : mFlow(kPrefixes[kind], kind)
    {
        HeroCore::linkDefinitions();
        G::foldBuffDefinitions();
        mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);
        mFlow.world().setModeI32(GameModeLayout::kSaveCompatibility, 5);
        mFlow.at(std::move(rooms), index);
    }
    ~Chapter()
    {
        PlayerSlots::assign(nullptr, 0);
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
    }
    Chapter(const Chapter&) = delete;
    Chapter& operator=(const Chapter&) = delete;

    bool ready() { return mFlow.ready(); }
    CActor* hero(CPlayerInfo** outInfo = nullptr)
    {
        CActor* actor = mFlow.world().addPlayer(outInfo);
        if (!actor)
            return nullptr;
        actor->mTeam = 1;
        G::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        G::createComponent(actor, G::CBuffSet::sTypeIndex);
        mFlow.world().addBuff(actor, kVonnel, 1);
        if (mHeroes.empty()) {
            PlayerSlots::assign(actor, 0);
            G::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
        }
        mHeroes.push_back(actor);
        return actor;
    }
    // A session that calls itself local or online.
    void session(bool local)
    {
        if (G::CGameSession* made = mFlow.world().addSession())
            static_cast<Kiv::Testing::RecordingSessionDelegate*>(made->getDelegate())->setLocalSession(local);
    }
    // A run saved in this chapter at the room state: the set-up keeps the
    // plan and resumes there.
    void savedRun(int32_t state)
    {
        const int32_t kind = GameModeHelpers::modeKind();
        mFlow.world().setLevelInt(RogueVar_CurrentChapter, kind);
        mFlow.world().setLevelInt(RogueVar_CurrentGeneratedChapter, kind);
        mFlow.world().setLevelInt(RogueVar_GeneratedRunRevision, 5);
        mFlow.world().setLevelInt(kRogueVar_RoomState, state);
        ProgressionStore::captureLevelState();
    }
    G::WeakHandle start() { return mFlow.instantiate("Rogue_ChapterController"); }
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0005f; t += 0.05f)
            mFlow.frame(0.05f);
    }
    void ready(CActor* actor) { Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnHeroReady, actor); }
    // A level locator of the name at the point, unrotated; false without a
    // locator set.
    bool placeLocator(const char* name, const Kiv::Math::Vector3& at)
    {
        G::CLocatorSet* locators = mFlow.world().mpLevel->getLocatorSet();
        if (!locators)
            return false;
        Kiv::Math::Matrix4 transform{};
        transform.m[0] = transform.m[5] = transform.m[10] = transform.m[15] = 1.0f;
        transform.m[12] = at.x;
        transform.m[14] = at.z;
        locators->setLocator(hashFnv1a(name), transform, 0, true);
        return true;
    }
    int32_t levelInt(uint32_t key, int32_t fallback) const { return mFlow.levelInt(key, fallback); }

    static constexpr const char* kPrefixes[] = {"Lair", "Sewers", "Docks", "Streets", "Junkyard", "Rooftops"};

    RogueFlowWorld mFlow;
    std::vector<CActor*> mHeroes;
};

struct Moment {
    const char* what;
    uint32_t event;
    uint32_t concept_;
};

// Every announced moment asks the level's responder for its own line, and
// only that one.
TEST(ChapterControllerLines, EachMomentAsksForItsOwnLine)
{
    const Moment moments[] = {
        {"unraised moment", 0x0961b67d, 0x33e1f4ce},   {"boost 1", 0x748dc779, 0x79995601},
        {"boost 2", 0x557307c2, 0x14ac3caa},           {"boost 3", 0xb93c081d, 0xa77be0c5},
        {"boost 4", 0x2ce806d4, 0xdf49d33c},           {"boost 5", 0x6bfae54c, 0xf8a104c4},
        {"upgrade 1", 0xdec13bb1, 0xbd24773f},         {"upgrade 2", 0x7ddfa7ba, 0x6cbbf4a4},
        {"upgrade 3", 0x9034e0d5, 0x546017c7},         {"upgrade 4", 0x4471b8ec, 0x759ccbae},
        {"upgrade 5", 0xb3998b8e, 0x850a0f78},         {"upgrade 6", 0xbe2dca54, 0x1efdc31e},
        {"first portal", 0xcb8200eb, 0x594ab574},      {"second portal", 0x9f660b2d, 0x762debda},
        {"enemy 1", 0x4a6a5cef, 0x24921623},           {"enemy 2", 0x8931e974, 0xd2b58e58},
        {"enemy 3", 0xb0f90d97, 0xa43a48ab},           {"enemy 4", 0xc2447bde, 0x8a380602},
        {"enemy 5", 0xdcff9868, 0x58c3ed2c},           {"enemy 6", 0x792374ee, 0x10ba55fa},
    };
    std::vector<uint32_t> concepts;
    for (const Moment& moment : moments)
        concepts.push_back(moment.concept_);
    Chapter chapter(1, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 1);
    ASSERT_TRUE(chapter.ready());
    ASSERT_NE(chapter.hero(), nullptr);
    Lines lines(chapter.mFlow.world().mpLevel, concepts);
    ASSERT_TRUE(lines.ready());
    chapter.savedRun(3);
    chapter.start();
    chapter.run(0.2f);
    ASSERT_TRUE(lines.mPlayed.empty());
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        lines.mPlayed.clear();
        chapter.mFlow.raiseOnAll(moment.event);
        chapter.run(0.15f);
        EXPECT_EQ(lines.mPlayed, std::vector<uint32_t>{moment.concept_});
    }
    // An event that names no moment asks nothing.
    lines.mPlayed.clear();
    chapter.mFlow.raiseOnAll(0x12345678);
    chapter.run(0.15f);
    EXPECT_TRUE(lines.mPlayed.empty());
    for (uint32_t bit : {18u, 19u})
        PlayerProgression::clearFlag(bit);
}

// A ready hero in a chapter's entry room hears the chapter's opening; once
// the line is over the zone entry is announced to local player 0's hero
// (a local session), and the chapter's flag stays set. Only the Sewers'
// entry room starts the run's coin count again; rooms after the entry
// room open nothing.
TEST(ChapterControllerLines, ChapterOpeningsInTheEntryRoom)
{
    struct Case {
        const char* what;
        int32_t kind;
        int32_t index; // 0 the entry room, 1 a combat room
        uint32_t concept_; // 0: no opening
        uint32_t flag;
        const char* announcement;
        uint32_t variable;
        bool coinsReset;
    };
    const Case cases[] = {
        {"Sewers", 1, 0, 0xb731fd20, 12, "ZoneEntry_Sewers", 0xfa67fc27, true},
        {"Docks", 2, 0, 0x0243a69f, 14, "ZoneEntry_Docks", 0x264b07a8, false},
        {"Streets", 3, 0, 0x6b7e5b83, 15, "ZoneEntry_Streets", 0xc991c348, false},
        {"Junkyard", 4, 0, 0x4a086707, 43, "ZoneEntry_Junkyard", 0xc405906a, false},
        {"Rooftops", 5, 0, 0xed687e73, 16, "ZoneEntry_Rooftops", 0x44f566f2, false},
        {"Sewers combat room", 1, 1, 0, 12, nullptr, 0xfa67fc27, false},
    };
    const std::vector<uint32_t> openings{0xb731fd20, 0x0243a69f, 0x6b7e5b83, 0x4a086707, 0xed687e73};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerProgression::clearFlag(c.flag);
        Chapter chapter(c.kind, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, c.index);
        ASSERT_TRUE(chapter.ready());
        CPlayerInfo* info = nullptr;
        CActor* actor = chapter.hero(&info);
        ASSERT_NE(info, nullptr);
        info->mRunStats.setValue(0, 0, 7.0f);
        Lines lines(chapter.mFlow.world().mpLevel, openings);
        ASSERT_TRUE(lines.ready());
        chapter.savedRun(3);
        chapter.start();
        chapter.run(0.05f);
        Announcements announced;
        chapter.ready(actor);
        chapter.run(0.05f);
        // The line is asked, not yet over: nothing is announced yet.
        EXPECT_TRUE(announced.mSent.empty());
        chapter.run(0.3f);
        EXPECT_EQ(lines.mPlayed, c.concept_ ? std::vector<uint32_t>{c.concept_} : std::vector<uint32_t>{});
        if (c.announcement) {
            ASSERT_EQ(announced.mSent.size(), 1u);
            EXPECT_EQ(announced.mSent[0].mId, hashFnv1a(c.announcement));
            EXPECT_EQ(announced.mSent[0].mpRecipient, actor);
            EXPECT_EQ(chapter.levelInt(c.variable, -1), 0);
        } else {
            EXPECT_TRUE(announced.mSent.empty());
            EXPECT_EQ(chapter.levelInt(c.variable, -1), 1);
        }
        EXPECT_EQ(PlayerProgression::testFlag(c.flag), c.concept_ != 0);
        EXPECT_EQ(info->mRunStats.getValue(0, 0), c.coinsReset ? 0.0f : 7.0f);
        PlayerProgression::clearFlag(c.flag);
    }
}

// Without a line the zone entry follows at once. A local session shows it
// to local player 0's hero and clears the chapter's flag for the level; an
// online one clears the flag when the first hero is ready and shows the
// announcement to every hero.
TEST(ChapterControllerLines, ZoneEntryWithoutALine)
{
    struct Case {
        const char* what;
        int session; // -1 none, 0 online, 1 local
        size_t recipients;
    };
    const Case cases[] = {
        {"no session", -1, 1},
        {"local session", 1, 1},
        {"online session", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chapter chapter(2, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 0);
        ASSERT_TRUE(chapter.ready());
        if (c.session >= 0)
            chapter.session(c.session == 1);
        CActor* first = chapter.hero();
        CActor* second = chapter.hero();
        ASSERT_NE(second, nullptr);
        chapter.savedRun(3);
        chapter.start();
        chapter.run(0.05f);
        Announcements announced;
        chapter.ready(first);
        chapter.run(0.1f);
        ASSERT_EQ(announced.mSent.size(), c.recipients);
        std::vector<G::Component*> recipients;
        for (const Announcements::Sent& sent : announced.mSent) {
            EXPECT_EQ(sent.mId, hashFnv1a("ZoneEntry_Docks"));
            recipients.push_back(sent.mpRecipient);
        }
        std::vector<G::Component*> expected{first};
        if (c.recipients == 2)
            expected.push_back(second);
        std::sort(recipients.begin(), recipients.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(recipients, expected);
        EXPECT_EQ(chapter.levelInt(0x264b07a8, -1), 0);
        // The second hero finds the announcement shown: no second opening.
        announced.mSent.clear();
        chapter.ready(second);
        chapter.run(0.1f);
        EXPECT_TRUE(announced.mSent.empty());
        PlayerProgression::clearFlag(14);
    }
}

// The five zone-entry completions: each shows its own chapter's entry once
// its line is over, and nothing while the line still has a follow-up.
TEST(ChapterControllerLines, ZoneEntryCompletionsShowTheirChapter)
{
    struct Row {
        void (*done)(void*, bool);
        const char* announcement;
    };
    const Row rows[] = {
        {&CC::raiseZoneEntrySewers, "ZoneEntry_Sewers"},     {&CC::raiseZoneEntryDocks, "ZoneEntry_Docks"},
        {&CC::raiseZoneEntryStreets, "ZoneEntry_Streets"},   {&CC::raiseZoneEntryJunkyard, "ZoneEntry_Junkyard"},
        {&CC::raiseZoneEntryRooftops, "ZoneEntry_Rooftops"},
    };
    Chapter chapter(3, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 1);
    ASSERT_TRUE(chapter.ready());
    ASSERT_NE(chapter.hero(), nullptr);
    chapter.savedRun(3);
    chapter.start();
    chapter.run(0.1f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.announcement);
        Announcements announced;
        row.done(nullptr, false);
        chapter.run(0.05f);
        EXPECT_TRUE(announced.mSent.empty());
        row.done(nullptr, true);
        chapter.run(0.05f);
        ASSERT_EQ(announced.mSent.size(), 1u);
        EXPECT_EQ(announced.mSent[0].mId, hashFnv1a(row.announcement));
    }
}

// A wipe in a combat room whose general line is found: the reset waits for
// the line to end, then 3 s.
TEST(ChapterControllerLines, TheDefeatResetFollowsTheSpokenLine)
{
    Chapter chapter(2, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 1);
    ASSERT_TRUE(chapter.ready());
    ASSERT_NE(chapter.hero(), nullptr);
    constexpr uint32_t kOnDefeat = 0x9e996c23;
    Lines lines(chapter.mFlow.world().mpLevel, {kOnDefeat});
    ASSERT_TRUE(lines.ready());
    chapter.savedRun(3);
    G::WeakHandle controller = chapter.start();
    chapter.run(0.2f);
    PlayerProgression::clearFlag(17);
    chapter.mFlow.raiseOnAll(CC::LevelEvent_AllVonnelsDowned);
    chapter.run(1.2f);
    EXPECT_EQ(lines.mPlayed, std::vector<uint32_t>{kOnDefeat});
    chapter.run(2.7f);
    EXPECT_NE(controller.resolve(), nullptr);
    EXPECT_FALSE(PlayerProgression::testFlag(17));
    chapter.run(0.5f);
    EXPECT_EQ(controller.resolve(), nullptr);
    EXPECT_TRUE(PlayerProgression::testFlag(17));
    PlayerProgression::clearFlag(17);
}

// Dead heroes come back at the locator named by the spawn-locator variable
// half a second after the encounter asks; the living stay where they are,
// and without dead heroes nothing moves.
TEST(ChapterControllerLines, DeadHeroesRespawnAtTheSpawnLocator)
{
    struct Case {
        const char* what;
        bool firstDead;
        bool secondDead;
    };
    const Case cases[] = {
        {"nobody dead", false, false},
        {"one dead", false, true},
        {"both dead", true, true},
    };
    const Kiv::Math::Vector3 spot{7.0f, 0.0f, 3.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chapter chapter(1, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 1);
        ASSERT_TRUE(chapter.ready());
        ASSERT_TRUE(chapter.placeLocator("Test_Spawn", spot));
        CActor* heroes[] = {chapter.hero(), chapter.hero()};
        ASSERT_NE(heroes[1], nullptr);
        const bool dead[] = {c.firstDead, c.secondDead};
        chapter.savedRun(3);
        chapter.start();
        chapter.run(0.2f);
        for (int i = 0; i < 2; ++i) {
            heroes[i]->mTransform.m[12] = -2.0f - static_cast<float>(i);
            if (dead[i])
                G::changeWorldFlags(heroes[i], G::kActorFlagDead, true);
        }
        chapter.mFlow.world().setLevelInt(kRogueVar_PlayerSpawnLocator, static_cast<int32_t>(hashFnv1a("Test_Spawn")));
        chapter.mFlow.raiseOnAll(CC::RogueEvent_RespawnDeadHeroes);
        chapter.run(0.4f);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ((G::getWorldFlags(heroes[i]) & G::kActorFlagDead) != 0, dead[i]) << "too early, hero " << i;
        chapter.run(0.2f);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(G::getWorldFlags(heroes[i]) & G::kActorFlagDead, 0u);
            const Kiv::Math::Vector3 at = heroes[i]->getPosition();
            EXPECT_FLOAT_EQ(at.x, dead[i] ? spot.x : -2.0f - static_cast<float>(i));
            EXPECT_FLOAT_EQ(at.z, dead[i] ? spot.z : 0.0f);
        }
    }
}

// A ready hero enters at the spawn point when it is the first, else at its
// kind's named entry; a hero without any lifetime buff (a drop-in hero
// before its first spawn gives it one) takes the spawn point rather than
// staying down where it was made.
TEST(ChapterControllerLines, ReadyHeroesEnterAtTheSpawnOrTheirNamedEntry)
{
    struct Case {
        const char* what;
        bool secondIsZevrakin;
        Kiv::Math::Vector3 secondAt;
    };
    const Kiv::Math::Vector3 spawn{7.0f, 0.0f, 3.0f};
    const Kiv::Math::Vector3 named{-4.0f, 0.0f, 9.0f};
    const Case cases[] = {{"Zevrakin's named entry", true, named}, {"no lifetime buff: the spawn point", false, spawn}};
    const G::BuffDescriptor zevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chapter chapter(1, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 1);
        ASSERT_TRUE(chapter.ready());
        ASSERT_TRUE(chapter.placeLocator("Test_Spawn", spawn));
        ASSERT_TRUE(chapter.placeLocator("Test_Named", named));
        CActor* heroes[] = {chapter.hero(), chapter.hero()};
        ASSERT_NE(heroes[1], nullptr);
        if (c.secondIsZevrakin)
            chapter.mFlow.world().addBuff(heroes[1], zevrakin, 1);
        chapter.savedRun(3);
        chapter.start();
        chapter.run(0.2f);
        chapter.mFlow.world().setLevelInt(kRogueVar_PlayerSpawnLocator, static_cast<int32_t>(hashFnv1a("Test_Spawn")));
        chapter.mFlow.world().setLevelInt(kScriptVar_Transitions_CurrentRoom_NamedEntry4,
                                          static_cast<int32_t>(hashFnv1a("Test_Named")));
        for (CActor* hero : heroes) {
            hero->mTransform.m[12] = 30.0f;
            G::changeWorldFlags(hero, G::kActorFlagDead, true);
            chapter.ready(hero);
            chapter.run(0.1f);
        }
        const Kiv::Math::Vector3 expected[] = {spawn, c.secondAt};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(G::getWorldFlags(heroes[i]) & G::kActorFlagDead, 0u);
            EXPECT_FLOAT_EQ(heroes[i]->getPosition().x, expected[i].x);
            EXPECT_FLOAT_EQ(heroes[i]->getPosition().z, expected[i].z);
        }
    }
}

// A revival slows time in a single-player or couch session, never online.
TEST(ChapterControllerLines, ARevivalSlowsTimeOnlyInALocalSession)
{
    struct Case {
        const char* what;
        int session; // -1 none, 0 online, 1 local
        int32_t slowed;
    };
    const Case cases[] = {{"no session", -1, 1}, {"local session", 1, 1}, {"online session", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chapter chapter(1, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 1);
        ASSERT_TRUE(chapter.ready());
        if (c.session >= 0)
            chapter.session(c.session == 1);
        ASSERT_NE(chapter.hero(), nullptr);
        chapter.savedRun(3);
        chapter.start();
        chapter.run(0.2f);
        ASSERT_EQ(chapter.levelInt(SloMo::kRogueVar_SloMoActive, 0), 0);
        chapter.mFlow.raiseOnAll(CC::RogueEvent_HeroRevived);
        chapter.run(0.05f);
        EXPECT_EQ(chapter.levelInt(SloMo::kRogueVar_SloMoActive, 0), c.slowed);
    }
}

// ------------------------------------------------------------------ allies

// The actors created, with their name and place.
class Created : public G::ActionDispatchObserver {
public:
    Created() { G::ActionQueue::setDispatchObserver(this); }
    ~Created() override { G::ActionQueue::setDispatchObserver(nullptr); }
    Created(const Created&) = delete;
    Created& operator=(const Created&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        if (const auto* create = dynamic_cast<const G::ActionActorCreate*>(&action))
            mActors.push_back(*create);
    }
    std::vector<G::ActionActorCreate> mActors;
};

// In the entry room of the first two chapters, an ally waits once local
// player 0 (whose hero is its own) has beaten the ally's boss and the
// ally's data is known: one for every hero that becomes ready there.
TEST(ChapterControllerLines, AlliesWaitInTheFirstTwoEntryRooms)
{
    struct Case {
        const char* what;
        int32_t kind;
        int32_t index; // 0 the entry room
        const char* beaten; // the boss local player 0 has beaten, or null
        bool known; // the allies' data is loaded
        bool ownHero; // local player 0's identity matches its hero's
        int readyHeroes;
        const char* ally; // null: none
        uint32_t locator;
    };
    const Case cases[] = {
        {"Sewers", 1, 0, "*Mirefang*", true, true, 1, "*Hulvo*", 0xfda1da22},
        {"Sewers, two heroes ready", 1, 0, "*Mirefang*", true, true, 2, "*Hulvo*", 0xfda1da22},
        {"Sewers, boss not beaten", 1, 0, nullptr, true, true, 1, nullptr, 0},
        {"Sewers, the other boss beaten", 1, 0, "*Boss_Zorva*", true, true, 1, nullptr, 0},
        {"Sewers, ally unknown", 1, 0, "*Mirefang*", false, true, 1, nullptr, 0},
        {"Sewers, someone else's hero", 1, 0, "*Mirefang*", true, false, 1, nullptr, 0},
        {"Sewers combat room", 1, 1, "*Mirefang*", true, true, 1, nullptr, 0},
        {"Docks", 2, 0, "*Boss_Zorva*", true, true, 1, "*Orrisk*", 0x60fdaf46},
        {"Streets", 3, 0, "*Boss_Zorva*", true, true, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chapter chapter(c.kind, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, c.index);
        ASSERT_TRUE(chapter.ready());
        G::CLocatorSet* locators = chapter.mFlow.world().mpLevel->getLocatorSet();
        ASSERT_NE(locators, nullptr);
        float x = 0.0f;
        for (uint32_t locator : {0xfda1da22u, 0x60fdaf46u}) {
            Kiv::Math::Matrix4 transform{};
            transform.m[0] = transform.m[5] = transform.m[10] = transform.m[15] = 1.0f;
            transform.m[12] = x += 4.0f;
            locators->setLocator(locator, transform, 0, true);
        }
        // The allies are made by the game's archetypes, under the session's
        // level.
        if (G::CGameSession* session = chapter.mFlow.world().addSession())
            session->setLevel(chapter.mFlow.world().mpLevel);
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Vonnel"}, {"Buff_HasDialog"}, {"Buff_Rogue_Interactable_Npc"},
                                                       {"Buff_Intangibility"}, {"Buff_Invulnerability"}}));
        Kiv::Testing::DesignImage image;
        if (c.known) {
            for (const char* name : {"*Hulvo*", "*Orrisk*"}) {
                Testing::ActorFixture actor;
                actor.name = name;
                Testing::writeActor(image, actor);
            }
            ASSERT_TRUE(image.load());
        }
        CPlayerInfo* info = nullptr;
        CActor* first = chapter.hero(&info);
        ASSERT_NE(info, nullptr);
        CActor* second = chapter.hero();
        ASSERT_NE(second, nullptr);
        info->mPeerId = "peer-a";
        G::ActorHelpers::setLocalPlayerUuid(0, c.ownHero ? "peer-a" : "peer-b");
        chapter.savedRun(3);
        chapter.start();
        chapter.run(0.05f);
        // Local player 0's record of the boss, as the run's progression
        // left it on the hero.
        if (c.beaten)
            info->mLifetimeStats.setValue(8, hashFnv1a(c.beaten), 1.0f);
        Created created;
        chapter.ready(first);
        if (c.readyHeroes == 2)
            chapter.ready(second);
        chapter.run(0.1f);
        std::vector<G::ActionActorCreate> allies;
        for (const G::ActionActorCreate& made : created.mActors)
            if (made.mNameHash == hashFnv1a("*Hulvo*") || made.mNameHash == hashFnv1a("*Orrisk*"))
                allies.push_back(made);
        ASSERT_EQ(allies.size(), c.ally ? static_cast<size_t>(c.readyHeroes) : 0u);
        Kiv::Math::Matrix4 spot{};
        if (c.ally) {
            ASSERT_TRUE(locators->getTransform(c.locator, spot, true));
        }
        for (const G::ActionActorCreate& ally : allies) {
            EXPECT_EQ(ally.mNameHash, hashFnv1a(c.ally));
            auto* actor = G::componentAs<CActor>(G::ActorReference(ally.mActor).resolve());
            ASSERT_NE(actor, nullptr);
            EXPECT_FLOAT_EQ(actor->getPosition().x, spot.m[12]);
            // Its data is known: it can be talked to.
            EXPECT_GT(G::getBuffStacks(actor, hashFnv1a("Buff_HasDialog")), 0);
        }
        // They go with the room's other actors at the next transition.
        G::CActorSet* roomActors = G::findTrackedSet(0x303f7eb2);
        EXPECT_EQ(roomActors ? roomActors->getCount() : 0u, allies.size());
        G::ActorHelpers::clearLocalPlayers();
    }
}

// ------------------------------------------------------ equipped artifact

// The first selected hero's equipped artifact is recorded in its run set;
// an equipped buff that is no artifact, an artifact buff that is not
// equipped, a hero without buffs and an empty selection record nothing.
TEST(ChapterControllerLines, TheEquippedArtifactIsRecordedForTheRun)
{
    struct Case {
        const char* what;
        const char* buff; // null: no buffs at all
        bool equipped;
        bool selected;
        uint32_t attribute; // kInvalidAttribute: none written
    };
    const Case cases[] = {
        {"equipped artifact", kTessen, true, true, 271},
        {"the last of the table", kTusk, true, true, 340},
        {"equipped buff that is no artifact", kNoArtifact, true, true, kInvalidAttribute},
        {"artifact not equipped", kTessen, false, true, kInvalidAttribute},
        {"no buffs", nullptr, false, true, kInvalidAttribute},
        {"nothing selected", kTessen, true, false, kInvalidAttribute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chapter chapter(1, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 1);
        ASSERT_TRUE(chapter.ready());
        CPlayerInfo* info = nullptr;
        CActor* actor = chapter.mFlow.world().addPlayer(&info);
        ASSERT_NE(info, nullptr);
        if (c.buff) {
            ASSERT_NE(give(actor, c.buff, c.equipped), nullptr);
        }
        G::LevelLogicRunContext context;
        if (c.selected)
            context.mSelection.add(actor);
        CC::markEquippedArtifact(context);
        for (uint32_t attribute = 267; attribute < kInvalidAttribute; ++attribute)
            EXPECT_EQ(info->mRunStats.getValue(attribute, 0), attribute == c.attribute ? 1.0f : 0.0f) << attribute;
    }
}

// A hero becoming ready records its equipped artifact, except in a room
// without kind.
TEST(ChapterControllerLines, AReadyHeroRecordsItsEquippedArtifact)
{
    for (int32_t roomType : {3, 1}) {
        SCOPED_TRACE(roomType);
        Chapter chapter(1, {RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, roomType)}, 1);
        ASSERT_TRUE(chapter.ready());
        // A remote player's hero: the local player's saved progression,
        // which brings its own artifact, is not restored onto it.
        CPlayerInfo* info = nullptr;
        CActor* actor = chapter.mFlow.world().addPlayer(&info);
        ASSERT_NE(info, nullptr);
        G::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        chapter.mFlow.world().addBuff(actor, kVonnel, 1);
        give(actor, kTessen, true);
        ASSERT_NE(equippedArtifactBuff(actor), nullptr);
        chapter.savedRun(3);
        chapter.start();
        chapter.run(0.05f);
        chapter.ready(actor);
        chapter.run(0.2f);
        EXPECT_EQ(info->mRunStats.getValue(271, 0), roomType == 1 ? 0.0f : 1.0f);
    }
}

} // namespace
} // namespace Kiv::Solvane
