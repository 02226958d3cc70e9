// The list and list item elements: what a markup list selects when it is
// applied, how its children become entries, what its items show and what
// can be set on them by name, and the list and list-item style records.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ListElement.h"
#include "KivUIML/Elements/ListItemElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ListElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Document = Kiv::UI::Testing::OwnedDocument;

// Tests that use this expect entries 0 to 2, so "3" is the first index past the end.
const char* const kThreeItems = "<ListItem/><ListItem/><ListItem/>";

// Each test builds a list from markup text, then checks the control itself or reaches the element
// behind it through the named items of mView. openList has to run before listElement, applyAgain
// or setByName, because those look up names in the document that is currently instantiated.
class ListElements : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    // The document and view go first, while the harness still exists. The style tables are static,
    // so a record left in them would outlive the test and make a later read of the same key answer
    // false.
    void TearDown() override
    {
        close();
        List::styles().clear();
        ListItem::styles().clear();
        mpHarness.reset();
    }
    // Undoes openList from the outside in: the view leaves its parent, mView lets go of the
    // document, and only then is the document freed. Freeing it earlier would leave mView with a
    // pointer to a document that is gone.
    void close()
    {
        // getView may answer null, as when openList calls this before anything has been
        // instantiated.
        if (C::Node* view = mView.getView())
            view->removeFromParent(false);
        mView.instantiate(nullptr);
        mpDocument.reset();
    }
    // Reads "<LayoutNode><List Name="L" attributes>inner</List></LayoutNode>"
    // into the view; answers the list.
    List* openList(const std::string& attributes, const std::string& inner)
    {
        // A test may open several lists in turn, as the row loops do. Treat any List pointer from
        // an earlier call as stale once this has run.
        close();
        // The name L is the one listElement looks up. Both arguments are pasted in as they are, so
        // quotes inside them must already form valid markup.
        const std::string xml = "<LayoutNode><List Name=\"L\" " + attributes + ">" + inner + "</List></LayoutNode>";
        UIMLTextDataLoader reader;
        BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        // Fatal gtest assertions only work in functions returning void, so a failed read is merely
        // recorded here and the callers assert on the returned list.
        EXPECT_NE(root, nullptr) << xml;
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
        // The outer layout node is the view, which makes the list its first child. A missing view
        // or a child of another type both end as null.
        C::Node* first = mView.getView() ? mView.getView()->mpFirstChild : nullptr;
        return dynamic_cast<List*>(first);
    }
    // Answers null when nothing is named L or its element has another type. The callers use the
    // result unchecked, so a list must be open.
    ListElement* listElement()
    {
        const NamedItem* entry = mView.findNamedItem(hashFnv1a("L"));
        return entry ? dynamic_cast<ListElement*>(entry->mpElement) : nullptr;
    }
    // The element applied again to the list it made, as the walk applies it.
    void applyAgain(List& list) { listElement()->setupLayoutItem(&mView, &list); }
    // Runs a setter as markup would name it: the item is found by the hash of its name, the setter
    // by the hash of the accessor, and the value travels as text. False means that the name is
    // unknown or that invokeSetter refused.
    bool setByName(const char* name, const char* accessor, const char* text)
    {
        const NamedItem* entry = mView.findNamedItem(hashFnv1a(name));
        const uint32_t key = hashFnv1a(accessor);
        const Kiv::Base::String value = text;
        return entry && entry->mpElement->invokeSetter(&mView, entry->mpItem, &key, &value, nullptr);
    }
    // Indices come out in ascending order, so tests can compare the whole vector: items 0 and 2
    // selected give {0, 2}.
    std::vector<uint32_t> selected(const List& list)
    {
        std::vector<uint32_t> indices;
        for (uint32_t i = 0; i < list.itemCount(); ++i)
            if (list.isItemSelected(i))
                indices.push_back(i);
        return indices;
    }

    // Members are destroyed in reverse order, so the view goes before the document it was
    // instantiated from, and both go before the harness.
    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Document> mpDocument;
    ViewController mView;
};

TEST_F(ListElements, AMarkupListSelectsNothingItsChildrenDoNotYetHold)
{
    // Index 2 is valid for three items. The empty selection below therefore comes from the order
    // of the steps and not from a bad index.
    List* list = openList("SelectedItem=\"2\"", kThreeItems);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 3u);
    EXPECT_TRUE(selected(*list).empty()) << "the list is applied before its items exist";
    EXPECT_EQ(list->selectionMode(), List::SELECT_NONE) << "markup always applies the mode";
}

