// A language change instantiates the home screen's shipped layout again in
// the next pass, once however often it is heard, and the screen's values
// are pushed again to the new document.
#include "Client/Views/Tests/Gpu/EnglishShippedStage.h"
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Views/HomeScreen/HomeScreenVC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

struct ReloadCalls : HomeScreenVC::Listener {
    void onPlay(bool) override {}
    void onVisibilityChanged(bool) override {}
    void refreshValues() override { ++mRefreshes; }
    int mRefreshes = 0;
};

TEST(HomeScreenReloadTest, ALanguageChangeReloadsTheLayoutOnceInTheNextPassAndRefreshesTheValues)
{
    Testing::EnglishShippedStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    Kiv::Testing::ShippedMarkupStage& stage = english.stage();
    {
        ReloadCalls calls;
        HomeScreenVC home(&calls);
        ASSERT_TRUE(home.hasPlayButton()) << "the layout was not read";
        C::LayoutNode& node = *home.getView();
        stage.place(node);
        stage.harness().step(1, 60.0f);
        const uint32_t before = home.instantiations();
        const uint32_t languageChanged = Kiv::Base::hashFnv1a("clientevent_onLanguageChanged");
        Kiv::Base::gClientEventBus.publish(languageChanged);
        Kiv::Base::gClientEventBus.publish(languageChanged);
        EXPECT_EQ(home.instantiations(), before) << "not before the next pass";
        EXPECT_EQ(calls.mRefreshes, 0);
        stage.harness().step(1, 60.0f);
        EXPECT_EQ(home.instantiations(), before + 1);
        EXPECT_EQ(calls.mRefreshes, 1);
        EXPECT_TRUE(home.hasPlayButton()) << "the new document's button";
        stage.harness().step(2, 60.0f);
        EXPECT_EQ(home.instantiations(), before + 1) << "once";
        node.removeFromParent(false);
    }
    // A screen gone before the pass reloads nothing.
    {
        ReloadCalls calls;
        auto home = std::make_unique<HomeScreenVC>(&calls);
        Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_onLanguageChanged"));
        home.reset();
        stage.harness().step(1, 60.0f); // ASan: the pending reload would reach the deleted view
        EXPECT_EQ(calls.mRefreshes, 0);
    }
}

} // namespace
} // namespace Kiv::Solvane
