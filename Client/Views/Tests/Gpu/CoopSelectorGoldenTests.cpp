// The home screen's co-op selector as the players see it, from the layouts
// the game ships with their English texts, drawn on the device and compared
// with its golden byte for byte, whatever the number of rasteriser threads:
// a click on the co-op button opens the panel right of the button's middle,
// its clear backdrop over the whole screen, the home screen beneath as it
// was.
#include "Client/Views/Tests/Gpu/EnglishShippedStage.h"
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Views/CoopSelector/CoopSelector.h"
#include "Client/Views/HomeScreen/HomeScreenVC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Controls/PushButton.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

struct CoopCalls : HomeScreenVC::Listener {
    void onPlay(bool) override { mCalls += "play "; }
    void onVisibilityChanged(bool) override {}
    void onCoop() override { mCalls += "coop "; }
    void onMultiplayer() override { mCalls += "multiplayer "; }
    std::string mCalls;
};

TEST(CoopSelectorGoldenTest, TheSelectorOverTheHomeScreen)
{
    Testing::EnglishShippedStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    Kiv::Testing::ShippedMarkupStage& stage = english.stage();
    {
        CoopCalls calls;
        HomeScreenVC home(&calls);
        ASSERT_TRUE(home.hasPlayButton()) << "the layout was not read";
        C::LayoutNode& node = *home.getView();
        stage.place(node);
        C::Event top(C::EVENT_VISIBILITY_CHANGED, reinterpret_cast<void*>(uintptr_t(1)));
        node.sendEvent(top, false);
        auto* button =
            dynamic_cast<Kiv::UI::PushButton*>(home.findNamedNode(Kiv::Base::hashFnv1a(HomeScreenVC::kCoopButtonName)));
        ASSERT_NE(button, nullptr);
        C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, 0);
        button->sendEvent(click, false);
        stage.harness().step(2, 60.0f);
        ASSERT_NE(home.coopSelector(), nullptr);
        ASSERT_NE(home.coopSelector()->view().document(), nullptr) << "the selector's layout was not read";
        EXPECT_EQ(calls.mCalls, "") << "the co-op button itself starts nothing";

        const Kiv::Testing::RgbaImage image = stage.harness().snapshot();
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/coop-selector", true), "");
        node.removeFromParent(false);
    }
}

} // namespace
} // namespace Kiv::Solvane
