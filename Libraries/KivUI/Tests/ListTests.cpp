// The list's selection by mode, in index order, the item's press, release
// and states, and the waiting symbol's geometry, wave timing, stop, restart
// and dot pictures; the busy overlay starts and stops its symbol.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/BusyOverlay.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Lines = std::vector<std::string>;

// Drives a List, its items and the waiting symbol through a small UI harness and checks what they
// send and how they look. List tests call build first, which fills mItems and hooks listeners that
// turn each selection event into a short string in mEvents; clicks then go straight to the list
// and the recorded strings are compared in order. The press test and the symbol tests instead
// advance the harness frame by frame and read state or alpha after each step. Nodes made inside a
// test are taken out of the tree before they go out of scope, because the harness lives until
// TearDown.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        // Made once the layout pool exists.
        mpList = std::make_unique<List>();
    }
    // Undoes SetUp in reverse. The list goes before the items, which it refers to by raw pointer,
    // and both go before the harness whose layout pool they need. The style tables are emptied
    // before the theme registry is destroyed, and the task system, created first, goes last. This
    // also runs when SetUp stops at its assertion, where the resets act on null pointers.
    void TearDown() override
    {
        mpList.reset();
        mItems.clear();
        mpHarness.reset();
        WaitingSymbol::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        Kiv::Base::TaskSystem::destroy();
    }

    // A list of n selectable items whose select and deselect events are
    // noted as "+i" and "-i".
    void build(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i) {
            mItems.push_back(std::make_unique<ListItem>());
            ASSERT_NE(mpList->addSelectableItem(mItems.back().get(), false), nullptr);
        }
        // Captures nothing, so that unary plus can turn it into a plain function pointer. The
        // address of mEvents therefore travels as the stored integer and is cast back here.
        const auto note = [](uint64_t stored, C::Event& event, uint64_t) {
            auto& lines = *reinterpret_cast<Lines*>(uintptr_t(stored));
            // The type is checked before the static_cast below, which does no check of its own.
            if (!event.isType(EVENT_SELECT)) {
                lines.push_back("not a select-item event");
                return;
            }
            const auto& select = static_cast<const SelectItemEvent&>(event);
            // Selections sent by the list carry index -1, are not marked as user initiated and
            // name the target as sender. The item's number is in data(), so item 2 being selected
            // is noted as "+2".
            if (select.mIndex != -1 || select.isUserInitiated() || select.mpSender != event.mpTarget)
                lines.push_back("bad fields");
            lines.push_back((event.mId == EVENT_SELECT_ITEM ? "+" : "-") + std::to_string(select.data()));
        };
        mpList->addListener(EVENT_SELECT_ITEM, C::EventHandler::function(+note, uint64_t(uintptr_t(&mEvents))));
        mpList->addListener(EVENT_DESELECT_ITEM, C::EventHandler::function(+note, uint64_t(uintptr_t(&mEvents))));
    }
    // Calls the list's handler directly, without pointer input or a frame step. Needs build to
    // have made item i.
    void click(uint32_t i) { mpList->onItemClick(mItems[i].get()); }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<List> mpList;
    std::vector<std::unique_ptr<ListItem>> mItems;
    Lines mEvents;
};

TEST_F(ListTest, DefaultStylesAndConstruction)
{
    EXPECT_EQ(ListItem::kDefaultStyleId, 0xa2bfbe1au);
    EXPECT_EQ(WaitingSymbol::kDefaultStyleId, 0x3ceefc7cu);
    EXPECT_EQ(mpList->defaultStyleId(), Kiv::Base::hashFnv1a("list"));
    EXPECT_EQ(mpList->selectionMode(), List::SELECT_SINGLE);
    EXPECT_EQ(mpList->getLayoutFlags(), 0x1877);
    EXPECT_FALSE(mpList->mScrollView.scrollsHorizontally());
    EXPECT_TRUE(mpList->mScrollView.scrollsVertically());
    ListItem item;
    EXPECT_EQ(item.getLayoutFlags(), 0x1801);
    EXPECT_EQ(item.getSize().x, 100.0f);
    EXPECT_EQ(item.getSize().y, 50.0f);
    EXPECT_FALSE(item.mTextNode.isVisible());
}

