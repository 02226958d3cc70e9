// The in-match analytics component of the first local player: the saves it
// accepts and the run events each one sends, the death report, the arena
// events with their fields, the party counts and the hero name.
#include "AnalyticsRecords.h"

#include "Client/Components/CInMatchAnalytics.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/HeroList.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
namespace G = Kiv::Gameplay;

namespace {

// Feeds saves, arena events and actor messages to the component on one hero actor and checks the
// records it caches. publishSave expands a short Save into a full state record and publishes it on
// the game event bus. The component keeps the run between saves, so what a save reports depends on
// those before it, and several cases clear the records between steps to look at one step alone.
// Actors carrying this flag are the ones counted as players.
constexpr uint64_t kPlayerFlag = 0x40000;

// One room of a save: its id, type and chapter state.
struct Room {
    int32_t mId;
    int32_t mType;
    int32_t mChapterState;
};

// The defaults describe a run in the first of three rooms. The tests change single fields from
// there: room state 3 is a cleared room, and type 6, found only in the last room, is what lets a
// cleared room end the chapter.
struct Save {
    int32_t mChapter = 2;
    int32_t mIndex = 0;
    int32_t mRoomState = 1;
    int32_t mChallenge = 0;
    int32_t mShimmering = 0;
    float mAttempts = 4.0f;
    // The chapter states 0, 1 and 2 equal the room indices, so each move to another room in this
    // list also changes the phase.
    std::vector<Room> mRooms = {{11, 0, 0}, {12, 0, 1}, {13, 6, 2}};
};

GameStateRecord recordOf(const Save& save)
{
    GameStateRecord state;
    state.mLevel.mCurrentChapter = save.mChapter;
    state.mLevel.mCurrentRoomSequenceIndex = save.mIndex;
    state.mLevel.mRoomState = save.mRoomState;
    state.mLevel.mCurrentRoomChallenge = save.mChallenge;
    state.mLevel.mCurrentRoomShimmering = save.mShimmering;
    for (const Room& room : save.mRooms) {
        RoomRecord* element = state.mLevel.mRoomSequenceElements.add();
        element->mRoomId = room.mId;
        element->mRoomType = room.mType;
        element->mChapterState = room.mChapterState;
    }
    // Entry 10 of the lifetime stats comes back as num_attempts: 4.0 is stored as a float and
    // reported as the integer 4.
    state.mLifetime.mStats.setPlainValue(10, save.mAttempts);
    return state;
}

void publishSave(const Save& save)
{
    // The record is local and published by address, so a subscriber may use the pointer only
    // during the call and must copy what it wants to keep.
    GameStateRecord state = recordOf(save);
    Kiv::Base::gGameEventBus.publish(ProgressionStore::kSaveGameState, &state, int32_t(0), uint32_t(0));
}

// rapidjson asserts on a missing key or a value of another type, so check the record count and
// pick the right event before calling this.
int intOf(const rapidjson::Document& record, const char* key) { return record["event_data"][key].GetInt(); }
std::string textOf(const rapidjson::Document& record, const char* key)
{
    return record["event_data"][key].GetString();
}

class InMatchAnalytics : public AnalyticsTest {
protected:
    // The hero starts without the player flag and without a CPlayerInfo; cases add them when
    // needed, which lets others check the component without them. The client is started first so
    // that records can be taken from the first event on.
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        startClient();
        ASSERT_TRUE(mWorld.ready());
        mpLevel = mWorld.addLevel();
        mpHero = mWorld.addActor();
        ASSERT_NE(mpHero, nullptr);
        mpAnalytics = static_cast<G::CInMatchAnalytics*>(G::createComponent(mpHero, G::CInMatchAnalytics::sTypeIndex));
        ASSERT_NE(mpAnalytics, nullptr);
    }

    // The result can be null, so callers check it before writing stats. The actor holds the new
    // component, and the test must not free it.
    CPlayerInfo* addPlayerInfo()
    {
        return G::componentAs<CPlayerInfo>(G::createComponent(mpHero, CPlayerInfo::sTypeIndex));
    }

    ContentWorld mWorld;
    // These pointers are borrowed from the world. mpAnalytics in particular dies with the hero's
    // children.
    G::CLevel* mpLevel = nullptr;
    G::CActor* mpHero = nullptr;
    G::CInMatchAnalytics* mpAnalytics = nullptr;
};

} // namespace

