/*
 * Checks how markup elements keep children, copy themselves and name their states. Two local
 * element types describe their members to reflection; the fixture registers a creator for one and
 * leaves the other without, so that clone() is seen both copying the members of a kind and falling
 * back to a plain element. The clone tests fill a source, clone it through its runtime type and
 * compare member by member, some of them after destroying the source to show that nothing is
 * shared. The remaining tests cover child order, setters kept as values, and state names by index.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/CheckBoxElement.h"
#include "KivUIML/Elements/DropdownElement.h"
#include "KivUIML/Elements/ImageButtonElement.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ListElement.h"
#include "KivUIML/Elements/ListItemElement.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Elements/SliderElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/StringsValueElement.h"
#include "KivUIML/Elements/TabBarElement.h"
#include "KivUIML/Elements/TabNavigatorElement.h"
#include "KivUIML/Elements/TextFieldElement.h"
#include "KivUIML/Elements/ToggleButtonElement.h"
#include "KivUIML/Elements/TooltipElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Base::String;
namespace R = Kiv::RTTI;

// An element with one member of every kind the copy treats apart: an owned
// element pointer, an inline action, a markup text holder and plain values.
struct CopyFixture : public BaseElement {
    // The part is owned, so a clone that copied only the pointer would have it deleted twice.
    // Tests therefore assign either null or an element made with new.
    ~CopyFixture() override { delete mpPart; }
    using R::RTTIObject::getTypeInfo;
    // Defined below the descriptor whose address it returns. Without the override the fixture
    // would report the type of BaseElement.
    const R::ITypeInfo* getTypeInfo() const override;

    BaseElement* mpPart = nullptr;
    EventAction mPressed;
    UIMLProperty<String> mTitle;
    String mLabel;
    int mCount = 0;
};

// Tells reflection the offset, type and name of each member. The names are also lookup keys:
// "mTitle" has to match the string given to memberOf() and to registerMemberAccessor().
void declareCopyFixture(R::TypeDescriptor* d)
{
    d->addProperty<BaseElement*>(elementMemberOffset(&CopyFixture::mpPart), "mpPart");
    d->addProperty<EventAction>(elementMemberOffset(&CopyFixture::mPressed), "mPressed");
    d->addProperty<UIMLProperty<String>>(elementMemberOffset(&CopyFixture::mTitle), "mTitle");
    d->addProperty<String>(elementMemberOffset(&CopyFixture::mLabel), "mLabel");
    d->addProperty<int>(elementMemberOffset(&CopyFixture::mCount), "mCount");
}

// The address of this object is the identity of the type: the tests compare getTypeInfo() with it,
// and the registrations in SetUp are made for it.
ElementDescriptor<CopyFixture, BaseElement, ElementFactoryKind::Registered, &declareCopyFixture>
    sCopyFixtureType("ElementBaseTests::CopyFixture");

const R::ITypeInfo* CopyFixture::getTypeInfo() const { return &sCopyFixtureType; }

// An element kind no tag is registered for.
struct Unregistered : public BaseElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    String mText;
};

void declareUnregistered(R::TypeDescriptor* d)
{
    d->addProperty<String>(elementMemberOffset(&Unregistered::mText), "mText");
}

// The type is fully described, mText included, but SetUp registers no creator for it. That
// difference from CopyFixture is what the fallback test relies on.
ElementDescriptor<Unregistered, BaseElement, ElementFactoryKind::Registered, &declareUnregistered>
    sUnregisteredType("ElementBaseTests::Unregistered");

const R::ITypeInfo* Unregistered::getTypeInfo() const { return &sUnregisteredType; }

// Searches the type's property array in order and compares the text of the names, not their
// addresses. The result points into that array, and is null when no member has the name.
const R::PropertyAccessor* memberOf(const R::ITypeInfo* type, const char* name)
{
    const R::PropertyAccessor* members = type->getProperties();
    for (uint32_t i = 0; i < type->getPropertyCount(); ++i)
        if (std::string(members[i].mName) == name)
            return &members[i];
    return nullptr;
}

// The fixture's bound title needs a setter to be linked.
bool takeTitle(BaseElement*, Kiv::Composite::LayoutItem*, const R::ITypeInfo*, const void*, uint32_t) { return true; }

// SetUp runs before each test of the fixture, so the same registrations are made repeatedly within
// one process.
class ElementBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        registerMemberAccessor(&sCopyFixtureType, "mTitle", &takeTitle);
        // The key is the hash of a name written with a dot, while the descriptor's name has "::",
        // so one cannot be used in place of the other.
        registerElementType(Kiv::Base::hashFnv1a("ElementBaseTests.CopyFixture"), &sCopyFixtureType, &createElement<CopyFixture>);
    }
};

// The refused null must leave no slot behind. Comparing the two vectors compares pointers, so the
// same nine objects are expected in the order in which they were added.
TEST_F(ElementBase, ChildrenAreKeptInOrderAndNullIsRefused)
{
    BaseElement parent;
    EXPECT_FALSE(parent.addChild(nullptr));
    EXPECT_TRUE(parent.children().empty());
    std::vector<BaseElement*> added;
    for (int i = 0; i < 9; ++i) {
        added.push_back(new BaseElement());
        EXPECT_TRUE(parent.addChild(added.back()));
    }
    EXPECT_EQ(parent.children(), added);
}

TEST_F(ElementBase, CloneCopiesEveryMemberKindIntoValuesOfItsOwn)
{
    auto source = std::make_unique<CopyFixture>();
    source->mLabel = "a label long enough to live outside the string itself";
    source->mCount = 7;
    // Passing the element and the member lets the text register a binding with the source. The
    // copy is later expected to have the same text but no binding.
    source->mTitle.parse("{Binding Path=Title}", source.get(), memberOf(&sCopyFixtureType, "mTitle"));
    // Assigned after parsing, so that the holder's value differs from its text and the copy of
    // each can be checked separately.
    source->mTitle.mValue = "constructed";
    ASSERT_EQ(source->bindings().size(), 1u);
    // Only the text is parsed here; the action element is made by hand below. The copy has to
    // carry both, the text as it is and the action as a new element.
    source->mPressed.mProperty.parse("{MoveTo X=10 Y=20}");
    auto* move = new MoveToElement();
    move->mX = 10.0f;
    move->mY = 20.0f;
    source->mPressed.mpAction = move;
    for (const char* name : {"first", "second", "third"}) {
        auto* child = new AliasElement();
        child->mKey = name;
        source->addChild(child);
    }

    std::unique_ptr<BaseElement> made(source->clone());
    ASSERT_NE(made, nullptr);
    // Checked before the static_cast below, which would be invalid if the clone were a plain
    // BaseElement.
    ASSERT_EQ(made->getTypeInfo(), &sCopyFixtureType);
    auto* copy = static_cast<CopyFixture*>(made.get());
    EXPECT_EQ(copy->mpPart, nullptr) << "a null element pointer stays null";
    EXPECT_EQ(copy->mLabel, source->mLabel);
    EXPECT_EQ(copy->mCount, 7);
    EXPECT_EQ(copy->mTitle.text(), "{Binding Path=Title}");
    EXPECT_EQ(copy->mTitle.mValue, "constructed");
    EXPECT_TRUE(copy->bindings().empty()) << "the copy's texts register no binding";
    EXPECT_EQ(copy->mPressed.mProperty.text(), "{MoveTo X=10 Y=20}");
    ASSERT_NE(copy->mPressed.mpAction, nullptr);
    EXPECT_NE(copy->mPressed.mpAction, source->mPressed.mpAction) << "the inline action is copied";
    // The dynamic_cast shows that the action was copied as its own kind and not cut down to a base
    // element.
    auto* movedCopy = dynamic_cast<MoveToElement*>(copy->mPressed.mpAction);
    ASSERT_NE(movedCopy, nullptr);
    EXPECT_FLOAT_EQ(movedCopy->mX, 10.0f);
    EXPECT_FLOAT_EQ(movedCopy->mY, 20.0f);
    ASSERT_EQ(copy->children().size(), 3u);
    const char* names[] = {"first", "second", "third"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(copy->children()[i], source->children()[i]);
        EXPECT_EQ(static_cast<AliasElement*>(copy->children()[i])->mKey, names[i]) << "children keep their order";
    }
    // Everything the copy holds survives the source.
    source.reset();
    // A label, an action and a child are read once more through the copy. Storage shared with the
    // source would have been freed by now.
    EXPECT_EQ(copy->mLabel, "a label long enough to live outside the string itself");
    EXPECT_FLOAT_EQ(static_cast<MoveToElement*>(copy->mPressed.mpAction)->mX, 10.0f);
    EXPECT_EQ(static_cast<AliasElement*>(copy->children()[2])->mKey, "third");
}

// The copy has to descend through the parts: the source holds a CopyFixture, which in turn holds
// an AliasElement, and both levels must be new objects with their values kept.
TEST_F(ElementBase, AnElementPointerMemberGetsADeepCopy)
{
    CopyFixture source;
    auto* part = new CopyFixture();
    part->mLabel = "inner";
    auto* grandPart = new AliasElement();
    grandPart->mValue = "deep";
    part->mpPart = grandPart;
    // From here the destructors release the chain: the source deletes the part, and the part
    // deletes its own.
    source.mpPart = part;

    std::unique_ptr<BaseElement> made(source.clone());
    ASSERT_NE(made, nullptr);
    auto* copy = static_cast<CopyFixture*>(made.get());
    ASSERT_NE(copy->mpPart, nullptr);
    EXPECT_NE(copy->mpPart, source.mpPart);
    auto* partCopy = static_cast<CopyFixture*>(copy->mpPart);
    EXPECT_EQ(partCopy->mLabel, "inner");
    ASSERT_NE(partCopy->mpPart, nullptr);
    EXPECT_NE(partCopy->mpPart, grandPart);
    EXPECT_EQ(static_cast<AliasElement*>(partCopy->mpPart)->mValue, "deep");
}

TEST_F(ElementBase, AnArrayMemberIsCopiedElementByElement)
{
    auto source = std::make_unique<StringsValueElement>();
    const R::PropertyAccessor* member = memberOf(source->getTypeInfo(), "mValue");
    ASSERT_NE(member, nullptr);
    // The member is filled through its reflected array type, the interface that knows how to size
    // the block and write a text into it.
    const R::ITypeInfo* arrayType = member->getType();
    ASSERT_NE(arrayType, nullptr);
    ASSERT_TRUE(arrayType->isArray());
    const std::vector<String> texts = {"the first text, longer than a short string", "",
                                       "the third text, also kept on the heap"};
    // The size is set first, because the loop then writes to the indices 0 to 2.
    ASSERT_TRUE(arrayType->resize(&source->mValue, uint32_t(texts.size())));
    for (uint32_t i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(arrayType->setElement(&source->mValue, i, &texts[i]));

    std::unique_ptr<BaseElement> made(source->clone());
    ASSERT_NE(made, nullptr);
    auto* copy = dynamic_cast<StringsValueElement*>(made.get());
    ASSERT_NE(copy, nullptr);
    // Different blocks are needed because the source is destroyed next, while the copy's texts are
    // still to be read.
    EXPECT_NE(copy->mValue.mpElements, source->mValue.mpElements) << "the copy has its own block";
    // Destroying the source leaves the copy's texts intact; destroying both
    // frees each block and each text once.
    source.reset();
    // Asserted before the loop, which reads the elements by index up to the expected count.
    ASSERT_EQ(copy->mValue.mCount, texts.size());
    for (uint32_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(copy->mValue.elements()[i], texts[i]);
}

// The clone of such a kind is exactly a BaseElement, so it has no mText that could be compared and
// must not be cast to Unregistered. The child is still carried over.
TEST_F(ElementBase, AKindWithoutItsOwnCreatorCopiesOnlyItsChildren)
{
    Unregistered source;
    source.mText = "not copied";
    source.addChild(new AliasElement());
    std::unique_ptr<BaseElement> copy(source.clone());
    ASSERT_NE(copy, nullptr) << "the \"Empty\" creator makes the copy";
    EXPECT_EQ(copy->getTypeInfo(), R::typeOf<BaseElement>());
    EXPECT_EQ(copy->children().size(), 1u);
}

// The key and value of a setter go into the container's map and the element itself is not kept, so
// addChild() returns false even when the setter took effect.
TEST_F(ElementBase, SetterContainersKeepSettersAsValuesNotChildren)
{
    // Returns a unique_ptr because the refused element stays with the test, which has to free it.
    auto setter = [](const char* property, const char* value) {
        auto element = std::make_unique<SetterElement>();
        element->mProperty = property;
        element->mValue = value;
        return element;
    };
    StyleElement style;
    StateElement state;
    // The same steps run on a style and on a state through their common base, so both must treat
    // setters alike.
    for (SetterContainer* container : {static_cast<SetterContainer*>(&style), static_cast<SetterContainer*>(&state)}) {
        auto padding = setter("PaddingLeft", "4");
        EXPECT_FALSE(container->addChild(padding.get()));
        auto empty = setter("", "9");
        EXPECT_FALSE(container->addChild(empty.get())) << "a setter is never kept";
        EXPECT_EQ(container->setters().size(), 1u) << "an empty key changes nothing";
        // The second "PaddingLeft" turns "4" into "6" without adding an entry: the size of 2 below
        // is this key and "TrackFill".
        auto again = setter("PaddingLeft", "6");
        EXPECT_FALSE(container->addChild(again.get()));
        // An empty value is stored, unlike an empty key, which is ignored.
        auto fill = setter("TrackFill", "");
        EXPECT_FALSE(container->addChild(fill.get()));
        ASSERT_EQ(container->setters().size(), 2u);
        EXPECT_EQ(container->setters().at("PaddingLeft"), "6") << "a later value replaces the earlier";
        EXPECT_EQ(container->setters().at("TrackFill"), "");
        EXPECT_TRUE(container->children().empty());
        // Passed as a plain new, since this child is accepted and kept, where the setters above
        // stay with the test.
        EXPECT_TRUE(container->addChild(new AliasElement())) << "other children are kept";
        EXPECT_FALSE(container->addChild(nullptr));
        EXPECT_EQ(container->children().size(), 1u);
    }
}

// The index of a name depends on the control: "HOVER" is 2 for a dropdown but 3 for a push button.
// Reordering the names of a control would therefore change which state an index means.
TEST(ElementStateNames, EachControlNamesItsStatesInOrder)
{
    struct Case {
        std::unique_ptr<LayoutNodeElement> element;
        std::vector<const char*> states;
    };
    // The last two kinds have no states, so for them only the check past the end runs, with index
    // 0.
    Case cases[] = {
        {std::make_unique<DropdownElement>(), {"ENABLED", "DISABLED", "HOVER"}},
        {std::make_unique<ImageButtonElement>(), {"UP", "DOWN", "DISABLED", "HOVER"}},
        {std::make_unique<ListElement>(), {"ENABLED", "DISABLED"}},
        {std::make_unique<ListItemElement>(), {"UNSELECTED", "UNSELECTED_DISABLED", "SELECTED", "SELECTED_DISABLED"}},
        {std::make_unique<PanelButtonElement>(), {"UP", "DOWN", "DISABLED", "HOVER"}},
        {std::make_unique<PushButtonElement>(), {"UP", "DOWN", "DISABLED", "HOVER"}},
        {std::make_unique<SliderElement>(), {"HORIZONTAL", "VERTICAL"}},
        {std::make_unique<TabBarElement>(), {"UP", "DOWN", "DISABLED"}},
        {std::make_unique<TabNavigatorElement>(), {"ENABLED", "DISABLED"}},
        {std::make_unique<TextFieldElement>(),
         {"FOCUSED", "UNFOCUSED", "DISABLED", "HOVER", "FOCUSED_ERROR", "UNFOCUSED_ERROR", "HOVER_ERROR"}},
        {std::make_unique<ToggleButtonElement>(),
         {"UP", "DOWN", "DISABLED", "HOVER", "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"}},
        {std::make_unique<TooltipElement>(), {"ENABLED", "DISABLED"}},
        {std::make_unique<CheckBoxElement>(),
         {"UP", "DOWN", "DISABLED", "HOVER", "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"}},
        {std::make_unique<LayoutNodeElement>(), {}},
        {std::make_unique<ImageElement>(), {}},
    };
    // Taken by reference, because a Case holds a unique_ptr and cannot be copied.
    for (const Case& c : cases) {
        const char* name = c.element->getTypeInfo()->getName();
        for (uint32_t i = 0; i < c.states.size(); ++i) {
            // Asserted first so that a missing name stops the test here with the type and index in
            // the message.
            ASSERT_NE(c.element->stateName(i), nullptr) << name << " " << i;
            EXPECT_STREQ(c.element->stateName(i), c.states[i]) << name << " " << i;
        }
        // The first index past the names gives null, for a dropdown index 3. This also catches a
        // control that has gained a state not listed above.
        EXPECT_EQ(c.element->stateName(uint32_t(c.states.size())), nullptr) << name << " past its states";
    }
}

} // namespace
