#include "Client/Models/Announcer.h"
#include "Client/Models/HUDModel.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Composite::Callable;

struct Recorder {
    std::string mName;
    std::vector<std::string>* mpLog;
    // Set by a listener that takes itself out while it runs.
    CallbackList* mpRemoveFrom = nullptr;
};

void record(void* target, void*)
{
    Recorder* recorder = static_cast<Recorder*>(target);
    recorder->mpLog->push_back(recorder->mName);
    if (recorder->mpRemoveFrom)
        recorder->mpRemoveFrom->remove(Callable::fromFunction(&record, target));
}

// Records are listed once, removed by moving the last into the hole, and
// called on a copy: one that removes itself while the list runs does not
// make the next record be skipped.
TEST(CallbackList, ListedOnceSwapRemovedAndCalledOnACopy)
{
    std::vector<std::string> log;
    CallbackList list;
    Recorder a{"a", &log}, b{"b", &log}, c{"c", &log};
    const Callable ca = Callable::fromFunction(&record, &a);
    const Callable cb = Callable::fromFunction(&record, &b);
    const Callable cc = Callable::fromFunction(&record, &c);
    EXPECT_TRUE(list.add(ca));
    EXPECT_FALSE(list.add(ca));
    EXPECT_FALSE(list.add(Callable{}));
    EXPECT_TRUE(list.add(cb));
    EXPECT_TRUE(list.add(cc));
    EXPECT_TRUE(list.remove(ca));
    EXPECT_FALSE(list.remove(ca));
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(0), cc);
    EXPECT_EQ(list.at(1), cb);

    c.mpRemoveFrom = &list;
    list.invokeAll(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(list.count(), 1u);
}

class HUDModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Announcer::destroy();
        HUDModel::destroy();
    }
};

// One instance, made when absent; destroying it leaves the game bus without
// it.
TEST_F(HUDModelTest, TheInstanceIsMadeOnceAndLeavesTheBusWithIt)
{
    EXPECT_EQ(HUDModel::get(), nullptr);
    HUDModel* model = HUDModel::instance();
    EXPECT_EQ(HUDModel::instance(), model);
    EXPECT_EQ(HUDModel::get(), model);
    HUDModel::destroy();
    EXPECT_EQ(HUDModel::get(), nullptr);
    // A match end with no model reaches nothing.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onMatchStatePost"));
    HUDModel::destroy();
    EXPECT_FALSE(HUDModel::instance()->isMatchOver());
}

// Changes within a frame reach each listener once, at the next update; an
// update without a change calls nobody.
TEST_F(HUDModelTest, ChangesReachTheListenersOnceAtTheNextUpdate)
{
    std::vector<std::string> log;
    Recorder hud{"hud", &log};
    HUDModel* model = HUDModel::instance();
    EXPECT_TRUE(model->addListener(Callable::fromFunction(&record, &hud)));
    EXPECT_FALSE(model->addListener(Callable::fromFunction(&record, &hud)));
    model->tick();
    EXPECT_TRUE(log.empty());

    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onMatchStatePost"));
    model->setHeroesDown(true, false);
    EXPECT_TRUE(log.empty());
    model->tick();
    model->tick();
    EXPECT_EQ(log, (std::vector<std::string>{"hud"}));
    EXPECT_TRUE(model->isMatchOver());
    EXPECT_TRUE(model->isEveryLocalHeroDown());
    EXPECT_FALSE(model->isEveryHeroDown());

    EXPECT_TRUE(model->removeListener(Callable::fromFunction(&record, &hud)));
    model->setHeroesDown(true, true);
    model->tick();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(model->isEveryHeroDown());
}

// The ceremony holds the announcer and takes its banner down; the hold
// ends with the ceremony.
TEST_F(HUDModelTest, TheAnnouncerHoldAndItsClearListeners)
{
    EXPECT_EQ(Announcer::get(), nullptr);
    Announcer* announcer = Announcer::instance();
    EXPECT_EQ(Announcer::instance(), announcer);
    EXPECT_FALSE(announcer->isHeld());
    std::vector<std::string> log;
    Recorder banner{"banner", &log};
    EXPECT_TRUE(announcer->addClearListener(Callable::fromFunction(&record, &banner)));
    EXPECT_FALSE(announcer->addClearListener(Callable::fromFunction(&record, &banner)));
    announcer->setHeld(true);
    announcer->clearDisplay();
    announcer->tick();
    EXPECT_TRUE(announcer->isHeld());
    EXPECT_EQ(log, (std::vector<std::string>{"banner"}));
    announcer->setHeld(false);
    EXPECT_FALSE(announcer->isHeld());
    EXPECT_TRUE(announcer->removeClearListener(Callable::fromFunction(&record, &banner)));
    announcer->clearDisplay();
    EXPECT_EQ(log.size(), 1u);
}

