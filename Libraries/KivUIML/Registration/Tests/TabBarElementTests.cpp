// The tab bar element and the tab buttons written inside it: which button
// is selected once the document is built, what each button takes from its
// element, where a tab button is refused, the direction, the selection
// setter and action, and the tab-bar style records.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/TabBarElement.h"
#include "KivUIML/Elements/TabButtonElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/LogCapture.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TabBarElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;
using Counter = Kiv::UI::Testing::CountingAction;
using Document = Kiv::UI::Testing::OwnedDocument;

// Builds tab bars from markup text and checks the bar, its toggle buttons and its style records.
// open() reads the text into elements, lets an optional hook change them, gives the root to a
// document and has the view build nodes from it; tests then reach the nodes through child pointers
// or through names the view knows. One view serves every document of a test, so it is emptied
// before the document behind it is replaced. The style record test leaves the view aside and works
// with its own theme, table and bar.
std::string narrow(const Kiv::Base::WString& text) { return text.str().c_str(); }

// tab() answers with a more general type than the tests need to read the caption, the style id and
// the toggled flag. A tab of another class comes out as null.
ToggleButton* buttonOf(const TabBar& bar, uint32_t index) { return dynamic_cast<ToggleButton*>(bar.tab(index)); }

// Holds the harness, the document now shown and the view that shows it. The document is replaced
// with each open(), while the view stays the same for the whole test.
class TabBarElementTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        // A test may have put the view into the harness, so it leaves that tree first. The view
        // then lets go of the document while the document still exists, and the harness goes last.
        if (C::Node* view = mView.getView())
            view->removeFromParent(false);
        mView.instantiate(nullptr);
        mpDocument.reset();
        // The style tables belong to the TabBar class and not to the fixture, so they are emptied
        // for the next test.
        TabBar::styles().clear();
        mpHarness.reset();
    }

    // Reads the markup into the view; answers the view's first node.
    C::Node* open(const std::string& xml, void (*prepare)(BaseElement& root) = nullptr)
    {
        UIMLTextDataLoader reader;
        BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        EXPECT_NE(root, nullptr) << xml;
        // The hook runs after reading and before building, so whatever it sets on an element is
        // already there when the nodes are made.
        if (root && prepare)
            prepare(*root);
        // Assigning mpDocument below destroys the previous document, so the view must have dropped
        // it by then.
        mView.instantiate(nullptr);
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
        return mView.getView() ? mView.getView()->mpFirstChild : nullptr;
    }
    // The bar must be the first child of the markup's root; if another node comes first the cast
    // gives null.
    TabBar* openBar(const std::string& xml, void (*prepare)(BaseElement& root) = nullptr)
    {
        return dynamic_cast<TabBar*>(open(xml, prepare));
    }
    // Takes the path of a setter called by name: the hashed name finds the item, and its element
    // is given the hashed accessor and the text. False means an unknown name as well as a refused
    // text, so a test that expects false first shows that the same name works.
    bool setByName(const char* name, const char* accessor, const char* text)
    {
        const NamedItem* entry = mView.findNamedItem(hashFnv1a(name));
        const uint32_t key = hashFnv1a(accessor);
        const Kiv::Base::String value = text;
        return entry && entry->mpElement->invokeSetter(&mView, entry->mpItem, &key, &value, nullptr);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Document> mpDocument;
    ViewController mView;
};

const char* const kThreeTabs = "<TabButton>One</TabButton><TabButton>Two</TabButton><TabButton>Three</TabButton>";

TEST_F(TabBarElementTests, TheSelectedIndexIsSelectedOnceTheDocumentIsBuilt)
{
    struct Row {
        const char* mIndex;  // markup text, or null
        int32_t mSelected;
    };
    // Three buttons make 0 to 2 the valid indices. 3 and -1 lie outside and end at the first
    // button, just as when the attribute is left out.
    const Row rows[] = {
        {nullptr, 0},
        {"0", 0},
        {"2", 2},
        {"3", 0},
        {"-1", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mIndex ? row.mIndex : "not given");
        std::string xml = "<LayoutNode><TabBar";
        // A null leaves the whole attribute out, which is not the same as giving it an empty
        // value.
        if (row.mIndex)
            xml += std::string(" SelectedIndex=\"") + row.mIndex + "\"";
        xml += std::string(">") + kThreeTabs + "</TabBar></LayoutNode>";
        TabBar* bar = openBar(xml);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->tabCount(), 3u);
        EXPECT_EQ(bar->selectedIndex(), row.mSelected);
        // Exactly one button may be toggled: each one is compared with the expected index, the
        // others as well as the selected one.
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(buttonOf(*bar, i)->isToggled(), int32_t(i) == row.mSelected) << i;
    }
}

