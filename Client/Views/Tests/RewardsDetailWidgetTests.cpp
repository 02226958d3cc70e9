// The rewards detail panel: hidden and empty at start, two tips show the
// first two slots and hide the third, a tip without a title hides its
// title, an atlas and an icon give "atlas:icon", and no tip keeps the panel
// hidden.
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Label.h"
#include "Testing/CompiledLayoutStage.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

// Drives a RewardsDetailWidget against a small generated layout and reads the result back from the
// bound nodes. The fixture registers the page first, the test then adds or clears tips on the
// panel's item, and the bindings carry titles, texts, icons and visibility to nodes that the
// helpers look up by name. The binding paths and node names built here must therefore match what
// the item publishes and what the test asks for.
std::string itemPage()
{
    std::string xml = "<ContentPage><StackLayout>";
    // Three slots, one more than the test fills, so that an unused slot can be seen to stay
    // hidden.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        xml += "<LayoutNode Name=\"Tip" + n + "\" Visible=\"{Binding Path=TipVisible" + n + "}\"/>";
        xml += "<Label Name=\"TipTitle" + n + "\" Text=\"{Binding Path=TipTitle" + n + "}\" Visible=\"{Binding "
               "Path=TipTitleVisible" + n + "}\"/>";
        xml += "<Label Name=\"TipDesc" + n + "\" Text=\"{Binding Path=TipDesc" + n + "}\"/>";
        xml += "<Label Name=\"TipIcon" + n + "\" Text=\"{Binding Path=TipIconSource" + n + "}\" Visible=\"{Binding "
               "Path=TipIconVisible" + n + "}\"/>";
    }
    return xml + "</StackLayout></ContentPage>";
}

class RewardsDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no panel is built without
        // its layout.
        ASSERT_TRUE(mStage.setUp());
        std::string error;
        ASSERT_TRUE(mStage.putLayout(RewardsDetailItem::kLayoutPath, itemPage(), error)) << error;
    }
    void TearDown() override
    {
        mStage.tearDown();
    }
    static C::Node* node(RewardsDetailWidget& panel, const std::string& name)
    {
        // Members are keyed by the FNV-1a hash of their layout name, so a misspelt name finds no
        // label.
        return panel.item().getView()->existingMember(hashFnv1a(name.c_str()));
    }
    static std::string text(RewardsDetailWidget& panel, const std::string& name)
    {
        auto* label = dynamic_cast<UI::Label*>(node(panel, name));
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }

    // Members are destroyed in reverse order, so the harness outlives the stage declared after it.
    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::CompiledLayoutStage mStage;
};

TEST_F(RewardsDetailTest, TwoTipsShowTwoSlotsWithTheirTitlesAndIcons)
{
    RewardsDetailWidget panel;
    EXPECT_FALSE(panel.isShowing()) << "hidden at start";
    EXPECT_TRUE(panel.item().tips().empty());
    RewardsDetailItem& item = panel.item();
    item.clearTips();
    EXPECT_FALSE(node(panel, "Tip0")->isVisible());
    item.addTip(WString("Burn"), WString("Sets foes alight"), "build://Tools.atlas", "Flame");
    // The atlas alone makes no icon: with an empty image name slot 1 hides its icon label.
    item.addTip(WString(), WString("Lasts 3 s"), "build://Tools.atlas", "");
    EXPECT_TRUE(node(panel, "Tip0")->isVisible());
    EXPECT_TRUE(node(panel, "Tip1")->isVisible());
    EXPECT_FALSE(node(panel, "Tip2")->isVisible());
    EXPECT_EQ(text(panel, "TipTitle0"), "Burn");
    EXPECT_TRUE(node(panel, "TipTitle0")->isVisible());
    EXPECT_FALSE(node(panel, "TipTitle1")->isVisible()) << "no title";
    EXPECT_EQ(text(panel, "TipDesc1"), "Lasts 3 s");
    EXPECT_EQ(text(panel, "TipIcon0"), "build://Tools.atlas:Flame");
    EXPECT_TRUE(node(panel, "TipIcon0")->isVisible());
    EXPECT_FALSE(node(panel, "TipIcon1")->isVisible()) << "no icon";
    // No tip: cleared and hidden again.
    item.clearTips();
    EXPECT_FALSE(node(panel, "Tip0")->isVisible());
    // An item without a definition gives no tip.
    panel.showItem(nullptr, StoreItemData());
    EXPECT_FALSE(panel.isShowing());
}

} // namespace
} // namespace Kiv::Solvane
