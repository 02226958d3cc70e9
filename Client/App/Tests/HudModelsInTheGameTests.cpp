// The HUD model and the announcer in a running game: the whole client as
// the program starts it, straight in the Sewers run for a player new to the
// game, with both models made before the start as the in-game view makes
// them. The HUD's model controller ticks them; the level created, its teams,
// the local player's spawn and the content's announcements reach them from
// the game's own events.
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/Models/Announcer.h"
#include "Client/Models/HUDModel.h"
#include "KivBase/Hash/Fnv1a.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace S = Kiv::Solvane;

constexpr char kSewers[] = "*GameMode_Rogue_Sewers*";

class HudModelsInTheSewers : public S::Testing::GameInAChapterOnTheTestClock {
public:
    HudModelsInTheSewers() : GameInAChapterOnTheTestClock(kSewers) {}

protected:
    void beforeTheStart() override
    {
        GameInAChapterOnTheTestClock::beforeTheStart();
        S::HUDModel::instance();
        S::Announcer::instance()->addShowHandler(Kiv::Composite::Callable::fromFunction(&onShow, this));
    }
    void TearDown() override
    {
        GameInAChapterOnTheTestClock::TearDown();
        S::Announcer::destroy();
        S::HUDModel::destroy();
    }
    static void onShow(void* self, void* record)
    {
        static_cast<HudModelsInTheSewers*>(self)->mShown.push_back(
            static_cast<const S::AnnouncementRecord*>(record)->mName);
    }

    std::vector<std::string> mShown;
};

TEST_F(HudModelsInTheSewers, TheRunsEventsReachTheModelsAndItsAnnouncementsShow)
{
    ASSERT_TRUE(playUntilTheSessionRuns(kSewers, 900)) << "the Sewers run did not start";
    chooseStoryInTheModeSelection(900);
    S::HUDModel* model = S::HUDModel::get();
    S::Announcer* announcer = S::Announcer::get();
    ASSERT_TRUE(model && announcer);
    for (int i = 0; i < 3600 && mShown.empty(); ++i)
        frame();
    EXPECT_EQ(model->levelId(), Kiv::Base::hashFnv1a(kSewers));
    EXPECT_NE(model->levelDefinition(), nullptr);
    EXPECT_GE(model->teamCount(), 1);
    EXPECT_FALSE(announcer->isPaused()) << "the local player's actor never spawned";
    ASSERT_FALSE(mShown.empty()) << "no announcement was shown in a minute of the run";
    EXPECT_EQ(mShown.front(), "ZoneEntry_Sewers") << "the chapter's opening banner comes first";
    EXPECT_FALSE(model->isEveryLocalHeroDown());
}

} // namespace
