// The dropdown element in a view: its options come from the wide-text
// children of its options element, the selected index is applied after
// them, the list height only when markup gives one, pushed values replace
// the options or the selection, and the two select events run the
// element's actions.
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/DropdownElement.h"
#include "KivUIML/Elements/StringValueElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Elements/WStringValueElement.h"
#include "KivUIML/Elements/WStringsValueElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace DropdownElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::WString;

using Counter = Kiv::UI::Testing::CountingAction;

std::string narrow(const WString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out += char(*text.at(i));
    return out;
}

std::string shown(Dropdown& dropdown) { return narrow(dropdown.mTextNode.layout().getText()); }

std::vector<std::string> optionsOf(const Dropdown& dropdown)
{
    std::vector<std::string> out;
    for (const WString& option : dropdown.mOptions)
        out.push_back(narrow(option));
    return out;
}

// Hands an entry to the list as the reader does: a refused element is the
// giver's to destroy (the list keeps a copy of a wide text).
void giveOption(WStringsValueElement& list, BaseElement* entry)
{
    if (!list.addChild(entry))
        delete entry;
}

WStringValueElement* wide(const char* text)
{
    auto* element = new WStringValueElement();
    element->mValue = WString(text);
    return element;
}

using Document = Kiv::UI::Testing::OwnedDocument;

class DropdownElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        mView.instantiate(nullptr);
        mpHarness.reset();
    }

    // Instantiates a page holding the dropdown; answers its control.
    Dropdown* instantiate(DropdownElement* element)
    {
        auto* root = new LayoutNodeElement();
        root->addChild(element);
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
        C::LayoutNode* content = mView.getView();
        return content && content->mpFirstChild ? dynamic_cast<Dropdown*>(content->mpFirstChild) : nullptr;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Document> mpDocument;
    ViewController mView;
};

TEST_F(DropdownElementTest, TheMembersAreReflectedInTheirOrder)
{
    const R::ITypeInfo* type = R::typeOf<DropdownElement>();
    const char* const expected[] = {"mEnabled", "mOptions", "mExpandedListHeight", "mSelectedIndex", "mSelected",
                                    "mExpanded"};
    ASSERT_GE(type->getPropertyCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i)
        EXPECT_STREQ(type->getProperties()[i].mName, expected[i]) << i;
    EXPECT_EQ(type->findProperty("mOptions")->getType(), R::typeOf<WStringsValueElement*>());
    EXPECT_EQ(type->findProperty("mSelectedIndex")->getType(), R::typeOf<UIMLProperty<int>>());
}

struct SetupCase {
    const char* name;
    const char* selectedIndex;  // markup text, or null
    const char* listHeight;     // markup text, or null
    const char* enabled;        // markup text, or null
    std::string shown;
    uint32_t listHeightAfter;
    bool enabledAfter;
};

TEST_F(DropdownElementTest, SetupTakesTheWideTextOptionsInOrderAndTheMembersGivenInMarkup)
{
    const uint32_t ownHeight = Dropdown().expandedListHeight();
    const SetupCase cases[] = {
        {"defaults", nullptr, nullptr, nullptr, "one", ownHeight, true},
        {"second option", "1", nullptr, nullptr, "two", ownHeight, true},
        {"index past the options", "5", nullptr, nullptr, "", ownHeight, true},
        {"explicit zero height", nullptr, "0", nullptr, "one", 0u, true},
        {"height", nullptr, "120", nullptr, "one", 120u, true},
        {"disabled", nullptr, nullptr, "false", "one", ownHeight, false},
    };
    for (const SetupCase& c : cases) {
        auto* element = new DropdownElement();
        element->mpOptions = new WStringsValueElement();
        giveOption(*element->mpOptions, wide("one"));
        auto* other = new StringValueElement();
        other->mValue = "narrow";
        giveOption(*element->mpOptions, other);
        giveOption(*element->mpOptions, wide("two"));
        if (c.selectedIndex)
            element->mSelectedIndex.parse(c.selectedIndex);
        if (c.listHeight)
            element->mExpandedListHeight.parse(c.listHeight);
        if (c.enabled)
            element->mEnabled.parse(c.enabled);
        Dropdown* dropdown = instantiate(element);
        ASSERT_NE(dropdown, nullptr) << c.name;
        EXPECT_EQ(optionsOf(*dropdown), (std::vector<std::string>{"one", "two"})) << c.name;
        EXPECT_EQ(shown(*dropdown), c.shown) << c.name;
        EXPECT_EQ(dropdown->expandedListHeight(), c.listHeightAfter) << c.name;
        EXPECT_EQ(dropdown->isEnabled(), c.enabledAfter) << c.name;
    }
}

