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
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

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
    ASSERT_TRUE(Kiv::Testing::registerListStyles(mpTheme));
    Kiv::Testing::ListScene scene(*mpHarness);
    const ScrollIndicator& bar = scene.list().mScrollView.mVerticalIndicator;
    EXPECT_TRUE(scene.list().mScrollView.isCoasting());
    EXPECT_GT(bar.getAlpha(), 0);
    EXPECT_LT(bar.getAlpha(), 102) << "still fading in";
    EXPECT_EQ(scene.item(1).getState(), ListItem::kItemSelected);
    EXPECT_EQ(mpHarness->matchSnapshot("list"), "");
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
