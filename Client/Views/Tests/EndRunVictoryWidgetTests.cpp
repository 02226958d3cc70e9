// The end-of-run item view: empty keys give the power slot of the menu
// atlas, the name and the icon size are published, the level and duration
// show only when the item has them, clearing keeps the last level on the
// layout, and a press reaches the screen only from a filled item.
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Label.h"
#include "Testing/CompiledLayoutStage.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

constexpr const char kItem[] =
    "<ContentPage><StackLayout Mode=\"STACK_ALL\"><StackLayout>"
    "<Label Name=\"WidgetIcon\" Text=\"{Binding Path=WidgetIcon}\"/>"
    "<Label Name=\"WidgetText\" Text=\"{Binding Path=WidgetText}\"/>"
    "<Label Name=\"IconWidth\" Text=\"{Binding Path=IconWidth}\"/>"
    "<Label Name=\"IconHeight\" Text=\"{Binding Path=IconHeight}\"/>"
    "<Label Name=\"WidgetLevel\" Text=\"{Binding Path=WidgetLevel}\" Visible=\"{Binding Path=LevelVisible}\"/>"
    "<Label Name=\"WidgetDuration\" Text=\"{Binding Path=WidgetDuration}\" "
    "Visible=\"{Binding Path=DurationVisible}\"/>"
    "<Label Name=\"BackImage\" Text=\"back\" Visible=\"{Binding Path=ShowBackImage}\"/></StackLayout>"
    "<PushButton Name=\"WidgetButton\" AcceptsFocus=\"true\" SizePolicyH=\"EXPANDING\" SizePolicyV=\"EXPANDING\"><PushButton.Clicked>"
    "<Dispatch EventName=\"OnWidgetButtonClicked\"/></PushButton.Clicked></PushButton>"
    "</StackLayout></ContentPage>";

class EndRunVictoryWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stage must be up before a layout can be put on it, and both must happen before a
        // test builds its widget. A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(mStage.setUp());
        std::string error;
        ASSERT_TRUE(mStage.putLayout(EndRunVictoryWidget::kLayoutPath, kItem, error)) << error;
    }
    void TearDown() override
    {
        mStage.tearDown();
    }
    // Finds the node by the hash of its name. The result is null when the name is absent or the
    // node is not a Label.
    static UI::Label* label(EndRunVictoryWidget& widget, const char* name)
    {
        return dynamic_cast<UI::Label*>(widget.getView()->existingMember(hashFnv1a(name)));
    }
    static std::string shown(EndRunVictoryWidget& widget, const char* name)
    {
        UI::Label* node = label(widget, name);
        return node ? std::string(node->getText().str().c_str()) : "<none>";
    }
    static bool visible(EndRunVictoryWidget& widget, const char* name)
    {
        UI::Label* node = label(widget, name);
        return node && node->isVisible();
    }
    static RunDetailsPowerEntry power(const char* icon, uint32_t family, uint32_t level)
    {
        RunDetailsPowerEntry entry;
        entry.mAtlas = "build://Powers.atlas";
        entry.mIcon = icon;
        entry.mName = Kiv::Base::WString("Power");
        entry.mSymbol = "Reward_Power";
        entry.mDescription = Kiv::Base::WString("Burns.");
        entry.mSubKind = 7;
        entry.mCategory = family;
        entry.mLevel = level;
        return entry;
    }
    // Here the icon is fixed and the atlas varies, the reverse of power(). No level or category is
    // passed on, so a level seen after showModifier() comes from an earlier power.
    static RunDetailsModifierEntry modifier(const char* atlas, uint32_t duration)
    {
        RunDetailsModifierEntry entry;
        entry.mAtlas = atlas;
        entry.mIcon = "Fog";
        entry.mName = Kiv::Base::WString("Fog");
        entry.mSymbol = "Modifier_Fog";
        entry.mDuration = duration;
        return entry;
    }

    // At 320 by 240 the point (160, 120) is the middle and (400, 300) lies outside; the press
    // tests depend on both.
    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::CompiledLayoutStage mStage;
};

TEST_F(EndRunVictoryWidgetTest, EmptyKeysGiveThePowerSlotOfTheMenuAtlas)
{
    EndRunVictoryWidget widget;
    widget.setItem("", "", Kiv::Base::WString("Ember"));
    EXPECT_EQ(shown(widget, "WidgetIcon"), "build://MenuImages.atlas:Item_PowerSlot");
    EXPECT_EQ(shown(widget, "WidgetText"), "Ember");
    EXPECT_FALSE(label(widget, "WidgetLevel")->isVisible());
    EXPECT_FALSE(label(widget, "WidgetDuration")->isVisible());
    // setItem() takes only the keys and the name, so level and duration are set on the widget
    // first and the next setItem() must show them.
    widget.mLevel = 3;
    widget.mDuration = 30;
    widget.setItem("build://Tools.atlas", "Flame", Kiv::Base::WString("Flame"));
    EXPECT_EQ(shown(widget, "WidgetIcon"), "build://Tools.atlas:Flame");
    EXPECT_EQ(shown(widget, "WidgetLevel"), "Lv 3");
    EXPECT_TRUE(label(widget, "WidgetLevel")->isVisible());
    EXPECT_TRUE(label(widget, "WidgetDuration")->isVisible());
    // Width and height differ in both sizes, so swapping them would fail, and the second size must
    // replace the first.
    for (const IconSize& size : {IconSize(64, 32), IconSize(96, 64)}) {
        widget.setIconSize(size);
        EXPECT_EQ(shown(widget, "IconWidth"), std::to_string(size.first));
        EXPECT_EQ(shown(widget, "IconHeight"), std::to_string(size.second));
        EXPECT_EQ(widget.mIconSize, size);
    }
}