// By the time the element is applied again the entries exist, so the index can take effect. The
// rows cover the last item, one past the end, a negative index, and index 1 landing on a plain
// label, which is an entry but cannot be selected.
TEST_F(ListElements, ApplyingAgainSelectsTheEntryOfTheIndex)
{
    struct Row {
        const char* mInner;
        const char* mIndex;
        // Serves twice: as the expected selection and, through its size, as the expected number of
        // events.
        std::vector<uint32_t> mSelected;
    };
    const Row rows[] = {
        {kThreeItems, "2", {2}},
        {kThreeItems, "3", {}},
        {kThreeItems, "-1", {}},
        {"<ListItem/><Label Text=\"plain\"/><ListItem/>", "1", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mInner) + " @" + row.mIndex);
        List* list = openList("", row.mInner);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->itemCount(), 3u);
        // Recording starts after the list is open, so only events of the second application count.
        // Deselections are recorded too, which makes a stray one break the line count.
        mpHarness->clearLines();
        mpHarness->record(*list, "list", {EVENT_SELECT_ITEM, EVENT_DESELECT_ITEM});
        // Parsing changes the element only; the control sees the new index when applyAgain runs.
        listElement()->mSelectedItem.parse(row.mIndex);
        applyAgain(*list);
        EXPECT_EQ(selected(*list), row.mSelected);
        ASSERT_EQ(mpHarness->lines().size(), row.mSelected.size());
        if (!row.mSelected.empty()) {
            EXPECT_NE(mpHarness->lines()[0].find("UI::EVENT_SELECT_ITEM"), std::string::npos) << mpHarness->lines()[0];
            // The literal 2 fits because the only row that selects anything selects index 2. A row
            // selecting another index would need its own expected text.
            EXPECT_NE(mpHarness->lines()[0].find("data=2"), std::string::npos) << mpHarness->lines()[0];
        }
    }
}

TEST_F(ListElements, TheModeDeselectsEverySelectedItemWithItsIndex)
{
    List* list = openList("", kThreeItems);
    ASSERT_NE(list, nullptr);
    // Both selections hold although the list was opened without a selection mode, so selectItem
    // itself does not limit the count to what the mode allows.
    list->selectItem(0);
    list->selectItem(2);
    ASSERT_EQ(selected(*list), (std::vector<uint32_t>{0, 2}));
    mpHarness->clearLines();
    mpHarness->record(*list, "list", {EVENT_SELECT_ITEM, EVENT_DESELECT_ITEM});
    // Even a mode that allows several selected items starts from an empty selection. Exactly two
    // events also means that the element's unset index selects nothing afterwards.
    listElement()->mSelectionMode.parse("SELECT_MULTI");
    applyAgain(*list);
    EXPECT_EQ(list->selectionMode(), List::SELECT_MULTI);
    EXPECT_TRUE(selected(*list).empty());
    const std::vector<std::string>& lines = mpHarness->lines();
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(lines[i].find("UI::EVENT_DESELECT_ITEM"), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(i == 0 ? "data=0" : "data=2"), std::string::npos) << lines[i];
    }
}

TEST_F(ListElements, SpacingAndTheHittableFlagReachTheControls)
{
    // The list and its first item ask not to be hittable, while the second item says nothing, so
    // the loop below covers both the explicit and the default case.
    List* list = openList("Spacing=\"7\" Hittable=\"false\"", "<ListItem Hittable=\"false\"/><ListItem/>");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->mpContentLayout, nullptr);
    EXPECT_EQ(list->mpContentLayout->getSpacing(), 7u);
    EXPECT_TRUE(static_cast<C::Node*>(list)->hasFlag(C::kNodeHittable)) << "a list is hittable whatever markup says";
    ASSERT_EQ(list->itemCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(list->entry(i)->mpControl->hasFlag(C::kNodeHittable)) << i;
    EXPECT_TRUE(ListItemElement().mHittable.mValue) << "an item element starts hittable";
}

TEST_F(ListElements, AnItemShowsItsLabelAndIsSetByName)
{
    List* list = openList("", "<ListItem Name=\"I\"/>");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 1u);
    auto* item = dynamic_cast<ListItem*>(list->entry(0)->mpControl);
    ASSERT_NE(item, nullptr);
    // The text node is a member of the item and exists without a label; only its visible flag
    // changes.
    EXPECT_FALSE(item->mTextNode.hasFlag(C::kNodeVisible)) << "no label, no label node";
    EXPECT_TRUE(setByName("I", "SetLabel", "Hello"));
    EXPECT_TRUE(item->mTextNode.hasFlag(C::kNodeVisible));

    struct Row {
        const char* mText;
        bool mApplied;
        bool mEnabled;
    };
    // The repeated "false" row still expects true, so the answer of the setter tells that it ran,
    // not that the state changed.
    const Row rows[] = {{"false", true, false}, {"false", true, false}, {"true", true, true}};
    for (const Row& row : rows) {
        EXPECT_EQ(setByName("I", "SetEnabled", row.mText), row.mApplied) << row.mText;
        EXPECT_EQ(item->isEnabled(), row.mEnabled) << row.mText;
    }
}

