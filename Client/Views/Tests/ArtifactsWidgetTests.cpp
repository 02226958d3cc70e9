// The artifact card's refresh: what a locked card leaves out, the level
// text, the undiscovered mark and price at level 0 or a negative price, and
// the equip button's rules (not for a card equipped before and not
// selected, never on a console); values that change and change back, the
// level text following the text table, and a layout instantiated again
// given every value again.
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

// Each node is named after what the tests look up, and takes a single bound value: labels carry
// theirs as text, the plain nodes as visibility. No defaults are written, so until the card pushes
// a value a label reads "" and a node counts as shown. The expectations for a locked card and for
// a new layout instance depend on that.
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
        // A fatal failure here or below ends SetUp and skips the test body, but TearDown still
        // runs.
        ASSERT_TRUE(mStage.setUp());
        std::string error;
        ASSERT_TRUE(mStage.putLayout(ArtifactsWidget::kLayoutPath, kCard, error)) << error;
        Kiv::Base::Localization::init();
        // The placeholder appears twice on purpose: only the first is filled in, so level 2 reads
        // "Lv 2 [VAR0]".
        ASSERT_TRUE(loadLevelText("Lv [VAR0] [VAR0]"));
    }
    // The card's level text in the default table (replacing the one there).
    static bool loadLevelText(const std::string& text)
    {
        // Builds a table of one record: a byte for the key length, a byte for the text length, a
        // zero byte, then key and text with no terminators. "Lv [VAR0] [VAR0]" gives 9, 16, 0 and
        // 25 characters, 28 bytes in all. Each length has to fit its one byte, so keep the texts
        // short.
        std::string table;
        const std::string key = "#56C0B3F2";
        table += char(key.size());
        table += char(text.size());
        table += char(0);
        table += key + text;
        return Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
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
    // There is no null check here, so the name must be one of the nodes in kCard.
    static bool visible(ArtifactsWidget& widget, const char* name)
    {
        return widget.getView()->existingMember(hashFnv1a(name))->isVisible();
    }

    // Members are built in this order and destroyed in reverse, so the harness exists before the
    // stage and outlives it.
    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::CompiledLayoutStage mStage;
};

TEST_F(ArtifactsWidgetTest, TheRefreshFollowsLockLevelPriceAndTheEquipRules)
{
    // The inputs come first, then the expected level text and the three visibilities. The console
    // row is also selected and not equipped before, so the idiom alone accounts for its hidden
    // equip button.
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
    // Each row gets its own widget, so nothing shown for one row can leak into the next.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpWhat);
        UI::UIMLDocumentManager::get()->setIdiom(r.mIdiom);
        ArtifactsWidget widget;
        EXPECT_TRUE(widget.getView()->isLayoutWhenHidden());
        widget.setUpgradeIcon("Icons:artifact");
        // The button is switched on for every row, so where it is hidden, one of the other rules
        // hid it.
        widget.setEquipButton(true);
        widget.setArtifactSelected(r.mbSelected);
        widget.setPreviouslyEquipped(r.mbPrevious);
        widget.setPrice(r.mPrice);
        widget.setLevel(r.mLevel);
        // The lock is set last. A new card starts locked, so the setters above show no icon or
        // level yet; unlocking shows both, while the locked row keeps the layout's empty texts.
        widget.setLocked(r.mbLocked);
        EXPECT_EQ(shown(widget, "Level"), r.mpLevel);
        EXPECT_EQ(shown(widget, "IconSource"), r.mbLocked ? "" : "Icons:artifact");
        EXPECT_EQ(visible(widget, "Equip"), r.mbEquip);
        EXPECT_EQ(visible(widget, "Undiscovered"), r.mbUndiscovered);
        EXPECT_EQ(visible(widget, "PriceVisible"), r.mbPrice);
        // The price text is pushed whatever the lock or the price's visibility: the negative row
        // reads "-1" in a hidden price.
        EXPECT_EQ(shown(widget, "Price"), std::to_string(r.mPrice));
    }
    // The idiom belongs to the shared document manager, not the widget, and the last row leaves it
    // at 3, so it is put back for later tests.
    UI::UIMLDocumentManager::get()->setIdiom(0);
}

TEST_F(ArtifactsWidgetTest, AFreshCardIsLockedWithoutAPrice)
{
    ArtifactsWidget widget;
    widget.setBadge(""); // refreshes, changing nothing
    EXPECT_EQ(shown(widget, "Level"), "") << "a locked card pushes no level";
    EXPECT_EQ(shown(widget, "Price"), "-1");
    EXPECT_EQ(shown(widget, "PriceState"), "1") << "not affordable until set";
    // The mark comes from the level a card starts with, not its lock or price: the rows above
    // include a locked card and a negatively priced one, both at level 2 and both without it.
    EXPECT_TRUE(visible(widget, "Undiscovered"));
    EXPECT_FALSE(visible(widget, "PriceVisible"));
}

