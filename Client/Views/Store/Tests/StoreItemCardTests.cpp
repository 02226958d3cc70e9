// The store item card's published values (a fresh card, levels, bonuses,
// locks, gates, level display modes, the tints and their fallbacks), its
// style, focus and neighbour links, its animations, and the bonus
// enumeration together with the tiles' four state enumerations as markup
// reads them.
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

// The values a card publishes, each on a label (texts and numbers), a node
// (flags) or a rect (tints) of its own name.
const char* const kTexts[] = {"ItemName", "ItemDescription", "ItemCategory", "ItemSlotSource", "GateReason",
                              "GateReasonIcon", "IconSource", "ButtonTag", "ItemRarity", "NextLevel", "Level",
                              "BonusValue", "BonusType", "BoostDuration", "PriceState", "Price"};
// Each of these drives the Visible property of a node with the same name, so flag() reads a
// published flag back as that node's visibility.
const char* const kFlags[] = {"ItemSlotVisibility", "ButtonEnabled", "IsItemAvailable", "GateEnabled",
                              "LockedVisible", "ShowCategory", "BonusVisible", "BoostDurationVisible",
                              "PriceEnabled", "NextLevelVisible", "LevelVisible", "PowerUpVisible"};
// Both names are bound to the Tint of a rect. They share one fallback resource but have separate
// colours for an unavailable card, so a mix-up between the two would show.
const char* const kTints[] = {"BannerTint", "InkTint"};

// The three colours differ from each other in their lower three bytes, so a tint read back from a
// card tells which resource it came from.
constexpr uint32_t kDefaultTint = 0xFF102030u;
constexpr uint32_t kBannerTint = 0xFF405060u;
constexpr uint32_t kInkTint = 0xFF708090u;

// Writes the lowest byte first and the top byte last, the reverse of how the constant reads:
// 0xFF102030 gives "#302010FF". With another byte order the colour read back by tint() would no
// longer equal the constant.
std::string hex(uint32_t value)
{
    // The text takes ten characters, the hash sign, eight digits and the terminator, so 16 leaves
    // room.
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                  value >> 24);
    return text;
}

// The card's layout with the colour resources asked for (each empty name
// left out) and the six animations.
std::string cardLayout(bool defaultTint, bool bannerTint, bool inkTint)
{
    // Resources go in before the content because the switches decide which colours exist. A colour
    // left out is absent from the document, not present with an empty value, and that absence is
    // what the fallback test needs.
    std::string xml = "<ContentPage><ContentPage.Resources>";
    if (defaultTint)
        xml += "<Color Key=\"DefaultTint\" Value=\"" + hex(kDefaultTint) + "\"/>";
    if (bannerTint)
        xml += "<Color Key=\"BannerUnavailableTint\" Value=\"" + hex(kBannerTint) + "\"/>";
    if (inkTint)
        xml += "<Color Key=\"InkUnavailableTint\" Value=\"" + hex(kInkTint) + "\"/>";
    // The keys are the names the card's six play methods look up. Each holds a single action, so
    // one call adds exactly one to the count from runningActions().
    for (const char* animation : {"OnItemPurchasedAlt", "OnItemPurchased", "OnItemDrillDown", "OnItemRestore",
                                  "OnItemFadeOut", "OnItemFadeIn"})
        xml += std::string("<Actions Key=\"") + animation + "\"><ScaleTo X=\"1.1\" Y=\"1.1\" Duration=\"0.2\"/></Actions>";
    // The card finds its button in the layout, and the focus and neighbour links are set on it.
    // Even the bare layout of the animation test therefore keeps an element named "Button".
    xml += "</ContentPage.Resources><StackLayout><PushButton Name=\"Button\"/>";
    // Binding path and element name are the same text, so a helper needs just the published name
    // to find the element that shows it.
    for (const char* name : kTexts)
        xml += std::string("<Label Name=\"") + name + "\" Text=\"{Binding Path=" + name + "}\"/>";
    for (const char* name : kFlags)
        xml += std::string("<LayoutNode Name=\"") + name + "\" Visible=\"{Binding Path=" + name + "}\"/>";
    for (const char* name : kTints)
        xml += std::string("<Rect Name=\"") + name + "\" Tint=\"{Binding Path=" + name + "}\"/>";
    return xml + "</StackLayout></ContentPage>";
}