TEST_F(ListElements, ChildrenBecomeEntriesInDocumentOrder)
{
    // The label inside the stack is not an entry of its own, which is why four entries are
    // expected and not five.
    List* list = openList("", "<ListItem/><Label Text=\"plain\"/><ListItem/><StackLayout><Label/></StackLayout>");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 4u);
    const bool selectable[] = {true, false, true, false};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(list->entry(i)->mbSelectable, selectable[i]) << i;
    EXPECT_NE(dynamic_cast<ListItem*>(list->entry(0)->mpControl), nullptr);
    EXPECT_NE(dynamic_cast<Label*>(list->entry(1)->mpControl), nullptr);
    // A layout is not a node, so the entry's control is a node that carries the stacked layout in
    // mpLayout.
    C::LayoutNode* holder = list->entry(3)->mpControl;
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(dynamic_cast<C::LayoutStacked*>(holder->mpLayout), nullptr) << "the stack has a node of its own";
}

TEST_F(ListElements, StyleRecordsFillTheirOwnStates)
{
    EXPECT_STREQ(ListItemElement().stateName(3), "SELECTED_DISABLED");
    EXPECT_EQ(ListItemElement().stateName(4), nullptr);
    EXPECT_STREQ(ListElement().stateName(1), "DISABLED");

    Theme theme{0x55};
    // Properties of the style itself go into all four states, and a state block then changes only
    // its own: "30,8" gives every record a minimum width of 30 and a minimum height of 8.
    auto itemStyle = Kiv::UI::Testing::makeStyle("Row", {{"Min", "30,8"}, {"Padding", "1"}});
    Kiv::UI::Testing::addStyleState(*itemStyle, "SELECTED",
                                    {{"IconSource", "build://UI/Buttons:first"}, {"LabelColor", "#00FF00"}});
    Kiv::UI::Testing::addStyleState(*itemStyle, "selected_disabled", {{"PaddingTop", "9"}});
    const auto itemReader = UIMLTypeRegistry::get().styleReaderForTag(hashFnv1a("ListItem"));
    ASSERT_NE(itemReader, nullptr);
    EXPECT_TRUE(itemReader(&theme, itemStyle.get()));
    // Has the same key but no properties. Had it replaced the first style, the sizes checked below
    // would no longer be 30 and 8.
    auto twin = Kiv::UI::Testing::makeStyle("Row", {});
    EXPECT_FALSE(itemReader(&theme, twin.get())) << "the first style of a key stays";
    ListItem item;
    StyleTable* itemTable = ListItem::styles().findTable(theme.getId());
    ASSERT_NE(itemTable, nullptr);
    StyleTable::apply(*itemTable, item, hashFnv1a("Row"));
    ASSERT_NE(item.mpStyle, nullptr);
    // The source style is freed before the records are read, so they have to stand on their own.
    itemStyle.reset();
    const ListItemStyleStates& items = ListItem::Styles::of(item.mpStyle)->mData;
    // State 2 is SELECTED and alone gets the icon and colour; state 3 gets a top padding of 9
    // beside the shared padding of 1; states 0 and 1 hold only the shared values.
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ListItemStyleState& record = items.mStates[i];
        EXPECT_EQ(record.mIcon.mRegionCount != 0, i == 2);
        EXPECT_EQ(record.mText.mTextColour != TextStyle().mTextColour, i == 2);
        EXPECT_EQ(record.mMinWidth, 30u);
        EXPECT_EQ(record.mMinHeight, 8u);
        EXPECT_EQ(record.mPadding.mPadding, 1u);
        EXPECT_EQ(record.mPadding.mPaddingTop, i == 3 ? 9u : 0u) << "state names match in any case";
    }
    // The item's style came from the record removed here, and nothing below reads it again.
    UIMLTypeRegistry::get().styleRemoverForTag(hashFnv1a("ListItem"))(&theme, "Row");
    EXPECT_TRUE(itemReader(&theme, twin.get())) << "removing frees the key";

    // The bottom padding "x" is not a number. The read still succeeds and that field stays 0 in
    // both states, while the left padding of 4 reaches both.
    auto listStyle = Kiv::UI::Testing::makeStyle("Menu", {{"PaddingLeft", "4"}, {"PaddingBottom", "x"}});
    Kiv::UI::Testing::addStyleState(*listStyle, "DISABLED", {{"PaddingRight", "6"}});
    const auto listReader = UIMLTypeRegistry::get().styleReaderForTag(hashFnv1a("List"));
    ASSERT_NE(listReader, nullptr);
    EXPECT_TRUE(listReader(&theme, listStyle.get()));
    List list;
    StyleTable* listTable = List::styles().findTable(theme.getId());
    ASSERT_NE(listTable, nullptr);
    StyleTable::apply(*listTable, list, hashFnv1a("Menu"));
    ASSERT_NE(list.mpStyle, nullptr);
    const ListStyleStates& lists = List::Styles::of(list.mpStyle)->mData;
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(lists.mStates[i].mPadding.mPaddingLeft, 4u) << i;
        EXPECT_EQ(lists.mStates[i].mPadding.mPaddingRight, i == 1 ? 6u : 0u) << i;
        EXPECT_EQ(lists.mStates[i].mPadding.mPaddingBottom, 0u) << i;
    }
}

} // namespace ListElementTest