TEST_F(InMatchAnalytics, StartsWithTheRunUnknownAndLeavesTheBusWithItsActor)
{
    EXPECT_EQ(mpAnalytics->mChapterId, 0);
    // Phase and room index start at -1 and not 0, because 0 is a valid value for both; the first
    // save at index 0 therefore still counts as a change.
    EXPECT_EQ(mpAnalytics->mChapterPhase, -1);
    EXPECT_EQ(mpAnalytics->mRoomSequenceIndex, -1);
    EXPECT_EQ(mpAnalytics->mNumAttempts, 0);
    EXPECT_EQ(mpAnalytics->mShimmeringCount, 0);
    // The actor's children freed at once: the component's destructor runs.
    mpHero->destroyChildren(G::kDestroyNow);
    // The component is gone, so the fixture's pointer is cleared. The publishes that follow would
    // call into freed memory if its destructor had left a subscription behind.
    mpAnalytics = nullptr;
    publishSave(Save{});
    const char* none[6] = {};
    Kiv::Base::gGameEventBus.publish(kEventArenaFlexHexOffered, 1u, 2u, none[0], none[1], none[2], none[3], none[4],
                                     none[5]);
    EXPECT_TRUE(cachedRecords().empty());
}

TEST_F(InMatchAnalytics, TheFirstSaveStartsTheChapterAndItsPhase)
{
    CPlayerInfo* info = addPlayerInfo();
    ASSERT_NE(info, nullptr);
    // Run stat 36 is reported as coins_earned_reward and stat 56 as light_coins_earned_boss.
    // Truncation turns 12.9 into 12 and -3.7 into -3, where rounding down would give -4.
    info->mRunStats.setValue(36, 0, 12.9f);
    info->mRunStats.setValue(56, 0, -3.7f);
    G::changeWorldFlags(mpHero, kPlayerFlag, true);
    publishSave(Save{});
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"chapter_start", "chapter_phase_start"}));
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(intOf(records[0], "chapter_id"), 2);
    EXPECT_EQ(intOf(records[0], "num_attempts"), 4);
    EXPECT_EQ(intOf(records[1], "chapter_phase"), 0);
    EXPECT_EQ(intOf(records[1], "party_size"), 1);
    EXPECT_EQ(intOf(records[1], "coins_earned_reward"), 12) << "truncated toward zero";
    EXPECT_EQ(intOf(records[1], "light_coins_earned_boss"), -3);
    EXPECT_EQ(textOf(records[1], "current_vonnel"), "Unknown") << "the test actor has no definition";
    EXPECT_EQ(mpAnalytics->mRoomSequenceIndex, 0);

    // The same save again: nothing new.
    publishSave(Save{});
    EXPECT_EQ(cachedRecords().size(), 2u);
}

TEST_F(InMatchAnalytics, AClearedLastRoomEndsTheChapterOnEverySave)
{
    Save save;
    // Index 2 is the room {13, 6, 2}. The first save opens the chapter and phase and ends the
    // chapter; the second finds nothing changed but reports the end again.
    save.mIndex = 2;
    save.mRoomState = 3;
    publishSave(save);
    publishSave(save);
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"chapter_start", "chapter_phase_start", "chapter_end",
                                                       "chapter_end"}));
    // A cleared room of another type ends nothing.
    Kiv::Services::serviceAnalyticsClearRecords();
    // Room 12 has type 0. The move starts a phase, but the chapter id is still 2, so no
    // chapter_start appears either.
    save.mIndex = 1;
    publishSave(save);
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"chapter_phase_start"}));
}

TEST_F(InMatchAnalytics, ARoomChangeReportsItsChallengeThenTheNewShimmeringCount)
{
    publishSave(Save{});
    Kiv::Services::serviceAnalyticsClearRecords();

    // The shimmering count alone changes: not reported while the room stays.
    mWorld.setLevelInt(ShimmeringPortals::activatedFlagKey(3), 1);
    mWorld.setLevelInt(ShimmeringPortals::activatedFlagKey(7), 2); // not 1: not active
    // The room index is still 0, so the new portal flag stays unreported until the next room
    // change.
    publishSave(Save{});
    EXPECT_TRUE(cachedRecords().empty());

    Save boss;
    // Challenge 2 elects the main boss, and the shimmering value 3 is sent on as portal_type. Only
    // the flag for key 3 holds 1, so the count of portals offered is 1.
    boss.mIndex = 1;
    boss.mChallenge = 2;
    boss.mShimmering = 3;
    publishSave(boss);
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"chapter_phase_start", "main_boss_challenge_elected",
                                                       "shimmering_portal_challenge_elected"}));
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(intOf(records[1], "chapter_id"), 2);
    EXPECT_EQ(intOf(records[2], "portal_type"), 3);
    EXPECT_EQ(intOf(records[2], "portals_offered_count"), 1);
    EXPECT_EQ(intOf(records[2], "chapter_phase"), 1);
    EXPECT_EQ(mpAnalytics->mShimmeringCount, 1);

    Kiv::Services::serviceAnalyticsClearRecords();
    Save miniboss;
    miniboss.mIndex = 2;
    // Challenge 1 elects the miniboss. The room has type 6, but its state is 1 and not 3, so no
    // chapter_end follows; with the shimmering value at 0 and the flags unchanged there is no
    // portal event.
    miniboss.mChallenge = 1;
    publishSave(miniboss);
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"chapter_phase_start", "miniboss_challenge_elected"}));
    const std::vector<rapidjson::Document> later = cachedRecords();
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(intOf(later[1], "room_id"), 13);
}