TEST_F(DropdownElementTest, WithoutAnOptionsElementTheListIsEmpty)
{
    Dropdown* dropdown = instantiate(new DropdownElement());
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->optionCount(), 0u);
    EXPECT_EQ(shown(*dropdown), "");
    EXPECT_TRUE(dropdown->isEnabled());
}

TEST_F(DropdownElementTest, PushedOptionsReplaceTheListAndSelectTheFirstThenAPushedIndexSelects)
{
    auto* element = new DropdownElement();
    element->mpOptions = new WStringsValueElement();
    giveOption(*element->mpOptions, wide("old"));
    element->mSelectedIndex.mValue = 0;
    element->registerBinding(Kiv::Base::hashFnv1a("mOptions"), Kiv::Base::hashFnv1a("Options"), 0);
    element->registerBinding(Kiv::Base::hashFnv1a("mSelectedIndex"), Kiv::Base::hashFnv1a("Index"), 0);
    element->registerBinding(Kiv::Base::hashFnv1a("mEnabled"), Kiv::Base::hashFnv1a("On"), 0);
    element->registerBinding(Kiv::Base::hashFnv1a("mExpandedListHeight"), Kiv::Base::hashFnv1a("Height"), 0);
    Dropdown* dropdown = instantiate(element);
    ASSERT_NE(dropdown, nullptr);
    ASSERT_EQ(optionsOf(*dropdown), std::vector<std::string>{"old"});

    int index = 1;
    mView.setValue("Index", &index, R::typeOf<int>());
    EXPECT_EQ(shown(*dropdown), "") << "no second option yet";

    // An engine array of wide texts, as a markup array holds them.
    R::ArrayOf<WString> texts;
    texts.mpElements = Kiv::Base::memAllocArray(3 * sizeof(WString));
    for (const char* text : {"a", "b", "c"})
        new (texts.elements() + texts.mCount++) WString(text);
    texts.mCapacity = 3;
    mView.setValue("Options", &texts, wideTextArrayType(0));
    releaseTextArray(texts);
    EXPECT_EQ(optionsOf(*dropdown), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dropdown->selectedIndex(), 0u);
    EXPECT_EQ(shown(*dropdown), "a");

    index = 2;
    mView.setValue("Index", &index, R::typeOf<int>());
    EXPECT_EQ(shown(*dropdown), "c");

    // Texts convert to the member's type.
    const Kiv::Base::String one = "1";
    mView.setValue("Index", &one, R::typeOf<Kiv::Base::String>());
    EXPECT_EQ(shown(*dropdown), "b");
    const Kiv::Base::String off = "false";
    mView.setValue("On", &off, R::typeOf<Kiv::Base::String>());
    EXPECT_FALSE(dropdown->isEnabled());
    int height = 77;
    mView.setValue("Height", &height, R::typeOf<int>());
    EXPECT_EQ(dropdown->expandedListHeight(), 77u);
    height = -5;
    mView.setValue("Height", &height, R::typeOf<int>());
    EXPECT_EQ(dropdown->expandedListHeight(), 0u) << "a negative height is no height";
}