TEST_F(TabBarElementTests, EachButtonTakesItsLabelIconStyleAndSwitches)
{
    // The first two buttons take their caption from the text between the tags, the third from its
    // Label attribute although it also contains a label element.
    TabBar* bar = openBar("<LayoutNode><TabBar>"
                          "<TabButton Source=\"build://UI/Buttons:face\" Style=\"Pill\">Home</TabButton>"
                          "<TabButton Enabled=\"false\" Source=\"no atlas part\">Shop</TabButton>"
                          "<TabButton AcceptsFocus=\"false\" Label=\"Bag\"><Label Text=\"inside\"/></TabButton>"
                          "</TabBar></LayoutNode>");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->tabCount(), 3u);
    const char* const labels[] = {"Home", "Shop", "Bag"};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(narrow(buttonOf(*bar, i)->mCaption.getText()), labels[i]) << i;
    EXPECT_TRUE(buttonOf(*bar, 0)->hasIcon());
    EXPECT_FALSE(buttonOf(*bar, 1)->hasIcon()) << "an icon that does not resolve gives none";
    EXPECT_EQ(buttonOf(*bar, 0)->mStyleId, hashFnv1a("Pill"));

    EXPECT_TRUE(bar->isTabEnabled(0));
    EXPECT_FALSE(bar->isTabEnabled(1));
    EXPECT_TRUE(bar->isTabEnabled(2)) << "only the button that says so is disabled";
    // The usual focus flag is read from the first button instead of being assumed. The second must
    // match it, so disabling a button leaves its focus flag alone; the third must have it off.
    const bool focusable = buttonOf(*bar, 0)->hasByteFlag(C::kNodeAcceptsFocus);
    EXPECT_EQ(buttonOf(*bar, 1)->hasByteFlag(C::kNodeAcceptsFocus), focusable);
    EXPECT_FALSE(buttonOf(*bar, 2)->hasByteFlag(C::kNodeAcceptsFocus));

    // A tab button makes no item: the label inside it is not built.
    for (uint32_t i = 0; i < 3; ++i)
        for (C::Node* child = buttonOf(*bar, i)->mpFirstChild; child; child = child->mpNextSibling)
            EXPECT_EQ(dynamic_cast<Label*>(child) != nullptr && child != &buttonOf(*bar, i)->mCaption, false);
}

TEST_F(TabBarElementTests, ATabButtonOutsideATabBarIsRefusedWithTheParentsType)
{
    struct Row {
        const char* mXml;
        const char* mParent;
    };
    // One row puts the button in an image, the other directly in the layout node that would
    // normally hold the bar, so the type named in the message has to follow the actual parent.
    const Row rows[] = {
        {"<LayoutNode><Image Name=\"P\"><TabButton Name=\"T\">One</TabButton></Image></LayoutNode>",
         "Kiv::UI::ImageElement"},
        {"<LayoutNode Name=\"P\"><TabButton Name=\"T\">One</TabButton><Image/></LayoutNode>",
         "Kiv::UI::LayoutNodeElement"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mXml);
        // Capturing starts before open(), because the message is logged while the document is read
        // and built. Each row has its own capture and so cannot be satisfied by the message of the
        // row before.
        Kiv::Testing::LogCapture log;
        open(row.mXml);
        const std::string wanted = std::string("Failed to add TabButtonElement to parent ") + row.mParent;
        bool found = false;
        for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
            // Other log output is passed over; level, file and line are compared only for the
            // message that names the expected parent.
            if (message.text.find(wanted) == std::string::npos)
                continue;
            found = true;
            EXPECT_EQ(message.level, Kiv::Base::kLogError);
            EXPECT_EQ(message.file, "Libraries/KivUIML/Elements/TabNavigatorElement");
            // File and line are part of the expected message and are compared as fixed values, so
            // they do not follow the position of the code that logs it.
            EXPECT_EQ(message.line, 473);
        }
        EXPECT_TRUE(found) << wanted;
        EXPECT_EQ(mView.findNamedItem(hashFnv1a("T")), nullptr) << "a tab button is never named";
    }
    // The rest of the document is built.
    ASSERT_NE(mView.getView()->mpFirstChild, nullptr);
    // The view still holds the last row's document, where the image comes after the refused
    // button. That the image is now the first child shows the button left no node in front of it.
    EXPECT_NE(dynamic_cast<Image*>(mView.getView()->mpFirstChild), nullptr);
}