TEST_F(InMatchAnalytics, SavesOutsideTheirRoomSequenceChangeNothing)
{
    struct Case {
        const char* mName;
        int32_t mIndex;
        size_t mRooms;
    };
    // A valid index lies from 0 to the room count less one, so 3 is the first one past a list of
    // three. An empty list has no valid index, not even 0.
    const Case cases[] = {
        {"index below 0", -1, 3},
        {"index at the count", 3, 3},
        {"index past the count", 40, 3},
        {"no rooms", 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mName);
        Save save;
        save.mIndex = row.mIndex;
        // The state is set to cleared so that an index wrongly clamped to the last room, which has
        // type 6, would show up as records.
        save.mRoomState = 3;
        save.mRooms.resize(row.mRooms, Room{1, 6, 1});
        publishSave(save);
        EXPECT_TRUE(cachedRecords().empty());
        EXPECT_EQ(mpAnalytics->mChapterId, 0);
        EXPECT_EQ(mpAnalytics->mRoomSequenceIndex, -1);
        // The save carries 4 attempts, so a 0 here shows that a rejected save is dropped whole and
        // not taken in part.
        EXPECT_EQ(mpAnalytics->mNumAttempts, 0);
    }
}

TEST_F(InMatchAnalytics, ADeathReportsTheStoredRunAndOneReviveLess)
{
    // This save supplies the run that the death report repeats: chapter 2, phase 0 and 4 attempts.
    publishSave(Save{});
    Kiv::Services::serviceAnalyticsClearRecords();
    struct Case {
        const char* mName;
        bool mInfo;
        float mRevives;
        int mLeft;
    };
    // The report is the stored revives less one, with no floor at zero: 2 gives 1 and 0 gives -1.
    // Without player information the count reads as 0, which also gives -1.
    const Case cases[] = {{"no player information", false, 0.0f, -1}, {"revives 0", true, 0.0f, -1},
                          {"revives 2", true, 2.0f, 1}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mName);
        Kiv::Services::serviceAnalyticsClearRecords();
        if (row.mInfo) {
            // The component added in the second row stays on the hero and is reused in the third,
            // so the row without player information has to come first.
            CPlayerInfo* info = G::findChild<CPlayerInfo>(mpHero);
            if (!info)
                info = addPlayerInfo();
            ASSERT_NE(info, nullptr);
            // Run stat 229 holds the revives, and stat 45 is reported as dark_coins_earned_reward.
            info->mRunStats.setValue(229, 0, row.mRevives);
            info->mRunStats.setValue(45, 0, 7.0f);
        }
        // The death message reaches the actor's children.
        G::sendToChildren(mpHero, G::ActorLifecycle::kMsgActorDied, mpHero);
        const std::vector<rapidjson::Document> records = cachedRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_STREQ(records[0]["event_name"].GetString(), "player_died");
        EXPECT_EQ(intOf(records[0], "ostravel_revives_left"), row.mLeft);
        EXPECT_EQ(intOf(records[0], "chapter_id"), 2);
        EXPECT_EQ(intOf(records[0], "chapter_phase"), 0);
        EXPECT_EQ(intOf(records[0], "num_attempts"), 4);
        EXPECT_EQ(intOf(records[0], "dark_coins_earned_reward"), row.mInfo ? 7 : 0);
    }
}

