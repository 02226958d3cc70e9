// The in-game loading screen over the shipped layout: the values pushed at
// construction and on each refresh, the tips it shows, the currency icon it
// keeps hidden, and the bar's slow fill, started once from a random point
// so that start and fill end at the full bar.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/Models/LoadingTips.h"
#include "Client/Models/ProgressionModel.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ProgressBar.h"
#include "Testing/DesignPoolScope.h"
#include "Testing/LoadingTipsImage.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/StringsWriter.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

const std::vector<Kiv::Testing::TipRow> kTips = {
    {"tip_a"},
    {"tip_b", false, 0, 0.0f, true, 3},
    {"tip_c"},
};

// The tips as the design data of the scope's pool.
void loadTips(const Kiv::Testing::DesignPoolScope& pools)
{
    ASSERT_TRUE(pools.ready());
    Kiv::Testing::DesignImage image;
    Kiv::Testing::addLoadingTips(image, kTips);
    ASSERT_TRUE(image.load());
}

int gDraw = 0;
int fixedDraw() { return gDraw; }

class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpScreens = std::make_unique<Kiv::Testing::SplashScreens>();
        ASSERT_TRUE(mpScreens->ok());
        C::initialize(nullptr);
        Kiv::Base::Localization::init();
        std::string data = Kiv::Testing::stringsRecord("#43B010F4", "Loading") +
                           Kiv::Testing::stringsRecord("#3D985356", "Kiosk");
        for (const char* key : {"tip_a", "tip_b", "tip_c"})
            data += Kiv::Testing::stringsRecord(key, std::string("text of ") + key);
        Kiv::Base::Localization::loadTable("t", data.data(), uint32_t(data.size()), false);
        Kiv::Base::Localization::setDefaultTable("t");
        ProgressionModel::create();
        loadTips(mPools);
        LoadingTips::create();
        Kiv::Base::setRandomSource(nullptr);
        Kiv::Base::setPresentationRandomSource(&fixedDraw);
    }
    void TearDown() override
    {
        Kiv::Base::setPresentationRandomSource(nullptr);
        LoadingTips::destroy();
        ProgressionModel::destroy();
        Kiv::Base::Localization::shutdown();
        C::shutdown();
        mpScreens.reset();
    }
    static std::string label(LoadingScreenVC& screen, const char* name)
    {
        auto* node = dynamic_cast<Kiv::UI::Label*>(screen.findInstanceNode(name));
        return node ? node->getText().str() : "(none)";
    }
    static bool visible(LoadingScreenVC& screen, const char* name)
    {
        C::Node* node = screen.findInstanceNode(name);
        return node && node->isVisible();
    }
    static Kiv::UI::ProgressBar* bar(LoadingScreenVC& screen)
    {
        return dynamic_cast<Kiv::UI::ProgressBar*>(
            Kiv::UI::ViewController::triggerNamed(screen.getView(), LoadingScreenVC::kProgressBar));
    }
    void seconds(float total)
    {
        for (float t = 0.0f; t < total; t += 0.25f) {
            mpScreens->advance(0.25);
            C::update(0.25f);
        }
    }

    Kiv::Testing::DesignPoolScope mPools;
    std::unique_ptr<Kiv::Testing::SplashScreens> mpScreens;
    Kiv::Testing::UserSettingsFile mUser;
};

// Construction pushes the texts and the kiosk flag as read then; showing
// refreshes move the tip on, a hiding one in between shows the same tip
// again.
TEST_F(LoadingScreenTest, ShowingRefreshesShowConsecutiveTipsAndHidingOnesDoNotAdvance)
{
    for (const bool kiosk : {false, true}) {
        SCOPED_TRACE(kiosk);
        if (kiosk) {
            mUser.use({"--kiosk"});
            ClientSettings::initKiosk();
        }
        LoadingScreenVC screen;
        ASSERT_NE(screen.document(), nullptr);
        EXPECT_TRUE(screen.getView()->hasFlag(C::kNodeHittable));
        EXPECT_EQ(label(screen, "MainText"), "Loading");
        EXPECT_EQ(label(screen, "KioskText"), "Kiosk");
        EXPECT_EQ(visible(screen, "KioskText"), kiosk);
        EXPECT_EQ(label(screen, "Hint"), "");
        std::vector<std::string> hints;
        for (const bool shown : {true, false, true, true}) {
            screen.refresh(shown);
            hints.push_back(label(screen, "Hint"));
        }
        EXPECT_EQ(hints, (std::vector<std::string>{"text of tip_a", "text of tip_a", "text of tip_b", "text of tip_c"}));
        // The kiosk setting is not read again.
        if (kiosk) {
            ClientSettings::releaseKiosk();
            mUser.use({});
            screen.refresh(true);
            EXPECT_TRUE(visible(screen, "KioskText"));
        }
        LoadingTips::destroy();
        ClientSettings::setLastShownLoadingTip(-1);
        LoadingTips::create();
    }
}