TEST_F(TabBarElementTests, TheDirectionLaysTheButtonsOutInARowOrAColumn)
{
    for (const char* direction : {"HORIZONTAL", "VERTICAL"}) {
        SCOPED_TRACE(direction);
        TabBar* bar = openBar(std::string("<LayoutNode><TabBar Direction=\"") + direction +
                              "\" Width=\"240\" Height=\"120\">" + kThreeTabs + "</TabBar></LayoutNode>");
        ASSERT_NE(bar, nullptr);
        // Positions are compared only after the view is in the harness, has a size and has been
        // stepped, so that the layout has run.
        mpHarness->add(*mView.getView());
        mView.getView()->setSize(256, 128);
        mpHarness->step(2);
        const bool vertical = std::string(direction) == "VERTICAL";
        EXPECT_EQ(bar->direction(), vertical ? TabBar::VERTICAL : TabBar::HORIZONTAL);
        const Kiv::Math::Vector2 first = buttonOf(*bar, 0)->localToWorld({0.0f, 0.0f});
        const Kiv::Math::Vector2 second = buttonOf(*bar, 1)->localToWorld({0.0f, 0.0f});
        if (vertical) {
            // Only the shared axis and the order are checked, so spacing and button size can
            // change without breaking the test.
            EXPECT_FLOAT_EQ(first.x, second.x);
            EXPECT_GT(second.y, first.y);
        } else {
            EXPECT_FLOAT_EQ(first.y, second.y);
            EXPECT_GT(second.x, first.x);
        }
        // The next round replaces the document and its nodes, so the view leaves the harness
        // first.
        mView.getView()->removeFromParent(false);
    }
}

TEST_F(TabBarElementTests, TheSelectedIndexSetterSelectsAndTheActionRunsOnEachChange)
{
    // Static because the hook is a plain function pointer: its lambda cannot capture a local
    // variable.
    static Counter* counter;
    TabBar* bar = openBar(std::string("<LayoutNode><TabBar Name=\"Bar\">") + kThreeTabs + "</TabBar></LayoutNode>",
                          [](BaseElement& root) {
                              auto* element = dynamic_cast<TabBarElement*>(root.children().at(0));
                              ASSERT_NE(element, nullptr);
                              counter = new Counter;
                              element->mSelected.mpAction = counter;
                          });
    ASSERT_NE(bar, nullptr);
    // Counted after the build, since selecting the first tab may already have run the action; only
    // the increase matters.
    const int built = counter->mBuilt;
    EXPECT_TRUE(setByName("Bar", "SetSelectedIndex", "1"));
    EXPECT_EQ(bar->selectedIndex(), 1);
    EXPECT_TRUE(buttonOf(*bar, 1)->isToggled());
    EXPECT_FALSE(buttonOf(*bar, 0)->isToggled());
    EXPECT_GT(counter->mBuilt, built) << "the selected-tab event runs the action";
    // The text must be a number as a whole: "2x" is refused instead of being read as 2. The
    // selection stays at 1 each time.
    for (const char* junk : {"x", "", "2x"}) {
        EXPECT_FALSE(setByName("Bar", "SetSelectedIndex", junk)) << junk;
        EXPECT_EQ(bar->selectedIndex(), 1) << junk;
    }
    // A leading plus sign is accepted.
    EXPECT_TRUE(setByName("Bar", "SetSelectedIndex", "+2"));
    EXPECT_EQ(bar->selectedIndex(), 2);
    int pushed = 0;
    // Here the setter is looked up by element type and member name and is given an int with its
    // type, so no text is converted. The 0 moves the selection from 2 back to the first tab.
    EXPECT_TRUE(findMemberSetter(R::typeOf<TabBarElement>(), hashFnv1a("mSelectedIndex"))(
        nullptr, mView.findNamedItem(hashFnv1a("Bar"))->mpItem, R::typeOf<int>(), &pushed, 0));
    EXPECT_EQ(bar->selectedIndex(), 0) << "a pushed number is taken as it is";
    // 7 is a readable number, so the setter answers true, but with three tabs the selection stays
    // at 0. The result tells whether the text converted, not whether the selection changed.
    EXPECT_TRUE(setByName("Bar", "SetSelectedIndex", "7"));
    EXPECT_EQ(bar->selectedIndex(), 0) << "an index outside the buttons selects nothing";
}