TEST_F(InMatchAnalytics, ArenaEventsMapTheirArgumentsAndSendNullTextsEmpty)
{
    G::changeWorldFlags(mpHero, kPlayerFlag, true);
    ASSERT_NE(addPlayerInfo(), nullptr);
    auto& bus = Kiv::Base::gGameEventBus;
    const char* none = nullptr;
    bus.publish(kEventArenaGameStart, 7u);
    bus.publish(kEventArenaStageStart, 7u, 2u, "Arena_Docks_A", 9u);
    bus.publish(kEventArenaGameEnd, 7u, int32_t(3), none);
    // The texts come in pairs of flex and hex, numbered from 1. The null stands in the second hex
    // place, so hex_2 is present but empty.
    bus.publish(kEventArenaFlexHexOffered, 7u, 2u, "f1", "h1", "f2", none, "f3", "h3");
    bus.publish(kEventArenaFlexHexChosen, 7u, 2u, "f2", none);
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"arena_game_start", "arena_stage_start", "arena_game_end",
                                                       "arena_flex_hex_offered", "arena_flex_hex_chosen"}));
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 5u);
    for (const rapidjson::Document& record : records)
        EXPECT_EQ(intOf(record, "challenge_id"), 7);
    EXPECT_EQ(intOf(records[0], "party_size"), 1) << "the live player information count";
    EXPECT_EQ(textOf(records[0], "current_vonnel"), "Unknown");
    EXPECT_EQ(intOf(records[1], "stage_index"), 2);
    EXPECT_EQ(textOf(records[1], "layout"), "Arena_Docks_A");
    EXPECT_EQ(intOf(records[1], "player_level"), 9);
    EXPECT_EQ(intOf(records[1], "party_size"), 1);
    EXPECT_EQ(textOf(records[2], "reason"), "");
    EXPECT_EQ(intOf(records[2], "party_size"), 3) << "the event's own count";
    const char* offered[] = {"flex_1", "hex_1", "flex_2", "hex_2", "flex_3", "hex_3"};
    const char* expected[] = {"f1", "h1", "f2", "", "f3", "h3"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(textOf(records[3], offered[i]), expected[i]) << offered[i];
    // The chosen pair uses the keys flex_1 and hex_1 whatever its place in the offer: "f2" was
    // offered second and is still reported as flex_1.
    EXPECT_EQ(textOf(records[4], "flex_1"), "f2");
    EXPECT_EQ(textOf(records[4], "hex_1"), "");
    EXPECT_FALSE(records[4]["event_data"].HasMember("flex_2"));
    // None of them touches the run.
    EXPECT_EQ(mpAnalytics->mChapterId, 0);
    EXPECT_EQ(mpAnalytics->mChapterPhase, -1);
}

TEST_F(InMatchAnalytics, ThePartyCountStopsAtSixteenPlayerActors)
{
    // The hero carries no player flag, so exactly 17 actors qualify, one more than the count
    // allows.
    for (int i = 0; i < 17; ++i) {
        G::CActor* actor = mWorld.addActor();
        ASSERT_NE(actor, nullptr);
        G::changeWorldFlags(actor, kPlayerFlag, true);
    }
    EXPECT_EQ(G::CInMatchAnalytics::countPlayerActors(), 16u);
    // None of these actors has a CPlayerInfo, so the party size in the phase event comes from the
    // flagged actors and has the same limit of 16.
    publishSave(Save{});
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(intOf(records[1], "party_size"), 16);
}

TEST(InMatchAnalyticsHero, TheHeroNameComesFromTheHeroListEntryOfTheActorsDefinition)
{
    // This case builds its own world instead of using the fixture, and it starts no client because
    // it reads only the name and no records.
    ContentWorld world(&setTestCapacities, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    const void* hero = HeroList::first();
    ASSERT_NE(hero, nullptr);
    G::CActor* actor = world.addActor();
    ASSERT_NE(actor, nullptr);
    auto* analytics = static_cast<G::CInMatchAnalytics*>(G::createComponent(actor, G::CInMatchAnalytics::sTypeIndex));
    ASSERT_NE(analytics, nullptr);
    EXPECT_STREQ(analytics->getHeroName(), "Unknown");
    // The definition id is the FNV-1a hash of the hero's id text, so the lookup succeeds only when
    // both sides hash the same text.
    actor->mDefinitionId = Kiv::Base::hashFnv1a(HeroList::idOf(hero));
    EXPECT_STREQ(analytics->getHeroName(), HeroList::nameOf(hero));
    // An id that matches no entry falls back to "Unknown" even after a successful lookup, so the
    // name must follow the current definition and not an earlier result.
    actor->mDefinitionId = Kiv::Base::hashFnv1a("NoSuchActor");
    EXPECT_STREQ(analytics->getHeroName(), "Unknown");
}