// The show handlers receive the record shown; a copy of a record keeps
// every field, the player names' texts included.
TEST_F(HUDModelTest, TheAnnouncerShowsRecordsToItsHandlersAndCopiesThem)
{
    struct Seen {
        static void shown(void* target, void* argument)
        {
            static_cast<Seen*>(target)->mRecords.push_back(*static_cast<AnnouncementRecord*>(argument));
        }
        std::vector<AnnouncementRecord> mRecords;
    } seen;
    Announcer* announcer = Announcer::instance();
    ASSERT_TRUE(announcer->addShowHandler(Callable::fromFunction(&Seen::shown, &seen)));
    EXPECT_FALSE(announcer->addShowHandler(Callable::fromFunction(&Seen::shown, &seen)));
    AnnouncementRecord record;
    record.mName = "BossIncoming";
    record.mSkin = 3;
    record.mTitleKey = "title";
    record.mSubtitleKey = "subtitle";
    record.mIntent = "warning";
    record.mSound = "event:/UI/Announce";
    record.mDuration = 2.5f;
    record.mbHasPlayer1 = 1;
    record.mbPlayer1Literal = 1;
    record.mPlayer1Name.assign("Ondra");
    record.mPlayer2Key = "UI_CHARACTER_NAME_07";
    record.mValues[0] = 1;
    record.mValues[2] = -3;
    record.mbCountdown = 1;
    announcer->show(record);
    ASSERT_EQ(seen.mRecords.size(), 1u);
    AnnouncementRecord copy;
    Announcer::copyRecord(copy, seen.mRecords[0]);
    Announcer::copyRecord(copy, copy);
    EXPECT_EQ(copy.mName, "BossIncoming");
    EXPECT_EQ(copy.mSkin, 3);
    EXPECT_EQ(copy.mSound, "event:/UI/Announce");
    EXPECT_FLOAT_EQ(copy.mDuration, 2.5f);
    EXPECT_EQ(copy.mbPlayer1Literal, 1u);
    EXPECT_EQ(copy.mPlayer1Name.str(), "Ondra");
    EXPECT_EQ(copy.mPlayer2Key, "UI_CHARACTER_NAME_07");
    EXPECT_EQ(copy.mValues[2], -3);
    EXPECT_EQ(copy.mbCountdown, 1u);
    EXPECT_TRUE(announcer->removeShowHandler(Callable::fromFunction(&Seen::shown, &seen)));
    announcer->show(record);
    EXPECT_EQ(seen.mRecords.size(), 1u);
}

} // namespace

#include "Common/Tests/DesignWorld.h"
#include "KivBase/Loc/Localization.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "Testing/DesignImage.h"
#include "Testing/StringsWriter.h"

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// What the listeners of each list heard: the list's name, and for the team
// groups the flag they were handed.
struct Heard {
    std::vector<std::string> mLog;
};
struct Ear {
    const char* mpName;
    Heard* mpHeard;
};
void heard(void* target, void* argument)
{
    const Ear* ear = static_cast<Ear*>(target);
    std::string line = ear->mpName;
    if (argument)
        line += *static_cast<bool*>(argument) ? " true" : " false";
    ear->mpHeard->mLog.push_back(line);
}

// A design world with the HUD model, its listeners on the four lists, and
// the two teams of a level, each with its script memory.
class HUDModelWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpModel = HUDModel::instance();
        mpModel->addListener(Callable::fromFunction(&heard, &mState));
        for (uint32_t group = 1; group <= 3; ++group)
            mpModel->addTeamGroupListener(group, Callable::fromFunction(&heard, &mGroups[group - 1]));
    }
    void TearDown() override { HUDModel::destroy(); }

    G::CTeam* addTeam(uint8_t byte, bool withMemory = true)
    {
        auto* team = G::componentAs<G::CTeam>(G::spawnComponent(G::CTeam::sTypeIndex, nullptr));
        if (team) {
            team->setTeam(byte);
            if (withMemory)
                G::getOrAddScriptMemory(team);
        }
        return team;
    }
    void setCounter(G::CTeam* team, uint32_t key, int32_t value)
    {
        G::ScriptVariables::applyToTable(G::findScriptMemory(team), 1, key, value);
    }
    void levelCreated(uint32_t id)
    {
        const uint32_t* pointer = &id;
        Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onLevelCreated"), pointer);
    }
    static void counterEvent(uint8_t team, uint32_t key, uint8_t flag = 1)
    {
        Kiv::Base::gGameEventBus.publish(hashFnv1a(HUDModel::kModifyTeamCounterEvent), team, key, int32_t(0),
                                         uint32_t(1), flag);
    }
    static void death(G::CActor* victim)
    {
        Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnActorDeath, victim, static_cast<G::CActor*>(nullptr),
                                         int32_t(0), 0.0f, static_cast<const void*>(nullptr), 0.0f, 0.0f, 0.0f);
    }
    void clearHeard()
    {
        mState.mpHeard->mLog.clear();
        for (Ear& ear : mGroups)
            ear.mpHeard->mLog.clear();
    }
    std::vector<std::string> log() const { return mHeard.mLog; }

    Kiv::Solvane::Testing::DesignWorld mWorld;
    HUDModel* mpModel = nullptr;
    Heard mHeard;
    Ear mState{"state", &mHeard};
    Ear mGroups[3] = {{"group1", &mHeard}, {"group2", &mHeard}, {"group3", &mHeard}};
};