// Tip b asks for currency 3, whose icon record the data lacks: the icon
// stays hidden, as with a tip that asks for none.
TEST_F(LoadingScreenTest, TheCurrencyIconStaysHiddenWithoutATipCurrencyOrItsRecord)
{
    LoadingScreenVC screen;
    for (int i = 0; i < 3; ++i) {
        screen.refresh(true);
        SCOPED_TRACE(label(screen, "Hint"));
        EXPECT_FALSE(visible(screen, "CurrencyIcon"));
    }
}

// The bar's start at both ends of the draw's range and in between: within
// [0.05, 0.55), the animated remainder ending at exactly 1.0 over the slow
// style's 20 s, started on the first refresh only, whether it shows or
// hides the screen.
TEST_F(LoadingScreenTest, TheSlowFillStartsOnceAndEndsAtTheFullBar)
{
    struct Case {
        int mDraw;
        bool mbFirstShows;
        float mStart;
    };
    const Case cases[] = {
        {0, true, 0.05f},
        {0x7fffffff, false, 0.5499999f},
        {0x40000000, true, 0.30f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mDraw);
        gDraw = c.mDraw;
        LoadingScreenVC screen;
        C::getRoot()->addChild(screen.getView(), true);
        Kiv::UI::ProgressBar* progress = bar(screen);
        ASSERT_NE(progress, nullptr);
        EXPECT_FALSE(screen.isSlowProgressStarted());
        screen.refresh(c.mbFirstShows);
        EXPECT_TRUE(screen.isSlowProgressStarted());
        EXPECT_GE(progress->progress(), 0.05f);
        EXPECT_LT(progress->progress(), 0.55f);
        EXPECT_NEAR(progress->progress(), c.mStart, 1e-6f);
        EXPECT_EQ(progress->gain(), 0.0f);
        EXPECT_EQ(progress->mStyleId, Kiv::Base::hashFnv1a("LoadingProgressBarSlow"));
        seconds(10.0f);
        const float halfway = progress->gain();
        EXPECT_GT(halfway, 0.0f);
        EXPECT_LT(progress->progress() + halfway, 1.0f);
        // A later refresh does not start the fill again.
        gDraw = 0;
        screen.refresh(true);
        EXPECT_NEAR(progress->progress(), c.mStart, 1e-6f);
        EXPECT_GE(progress->gain(), halfway);
        seconds(11.0f);
        EXPECT_EQ(progress->progress() + progress->gain(), 1.0f);
        screen.getView()->removeFromParent(false);
    }
}

// The bar's starting share is presentation: drawn from the presentation's
// sequence, it leaves the simulation's next draw where it was, so a shown
// loading screen never moves the draws a dedicated server makes.
TEST_F(LoadingScreenTest, TheSlowFillLeavesTheSimulationsNextDrawWhereItWas)
{
    gDraw = 0x40000000;
    std::srand(4242);
    const int expected = Kiv::Base::drawRandom();
    std::srand(4242);
    LoadingScreenVC screen;
    C::getRoot()->addChild(screen.getView(), true);
    Kiv::UI::ProgressBar* progress = bar(screen);
    ASSERT_NE(progress, nullptr);
    screen.refresh(true);
    ASSERT_TRUE(screen.isSlowProgressStarted());
    EXPECT_NEAR(progress->progress(), 0.30f, 1e-6f);
    seconds(1.0f);
    EXPECT_EQ(Kiv::Base::drawRandom(), expected);
    screen.getView()->removeFromParent(false);
}

// Without a document manager the layout does not load: nothing is pushed,
// the bar is not found, and the refreshes still move the tips.
TEST(LoadingScreenWithoutLayout, NothingIsPushedAndNothingFails)
{
    Kiv::Testing::UserSettingsFile user;
    Kiv::Testing::LogCapture log{Kiv::Testing::LogCapture::kAllLevels};
    Kiv::Testing::DesignPoolScope pools;
    loadTips(pools);
    LoadingTips::create();
    {
        LoadingScreenVC screen;
        EXPECT_EQ(screen.document(), nullptr);
        screen.refresh(true);
        screen.refresh(false);
        EXPECT_FALSE(screen.isSlowProgressStarted());
        EXPECT_EQ(LoadingTips::currentIndex(), 0);
    }
    LoadingTips::destroy();
}

} // namespace
} // namespace Kiv::Solvane