TEST_F(ListTest, SingleSelectionSendsInIndexOrder)
{
    build(3);
    mpList->selectItem(0);
    mEvents.clear();
    click(2);
    // Events follow the item index, not deselect before select: going from 0 to 2 gives "-0"
    // first, while going back from 2 to 0 below gives "+0" first.
    EXPECT_EQ(mEvents, (Lines{"-0", "+2"}));
    mEvents.clear();
    click(0);
    EXPECT_EQ(mEvents, (Lines{"+0", "-2"}));
    mEvents.clear();
    click(0);
    EXPECT_TRUE(mEvents.empty()) << "the selected item again";
    EXPECT_TRUE(mItems[0]->isSelected());
    EXPECT_FALSE(mItems[2]->isSelected());
}

TEST_F(ListTest, ModesSelectItemAndPlainItems)
{
    build(3);
    ListItem plain;
    mpList->addItem(&plain, true);
    mpList->onItemClick(&plain);
    EXPECT_TRUE(mEvents.empty()) << "not selectable";
    EXPECT_FALSE(plain.isSelected());

    mpList->selectItem(0);
    mpList->selectItem(1);
    EXPECT_EQ(mEvents, (Lines{"+0", "+1"})) << "selectItem never deselects";
    mEvents.clear();
    // The list holds four entries here, three selectable and the plain one at index 3, so 4 is the
    // first index past the end.
    mpList->selectItem(4);
    mpList->selectItem(uint32_t(-1));
    mpList->selectItem(3);
    EXPECT_TRUE(mEvents.empty()) << "the count, -1 and a plain item";

    mpList->setSelectionMode(List::SELECT_SINGLE);
    EXPECT_EQ(mEvents, (Lines{"-0", "-1"})) << "the same mode still deselects";
    mEvents.clear();
    mpList->setSelectionMode(List::SELECT_MULTI);
    click(2);
    click(0);
    click(2);
    // The third click hits item 2 again, which is already selected, and sends nothing.
    EXPECT_EQ(mEvents, (Lines{"+2", "+0"})) << "no deselection by click";
    mEvents.clear();
    mpList->setSelectionMode(List::SELECT_NONE);
    // Drops whatever the mode change itself sent, so that the check below sees the click alone.
    mEvents.clear();
    click(1);
    EXPECT_TRUE(mEvents.empty());
    mpList->onItemClick(nullptr);
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(ListTest, AReleaseOutsideClearsThePressWithoutAClickAndStatesFollowTheFlags)
{
    ListItem item;
    mpHarness->add(item);
    item.setPosition({20, 20});
    item.setSize(100, 40);
    uint32_t clicks = 0;
    item.addListener(EVENT_COMMAND_CLICK,
                     C::EventHandler::function([](uint64_t stored, C::Event&, uint64_t) {
                         ++*reinterpret_cast<uint32_t*>(uintptr_t(stored));
                     },
                                               uint64_t(uintptr_t(&clicks))));
    mpHarness->step();
    mpHarness->press(40, 40);
    mpHarness->step();
    EXPECT_TRUE(item.isPressed());
    // A pressed item reports the selected state although it is not selected.
    EXPECT_EQ(item.getState(), ListItem::kItemSelected) << "pressed";
    // The item covers x 20 to 120 and y 20 to 60, so (200, 110) lies outside it and the release
    // must not count as a click.
    mpHarness->hover(200, 110);
    mpHarness->release(200, 110);
    mpHarness->step();
    EXPECT_EQ(clicks, 0u);
    EXPECT_FALSE(item.isPressed());
    EXPECT_EQ(item.getState(), ListItem::kItemNormal);
    mpHarness->press(40, 40);
    mpHarness->step();
    mpHarness->release(40, 40);
    mpHarness->step();
    EXPECT_EQ(clicks, 1u);

    item.setSelected(true);
    item.setEnabled(false);
    // Selection and disabling combine into a state of their own; enabling the item again brings
    // back the selected one.
    EXPECT_EQ(item.getState(), ListItem::kItemSelectedDisabled);
    item.setEnabled(true);
    EXPECT_EQ(item.getState(), ListItem::kItemSelected);
    item.setSelected(false);
    item.setEnabled(false);
    EXPECT_EQ(item.getState(), ListItem::kItemDisabled);
    item.removeFromParent(false);
}

TEST_F(ListTest, ItemsTakenOutOfTheTreeOrOutlivedByTheListBreakNothing)
{
    build(2);
    C::LayoutNode elsewhere;
    elsewhere.addChild(mItems[0].get(), true);
    mpList->selectItem(0);
    click(0);
    click(1);
    // The click on item 0 adds no line because selectItem had already selected it. The click on
    // item 1 still deselects item 0, though that item now sits under another parent.
    EXPECT_EQ(mEvents, (Lines{"+0", "-0", "+1"})) << "the entries stay the list's";
    // Item 0 leaves the local node, which is destroyed before the items are.
    mItems[0]->removeFromParent(false);
    // A second list takes an item the first one holds.
    List other;
    other.addSelectableItem(mItems[1].get(), false);
    EXPECT_EQ(mItems[1]->mpParent, &other.mScrollView.mContentLayoutNode);
    mItems[1]->removeFromParent(false);
    EXPECT_EQ(mpList->addItem(nullptr, false), nullptr);
    EXPECT_EQ(mpList->addItem(mpList.get(), false), nullptr);
    // The largest 32-bit spacing, laid out while both items are out of this list's tree. Nothing
    // is compared afterwards; the layout only has to return.
    mpList->setSpacing(0xffffffffu);
    mpList->arrangeChildren();
}

// Waiting symbol.

class WaitingSymbolTest : public ListTest {};

TEST_F(WaitingSymbolTest, FiveDotsOfFiftySpacedTenInAFixedWidth)
{
    C::LayoutNode wide;
    mpHarness->add(wide);
    WaitingSymbol symbol;
    wide.addChild(&symbol, true);
    // Twice the fixed width. Five dots of 50 with four gaps of 10 take 290, which fits the 300
    // checked below.
    symbol.setSize(600, 50);
    symbol.arrangeChildren();
    EXPECT_EQ(symbol.mMinWidth, 300u);
    EXPECT_EQ(symbol.mMaxWidth, 300u);
    EXPECT_EQ(symbol.getLayoutFlags(), 0x1845);
    for (uint32_t i = 0; i < WaitingSymbol::kDotCount; ++i) {
        const C::LayoutNode& dot = symbol.mDots[i];
        EXPECT_EQ(dot.getAlpha(), 0) << i;
        EXPECT_EQ(dot.getLayoutFlags(), 0x1855) << i;
        EXPECT_EQ(symbol.mDots[i].resizeMode(), ImageStyle::CONTAIN);
        if (i > 0) {
            EXPECT_GE(dot.mPosition.x - symbol.mDots[i - 1].mPosition.x, 60.0f - 0.5f) << i;
        }
    }
    EXPECT_FALSE(symbol.isRunning());
    symbol.setStarted(false);
    EXPECT_FALSE(symbol.isRunning()) << "stopping a symbol that never ran";
    symbol.removeFromParent(false);
    wide.removeFromParent(false);
}

TEST_F(WaitingSymbolTest, TheWaveRisesQuadraticallyStaggersAndRepeats)
{
    WaitingSymbol symbol;
    mpHarness->add(symbol);
    symbol.start();
    // The expected alpha t seconds into a dot's rise, full after 0.3 s. At frame 9, t is 0.15,
    // half the rise, so the result is 0.25 * 255, cut to 63.
    const auto alphaAt = [](float t) { return int(std::pow(std::min(t / 0.3f, 1.0f), 2.0f) * 255.0f); };
    std::vector<int> first, last;
    for (uint32_t frame = 1; frame <= 66; ++frame) {
        mpHarness->step();
        first.push_back(symbol.mDots[0].getAlpha());
        last.push_back(symbol.mDots[4].getAlpha());
        if (frame <= 18) {
            EXPECT_NEAR(symbol.mDots[0].getAlpha(), alphaAt(float(frame) / 60.0f), 1) << "frame " << frame;
        }
    }
    // Index of the first frame with a visible dot, or -1 if it stayed dark. Frame 1 computes to
    // 0.78 and is cut to 0, so dot 0 shows from frame 2, index 1, and dot 4 from index 25. Both
    // lose the same dark frame, so the difference is the pure delay of 24 frames.
    const auto rise = [](const std::vector<int>& alphas) {
        for (size_t i = 0; i < alphas.size(); ++i)
            if (alphas[i] > 0)
                return int(i);
        return -1;
    };
    EXPECT_EQ(rise(last) - rise(first), 24) << "dot 4 starts 0.4 s after dot 0";
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 255);
    // After 1.1 s (66 frames, give or take the rounding of the frame sum)
    // the wave begins again from dot 0.
    EXPECT_LE(first.back(), 3);
    mpHarness->step(3);
    // The restart may fall one frame either way, so the dot is two or three frames into its new
    // rise: an alpha from 3 to 7.
    EXPECT_GE(symbol.mDots[0].getAlpha(), alphaAt(2.0f / 60.0f));
    EXPECT_LE(symbol.mDots[0].getAlpha(), alphaAt(3.0f / 60.0f));
    symbol.removeFromParent(false);
}