// Down flags: the local player is down when one of its actors exists and
// none lives; everyone is down when no player lives, also with no player.
TEST_F(HUDModelWorld, DownFlagsFollowThePlayersActors)
{
    death(nullptr);
    EXPECT_FALSE(mpModel->isEveryLocalHeroDown()) << "no player: the local player is not down";
    EXPECT_TRUE(mpModel->isEveryHeroDown());

    G::CActor* mine = mWorld.addPlayer();
    G::CActor* other = mWorld.addPlayer();
    ASSERT_TRUE(mine && other);
    G::ActorHelpers::setLocalPlayerActor(mine, 0, 0);
    G::changeWorldFlags(mine, G::kActorFlagDead, true);
    death(mine);
    EXPECT_TRUE(mpModel->isEveryLocalHeroDown());
    EXPECT_FALSE(mpModel->isEveryHeroDown());

    G::changeWorldFlags(other, G::kActorFlagDead, true);
    Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnActorDeath, other, static_cast<G::CActor*>(nullptr),
                                     int32_t(0), 0.0f, static_cast<const void*>(nullptr), 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(mpModel->isEveryLocalHeroDown());
    EXPECT_TRUE(mpModel->isEveryHeroDown());

    G::changeWorldFlags(mine, G::kActorFlagDead, false);
    Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnActorRevive, mine, uint32_t(0));
    EXPECT_FALSE(mpModel->isEveryLocalHeroDown());
    EXPECT_FALSE(mpModel->isEveryHeroDown());

    G::changeWorldFlags(mine, G::kActorFlagDead, true);
    G::changeWorldFlags(other, G::kActorFlagDead, false);
    G::ActorHelpers::clearLocalPlayers();
    Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnHeroReady, other);
    EXPECT_FALSE(mpModel->isEveryLocalHeroDown()) << "no local player's actor";
    EXPECT_FALSE(mpModel->isEveryHeroDown());
}

// Events of one frame reach the state listeners once, at the next tick.
TEST_F(HUDModelWorld, SeveralEventsCallTheStateListenersOnceAtTheNextTick)
{
    death(nullptr);
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onMatchStatePost"));
    levelCreated(0x1234u);
    EXPECT_TRUE(log().empty());
    mpModel->tick();
    mpModel->tick();
    EXPECT_EQ(log(), (std::vector<std::string>{"state"}));
    EXPECT_TRUE(mpModel->isMatchOver());
}