// The item's button: a tap on it raises "OnWidgetButtonClicked", which the
// widget takes; a press let go outside it does not.
TEST_F(EndRunVictoryWidgetTest, ATapOnTheItemReachesItsButtonHandler)
{
    EndRunVictoryWidget widget;
    uint32_t clicks = 0;
    widget.mSelectionReceiver = [&](EndRunVictoryWidget&) { ++clicks; };
    // The item has to be filled before the tap, since an empty one does not pass a press on.
    widget.showPower(power("Flame", 3, 1));
    mHarness.host(*widget.getView());
    mHarness.step(1);
    // Hosting and stepping alone must not count as a click.
    EXPECT_EQ(clicks, 0u);
    mHarness.press(160.0f, 120.0f);
    mHarness.step(1);
    mHarness.release(160.0f, 120.0f);
    mHarness.step(1);
    EXPECT_EQ(clicks, 1u);
    mHarness.press(160.0f, 120.0f);
    mHarness.step(1);
    // The press starts on the button but ends outside the 320 by 240 area, so the count stays at
    // 1.
    mHarness.release(400.0f, 300.0f);
    mHarness.step(1);
    EXPECT_EQ(clicks, 1u);
    // The widget is a local and goes away before the fixture's harness does, so its view is taken
    // off first.
    mHarness.unhost(*widget.getView());
}

TEST_F(EndRunVictoryWidgetTest, PowersAndModifiersShowTheirIconLevelAndDuration)
{
    // One widget goes through all rows, so their order matters: the modifier rows expect "Lv 0"
    // because the last power row has level 0.
    EndRunVictoryWidget widget;
    const struct {
        const char* mpCase;
        bool mbModifier;
        // The icon key in a power row, but the atlas in a modifier row; an empty one tests the
        // fallback for that half of the key only.
        const char* mpIcon;
        uint32_t mValue; // the power's level, the modifier's duration
        const char* mpShownIcon;
        // The text is published even when the label is hidden: level 0 gives "Lv 0" with
        // visibility false.
        const char* mpLevel;
        bool mbLevelVisible;
        // The number stands between a four-number prefix and a closing mark with one backslash.
        // The prefix is not constant: duration 1 has 142 in its second and third places, while 0
        // and 4 have 255 throughout.
        const char* mpDuration;
        bool mbDurationVisible;
    } rows[] = {
        {"power of level 3", false, "Flame", 3, "build://Powers.atlas:Flame", "Lv 3", true,
         "{ 255, 255, 255, 255}0{\\}", false},
        {"power without an icon", false, "", 1, "build://Powers.atlas:Item_PowerSlot", "Lv 1", true,
         "{ 255, 255, 255, 255}0{\\}", false},
        {"power of level 0", false, "Flame", 0, "build://Powers.atlas:Flame", "Lv 0", false,
         "{ 255, 255, 255, 255}0{\\}", false},
        // A modifier keeps the level the last power left.
        {"modifier lasting 1", true, "", 1, "build://MenuImages.atlas:Fog", "Lv 0", false,
         "{ 255, 142, 142, 255}1{\\}", true},
        {"modifier lasting 4", true, "build://Mods.atlas", 4, "build://Mods.atlas:Fog", "Lv 0", false,
         "{ 255, 255, 255, 255}4{\\}", true},
        {"modifier without duration", true, "build://Mods.atlas", 0, "build://Mods.atlas:Fog", "Lv 0", false,
         "{ 255, 255, 255, 255}0{\\}", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpCase);
        if (r.mbModifier)
            widget.showModifier(modifier(r.mpIcon, r.mValue));
        else
            widget.showPower(power(r.mpIcon, 3, r.mValue));
        // A missing icon, level 0 or duration 0 still counts as a shown item; only the labels
        // change.
        EXPECT_TRUE(widget.mbShowsItem);
        EXPECT_EQ(widget.mbShowsModifier, r.mbModifier);
        EXPECT_EQ(shown(widget, "WidgetIcon"), r.mpShownIcon);
        EXPECT_EQ(shown(widget, "WidgetLevel"), r.mpLevel);
        EXPECT_EQ(visible(widget, "WidgetLevel"), r.mbLevelVisible);
        EXPECT_EQ(shown(widget, "WidgetDuration"), r.mpDuration);
        EXPECT_EQ(visible(widget, "WidgetDuration"), r.mbDurationVisible);
    }
}

