// The browsing controls from markup drawn through the quad renderer on the
// Metal stand-in, each against one golden (byte for byte, whatever the
// number of rasteriser threads): a tab navigator with its bar on the left,
// a list of selected, unselected and disabled items in the built-in theme,
// and a scrolled view of rows beside a horizontal and a vertical slider.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/RenderHarness.h"

#include "KivUIML/Registration/Tests/Gpu/ThemedHarnessTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;

// Builds pages of browsing controls from markup, checks their state through the control classes
// and then compares a snapshot with a stored picture. Each test opens its page, fetches controls
// by name, steps the harness until the page has settled and takes the picture last. The state
// checks come before the picture, so a wrong index or count is reported by itself and not just as
// differing pixels.
class BrowsingGoldenTest : public Kiv::Testing::ThemedPageTest {
protected:
    void open(const std::string& page) { showPage(page, 0.0f, 0.0f); }
    // Nodes are found by the hash of their name. A node of another class gives null just as a
    // missing one does, so callers assert the result before using it.
    template <class Control>
    Control* named(const char* name) const
    {
        return dynamic_cast<Control*>(mpView->findNamedNode(Kiv::Base::hashFnv1a(name)));
    }
    // An empty string means the picture matches; other text says what went wrong, and comparing it
    // with "" prints that text in the failure.
    std::string snapshotAgainst(const char* golden)
    {
        const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
        // Without this check an empty snapshot would go on to the golden step, which can also
        // write files.
        if (image.rgba.empty())
            return "no image";
        return Kiv::Testing::matchOrWriteGolden(image, golden, true);
    }
};

TEST_F(BrowsingGoldenTest, ATabNavigatorWithItsBarOnTheLeft)
{
    open("<LayoutNode>"
         "<TabNavigator Name=\"Nav\" Position=\"LEFT\" SelectedIndex=\"1\" Width=\"440\" Height=\"216\" "
         "Margins=\"20,20,0,0\" Alignment=\"ALIGN_TOP_LEFT\">"
         "<LayoutNode Title=\"One\"><Rect Tint=\"#802020\" Width=\"160\" Height=\"160\"/></LayoutNode>"
         "<LayoutNode Title=\"Two\"><Rect Tint=\"#208020\" Width=\"160\" Height=\"160\"/></LayoutNode>"
         "<LayoutNode Title=\"Three\"><Rect Tint=\"#202080\" Width=\"160\" Height=\"160\"/></LayoutNode>"
         "</TabNavigator></LayoutNode>");
    auto* navigator = named<TabNavigator>("Nav");
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->tabBarPosition(), TabNavigator::LEFT);
    EXPECT_EQ(navigator->screenCount(), 3u);
    // The index counts from zero, so SelectedIndex="1" opens "Two", the page with the green
    // square.
    EXPECT_EQ(navigator->currentScreen(), 1);
    // Past the page switch's fade.
    mpHarness->step(60, 30.0f);
    EXPECT_EQ(snapshotAgainst("uiml/tabs"), "");
}

TEST_F(BrowsingGoldenTest, ListItemsSelectedUnselectedAndDisabled)
{
    open("<LayoutNode>"
         "<List Name=\"Menu\" SelectionMode=\"SELECT_MULTI\" Spacing=\"6\" Width=\"300\" Height=\"216\" "
         "Margins=\"90,20,0,0\" Alignment=\"ALIGN_TOP_LEFT\">"
         "<ListItem Label=\"Play\" Width=\"280\" Height=\"36\"/>"
         "<ListItem Label=\"Store\" Width=\"280\" Height=\"36\"/>"
         "<ListItem Label=\"Locked\" Enabled=\"false\" Width=\"280\" Height=\"36\"/>"
         "<ListItem Label=\"Settings\" Width=\"280\" Height=\"36\"/>"
         "</List></LayoutNode>");
    auto* list = named<List>("Menu");
    ASSERT_NE(list, nullptr);
    // Four items must exist before indices 0 and 3 are used.
    ASSERT_EQ(list->itemCount(), 4u);
    // Items 0 and 3 are selected, 1 is left alone and 2 is disabled by its markup, so one picture
    // shows all three looks.
    list->selectItem(0);
    list->selectItem(3);
    EXPECT_TRUE(list->isItemSelected(0));
    EXPECT_FALSE(list->isItemSelected(1));
    mpHarness->step(3, 30.0f);
    EXPECT_EQ(snapshotAgainst("uiml/lists"), "");
}

TEST_F(BrowsingGoldenTest, ScrolledRowsBesideTwoSliders)
{
    std::string page = "<LayoutNode><BoxLayout Spacing=\"16\" Padding=\"16,16,16,16\">"
                       "<ScrollView Name=\"Rows\" Width=\"200\" Height=\"200\">";
    // Twelve rows of 30 make 360 in a view 200 high, which leaves something to scroll. The
    // alternating greys make a shift of the rows visible in the picture.
    for (int row = 0; row < 12; ++row)
        page += std::string("<Rect Width=\"180\" Height=\"30\" Tint=\"") + (row % 2 ? "#C0C0C0" : "#606060") +
                "\"/>";
    page += "</ScrollView>"
            "<Slider Name=\"Across\" Value=\"30\" ShowNumber=\"true\" Width=\"160\" Height=\"32\"/>"
            "<Slider Name=\"Down\" Orientation=\"VERTICAL\" Value=\"70\" Width=\"32\" Height=\"200\"/>"
            "</BoxLayout></LayoutNode>";
    open(page);
    auto* rows = named<ScrollView>("Rows");
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(named<Slider>("Across"), nullptr);
    ASSERT_NE(named<Slider>("Down"), nullptr);
    // Shows that the Orientation text reached the control; "Across" sets none.
    EXPECT_TRUE(named<Slider>("Down")->isVertical());
    mpHarness->step(2, 30.0f);
    // A drag of 90 points up, held until the rows stand.
    Kiv::Math::Vector2 topLeft, bottomRight;
    // The drag starts at the middle of the view, taken from its laid out rectangle, which is why
    // the page is stepped first.
    rows->getPixelRect(topLeft, bottomRight);
    const float x = (topLeft.x + bottomRight.x) / 2, y = (topLeft.y + bottomRight.y) / 2;
    mpHarness->press(x, y);
    mpHarness->step();
    // Nine moves of 10, from y - 10 to y - 90, each followed by a step so that the view sees a
    // gradual drag and not one jump.
    for (int i = 1; i <= 9; ++i) {
        mpHarness->hover(x, y - 10.0f * float(i));
        mpHarness->step();
    }
    mpHarness->step(10);
    // Released at the place of the last move, so letting go adds no movement of its own.
    mpHarness->release(x, y - 90.0f);
    // Gives motion left over from the drag time to end before the offset and the picture are
    // taken.
    mpHarness->step(60);
    int32_t offsetX = 0, offsetY = 0;
    rows->contentPosition(offsetX, offsetY);
    // Dragging up moves the content to a negative offset. Only the sign is checked here; the exact
    // position is left to the picture.
    EXPECT_LT(offsetY, 0) << "the rows are scrolled";
    EXPECT_EQ(snapshotAgainst("uiml/scroll-slider"), "");
}

} // namespace