TEST_F(WaitingSymbolTest, StopLeavesAllDarkAndStartRestartsAtOnce)
{
    WaitingSymbol symbol;
    mpHarness->add(symbol);
    symbol.start();
    mpHarness->step(30);
    symbol.stop();
    for (const Image& dot : symbol.mDots) {
        EXPECT_EQ(dot.getAlpha(), 0);
        EXPECT_FALSE(dot.hasActions());
    }
    EXPECT_FALSE(symbol.isRunning()) << "no restart pending";
    // Two seconds, longer than the 1.1 s period, so a restart left behind by stop would light a
    // dot by now.
    mpHarness->step(120);
    for (const Image& dot : symbol.mDots)
        EXPECT_EQ(dot.getAlpha(), 0);

    symbol.start();
    mpHarness->step(20);
    ASSERT_GT(symbol.mDots[0].getAlpha(), 100);
    symbol.start();
    for (const Image& dot : symbol.mDots)
        EXPECT_EQ(dot.getAlpha(), 0) << "reset at once";
    // Two frames give dot 0 an alpha of about 3, while dot 1 has not begun its rise.
    mpHarness->step(2);
    EXPECT_GT(symbol.mDots[0].getAlpha(), 0);
    EXPECT_EQ(symbol.mDots[1].getAlpha(), 0);
    symbol.removeFromParent(false);
}

