// A list and a waiting symbol drawn on a UI harness root on the Metal
// stand-in, styled on the fixture atlas: the list with five items, the
// second selected, coasting with its vertical indicator half faded in; the
// waiting symbol 0.45 s into its wave. One golden each.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Kiv::Composite::Testing::wide;
using namespace Kiv::UI;

class ListGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128, true);
        ASSERT_TRUE(mpHarness->ok());
        createThemeRegistry();
        mpTheme = registerTheme(0x4321u);
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        List::styles().clear();
        ListItem::styles().clear();
        WaitingSymbol::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
};

TEST_F(ListGoldenTest, FiveItemsOneSelectedCoasting)
{
    StyleRecord* listRecord = List::styles().registerStyle(mpTheme, "list", StyleBuilder{}, nullptr);
    ASSERT_NE(listRecord, nullptr);
    for (ListStyleState& state : List::Styles::of(listRecord)->mData.mStates) {
        state.mAsset.loadQuad(Kiv::Testing::kUiAtlas, "background");
        state.mPadding.mPadding = 4;
    }
    StyleRecord* itemRecord = ListItem::styles().registerStyle(mpTheme, "listitem", StyleBuilder{}, nullptr);
    ASSERT_NE(itemRecord, nullptr);
    auto& itemStates = ListItem::Styles::of(itemRecord)->mData.mStates;
    for (uint32_t state = 0; state < 8; ++state) {
        ListItemStyleState& look = itemStates[state];
        const bool selected = (state & 2) != 0;
        look.mAsset.loadQuad(Kiv::Testing::kUiAtlas, selected ? "highlight" : "plaque");
        look.mText.setFont(Kiv::Testing::kUiLabelFont, selected ? 0xff000000u : 0xffffffffu);
        look.mMinWidth = 200;
        look.mMinHeight = 30;
        look.mPadding.mPaddingLeft = 6;
    }

    {
        List list;
        std::vector<std::unique_ptr<ListItem>> items;
        for (int i = 0; i < 5; ++i) {
            items.push_back(std::make_unique<ListItem>());
            items.back()->setText(wide(("Item " + std::to_string(i)).c_str()));
            list.addSelectableItem(items.back().get(), false);
        }
        list.setSpacing(4);
        mpHarness->add(list);
        list.setPosition({8, 8});
        list.setSize(240, 112);
        // The bar's three pieces get plain pictures so that it shows.
        ScrollIndicator& bar = list.mScrollView.mVerticalIndicator;
        for (Kiv::Composite::ImageNode* piece : {&bar.mStartCap, &bar.mMiddle, &bar.mEndCap})
            piece->setImage(Kiv::Testing::kUiAtlas, "indicator");
        mpHarness->step(2);
        list.selectItem(1);
        list.mScrollView.mVelocity = {0.0f, -200.0f};
        mpHarness->step(6);
        EXPECT_TRUE(list.mScrollView.isCoasting());
        EXPECT_GT(bar.getAlpha(), 0);
        EXPECT_LT(bar.getAlpha(), 102) << "still fading in";
        EXPECT_EQ(items[1]->getState(), ListItem::kItemSelected);
        EXPECT_EQ(mpHarness->matchSnapshot("list"), "");
        list.removeFromParent(false);
    }
}

TEST_F(ListGoldenTest, WaitingSymbolPartWayThroughItsWave)
{
    StyleRecord* record = WaitingSymbol::styles().registerStyle(mpTheme, "waitingsymbol", StyleBuilder{}, nullptr);
    ASSERT_NE(record, nullptr);
    for (ImageStyleState& state : WaitingSymbol::Styles::of(record)->mData.mStates)
        state.mAsset.loadQuad(Kiv::Testing::kUiAtlas, "ring");
    {
        WaitingSymbol symbol;
        mpHarness->add(symbol);
        symbol.setSize(240, 50);
        symbol.setPosition({8, 39});
        mpHarness->step();
        symbol.start();
        mpHarness->step(27); // 0.45 s
        // Dot 0 fading out, dot 1 near full, dots 2 to 4 on their way in.
        const int expected[] = {191, 247, 177, 63, 7};
        for (uint32_t i = 0; i < WaitingSymbol::kDotCount; ++i)
            EXPECT_NEAR(symbol.mDots[i].getAlpha(), expected[i], 2) << i;
        EXPECT_EQ(mpHarness->matchSnapshot("waiting"), "");
        symbol.removeFromParent(false);
    }
}

} // namespace
