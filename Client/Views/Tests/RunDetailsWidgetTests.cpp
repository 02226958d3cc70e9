// The run details widget over a layout that shows its values as labels:
// the empty widget's fall-back image, powers and modifiers with their
// level, duration colours and category labels, the image actions, presses
// with and without an item, and focus on its button.
#include "Client/UI/Kit/PlaqueBarMarkup.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "Client/Views/RunDetails/RunDetailsVC.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

constexpr const char kItem[] =
    "<ContentPage><ContentPage.Resources>"
    "<Actions Key=\"ShowImage\"><ScaleTo X=\"1.1\" Y=\"1.1\" Duration=\"0.5\"/></Actions>"
    "<Actions Key=\"ShowGlow\"><AlphaTo Alpha=\"0.5\" Duration=\"0.5\"/></Actions>"
    "</ContentPage.Resources>"
    "<StackLayout Mode=\"STACK_ALL\"><StackLayout>"
    "<Label Name=\"MainImage\" Text=\"{Binding Path=WidgetIcon}\"/>"
    "<Label Name=\"Glow\" Text=\"glow\"/>"
    "<Label Name=\"WidgetText\" Text=\"{Binding Path=WidgetText}\"/>"
    "<Label Name=\"WidgetLevel\" Text=\"{Binding Path=WidgetLevel}\" Visible=\"{Binding Path=LevelVisible}\"/>"
    "<Label Name=\"WidgetDuration\" Text=\"{Binding Path=WidgetDuration}\" "
    "Visible=\"{Binding Path=DurationVisible}\"/>"
    "<Label Name=\"BackImage\" Text=\"back\" Visible=\"{Binding Path=ShowBackImage}\"/></StackLayout>"
    "<PushButton Name=\"WidgetButton\" Width=\"40\" Height=\"40\" AcceptsFocus=\"true\"><PushButton.Clicked>"
    "<Dispatch EventName=\"OnWidgetButtonClicked\"/></PushButton.Clicked></PushButton>"
    "</StackLayout></ContentPage>";

// Records the widgets handed to onPressed, in order. Its address also serves as the selection
// target, which lets the callback check that the target comes back unchanged. It outlives a single
// test, so SetUp clears it.
std::vector<RunDetailsWidget*> gPressed;
void onPressed(void* target, RunDetailsWidget* widget)
{
    EXPECT_EQ(target, &gPressed);
    gPressed.push_back(widget);
}