TEST_F(WaitingSymbolTest, DotsShowTheStatesPictureWithoutOwningIt)
{
    createThemeRegistry();
    Theme* theme = registerTheme(Kiv::Base::hashFnv1a("dots"));
    ASSERT_NE(theme, nullptr);
    // The builder is empty, so no picture is loaded; the test compares addresses only.
    StyleRecord* record = WaitingSymbol::styles().registerStyle(theme, "waitingsymbol", StyleBuilder{}, nullptr);
    ASSERT_NE(record, nullptr);
    // Refers into the record, so it is valid only until TearDown clears the style tables.
    ImageStyle& data = WaitingSymbol::Styles::of(record)->mData;
    {
        WaitingSymbol symbol;
        mpHarness->add(symbol);
        ASSERT_NE(symbol.mpStyle, nullptr);
        for (const Image& dot : symbol.mDots)
            EXPECT_EQ(dot.mpAsset, &data.mStates[0].mAsset);
        symbol.setState(kStateDisabled, 0);
        symbol.refreshState();
        for (const Image& dot : symbol.mDots) {
            EXPECT_EQ(dot.mpAsset, &data.mStates[kStateDisabled].mAsset);
            EXPECT_EQ(dot.mFlags & Image::kFlagOwnsAsset, 0u);
        }
        symbol.removeFromParent(false);
    }
    // The style's pictures outlive the symbol (a dot freeing one would free
    // memory inside the record, which the sanitizer reports).
    EXPECT_EQ(WaitingSymbol::styles().findTable(theme->getId())->find(record->mId), record);
    EXPECT_FALSE(data.mStates[kStateDisabled].mAsset.hasContent());
}

TEST_F(WaitingSymbolTest, TheBusyOverlayRunsItsSymbolWhileShown)
{
    BusyOverlay overlay;
    mpHarness->add(overlay);
    EXPECT_FALSE(overlay.isWaiting());
    EXPECT_EQ(overlay.symbol()->mMaxWidth, BusyOverlay::kSymbolWidth);
    overlay.show("Loading");
    EXPECT_TRUE(overlay.isWaiting());
    mpHarness->step(10);
    // Ten frames are 1/6 s, where the rise gives dot 0 about 78.
    EXPECT_GT(overlay.symbol()->mDots[0].getAlpha(), 0);
    overlay.hide();
    // No step follows hide, so the dots must go dark within the call itself.
    EXPECT_FALSE(overlay.isWaiting());
    for (const Image& dot : overlay.symbol()->mDots)
        EXPECT_EQ(dot.getAlpha(), 0);
    overlay.removeFromParent(false);
}

} // namespace
