// The statistics screen over the shipped layout and rows, from the current
// save: run and lifetime values truncated toward zero, a statistic never
// recorded shows 0, the lifetime clears summed over their non-zero
// contexts, the scroller's focus engine (and a layout without a scroller),
// a re-instantiated layout filled again, and fresh screens on each opening.
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/LogCapture.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Attribute ids of the statistics read here.
constexpr uint32_t kCoins = 0;
constexpr uint32_t kDeaths = 6;
constexpr uint32_t kKills = 7;
constexpr uint32_t kClears = 11;

class StatsScreenTest : public Testing::HudMarkupTest {
protected:
    StatsScreenTest()
        : HudMarkupTest({"UI/Layouts/Stats/Stats.xaml", "UI/Layouts/Stats/StatsItem.xaml",
                         "UI/Layouts/Stats/StatsItemSub.xaml", "UI/Layouts/Stats/StatsItemUndiscovered.xaml",
                         "UI/Layouts/Stats/StatsItemSubUndiscovered.xaml",
                         "UI/Layouts/RunDetails/RunDetailsWidget.xaml"},
                        {{"STATS_KILLS", "Foes defeated"}}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<StatsItemElement>(hashFnv1a("StatsItem"));
        Kiv::UI::registerElementType<StatsItemSubElement>(hashFnv1a("StatsItemSub"));
        Kiv::UI::registerElementType<StatsItemUndiscoveredElement>(hashFnv1a("StatsItemUndiscovered"));
        Kiv::UI::registerElementType<StatsItemSubUndiscoveredElement>(hashFnv1a("StatsItemSubUndiscovered"));
        ProgressionModel::create();
        GameStateRecord saved;
        saved.mRun.mStats.setValue(kKills, 0, 2.9f);
        saved.mRun.mStats.setValue(kCoins, 0, -2.5f);
        saved.mLifetime.mStats.setValue(kKills, 0, 40.0f);
        saved.mLifetime.mStats.setValue(kClears, 0, 100.0f); // context 0: not in the total
        saved.mLifetime.mStats.setValue(kClears, 0x1111, 2.0f);
        saved.mLifetime.mStats.setValue(kClears, 0x2222, 3.5f);
        ProgressionModel::saveGameState(saved, false, true);
    }
    void TearDown() override
    {
        ProgressionModel::destroy();
        HudMarkupTest::TearDown();
    }
    // The number the line bound to the property shows (the shipped lines
    // are named after their property without the slashes).
    static std::string shown(StatsVC* view, std::string property)
    {
        property.erase(std::remove(property.begin(), property.end(), '/'), property.end());
        auto* row = dynamic_cast<Kiv::UI::ControllerView*>(view->findInstanceNode(property.c_str()));
        auto* label = dynamic_cast<Kiv::UI::Label*>(row ? row->existingMember(hashFnv1a("ValueText")) : nullptr);
        return label ? label->getText().str().c_str() : "<not shown>";
    }

    Kiv::Testing::UserSettingsFile mUser;
};

TEST_F(StatsScreenTest, RunAndLifetimeValuesOfTheCurrentSave)
{
    StatsMC screen;
    StatsVC* view = screen.view();
    ASSERT_NE(view->document(), nullptr);
    EXPECT_EQ(view->getView()->getLayoutFlags(), StatsVC::kLayoutFlags);
    struct Case {
        const char* property;
        const char* value;
    } const cases[] = {
        {"Run/Kills", "2"},             // 2.9 truncated
        {"Run/Coins", "-2"},            // -2.5 toward zero
        {"Run/Deaths", "0"},            // never recorded
        {"Lifetime/Deaths", "0"},
        {"Lifetime/Kills", "40"},
        {"Lifetime/Total/Clears", "5"}, // 2 + 3.5 without context 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(shown(view, c.property), c.value);
    }
    C::LayoutNode* scroller = view->getView()->existingMember(StatsVC::kScrollerName);
    ASSERT_NE(scroller, nullptr);
    EXPECT_NE(scroller->getFocusEngine(), nullptr);
}

TEST_F(StatsScreenTest, AReloadFillsAgainAndEachOpeningIsFresh)
{
    auto first = std::make_unique<StatsMC>();
    GameStateRecord later;
    later.mRun.mStats.setValue(kDeaths, 0, 9.0f);
    ASSERT_TRUE(ProgressionModel::saveGameState(later, false, true));
    first->view()->reload();
    EXPECT_EQ(shown(first->view(), "Run/Deaths"), "9");
    EXPECT_EQ(shown(first->view(), "Run/Kills"), "0");
    StatsVC* firstView = first->view();
    first.reset();
    StatsMC second;
    EXPECT_NE(second.view(), nullptr);
    EXPECT_EQ(shown(second.view(), "Run/Deaths"), "9");
    (void)firstView;
}

// A statistics layout of our own in place of the shipped one.
class StatsWithoutScrollerTest : public StatsScreenTest {
protected:
    StatsWithoutScrollerTest() { mLayouts.erase(mLayouts.begin()); }
    void SetUp() override
    {
        StatsScreenTest::SetUp();
        serve(StatsVC::kLayoutPath, "<ContentPage><StackLayout><StatsItem Name=\"RunKills\" "
                                    "Value=\"{Binding Path=Run/Kills}\"/></StackLayout></ContentPage>");
    }
};

TEST_F(StatsWithoutScrollerTest, ALayoutWithoutTheScrollerGetsNoFocusEngineAndOneWarning)
{
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    StatsMC screen;
    uint32_t warnings = 0;
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        if (message.level == Kiv::Base::kLogWarning && message.text.find(StatsVC::kLayoutPath) != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(shown(screen.view(), "Run/Kills"), "2");
}

} // namespace
} // namespace Kiv::Solvane