// Builds the services a widget needs around each test. Widgets are locals of the test bodies, so
// they are gone before TearDown takes those services away.
class RunDetailsWidgetTest : public ::testing::Test {
protected:
    // The order matters: the file system must exist before the device is added, and the device
    // before the layout is put in it. A widget may be built only after this has run. When an
    // ASSERT fails here, gtest skips the test body but still calls TearDown.
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        // The pointer is kept in the fixture because RunDetailsViewTest puts further layouts into
        // the same device.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(kItem, bytes, error)) << error;
        Kiv::Base::String hashed;
        // The layout is stored under the hashed form of its path, so the file put here must carry
        // that name to be found.
        ASSERT_TRUE(Kiv::VFS::hashedPath(RunDetailsWidget::kLayoutPath, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
        Kiv::Base::Localization::init();
        // These are the texts for categories 1, 14 and 12: both ends of the labelled range, and
        // the one that the level and duration test gives its powers.
        const std::string table = Kiv::Testing::stringsRecord("RUN_DETAILS_CATEGORY_ASTRAL", "Astral") +
                                  Kiv::Testing::stringsRecord("RUN_DETAILS_CATEGORY_FOURTEEN", "Boon") +
                                  Kiv::Testing::stringsRecord("RUN_DETAILS_CATEGORY_TOOL", "Tool");
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
        gPressed.clear();
    }
    // Takes the services down in the reverse order of SetUp, so that nothing is destroyed while a
    // service created after it still stands.
    void TearDown() override
    {
        Kiv::Base::Localization::shutdown();
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    // Finds a node by the hash of its name. The result is null both when the name is missing and
    // when the node is not a label, because dynamic_cast passes null through.
    static UI::Label* label(RunDetailsWidget& widget, const char* name)
    {
        return dynamic_cast<UI::Label*>(widget.getView()->existingMember(hashFnv1a(name)));
    }
    static std::string shown(RunDetailsWidget& widget, const char* name)
    {
        UI::Label* node = label(widget, name);
        return node ? std::string(node->getText().str().c_str()) : "<none>";
    }
    // A missing label counts as not visible.
    static bool visible(RunDetailsWidget& widget, const char* name)
    {
        UI::Label* node = label(widget, name);
        return node && node->isVisible();
    }
    // Works on the node itself and not through label(), so it holds for a node of another type as
    // well. It tells whether actions are attached, not which ones.
    static bool animated(RunDetailsWidget& widget, const char* name)
    {
        C::Node* node = widget.getView()->existingMember(hashFnv1a(name));
        return node && node->hasActions();
    }
    static RunDetailsPowerEntry power(uint32_t level, uint32_t category)
    {
        RunDetailsPowerEntry entry;
        entry.mName = Kiv::Base::WString("Fireball");
        entry.mAtlas = "build://VonnelPowersFlame.atlas";
        entry.mIcon = "Flame_001";
        entry.mSymbol = "Reward_Flame_001";
        entry.mDescription = Kiv::Base::WString("Throws fire.");
        entry.mSubKind = 3;
        entry.mCategory = category;
        entry.mSlot = 2;
        entry.mLevel = level;
        return entry;
    }
    // The modifier counterpart of power(). It carries a duration where a power carries a level,
    // and its texts differ from the power's, so a check can tell which of the two the widget
    // shows.
    static RunDetailsModifierEntry modifier(uint32_t duration)
    {
        RunDetailsModifierEntry entry;
        entry.mName = Kiv::Base::WString("Fog");
        entry.mAtlas = "build://Boosts.atlas";
        entry.mIcon = "Fog";
        entry.mDescription = Kiv::Base::WString("Enemies hide.");
        entry.mSymbol = "Modifier_Fog";
        entry.mDuration = duration;
        return entry;
    }
    // Dispatches the event that the layout's button names, straight to the view. This exercises
    // the widget's handler without any pointer position or hit test, and steps one frame before
    // the caller looks at the result.
    void press(RunDetailsWidget& widget)
    {
        C::Event event(C::eventIdFromName("OnWidgetButtonClicked"));
        widget.getView()->dispatch(event, false);
        mHarness.step(1);
    }

    // Being a member, the harness is built before SetUp and destroyed after TearDown, so it spans
    // the life of all the services created there.
    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(RunDetailsWidgetTest, AnEmptyWidgetShowsThePowerSlotAndNoTextLevelOrDuration)
{
    RunDetailsWidget widget;
    ASSERT_NE(widget.document(), nullptr);
    // Both members are given values first, so the checks below can tell what setEmpty writes from
    // what it leaves: the selection state must fall from 1 to 0, while the symbol must survive.
    widget.mSymbol = "Reward_Flame_001";
    widget.mAcceptsSelection = 1;
    widget.setEmpty();
    EXPECT_EQ(shown(widget, "MainImage"), "build://MenuImages.atlas:Item_PowerSlot");
    EXPECT_EQ(shown(widget, "WidgetText"), "");
    EXPECT_FALSE(visible(widget, "WidgetLevel"));
    EXPECT_FALSE(visible(widget, "WidgetDuration"));
    EXPECT_FALSE(animated(widget, "MainImage")) << "no action for the fall-back image";
    EXPECT_FALSE(animated(widget, "Glow"));
    EXPECT_EQ(widget.mAcceptsSelection, 0u);
    EXPECT_EQ(widget.mSymbol, Kiv::Base::String("Reward_Flame_001")) << "the other members stay";
}

TEST_F(RunDetailsWidgetTest, PowersAndModifiersShowTheirLevelAndDuration)
{
    // One row per entry to show. mValue is the level for a power and the duration for a modifier;
    // mLevel and mDuration are compared only when the flag beside them says that the label is
    // visible.
    struct Case {
        const char* mName;
        bool mbModifier;
        uint32_t mValue;
        const char* mLevel;
        bool mbLevel;
        const char* mDuration;
        bool mbDuration;
    };
    // The duration text starts with its colour in braces and ends with a closing mark. One turn
    // left gives 255, 142, 142, 255 and three turns give 255, 255, 255, 255; a duration of 0 hides
    // the label. The modifier rows' "Lv 0" is not compared, since their level label is hidden.
    const Case cases[] = {
        {"a power of level 1", false, 1, "Lv 1", true, "", false},
        {"a power of level 12", false, 12, "Lv 12", true, "", false},
        {"a modifier with one turn left", true, 1, "Lv 0", false, "{ 255, 142, 142, 255}1{\\}", true},
        {"a modifier with three", true, 3, "Lv 0", false, "{ 255, 255, 255, 255}3{\\}", true},
        {"a modifier without a duration", true, 0, "Lv 0", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        RunDetailsWidget widget;
        // A modifier shown after an empty reset has no level.
        widget.setEmpty();
        // The single value goes to whichever setter the row asks for. Powers get category 12,
        // which has a text in the table loaded by SetUp.
        if (c.mbModifier)
            widget.setModifier(modifier(c.mValue));
        else
            widget.setPower(power(c.mValue, 12));
        EXPECT_EQ(shown(widget, "MainImage"), c.mbModifier ? "build://Boosts.atlas:Fog"
                                                           : "build://VonnelPowersFlame.atlas:Flame_001");
        EXPECT_EQ(shown(widget, "WidgetText"), c.mbModifier ? "Fog" : "Fireball");
        EXPECT_EQ(visible(widget, "WidgetLevel"), c.mbLevel);
        // A hidden label may hold whatever text its binding last produced, so its text is not part
        // of the contract and is skipped.
        if (c.mbLevel) {
            EXPECT_EQ(shown(widget, "WidgetLevel"), c.mLevel);
        }
        EXPECT_EQ(visible(widget, "WidgetDuration"), c.mbDuration);
        if (c.mbDuration) {
            EXPECT_EQ(shown(widget, "WidgetDuration"), c.mDuration);
        }
        EXPECT_TRUE(animated(widget, "MainImage"));
        EXPECT_TRUE(animated(widget, "Glow"));
        // A power takes its sub-kind 3 and category 12 from the entry. A modifier ends up with
        // sub-kind 1 and category 0, and category 0 has no label.
        EXPECT_EQ(widget.mIsModifier, c.mbModifier ? 1u : 0u);
        EXPECT_EQ(widget.mAcceptsSelection, 1u);
        EXPECT_EQ(widget.mSubKind, c.mbModifier ? 1u : 3u);
        EXPECT_EQ(widget.mCategory, c.mbModifier ? 0u : 12u);
        EXPECT_EQ(widget.categoryText().str(), c.mbModifier ? "" : "Tool");
    }
}

TEST_F(RunDetailsWidgetTest, SetWithAnEmptyAtlasTakesTheMenuAtlas)
{
    RunDetailsWidget widget;
    // The power shown first gives set() something to act on: a level that it must clear and a
    // selection state of 1 that it must keep.
    widget.setPower(power(4, 1));
    widget.set("", "Item_Other", Kiv::Base::WString("Other"));
    EXPECT_EQ(shown(widget, "MainImage"), "build://MenuImages.atlas:Item_Other");
    EXPECT_EQ(shown(widget, "WidgetText"), "Other");
    EXPECT_FALSE(visible(widget, "WidgetLevel")) << "set clears the level";
    EXPECT_TRUE(animated(widget, "MainImage"));
    EXPECT_TRUE(animated(widget, "Glow"));
    EXPECT_EQ(widget.mAcceptsSelection, 1u) << "set keeps the selection state";
}

TEST_F(RunDetailsWidgetTest, CategoriesOneToFourteenHaveLabels)
{
    RunDetailsWidget widget;
    struct Case {
        uint32_t mCategory;
        const char* mLabel;
    };
    // 0 and 15 lie just outside the labelled range of 1 to 14, and 1 and 14 are its ends. The
    // largest 32-bit value guards the upper check against arithmetic that wraps round: adding one
    // to it would give 0.
    for (const Case& c : {Case{0, ""}, Case{1, "Astral"}, Case{14, "Boon"}, Case{15, ""}, Case{0xffffffffu, ""}}) {
        SCOPED_TRACE(c.mCategory);
        // The category is written directly, without a setter, so the text has to be worked out
        // when categoryText() is called. One widget serves all rows, which also shows that a row
        // without a label drops the previous label.
        widget.mCategory = c.mCategory;
        EXPECT_EQ(widget.categoryText().str(), c.mLabel);
        // categoryText() also leaves its result in mCategoryText, and the two must agree.
        EXPECT_EQ(widget.mCategoryText.str(), c.mLabel);
    }
    // The string table has texts for only three categories, so this loop checks the keys
    // themselves: each number from 1 to kCategoryCount must have one.
    for (uint32_t k = 1; k <= RunDetailsWidget::kCategoryCount; ++k)
        EXPECT_NE(RunDetailsWidget::categoryKey(k), nullptr) << k;
}

TEST_F(RunDetailsWidgetTest, APressReachesTheOwnerOnlyWithAnItem)
{
    RunDetailsWidget widget;
    // The target and the callback are in place before the first press, so the empty list after it
    // comes from the widget's state and not from a missing callback.
    widget.mpSelectionTarget = &gPressed;
    widget.mpSelectionCallback = &onPressed;
    widget.setEmpty();
    press(widget);
    EXPECT_TRUE(gPressed.empty()) << "an empty widget ignores presses";
    widget.setModifier(modifier(2));
    press(widget);
    // The callback receives the address of the pressed widget, exactly once for one press.
    EXPECT_EQ(gPressed, std::vector<RunDetailsWidget*>{&widget});
    // With an item shown but no callback set, a press must pass without effect: the count stays at
    // 1 from the press before.
    widget.mpSelectionCallback = nullptr;
    press(widget);
    EXPECT_EQ(gPressed.size(), 1u);
}

TEST_F(RunDetailsWidgetTest, FocusOnTheButtonShowsTheBackImage)
{
    RunDetailsWidget widget;
    // Focus needs the view in the harness's node tree. The view belongs to the local widget, so it
    // is taken out again at the end of the test, before the widget is destroyed.
    mHarness.host(*widget.getView());
    ASSERT_NE(widget.mpWidgetButton, nullptr);
    widget.setPower(power(1, 1));
    // Sets the focused node directly instead of moving a pointer over the button. The frame
    // stepped after each change comes before the binding behind BackImage is read.
    C::setHoverNode(widget.mpWidgetButton, C::kPointerFocusClick);
    mHarness.step(1);
    EXPECT_TRUE(visible(widget, "BackImage"));
    // Passing null takes the focus away from the button, which must hide the image again.
    C::setHoverNode(nullptr, C::kPointerFocusClick);
    mHarness.step(1);
    EXPECT_FALSE(visible(widget, "BackImage"));
    mHarness.unhost(*widget.getView());
}

// The run details screen's widgets, from a layout that lacks the power
// widget of index 7.
class RunDetailsViewTest : public RunDetailsWidgetTest {
protected:
    // The base SetUp has to run first, since it creates the file system and the device that the
    // layouts below are put in. All three layouts must be served before a test builds a
    // RunDetailsVC.
    void SetUp() override
    {
        RunDetailsWidgetTest::SetUp();
        // The hashed name is the tag that the layout below uses, so the registered type and the
        // markup have to keep the same spelling.
        UI::registerElementType<RunDetailsElement>(hashFnv1a("RunDetailsWidget"));
        ASSERT_TRUE(RunDetailsWidget::registerMarkup());
        ASSERT_TRUE(registerPlaqueBarMarkup());
        // showAlias(4) reads this key: hero index 4 maps to character name 15, so the two numbers
        // are not interchangeable.
        const std::string table = Kiv::Testing::stringsRecord("UI_CHARACTER_NAME_15", "Yusk");
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
        std::string xml = "<ContentPage><StackLayout>";
        // Appends one widget element. The name with its index is how the view finds the widget, so
        // the prefixes and the ranges of the loops have to match the view's own.
        auto add = [&](const std::string& name) { xml += "<RunDetailsWidget Name=\"" + name + "\"/>"; };
        for (int i = 0; i < 6; ++i)
            add("ModifierWidget_" + std::to_string(i));
        // Leaves eleven power widgets for twelve indices. The gap lies in the middle, so a view
        // that closed it up would show the wrong power in widgets 8 to 11.
        for (int i = 0; i < 12; ++i)
            if (i != 7)
                add("PowerWidget_" + std::to_string(i));
        for (int i = 0; i < 4; ++i)
            add("PowerSlotWidget_" + std::to_string(i));
        add("ArtifactWidget");
        xml += "<PlaqueBar Name=\"HealthBar\" Width=\"80\"/>"
               "<Label Name=\"HealthText\" Text=\"{Binding Path=Health}\" Visible=\"{Binding Path=HealthBarVisible}\"/>"
               "<Label Name=\"AliasText\" Text=\"{Binding Path=Alias}\"/>";
        // Each label bears the same name as the property it is bound to, so one string serves both
        // to find the label and to say which state it shows.
        for (const char* state : {"ModifiersRightButtonState", "ModifiersLeftButtonState", "PowerUpsRightButtonState",
                                  "PowerUpsLeftButtonState"})
            xml += std::string("<Label Name=\"") + state + "\" Text=\"x\" Visible=\"{Binding Path=" + state + "}\"/>";
        // The boxes start without children. The view fills them with the two panels, which come
        // from the separate layouts served next.
        xml += "<BoxLayout Name=\"DescriptionsBox\" Direction=\"TOP_TO_BOTTOM\"/>"
               "<BoxLayout Name=\"StatsLayoutBox\" Direction=\"TOP_TO_BOTTOM\"/>";
        xml += "</StackLayout></ContentPage>";
        serveLayout(RunDetailsVC::kDescriptionsLayoutPath,
                    "<ContentPage><StackLayout><Label Name=\"Description\" Text=\"panel\"/></StackLayout></ContentPage>");
        serveLayout(RunDetailsVC::kStatsLayoutPath,
                    "<ContentPage><StackLayout><Label Name=\"Scrap\" Text=\"{Binding Path=ScrapValue}\"/>"
                    "<Label Name=\"Jex\" Text=\"{Binding Path=JexTalismanValue}\"/>"
                    "<Label Name=\"Time\" Text=\"{Binding Path=TimeInGameValue}\"/></StackLayout></ContentPage>");
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(RunDetailsVC::kLayoutPath, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    static std::string text(RunDetailsWidget* widget) { return widget ? shown(*widget, "WidgetText") : "<null>"; }
    // Compiles a layout and stores it under its hashed name without the scheme, as the base SetUp
    // does for the widget. It returns nothing because ASSERT macros only work in void functions.
    void serveLayout(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    static std::string panelText(UI::ViewController* panel, const char* name)
    {
        auto* label = panel ? dynamic_cast<UI::Label*>(panel->getView()->existingMember(hashFnv1a(name))) : nullptr;
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }
    static UI::Label* viewLabel(RunDetailsVC& view, const char* name)
    {
        return dynamic_cast<UI::Label*>(view.getView()->existingMember(hashFnv1a(name)));
    }
};

// The two panels sit in their boxes; the statistics panel shows the
// currencies by name and the run time.
TEST_F(RunDetailsViewTest, StatisticsPanelShowsCurrenciesAndTime)
{
    // The view creates both panels as it is built, so they can be checked at once, before anything
    // has been shown.
    RunDetailsVC view;
    ASSERT_NE(view.descriptionsView(), nullptr);
    ASSERT_NE(view.statsView(), nullptr);
    EXPECT_TRUE(view.descriptionsView()->getView()->hasParent());
    EXPECT_TRUE(view.statsView()->getView()->hasParent());
    EXPECT_EQ(panelText(view.descriptionsView(), "Description"), "panel");

    // Index 0 feeds Scrap and index 7 feeds Jex. The 99 at index 6 is a decoy: reading one place
    // too low would show it instead of 12. The -4 shows that a negative count is printed with its
    // sign and not raised to 0.
    std::array<int32_t, 20> counts = {};
    counts[0] = -4;
    counts[7] = 12;
    counts[6] = 99;
    view.showCurrencies(counts);
    EXPECT_EQ(panelText(view.statsView(), "Scrap"), "-4");
    EXPECT_EQ(panelText(view.statsView(), "Jex"), "12");
    // The time arrives as finished text and reaches the label unchanged.
    view.showTimeInGame("65 min 3 s");
    EXPECT_EQ(panelText(view.statsView(), "Time"), "65 min 3 s");
}

// The health line is capped at the maximum; another player's record, or a
// hidden bar, hides it; the alias names only heroes 0 to 5.
TEST_F(RunDetailsViewTest, HealthAndAlias)
{
    RunDetailsVC view;
    UI::Label* health = viewLabel(view, "HealthText");
    UI::Label* alias = viewLabel(view, "AliasText");
    ASSERT_NE(health, nullptr);
    ASSERT_NE(alias, nullptr);

    // The maximum comes first and the current health second: 130 of 100 is shown as "100/100".
    view.showHealth(100, 130, true);
    EXPECT_EQ(std::string(health->getText().str().c_str()), "100/100");
    EXPECT_TRUE(health->isVisible());
    view.showHealth(100, 40, false);
    EXPECT_FALSE(health->isVisible());
    view.showHealth(100, 40, true);
    EXPECT_EQ(std::string(health->getText().str().c_str()), "40/100");
    EXPECT_TRUE(health->isVisible());
    // Hiding the bar outranks the flag passed to showHealth: the same call that showed the line
    // just above now leaves it hidden.
    view.setHideHealthBar(true);
    view.showHealth(100, 40, true);
    EXPECT_FALSE(health->isVisible());

    view.showAlias(4);
    EXPECT_EQ(std::string(alias->getText().str().c_str()), "Yusk");
    // An index without a name leaves the alias as it was, so the text from index 4 remains.
    view.showAlias(7);
    EXPECT_EQ(std::string(alias->getText().str().c_str()), "Yusk") << "index 7 sets no name";
}

// Each page button's state reaches its own name only.
TEST_F(RunDetailsViewTest, PageButtonStates)
{
    RunDetailsVC view;
    using Setter = void (RunDetailsVC::*)(bool);
    // Pairs each state's name with its setter, so a setter wired to a neighbour's property shows
    // up as a mismatch in the loops below.
    const std::pair<const char*, Setter> buttons[] = {
        {"ModifiersRightButtonState", &RunDetailsVC::setModifiersRightButtonState},
        {"ModifiersLeftButtonState", &RunDetailsVC::setModifiersLeftButtonState},
        {"PowerUpsRightButtonState", &RunDetailsVC::setPowerUpsRightButtonState},
        {"PowerUpsLeftButtonState", &RunDetailsVC::setPowerUpsLeftButtonState},
    };
    // All four start switched off, whatever their initial values, so that exactly one is on in
    // each pass below.
    for (const auto& [name, setter] : buttons)
        (view.*setter)(false);
    for (const auto& [name, setter] : buttons) {
        (view.*setter)(true);
        // Reads all four labels for each setter, sixteen checks in all. The setter is switched off
        // after each pass, so no state carries over into the next.
        for (const auto& [other, unused] : buttons) {
            UI::Label* label = viewLabel(view, other);
            ASSERT_NE(label, nullptr) << other;
            EXPECT_EQ(label->isVisible(), std::string(other) == name) << name << " set, " << other << " read";
        }
        (view.*setter)(false);
    }
}

TEST_F(RunDetailsViewTest, PagesSlotsAndArtifactOverTheLayoutsWidgets)
{
    RunDetailsVC view;
    // The layout has every modifier widget, so none of these may be null. Among the powers, index
    // 7 must give null while 8 is still found, so a missing widget does not end the search.
    for (uint32_t i = 0; i < RunDetailsVC::kModifierWidgetCount; ++i)
        EXPECT_NE(view.modifierWidget(i), nullptr) << i;
    EXPECT_EQ(view.powerWidget(7), nullptr);
    ASSERT_NE(view.powerWidget(8), nullptr);
    ASSERT_NE(view.artifactWidget(), nullptr);

    std::vector<RunDetailsPowerEntry> powers;
    // One power for each index, 7 included, named after its place. Widget 8 must therefore show
    // "Power 8": the entry for the missing widget is skipped and the later ones do not move up.
    for (uint32_t i = 0; i < 12; ++i) {
        powers.push_back(power(1, 0));
        powers.back().mName = Kiv::Base::WString(("Power " + std::to_string(i)).c_str());
    }
    view.showPowersPage(powers);
    EXPECT_EQ(text(view.powerWidget(6)), "Power 6");
    EXPECT_EQ(text(view.powerWidget(8)), "Power 8");
    EXPECT_EQ(text(view.powerWidget(11)), "Power 11");
    // A shorter page empties the widgets past its end.
    view.showPowersPage({powers[0]});
    EXPECT_EQ(text(view.powerWidget(0)), "Power 0");
    EXPECT_EQ(text(view.powerWidget(1)), "");
    // An emptied widget also stops accepting a selection, so a press on it has no entry behind it.
    EXPECT_EQ(view.powerWidget(1)->mAcceptsSelection, 0);

    // Two entries fill widgets 0 and 1; widget 2 is the first past the end.
    view.showModifiersPage({modifier(2), modifier(1)});
    EXPECT_EQ(text(view.modifierWidget(1)), "Fog");
    EXPECT_EQ(text(view.modifierWidget(2)), "");

    // Slots: every widget empty first, then each slot of the map on its own.
    view.showPowerSlots({{1, powers[3]}, {3, powers[5]}});
    EXPECT_EQ(text(view.powerSlotWidget(0)), "");
    EXPECT_EQ(text(view.powerSlotWidget(1)), "Power 3");
    EXPECT_EQ(text(view.powerSlotWidget(3)), "Power 5");
    // Slot 1 held "Power 3" and is not in the new map, so it must end up empty: a map replaces the
    // earlier one and does not add to it.
    view.showPowerSlots({{0, powers[2]}});
    EXPECT_EQ(text(view.powerSlotWidget(0)), "Power 2");
    EXPECT_EQ(text(view.powerSlotWidget(1)), "");

    // The artifact: empty for an entry with nothing in it; reset leaves it.
    view.showArtifact(modifier(0));
    // A duration of 0 does not make the entry empty: it still has a name, so the artifact is shown
    // as a modifier.
    EXPECT_EQ(text(view.artifactWidget()), "Fog");
    EXPECT_EQ(view.artifactWidget()->mIsModifier, 1);
    // Clears the modifier, power and slot widgets. The artifact keeps its text until showArtifact
    // is called again.
    view.resetWidgets();
    EXPECT_EQ(text(view.artifactWidget()), "Fog");
    EXPECT_EQ(text(view.modifierWidget(0)), "");
    EXPECT_EQ(text(view.powerWidget(0)), "");
    EXPECT_EQ(text(view.powerSlotWidget(0)), "");
    view.showArtifact(RunDetailsModifierEntry{});
    EXPECT_EQ(text(view.artifactWidget()), "");
    EXPECT_EQ(view.artifactWidget()->mAcceptsSelection, 0);
}

} // namespace
} // namespace Kiv::Solvane