// A counter of team 1 or 2 is read back from the team's script memory and,
// changed, tells its group with the event's flag; another team, another
// key, a team without memory or an unchanged value changes nothing.
TEST_F(HUDModelWorld, TeamCountersTellTheirGroupWhenTheyChange)
{
    G::CTeam* first = addTeam(1);
    G::CTeam* second = addTeam(2);
    G::CTeam* third = addTeam(3);
    ASSERT_TRUE(first && second && third);
    levelCreated(0x1234u);
    EXPECT_EQ(mpModel->team(0), first);
    EXPECT_EQ(mpModel->team(1), second);
    EXPECT_EQ(mpModel->teamCount(), 2);
    mpModel->tick();
    clearHeard();

    struct Case {
        const char* mWhat;
        G::CTeam* mpTeam;
        uint8_t mTeamByte;
        uint32_t mKey;
        int32_t mValue;
        uint8_t mFlag;
        std::vector<std::string> mHeard;
    };
    const Case cases[] = {
        {"team 1, counter 1", first, 1, 0xd22f9095u, 5, 1, {"group1 true"}},
        {"the same value again", first, 1, 0xd22f9095u, 5, 1, {}},
        {"team 2, counter 3", second, 2, 0x27effb13u, 2, 0, {"group1 false"}},
        {"team 2, counter 5", second, 2, 0xd80136dbu, -4, 1, {"group2 true"}},
        {"team 1, counter 7", first, 1, 0x4433b037u, 9, 1, {"group3 true"}},
        {"team 3", third, 3, 0x6ba53433u, 7, 1, {}},
        {"an unknown key", first, 1, 0x00c0ffeeu, 7, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        setCounter(c.mpTeam, c.mKey, c.mValue);
        counterEvent(c.mTeamByte, c.mKey, c.mFlag);
        EXPECT_EQ(log(), c.mHeard);
        clearHeard();
    }
    EXPECT_EQ(mpModel->counter(0, 0), 5);
    EXPECT_EQ(mpModel->counter(2, 1), 2);
    EXPECT_EQ(mpModel->counter(4, 1), -4);
    EXPECT_EQ(mpModel->counter(6, 0), 9);
    EXPECT_EQ(mpModel->counter(3, 0), 0);

    // A variable taken away reads 0.
    G::ScriptVariables::applyToTable(G::findScriptMemory(first), 0, 0xd22f9095u, int32_t(0));
    counterEvent(1, 0xd22f9095u);
    EXPECT_EQ(mpModel->counter(0, 0), 0);
    EXPECT_EQ(log(), (std::vector<std::string>{"group1 true"}));
    mpModel->tick();
    EXPECT_EQ(log(), (std::vector<std::string>{"group1 true"})) << "counters are no state change";
}

TEST_F(HUDModelWorld, ATeamWithoutScriptMemoryKeepsItsCounters)
{
    ASSERT_TRUE(addTeam(1, false));
    levelCreated(0x1234u);
    mpModel->tick();
    clearHeard();
    counterEvent(1, 0xd22f9095u);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(mpModel->counter(0, 0), 0);
}

// The local player's team moving from team 1 to team 2 tells groups 1 and
// 3 with true, then the state listeners once.
TEST_F(HUDModelWorld, TheLocalTeamChangingTellsGroupsOneAndThree)
{
    ASSERT_TRUE(addTeam(1) && addTeam(2));
    G::ActorHelpers::setLocalPlayerTeam(0, 1);
    levelCreated(0x1234u);
    EXPECT_EQ(mpModel->localTeamSlot(), HUDModel::kNoTeamSlot);
    mpModel->tick();
    EXPECT_EQ(mpModel->localTeamSlot(), 0);
    clearHeard();
    mpModel->tick();
    EXPECT_TRUE(log().empty()) << "the same team again";

    G::ActorHelpers::setLocalPlayerTeam(0, 2);
    mpModel->tick();
    EXPECT_EQ(mpModel->localTeamSlot(), 1);
    EXPECT_EQ(log(), (std::vector<std::string>{"group1 true", "group3 true", "state"}));
    clearHeard();
    G::ActorHelpers::setLocalPlayerTeam(0, 255);
    mpModel->tick();
    EXPECT_TRUE(log().empty()) << "no team keeps the slot";
    EXPECT_EQ(mpModel->localTeamSlot(), 1);
}

// A level with a definition takes its localised name; an id without one
// leaves a null definition and the name as it was.
TEST_F(HUDModelWorld, TheLevelsDefinitionAndName)
{
    Kiv::Base::Localization::init();
    const std::string table = Kiv::Testing::stringsRecord("Mode_Sewers", "The Sewers");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    Kiv::Testing::DesignImage image;
    const uint32_t mode = image.record(Kiv::Solvane::GameModeLayout::kSize);
    image.text(mode, "Mode_Sewers");
    image.symbol(mode, "GameMode", "Mode_Sewers");
    ASSERT_TRUE(image.load(0));

    levelCreated(hashFnv1a("Mode_Sewers"));
    EXPECT_NE(mpModel->levelDefinition(), nullptr);
    EXPECT_EQ(mpModel->levelId(), hashFnv1a("Mode_Sewers"));
    EXPECT_EQ(mpModel->levelName().str(), "The Sewers");

    levelCreated(0x0BADu);
    EXPECT_EQ(mpModel->levelDefinition(), nullptr);
    EXPECT_EQ(mpModel->levelId(), 0x0BADu);
    EXPECT_EQ(mpModel->levelName().str(), "The Sewers");

    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onLevelCreated"), static_cast<const uint32_t*>(nullptr));
    EXPECT_EQ(mpModel->levelId(), 0x0BADu) << "no id: the level stays";
    Kiv::Base::Localization::shutdown();
}

} // namespace