TEST_F(EndRunVictoryWidgetTest, ClearingAndModifiersKeepTheLastPowersLevel)
{
    EndRunVictoryWidget widget;
    widget.showPower(power("Flame", 3, 2));
    widget.clear();
    EXPECT_FALSE(widget.mbShowsItem);
    EXPECT_EQ(shown(widget, "WidgetText"), "");
    // Clearing goes back to the same fallback icon that empty keys give, not to the last power's
    // atlas.
    EXPECT_EQ(shown(widget, "WidgetIcon"), "build://MenuImages.atlas:Item_PowerSlot");
    EXPECT_EQ(shown(widget, "WidgetLevel"), "Lv 2");
    EXPECT_TRUE(visible(widget, "WidgetLevel"));

    // Level 5 differs from the 2 used above, so "Lv 5" can only come from this power and not from
    // the one before clear().
    widget.showPower(power("Flame", 3, 5));
    widget.showModifier(modifier("build://Mods.atlas", 2));
    EXPECT_EQ(shown(widget, "WidgetLevel"), "Lv 5");
    EXPECT_TRUE(visible(widget, "WidgetLevel"));
    EXPECT_EQ(shown(widget, "WidgetText"), "Fog");
    // The power shown just before had family 3, so an empty text proves that its word is not
    // carried over to the modifier.
    EXPECT_TRUE(widget.categoryText().isEmpty()) << "a modifier has no family";
}

// Needs no fixture because familyWord() is static and reads no layout. The codes 0, 13 and -1 test
// both edges of the range 1 to 12.
TEST(EndRunVictoryWidgetFamily, TwelveFamiliesHaveAWordAndNoOtherCode)
{
    const struct {
        int32_t mFamily;
        const char* mpWord;
    } rows[] = {{1, "ASTRAL"}, {2, "GALLWICK"}, {3, "FLAME"},        {4, "MIXED"},    {5, "NINJA"},
                {6, "OOZE"},   {7, "ZHELK"},    {8, "WATER"},        {9, "METAL"},    {10, "INSPIRATION"},
                {11, "MASTERY"}, {12, "TOOL"},  {0, nullptr},        {13, nullptr},   {-1, nullptr}};
    for (const auto& r : rows) {
        const char* word = EndRunVictoryWidget::familyWord(r.mFamily);
        // Null is turned into an empty string on both sides, so code 13, expected as nullptr,
        // passes with either a null or an empty word.
        EXPECT_STREQ(word ? word : "", r.mpWord ? r.mpWord : "") << r.mFamily;
    }
}

TEST_F(EndRunVictoryWidgetTest, APressReachesTheReceiverOnlyFromAFilledItem)
{
    EndRunVictoryWidget widget;
    mHarness.host(*widget.getView());
    mHarness.step(1);
    std::vector<EndRunVictoryWidget*> pressed;
    // One full tap in the middle of the button, with a step after the press and another after the
    // release.
    auto press = [&] {
        mHarness.press(160.0f, 120.0f);
        mHarness.step(1);
        mHarness.release(160.0f, 120.0f);
        mHarness.step(1);
    };
    // The receiver is in place before the first tap, so the lack of a call is due to the empty
    // item and not to a missing receiver.
    widget.mSelectionReceiver = [&](EndRunVictoryWidget& item) { pressed.push_back(&item); };
    press();
    EXPECT_TRUE(pressed.empty()) << "an empty item";
    widget.showPower(power("Flame", 12, 1));
    press();
    // Fatal on purpose, as the next line reads pressed[0].
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], &widget);
    EXPECT_STREQ(widget.categoryText().str().c_str(), "TOOL");
    // The item stays filled here, so this tap tests the missing receiver alone and must simply do
    // nothing.
    widget.mSelectionReceiver = nullptr;
    press();
    EXPECT_EQ(pressed.size(), 1u) << "no receiver";
    // The receiver is set again after clearing, so only the empty state can hold the press back.
    widget.clear();
    widget.mSelectionReceiver = [&](EndRunVictoryWidget& item) { pressed.push_back(&item); };
    press();
    EXPECT_EQ(pressed.size(), 1u) << "cleared";
    mHarness.unhost(*widget.getView());
}

TEST_F(EndRunVictoryWidgetTest, FocusOnTheButtonShowsTheBackImage)
{
    EndRunVictoryWidget widget;
    mHarness.host(*widget.getView());
    // A null node is what takes the hover away further down, so a missing button must stop the
    // test here.
    ASSERT_NE(widget.mpWidgetButton, nullptr);
    // Hover is set directly on the button instead of moving a pointer; the image is checked after
    // one step.
    C::setHoverNode(widget.mpWidgetButton, C::kPointerFocusClick);
    mHarness.step(1);
    EXPECT_TRUE(visible(widget, "BackImage"));
    C::setHoverNode(nullptr, C::kPointerFocusClick);
    mHarness.step(1);
    EXPECT_FALSE(visible(widget, "BackImage"));
    mHarness.unhost(*widget.getView());
}

} // namespace
} // namespace Kiv::Solvane