TEST_F(DropdownElementTest, TheSelectEventsRunTheirOwnActions)
{
    auto* element = new DropdownElement();
    auto* selected = new Counter;
    auto* expanded = new Counter;
    element->mSelected.mpAction = selected;
    element->mExpanded.mpAction = expanded;
    Dropdown* dropdown = instantiate(element);
    ASSERT_NE(dropdown, nullptr);

    C::Event pick(EVENT_SELECT_ITEM);
    dropdown->sendEvent(pick, false);
    EXPECT_EQ(selected->mBuilt, 1);
    EXPECT_EQ(expanded->mBuilt, 0);
    C::Event open(EVENT_SELECT);
    dropdown->sendEvent(open, false);
    EXPECT_EQ(selected->mBuilt, 1);
    EXPECT_EQ(expanded->mBuilt, 1);
}

} // namespace DropdownElementTest

namespace DropdownElementTest {

// The pushed members against an open and a closed list, on a hosted page.
TEST_F(DropdownElementTest, PushedValuesMeetTheListOpenOrClosed)
{
    auto* element = new DropdownElement();
    element->mpOptions = new WStringsValueElement();
    for (const char* text : {"a", "b", "c"})
        giveOption(*element->mpOptions, wide(text));
    element->registerBinding(Kiv::Base::hashFnv1a("mOptions"), Kiv::Base::hashFnv1a("Options"), 0);
    element->registerBinding(Kiv::Base::hashFnv1a("mSelectedIndex"), Kiv::Base::hashFnv1a("Index"), 0);
    element->registerBinding(Kiv::Base::hashFnv1a("mExpandedListHeight"), Kiv::Base::hashFnv1a("Height"), 0);
    Dropdown* dropdown = instantiate(element);
    ASSERT_NE(dropdown, nullptr);
    mpHarness->host(*mView.getView());
    mpHarness->record(*dropdown, "D", {EVENT_SELECT});
    mpHarness->step();
    auto open = [&] {
        Kiv::Math::Vector2 topLeft, bottomRight;
        dropdown->mHeader.getPixelRect(topLeft, bottomRight);
        const float x = (topLeft.x + bottomRight.x) / 2, y = (topLeft.y + bottomRight.y) / 2;
        mpHarness->press(x, y);
        mpHarness->step();
        mpHarness->release(x, y);
        mpHarness->step();
    };

    // A selection, then options pushed again: the whole list is replaced
    // and the first option selected.
    int index = 2;
    mView.setValue("Index", &index, R::typeOf<int>());
    ASSERT_EQ(shown(*dropdown), "c");
    R::ArrayOf<WString> texts;
    texts.mpElements = Kiv::Base::memAllocArray(2 * sizeof(WString));
    for (const char* text : {"x", "y"})
        new (texts.elements() + texts.mCount++) WString(text);
    texts.mCapacity = 2;
    mView.setValue("Options", &texts, wideTextArrayType(0));
    releaseTextArray(texts);
    EXPECT_EQ(optionsOf(*dropdown), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(dropdown->selectedIndex(), 0u);
    EXPECT_EQ(shown(*dropdown), "x");

    // A height pushed while the list is closed is only stored; the list
    // takes it when it opens.
    int height = 60;
    mView.setValue("Height", &height, R::typeOf<int>());
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_NE(dropdown->mList.mHeight, 60.0f);
    open();
    ASSERT_TRUE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->mList.mHeight, 60.0f);
    height = 90;
    mView.setValue("Height", &height, R::typeOf<int>());
    EXPECT_EQ(dropdown->mList.mHeight, 90.0f) << "an open list takes it at once";

    // An index past the options: an empty header, the index kept, the list
    // closed and the closing announced.
    mpHarness->clearLines();
    index = 5;
    mView.setValue("Index", &index, R::typeOf<int>());
    EXPECT_EQ(shown(*dropdown), "");
    EXPECT_EQ(dropdown->selectedIndex(), 5u);
    EXPECT_FALSE(dropdown->isExpanded());
    ASSERT_EQ(mpHarness->lines().size(), 1u);
    EXPECT_NE(mpHarness->lines()[0].find("UI::EVENT_SELECT"), std::string::npos);
    // Closed, the same push sends nothing.
    mpHarness->clearLines();
    index = 2;
    mView.setValue("Index", &index, R::typeOf<int>());
    EXPECT_TRUE(mpHarness->lines().empty());
    mpHarness->unhost(*mView.getView());
}

} // namespace DropdownElementTest
