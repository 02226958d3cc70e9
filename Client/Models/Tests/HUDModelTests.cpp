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
    model->update();
    EXPECT_TRUE(log.empty());

    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onMatchStatePost"));
    model->setHeroesDown(true, false);
    EXPECT_TRUE(log.empty());
    model->update();
    model->update();
    EXPECT_EQ(log, (std::vector<std::string>{"hud"}));
    EXPECT_TRUE(model->isMatchOver());
    EXPECT_TRUE(model->isEveryLocalHeroDown());
    EXPECT_FALSE(model->isEveryHeroDown());

    EXPECT_TRUE(model->removeListener(Callable::fromFunction(&record, &hud)));
    model->setHeroesDown(true, true);
    model->update();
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
    announcer->update();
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