// Runs real cards against layouts compiled in memory. SetUp registers the markup types and serves
// the layouts, a test then builds cards, and the static helpers read the results back through the
// bound elements of the card's view, not through the card's own fields.
class StoreItemCardTest : public ::testing::Test {
protected:
    // The order matters: element types are registered and the layouts served before the document
    // manager exists, and everything is in place before a test constructs a card, since the
    // constructor already loads its layout and publishes into it.
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        // The element is registered under the hash of its markup name, the same hash the helpers
        // use to look up members by name.
        UI::registerElementType<StoreItemV2Element>(hashFnv1a("StoreItemWidgetV2"));
        ASSERT_TRUE(registerStoreItemWidgetMarkup());
        Kiv::VFS::createFileSystem(false);
        // The file system is handed this pointer and the fixture does not delete it. mpDevice
        // stays here so that serve() can add files later, even in the middle of a test.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        // The default path gets the full layout, so a card that never calls setLayout() has every
        // name and colour. The two variants that follow drop first the unavailable tints and then
        // the default one as well.
        serve(StoreItemWidgetV2::kLayoutPath, cardLayout(true, true, true));
        serve("build://NoUnavailable.xaml", cardLayout(true, false, false));
        serve("build://NoTints.xaml", cardLayout(false, false, false));
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    // Takes things down in the reverse order of SetUp, so the document manager goes while the file
    // system and the layout pool it was created on top of still exist.
    void TearDown() override
    {
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    // Compiles the markup and stores the bytes where a lookup of the URL will find them. It
    // returns void because the ASSERT_ macros leave the function with a plain return.
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        // The device is keyed by the hashed path without its scheme, so the text up to and
        // including "://" is cut; the 3 is the length of that separator.
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    static std::string shown(StoreItemWidgetV2& card, const char* name)
    {
        auto* label = dynamic_cast<UI::Label*>(card.getView()->existingMember(hashFnv1a(name)));
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }
    // Reads visibility without a null check, so the name has to exist in the card's current
    // layout.
    static bool flag(StoreItemWidgetV2& card, const char* name)
    {
        return card.getView()->existingMember(hashFnv1a(name))->isVisible();
    }
    // Returns 0 when there is no such rect. The three layout colours are all non-zero, so a
    // missing rect cannot pass for one of them.
    static uint32_t tint(StoreItemWidgetV2& card, const char* name)
    {
        auto* rect = dynamic_cast<C::RectNode*>(card.getView()->existingMember(hashFnv1a(name)));
        return rect ? *rect->getColor() : 0u;
    }
    // Walks the linked list of actions attached to the card's view. Actions on child elements are
    // not counted.
    static uint32_t runningActions(StoreItemWidgetV2& card)
    {
        uint32_t count = 0;
        for (const C::Action* action = card.getView()->mpActions; action; action = action->getNext())
            ++count;
        return count;
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so it outlives the
    // pools, the file system and the document manager.
    Kiv::Testing::UiHarness mHarness{640, 360};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(StoreItemCardTest, AFreshCardShowsItsInitialValues)
{
    // No setter and no refresh() is called in this test, so the texts and flags below come from
    // construction alone.
    StoreItemWidgetV2 card;
    EXPECT_EQ(card.mRarity, 5);
    EXPECT_EQ(card.mBonusCurrency, 0);
    EXPECT_EQ(card.mBonusValue, -1);
    EXPECT_FLOAT_EQ(card.mSaturation, 1.0f);
    // The constructor published.
    EXPECT_EQ(shown(card, "ItemRarity"), "5");
    // An unset level publishes an empty text instead of "Lv 0"; LevelLinesAndBonuses shows the
    // same for an explicit 0.
    EXPECT_EQ(shown(card, "Level"), "");
    EXPECT_EQ(shown(card, "NextLevel"), "");
    // The text is "+ " followed by the number whatever its sign, so the unset value -1 reads "+
    // -1". BonusVisible is off at the same time, which keeps it from being seen.
    EXPECT_EQ(shown(card, "BonusValue"), "+ -1");
    // 3 lies past the members 0 to 2 of the BonusType enumeration and is what a currency without a
    // member of its own publishes.
    EXPECT_EQ(shown(card, "BonusType"), "3");
    EXPECT_EQ(shown(card, "Price"), "0");
    EXPECT_EQ(shown(card, "PriceState"), "0");
    EXPECT_EQ(shown(card, "GateReason"), "") << "the gate texts only while gated";
    const struct {
        const char* mpName;
        bool mbOn;
    } flags[] = {{"IsItemAvailable", true}, {"GateEnabled", false}, {"LockedVisible", false},
                 {"ButtonEnabled", true},   {"BonusVisible", false}, {"PriceEnabled", false},
                 {"ShowCategory", false},   {"ItemSlotVisibility", false}, {"BoostDurationVisible", false}};
    for (const auto& f : flags)
        EXPECT_EQ(flag(card, f.mpName), f.mbOn) << f.mpName;
    // The layout holds the unavailable tints too, but a fresh card is available, so both rects
    // take the default colour.
    EXPECT_EQ(tint(card, "BannerTint"), kDefaultTint);
    EXPECT_EQ(tint(card, "InkTint"), kDefaultTint);
}

TEST_F(StoreItemCardTest, TheSettersStoreAndRefreshPublishes)
{
    // Covers the two steps of an update: setters change the card's stored values, and the bound
    // elements follow at refresh().
    StoreItemWidgetV2 card;
    card.setItemName(WString("Ember"));
    card.setItemSlotSource("Atlas:slot");
    card.setPrice(25);
    // The type and the duration are both set here. The fresh card, with neither, keeps the
    // duration hidden.
    card.setItemType(StoreItemWidgetV2::kItemTypeBoost);
    card.setBoostDuration(30);
    EXPECT_EQ(shown(card, "ItemName"), "") << "nothing before refresh";
    EXPECT_FALSE(flag(card, "PriceEnabled"));
    card.refresh();
    EXPECT_EQ(shown(card, "ItemName"), "Ember");
    EXPECT_EQ(shown(card, "ItemSlotSource"), "Atlas:slot");
    // The slot was hidden on the fresh card, which had no source; it shows now that a source is
    // set.
    EXPECT_TRUE(flag(card, "ItemSlotVisibility"));
    EXPECT_EQ(shown(card, "Price"), "25");
    EXPECT_TRUE(flag(card, "PriceEnabled"));
    EXPECT_TRUE(flag(card, "BoostDurationVisible"));
    EXPECT_EQ(shown(card, "BoostDuration"), "30");
    // Price 1 is the least that shows.
    card.setPrice(1);
    card.refresh();
    EXPECT_TRUE(flag(card, "PriceEnabled"));
}

TEST_F(StoreItemCardTest, LevelLinesAndBonuses)
{
    StoreItemWidgetV2 card;
    card.setLevel(7);
    card.refresh();
    EXPECT_EQ(shown(card, "Level"), "Lv 7");
    // The next level is the level plus one, 7 giving 8. The braces around it are part of the
    // published text. The backslash is doubled only for C++, so the text really ends in a brace,
    // one backslash and a brace.
    EXPECT_EQ(shown(card, "NextLevel"), "Lv 7 > { 255, 214, 113, 255}Lv 8{\\}");
    // Going back to 0 has to clear both lines; without that the card would keep showing "Lv 7".
    card.setLevel(0);
    card.refresh();
    EXPECT_EQ(shown(card, "Level"), "");
    EXPECT_EQ(shown(card, "NextLevel"), "");

    // Currencies 3, 4 and 13 publish types 0, 1 and 2, and the others tried publish 3. Visibility
    // does not depend on that mapping: currency 7 is visible with type 3, while currency 0 or
    // value -1 hides the bonus. A value of 0 still shows, as "+ 0".
    const struct {
        int32_t mCurrency;
        int32_t mValue;
        bool mbVisible;
        const char* mpType;
        const char* mpText;
    } bonuses[] = {
        {4, 0, true, "1", "+ 0"},   {13, -1, false, "2", "+ -1"}, {3, 12, true, "0", "+ 12"},
        {13, 5, true, "2", "+ 5"},  {0, 5, false, "3", "+ 5"},    {7, 2, true, "3", "+ 2"},
    };
    for (const auto& b : bonuses) {
        SCOPED_TRACE(testing::Message() << b.mCurrency << " " << b.mValue);
        card.setBonus({b.mCurrency, b.mValue});
        card.refresh();
        EXPECT_EQ(flag(card, "BonusVisible"), b.mbVisible);
        EXPECT_EQ(shown(card, "BonusType"), b.mpType);
        // The text follows the value even in the hidden rows, so markup has to use BonusVisible to
        // decide whether to show it.
        EXPECT_EQ(shown(card, "BonusValue"), b.mpText);
    }
    // Puts both fields back to what the constructor set. The fields are checked directly because
    // nothing is published until the next refresh().
    card.clearBonus();
    EXPECT_EQ(card.mBonusCurrency, 0);
    EXPECT_EQ(card.mBonusValue, -1);
}

TEST_F(StoreItemCardTest, ALockedCardKeepsItsOldTextsAndAGateShowsOnlyWhileOn)
{
    StoreItemWidgetV2 card;
    card.setItemName(WString("Old name"));
    card.setItemDescription(WString("Old text"));
    card.setItemCategory(WString("Old slot"));
    // Publishes the old texts while the card is unlocked. Without this step the labels would be
    // empty and the test could not tell "kept" from "never published".
    card.refresh();
    // The lock is set before the new texts, and both reach the same refresh(). The lock flag is
    // published by it while the name, description and category are skipped.
    card.setLocked(true);
    card.setItemName(WString("New name"));
    card.setItemDescription(WString("New text"));
    card.setItemCategory(WString("New slot"));
    card.refresh();
    EXPECT_TRUE(flag(card, "LockedVisible"));
    EXPECT_EQ(shown(card, "ItemName"), "Old name");
    EXPECT_EQ(shown(card, "ItemDescription"), "Old text");
    EXPECT_EQ(shown(card, "ItemCategory"), "Old slot");

    // The card stays locked from here on, so the checks below also show that the lock does not
    // hold back the gate's texts.
    card.setGate(WString("Needs 3 blades"), "Icons:Blade");
    card.refresh();
    EXPECT_EQ(shown(card, "GateReason"), "") << "gate off: not published";
    card.setGateEnabled(true);
    card.refresh();
    EXPECT_TRUE(flag(card, "GateEnabled"));
    EXPECT_EQ(shown(card, "GateReason"), "Needs 3 blades");
    EXPECT_EQ(shown(card, "GateReasonIcon"), "Icons:Blade");
    // Both the text and the switch change before the refresh. Since the gate is off by then,
    // "Later" is stored but not published; the old reason stays in its label and GateEnabled tells
    // markup to hide it.
    card.setGate(WString("Later"), "Icons:Other");
    card.setGateEnabled(false);
    card.refresh();
    EXPECT_FALSE(flag(card, "GateEnabled"));
    EXPECT_EQ(shown(card, "GateReason"), "Needs 3 blades") << "gate off: left as it was";
}

TEST_F(StoreItemCardTest, LevelDisplayModesAndThePrice)
{
    StoreItemWidgetV2 card;
    // With a price of 40 the price would show by its amount, so where PriceEnabled is off below,
    // the mode is what turned it off.
    card.setPrice(40);
    // Mode 1 shows the next level line, mode 2 the plain level, both with the power-up part and
    // without a price. Mode 0 shows the plain level and the price. It comes last so that the price
    // is on when the checks after the loop expect mode 1 to turn it off.
    const struct {
        int32_t mMode;
        bool mbNext, mbLevel, mbPowerUp, mbPrice;
    } modes[] = {{1, true, false, true, false}, {2, false, true, true, false}, {0, false, true, false, true}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mMode);
        card.setLevelDisplay(m.mMode);
        // The three visibilities are read before refresh(), because setLevelDisplay() publishes
        // them itself. The price flag is different and waits for the refresh.
        EXPECT_EQ(flag(card, "NextLevelVisible"), m.mbNext);
        EXPECT_EQ(flag(card, "LevelVisible"), m.mbLevel);
        EXPECT_EQ(flag(card, "PowerUpVisible"), m.mbPowerUp);
        card.refresh();
        EXPECT_EQ(flag(card, "PriceEnabled"), m.mbPrice);
    }
    // Mode 3 changes nothing: the visibilities stay, the price keeps mode 1's rule.
    card.setLevelDisplay(1);
    card.setLevelDisplay(3);
    // A value below the range is ignored like one above it, and the stored mode stays 1.
    card.setLevelDisplay(-1);
    EXPECT_EQ(card.mLevelDisplayMode, 1);
    EXPECT_TRUE(flag(card, "NextLevelVisible"));
    card.refresh();
    EXPECT_FALSE(flag(card, "PriceEnabled"));
}

TEST_F(StoreItemCardTest, TintsFallBackWhenTheLayoutLacksThem)
{
    // The choice goes from the specific to the general. An unavailable card takes the unavailable
    // tint, else DefaultTint, else kFallbackTint; an available one starts at DefaultTint. For
    // example, NoUnavailable.xaml with the card unavailable gives 0xFF102030 for both rects.
    const struct {
        const char* mpLayout;
        bool mbAvailable;
        uint32_t mBanner, mInk;
        const char* mpState;
    } rows[] = {
        {StoreItemWidgetV2::kLayoutPath, true, kDefaultTint, kDefaultTint, "0"},
        {StoreItemWidgetV2::kLayoutPath, false, kBannerTint, kInkTint, "1"},
        {"build://NoUnavailable.xaml", false, kDefaultTint, kDefaultTint, "1"},
        {"build://NoTints.xaml", false, StoreItemWidgetV2::kFallbackTint, StoreItemWidgetV2::kFallbackTint, "1"},
        {"build://NoTints.xaml", true, StoreItemWidgetV2::kFallbackTint, StoreItemWidgetV2::kFallbackTint, "0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.mpLayout << " available " << r.mbAvailable);
        StoreItemWidgetV2 card;
        card.setLayout(r.mpLayout);
        // setLayout() is followed by this call in each place the tests switch layouts, so that the
        // card works with the new document and its resources before values are published into it.
        card.onDocumentReloaded();
        card.setAvailable(r.mbAvailable);
        card.refresh();
        EXPECT_EQ(tint(card, "BannerTint"), r.mBanner);
        EXPECT_EQ(tint(card, "InkTint"), r.mInk);
        EXPECT_EQ(flag(card, "IsItemAvailable"), r.mbAvailable);
        // The price state follows availability here, "0" when available and "1" when not, with no
        // price set on the card.
        EXPECT_EQ(shown(card, "PriceState"), r.mpState);
    }
}

TEST_F(StoreItemCardTest, StyleFocusAndNeighbours)
{
    StoreItemWidgetV2 first;
    StoreItemWidgetV2 second;
    // Stops the test early, since the neighbour checks below go through both pointers.
    ASSERT_TRUE(first.button() && second.button());
    first.setSelectedStyle(true);
    EXPECT_TRUE(first.isSelectedStyle());
    first.setSelectedStyle(false);
    EXPECT_FALSE(first.isSelectedStyle());

    // Slot 0 of the button's neighbours is the previous card and slot 1 the next. The links join
    // buttons, not cards, and a null card clears its slot.
    second.setPreviousWidget(&first);
    second.setNextWidget(&first);
    EXPECT_EQ(second.button()->mpFocusNeighbours[0], first.button());
    EXPECT_EQ(second.button()->mpFocusNeighbours[1], first.button());
    second.setNextWidget(nullptr);
    EXPECT_EQ(second.button()->mpFocusNeighbours[1], nullptr);

    EXPECT_FALSE(first.isFocused());
    first.focus();
    EXPECT_TRUE(first.isFocused());
    second.setFocused(false); // not its focus: nothing
    EXPECT_TRUE(first.isFocused());
    // Focus belongs to one card at a time, so giving it to the second takes it from the first
    // without a call on the first.
    second.setFocused(true);
    EXPECT_TRUE(second.isFocused());
    EXPECT_FALSE(first.isFocused());
    second.setFocused(false);
    EXPECT_FALSE(second.isFocused());
    // Giving up focus leaves no hover node behind, so nothing still points at a button when the
    // cards are destroyed at the end of the test.
    EXPECT_EQ(C::getHoverNode(), nullptr);
}

TEST_F(StoreItemCardTest, AnimationsAppendToWhatRuns)
{
    StoreItemWidgetV2 card;
    EXPECT_EQ(runningActions(card), 0u);
    // No time passes between the calls, so no 0.2 second action can finish. Six calls leave six
    // actions, which shows that a new animation does not replace the running ones.
    card.playFadeOutAnimation();
    card.playFadeInAnimation();
    card.playPurchasedAnimation();
    card.playPurchasedAltAnimation();
    card.playDrillDownAnimation();
    card.playRestoreAnimation();
    EXPECT_EQ(runningActions(card), 6u);
    // A layout without the resources plays nothing.
    serve("build://Bare.xaml", "<ContentPage><StackLayout><PushButton Name=\"Button\"/></StackLayout></ContentPage>");
    // The constructor still loads the full default layout; the switch to the bare one happens in
    // the next two calls.
    StoreItemWidgetV2 bare;
    bare.setLayout("build://Bare.xaml");
    bare.onDocumentReloaded();
    bare.playFadeInAnimation();
    EXPECT_EQ(runningActions(bare), 0u);
    // Every published name is missing there: ignored.
    bare.setLevel(3);
    // There is no expectation after this call. The test passes if publishing to names the layout
    // lacks simply returns.
    bare.refresh();
}

// The five enumerations markup reads: their members and values, their
// holders (registered before them), text matched without regard to case,
// integers stored as they are and texts that match nothing.
TEST(StoreStateEnumerations, MembersHoldersAndConversions)
{
    // Members are listed in declaration order, because the loop compares them by index as well as
    // by name and value.
    const struct {
        const char* mpName;
        std::vector<std::pair<const char*, int32_t>> mMembers;
    } rows[] = {
        {"Kiv::Solvane::BonusType", {{"BONUS_SCRAP_COIN", 0}, {"BONUS_DRAGON_COIN", 1}, {"BONUS_DREAMER_COIN", 2}}},
        {"Kiv::Solvane::UpgradeStationWidgetState", {{"MAX_LEVEL_REACHED", 0}, {"LIT_UP", 1}, {"LOCKED", 2}}},
        {"Kiv::Solvane::UpgradeStationWidgetPriceState", {{"AFFORDABLE", 0}, {"NOT_AFFORDABLE", 1}}},
        {"Kiv::Solvane::UpgradeStationWidgetCurrencyState", {{"DRAGON_COIN", 0}, {"DREAMER_COIN", 1}}},
        {"Kiv::Solvane::ArtifactWidgetPriceState", {{"AFFORDABLE", 0}, {"NOT_AFFORDABLE", 1}, {"MAX", 2}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpName);
        const R::ITypeInfo* type = R::findDescriptorByName(r.mpName);
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(type->isEnum());
        // Fatal on purpose: the loop below indexes the descriptor's values by the expected count
        // and would read past them if there were fewer.
        ASSERT_EQ(type->getEnumValueCount(), uint32_t(r.mMembers.size()));
        for (uint32_t i = 0; i < r.mMembers.size(); ++i) {
            EXPECT_STREQ(type->getEnumValues()[i].mName, r.mMembers[i].first);
            EXPECT_EQ(int32_t(type->getEnumValues()[i].mValue), r.mMembers[i].second);
        }
        // The holder is a template instance registered under its full spelled-out name, for
        // example "Kiv::UI::UIMLProperty<Kiv::Solvane::BonusType>".
        const std::string holderName = std::string("Kiv::UI::UIMLProperty<") + r.mpName + ">";
        const R::ITypeInfo* holder = R::findDescriptorByName(holderName.c_str());
        ASSERT_NE(holder, nullptr);
        EXPECT_TRUE(holder->isKindOf(R::typeOf<UI::BaseProperty>()));
        // The holder joined the descriptor list first.
        int32_t holderAt = -1, typeAt = -1, at = 0;
        // Walks the whole list once and notes the position of both descriptors. A position left at
        // -1 means the descriptor was not in the list.
        for (const R::TypeDescriptor* d = R::TypeDescriptor::firstInList(); d; d = d->nextInList(), ++at) {
            if (d == holder)
                holderAt = at;
            if (d == type)
                typeAt = at;
        }
        // Needed beside the next check: a holder missing from the list would stay at -1 and still
        // compare as less than the type's position.
        EXPECT_GE(holderAt, 0);
        EXPECT_LT(holderAt, typeAt);
        // A fresh value and a fresh holder hold 0, the first member.
        const R::TypeFactory makeValue = R::findFactoryByName(r.mpName);
        ASSERT_NE(makeValue, nullptr);
        // The factory returns an untyped pointer to a new value. The enumerations are read and
        // written here as 32-bit integers, and the value is deleted as one at the end of the loop.
        auto* value = static_cast<int32_t*>(makeValue());
        EXPECT_EQ(*value, 0);
        // Text in either letter case gives the member; no match keeps the value.
        for (const auto& member : r.mMembers) {
            std::string lower = member.first;
            // The cast to unsigned char is required because std::tolower is undefined for negative
            // values other than EOF.
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            // Each pass starts from 99, which is no member's value, so a conversion that reports
            // success without writing would be caught.
            for (const std::string& text : {std::string(member.first), lower}) {
                *value = 99;
                const Kiv::Base::String source(text.c_str());
                EXPECT_TRUE(UI::assignPropertyValue(R::typeOf<Kiv::Base::String>(), &source, type, value)) << text;
                EXPECT_EQ(*value, member.second) << text;
            }
        }
        *value = 1;
        const Kiv::Base::String unknown("NO_SUCH_MEMBER");
        // The value starts at 1, not 0, so a failed match that reset it to the first member would
        // show. The return value is not checked.
        UI::assignPropertyValue(R::typeOf<Kiv::Base::String>(), &unknown, type, value);
        EXPECT_EQ(*value, 1);
        // Integers are stored unchanged, members or not.
        for (int32_t number : {2, 3}) {
            EXPECT_TRUE(UI::assignPropertyValue(R::typeOf<int32_t>(), &number, type, value));
            EXPECT_EQ(*value, number);
        }
        delete value;
    }
    // "MAX" only for the artifacts.
    int32_t upgradePrice = 1;
    const Kiv::Base::String max("max");
    UI::assignPropertyValue(R::typeOf<Kiv::Base::String>(), &max,
                            R::typeOf<UpgradeStationWidgetPriceState>(), &upgradePrice);
    EXPECT_EQ(upgradePrice, 1);
    int32_t artifactPrice = 0;
    EXPECT_TRUE(UI::assignPropertyValue(R::typeOf<Kiv::Base::String>(), &max, R::typeOf<ArtifactWidgetPriceState>(),
                                        &artifactPrice));
    EXPECT_EQ(artifactPrice, 2);
    // A fresh holder of the bonus type holds 0.
    UI::UIMLProperty<BonusType> holder;
    EXPECT_EQ(int32_t(holder.mValue), 0);
}

} // namespace
} // namespace Kiv::Solvane
