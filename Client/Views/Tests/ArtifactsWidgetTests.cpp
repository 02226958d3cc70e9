// The artifact card's refresh: what a locked card leaves out, the level
// text, the undiscovered mark and price at level 0 or a negative price, and
// the equip button's rules (not for a card equipped before and not
// selected, never on a console).
#include "Client/Views/Artifacts/ArtifactsWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "Testing/CompiledLayoutStage.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

constexpr const char kCard[] =
    "<ContentPage><StackLayout>"
    "<Label Name=\"IconSource\" Text=\"{Binding Path=IconSource}\"/>"
    "<Label Name=\"Level\" Text=\"{Binding Path=Level}\"/>"
    "<Label Name=\"Price\" Text=\"{Binding Path=Price}\"/>"
    "<Label Name=\"PriceState\" Text=\"{Binding Path=PriceState}\"/>"
    "<LayoutNode Name=\"Equip\" Visible=\"{Binding Path=EquipArtifactVisible}\"/>"
    "<LayoutNode Name=\"Undiscovered\" Visible=\"{Binding Path=UndiscoveredVisible}\"/>"
    "<LayoutNode Name=\"PriceVisible\" Visible=\"{Binding Path=PriceVisible}\"/>"
    "</StackLayout></ContentPage>";

class ArtifactsWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mStage.setUp());
        std::string error;
        ASSERT_TRUE(mStage.putLayout(ArtifactsWidget::kLayoutPath, kCard, error)) << error;
        Kiv::Base::Localization::init();
        std::string table;
        const std::string key = "#56C0B3F2";
        const std::string text = "Lv [VAR0] [VAR0]";
        table += char(key.size());
        table += char(text.size());
        table += char(0);
        table += key + text;
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    }
    void TearDown() override
    {
        Kiv::Base::Localization::shutdown();
        mStage.tearDown();
    }
    static std::string shown(ArtifactsWidget& widget, const char* label)
    {
        auto* node = dynamic_cast<UI::Label*>(widget.getView()->existingMember(hashFnv1a(label)));
        return node ? std::string(node->getText().str().c_str()) : "<none>";
    }
    static bool visible(ArtifactsWidget& widget, const char* name)
    {
        return widget.getView()->existingMember(hashFnv1a(name))->isVisible();
    }

    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::CompiledLayoutStage mStage;
};

TEST_F(ArtifactsWidgetTest, TheRefreshFollowsLockLevelPriceAndTheEquipRules)
{
    const struct {
        const char* mpWhat;
        bool mbLocked;
        int32_t mLevel;
        int32_t mPrice;
        bool mbSelected;
        bool mbPrevious;
        int32_t mIdiom;
        const char* mpLevel;
        bool mbEquip;
        bool mbUndiscovered;
        bool mbPrice;
    } rows[] = {
        {"unlocked", false, 2, 30, false, false, 0, "Lv 2 [VAR0]", true, false, true},
        // Locked: the icon, level and equip are never pushed (the layout's own
        // empty texts and shown node stay).
        {"locked", true, 2, 30, false, false, 0, "", true, false, true},
        {"level 0", false, 0, 30, false, false, 0, "Lv 0 [VAR0]", true, true, false},
        {"a negative price", false, 2, -1, false, false, 0, "Lv 2 [VAR0]", true, false, false},
        {"equipped before and not selected", false, 2, 30, false, true, 0, "Lv 2 [VAR0]", false, false, true},
        {"equipped before and selected", false, 2, 30, true, true, 0, "Lv 2 [VAR0]", true, false, true},
        {"a console", false, 2, 30, true, false, 3, "Lv 2 [VAR0]", false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpWhat);
        UI::UIMLDocumentManager::get()->setIdiom(r.mIdiom);
        ArtifactsWidget widget;
        EXPECT_TRUE(widget.getView()->isLayoutWhenHidden());
        widget.setUpgradeIcon("Icons:artifact");
        widget.setEquipButton(true);
        widget.setArtifactSelected(r.mbSelected);
        widget.setPreviouslyEquipped(r.mbPrevious);
        widget.setPrice(r.mPrice);
        widget.setLevel(r.mLevel);
        widget.setLocked(r.mbLocked);
        EXPECT_EQ(shown(widget, "Level"), r.mpLevel);
        EXPECT_EQ(shown(widget, "IconSource"), r.mbLocked ? "" : "Icons:artifact");
        EXPECT_EQ(visible(widget, "Equip"), r.mbEquip);
        EXPECT_EQ(visible(widget, "Undiscovered"), r.mbUndiscovered);
        EXPECT_EQ(visible(widget, "PriceVisible"), r.mbPrice);
        EXPECT_EQ(shown(widget, "Price"), std::to_string(r.mPrice));
    }
    UI::UIMLDocumentManager::get()->setIdiom(0);
}

TEST_F(ArtifactsWidgetTest, AFreshCardIsLockedWithoutAPrice)
{
    ArtifactsWidget widget;
    widget.setBadge(""); // refreshes, changing nothing
    EXPECT_EQ(shown(widget, "Level"), "") << "a locked card pushes no level";
    EXPECT_EQ(shown(widget, "Price"), "-1");
    EXPECT_EQ(shown(widget, "PriceState"), "1") << "not affordable until set";
    EXPECT_TRUE(visible(widget, "Undiscovered"));
    EXPECT_FALSE(visible(widget, "PriceVisible"));
}

} // namespace
} // namespace Kiv::Solvane