TEST_F(TabBarElementTests, TheStyleRecordsReadThreeStatesAndKeepTheirOwnButtonStyle)
{
    Theme theme{0x53};
    // Two values are there to be passed over: the "x" for PaddingBottom and the empty Spacing of
    // the DISABLED state added below. The first leaves the default 0, the second the style's own
    // 6.
    auto style = Kiv::UI::Testing::makeStyle(
        "Bar", {{"ButtonStyle", "Pill"}, {"Spacing", "6"}, {"Padding", "2"}, {"PaddingLeft", "3"},
                {"PaddingRight", "4"}, {"PaddingTop", "5"}, {"PaddingBottom", "x"}, {"MinWidth", "40"}});
    Kiv::UI::Testing::addStyleState(*style, "DISABLED", {{"ButtonStyle", "Grey"}, {"Spacing", ""}});
    const auto reader = UIMLTypeRegistry::get().styleReaderForTag(hashFnv1a("TabBar"));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader(&theme, style.get()));
    auto twin = Kiv::UI::Testing::makeStyle("Bar", {});
    EXPECT_FALSE(reader(&theme, twin.get())) << "the first style of a key stays";

    StyleTable* table = TabBar::styles().findTable(theme.getId());
    ASSERT_NE(table, nullptr);
    TabBar bar;
    // The bar gets its record while the style element still exists; the checks after the reset
    // then read from the record alone.
    StyleTable::apply(*table, bar, hashFnv1a("Bar"));
    ASSERT_NE(bar.mpStyle, nullptr);
    // Freed after reading: the records hold copies.
    style.reset();
    const TabBarStyleStates& states = TabBar::Styles::of(bar.mpStyle)->mData;
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TabBarStyle& state = states.mStates[i];
        // Record 2 belongs to DISABLED and takes "Grey"; the other two fall back to the style's
        // own "Pill".
        EXPECT_EQ(state.mButtonStyle, i == 2 ? "Grey" : "Pill");
        EXPECT_EQ(state.mSpacing, 6) << "an empty value leaves the field";
        EXPECT_EQ(state.mPadding, 2u);
        EXPECT_EQ(state.mPaddingLeft, 3u);
        EXPECT_EQ(state.mPaddingRight, 4u);
        EXPECT_EQ(state.mPaddingTop, 5u);
        EXPECT_EQ(state.mPaddingBottom, 0u) << "a value that is no number leaves the field";
    }
    // The array has room for a fourth record, which keeps its initial empty button style.
    EXPECT_EQ(states.mStates[3].mButtonStyle, "") << "only three states are read";

    // The bar's buttons take the style's button style.
    bar.refreshState();
    // The button is added after the bar has refreshed its state and is given no style name here,
    // so "Pill" can only come from the bar's style. "Grey" would mean that the disabled record was
    // used.
    bar.addTab(Kiv::Base::WString("One"), "", "", "");
    ASSERT_EQ(bar.tabCount(), 1u);
    EXPECT_EQ(buttonOf(bar, 0)->mStyleId, hashFnv1a("Pill"));

    // Withdrawing the first style frees its key, so the twin that was refused above is now
    // accepted.
    UIMLTypeRegistry::get().styleRemoverForTag(hashFnv1a("TabBar"))(&theme, "Bar");
    EXPECT_TRUE(reader(&theme, twin.get()));
}

} // namespace TabBarElementTest