TEST_F(ArtifactsWidgetTest, EachStepShowsTheValuesTheCardHoldsThen)
{
    // One widget goes through all the steps, so each expectation builds on the steps before it and
    // their order matters.
    ArtifactsWidget widget;
    widget.setUpgradeIcon("Icons:artifact");
    widget.setPrice(30);
    widget.setLevel(2);
    widget.setLocked(false);
    const struct {
        const char* mpWhat;
        // The lambdas capture nothing, so they convert to plain function pointers. They return
        // void, as ASSERT_TRUE requires; a failed assert leaves only the lambda, and the loop
        // still checks that step.
        void (*mpStep)(ArtifactsWidget&);
        const char* mpLevel;
        const char* mpPrice;
        const char* mpIcon;
        bool mbUndiscovered;
        bool mbPrice;
    } steps[] = {
        {"another price", [](ArtifactsWidget& w) { w.setPrice(40); }, "Lv 2 [VAR0]", "40", "Icons:artifact", false,
         true},
        {"the first price again", [](ArtifactsWidget& w) { w.setPrice(30); }, "Lv 2 [VAR0]", "30", "Icons:artifact",
         false, true},
        {"level 0", [](ArtifactsWidget& w) { w.setLevel(0); }, "Lv 0 [VAR0]", "30", "Icons:artifact", true, false},
        {"level 2 again", [](ArtifactsWidget& w) { w.setLevel(2); }, "Lv 2 [VAR0]", "30", "Icons:artifact", false,
         true},
        // Locked, the icon and level stay as they were last shown.
        {"locked with a new icon and level", [](ArtifactsWidget& w) {
             // Locking has to come first: on an unlocked card the next two calls would show the
             // new icon and "Lv 4" at once. The card still holds both, and the next step's unlock
             // brings them out.
             w.setLocked(true);
             w.setUpgradeIcon("Icons:other");
             w.setLevel(4);
         },
         "Lv 2 [VAR0]", "30", "Icons:artifact", false, true},
        {"unlocked again", [](ArtifactsWidget& w) { w.setLocked(false); }, "Lv 4 [VAR0]", "30", "Icons:other", false,
         true},
        {"a new level text, same level",
         [](ArtifactsWidget& w) {
             // Loading a table doesn't touch the card; the refresh from setBadge picks up the new
             // text. The level stays 4, so the text must be rebuilt even though the number is
             // unchanged.
             ASSERT_TRUE(loadLevelText("Level [VAR0]"));
             w.setBadge("");
         },
         "Level 4", "30", "Icons:other", false, true},
        {"no text table", [](ArtifactsWidget& w) {
             // Shutting down and starting again leaves no table loaded, so the refresh finds no
             // level text and the label goes empty.
             Kiv::Base::Localization::shutdown();
             Kiv::Base::Localization::init();
             w.setEnabled(true);
         },
         "", "30", "Icons:other", false, true},
        {"the text table back, another level", [](ArtifactsWidget& w) {
             // The table must be in place before setLevel, whose refresh builds "Lv 7" from it.
             ASSERT_TRUE(loadLevelText("Lv [VAR0]"));
             w.setLevel(7);
         },
         "Lv 7", "30", "Icons:other", false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.mpWhat);
        step.mpStep(widget);
        EXPECT_EQ(shown(widget, "Level"), step.mpLevel);
        EXPECT_EQ(shown(widget, "Price"), step.mpPrice);
        EXPECT_EQ(shown(widget, "IconSource"), step.mpIcon);
        EXPECT_EQ(visible(widget, "Undiscovered"), step.mbUndiscovered);
        EXPECT_EQ(visible(widget, "PriceVisible"), step.mbPrice);
    }
}

TEST_F(ArtifactsWidgetTest, ALayoutInstantiatedAgainIsGivenEveryValueAgain)
{
    ArtifactsWidget widget;
    widget.setUpgradeIcon("Icons:artifact");
    widget.setPrice(30);
    // A fresh card shows state 1, so the "0" expected at the end can only be the value set here.
    widget.setPriceState(ArtifactWidgetPriceState(0));
    widget.setLevel(2);
    widget.setEquipButton(true);
    widget.setLocked(false);
    const uint32_t before = widget.instantiations();
    widget.setLayout(ArtifactsWidget::kLayoutPath);
    // Without a new instance the checks below would pass on text left in the old one, so the test
    // stops here if the count hasn't moved.
    ASSERT_NE(widget.instantiations(), before);
    ASSERT_EQ(shown(widget, "Price"), "") << "a new instance shows the layout's own values";
    // Nothing the card holds changed; the refresh still fills the new instance.
    widget.setBadge("");
    EXPECT_EQ(shown(widget, "Level"), "Lv 2 [VAR0]");
    EXPECT_EQ(shown(widget, "IconSource"), "Icons:artifact");
    EXPECT_EQ(shown(widget, "Price"), "30");
    EXPECT_EQ(shown(widget, "PriceState"), "0");
    EXPECT_TRUE(visible(widget, "Equip"));
    // The new instance starts with this node shown, so finding it hidden proves the visibility was
    // pushed again.
    EXPECT_FALSE(visible(widget, "Undiscovered"));
    EXPECT_TRUE(visible(widget, "PriceVisible"));
}

} // namespace
} // namespace Kiv::Solvane
