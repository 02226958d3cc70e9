/*
 * Checks how a ViewController carries named values to the members of elements, and how it resolves
 * paths, triggers and resources. In most tests an element's member is linked to a name, the
 * element is registered with its layout item, and a value pushed under that name ends in the
 * setter setCount. That setter converts the value, stores it and appends to gDeliveries, whose
 * length and order the tests then compare. The setter tables and gDeliveries are shared by the
 * tests, so the fixture registers its accessor and empties the log before each one. The last test
 * stands apart and reads unknown attributes out of markup text.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutSpacer.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/ApplicationElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ListElement.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Base::String;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// A named layout item element; its view, when it has one, is embedded.
struct Named : public LayoutItemElement {
    using R::RTTIObject::getTypeInfo;
    // Defined after sNamedType, because the body returns that descriptor and the descriptor's
    // template needs Named to be complete first.
    const R::ITypeInfo* getTypeInfo() const override;
    // The item argument is ignored, so a Named embeds the same view whichever item it is asked
    // about. The view is not owned, and null means a path cannot go further through this element.
    ViewController* getEmbeddedView(C::LayoutItem*) const override { return mpEmbedded; }

    // Reflection knows this field as "mName", the string declareNamed gives it. Placed fills in
    // the hash directly.
    Kiv::Base::HashedString mKeyName;
    int mCount = 0;
    ViewController* mpEmbedded = nullptr;
};

void declareNamed(R::TypeDescriptor* d)
{
    // These strings are what the tests hash, not the C++ field names. "mCount" must match the
    // accessor registered in SetUp, while "mName" is a property without a setter here, which the
    // link test relies on to see a binding refused.
    d->addProperty<Kiv::Base::HashedString>(elementMemberOffset(&Named::mKeyName), "mName");
    d->addProperty<int>(elementMemberOffset(&Named::mCount), "mCount");
}

// The registered factory kind matters: the link test creates a Named through findFactoryByName,
// using the name held by this descriptor.
ElementDescriptor<Named, LayoutItemElement, ElementFactoryKind::Registered, &declareNamed>
    sNamedType("NamedValueTests::Named");
const R::ITypeInfo* Named::getTypeInfo() const { return &sNamedType; }

// What the count setter received, in order.
struct Delivery {
    // Kept for comparing addresses. The elements are locals of a test, so an entry must not be
    // followed once that test has ended.
    const BaseElement* element;
    int value;
    // Key passed on from the binding. A binding made without a converter is expected to arrive
    // here as 0.
    uint32_t converter = 0;
};
// Global because the setter is a plain function that receives no test object to write to.
std::vector<Delivery> gDeliveries;

// Receives the value as an untyped pointer plus its type and lets assignPropertyValue turn it into
// an int, so a pushed int 3 and a pushed text "9" both end as numbers in mCount.
bool setCount(BaseElement* element, C::LayoutItem*, const R::ITypeInfo* type, const void* value, uint32_t key)
{
    int count = 0;
    // Converting into a local first means a failed conversion returns before the member or the log
    // has changed.
    if (!assignPropertyValue(type, value, R::typeOf<int>(), &count, key))
        return false;
    // The cast is unchecked, so this setter may run only on a Named. The precedence test also
    // registers it for LayoutItemElement, but there it just compares the function pointer and does
    // not call it.
    static_cast<Named*>(element)->mCount = count;
    gDeliveries.push_back({element, count, key});
    return true;
}

// One element with its node and item, named and bound as given.
struct Placed {
    // Takes the address of mNode, which is valid because mNode is declared before mItem and so is
    // constructed earlier and destroyed later. Swapping the two members would break that order.
    explicit Placed(const char* name) : mItem(&mNode, 0, 0) { mElement.mKeyName.mHash = Kiv::Base::hashFnv1a(name); }
    // Links mCount, whatever the path. With no converter given, a null string is hashed, and the
    // tests expect the resulting key to be 0.
    void bind(const char* path, const char* converter = nullptr)
    {
        mElement.registerBinding(Kiv::Base::hashFnv1a("mCount"), Kiv::Base::hashFnv1a(path),
                                 Kiv::Base::hashFnv1a(converter));
    }

    Named mElement;
    C::LayoutNode mNode;
    C::LayoutNodeItem mItem;
};

class NamedValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        // Gives Named a setter for "mCount" and none for "mName". Bindings made by Placed::bind
        // are accepted because of this line, so it has to run before a test body links anything.
        registerMemberAccessor(&sNamedType, "mCount", &setCount);
        // The log outlives a test, so leftovers would shift the sizes and indexes checked by the
        // next one.
        gDeliveries.clear();
    }

    void push(ViewController& view, const char* name, int value)
    {
        // Passes the address of a parameter that is gone when push returns, so the value has to be
        // consumed inside setValue. The checks directly after a push depend on the same thing.
        view.setValue(name, &value, R::typeOf<int>());
    }
};

TEST_F(NamedValues, EveryBindingOfANameIsServedInOrderEachTimeItIsPushed)
{
    ViewController view;
    Placed first("First");
    Placed second("Second");
    first.bind("Count");
    second.bind("Count");
    // The same member is linked to two names, so this element answers to "Count" and to "Other"
    // separately.
    second.bind("Other");
    view.registerItem(&first.mItem, &first.mElement);
    view.registerItem(&second.mItem, &second.mElement);

    push(view, "Count", 3);
    push(view, "Count", 4);
    // Two pushes times two bindings of "Count" make four; the "Other" binding adds nothing. ASSERT
    // is used because the loop below indexes up to 3.
    ASSERT_EQ(gDeliveries.size(), 4u);
    const BaseElement* order[] = {&first.mElement, &second.mElement, &first.mElement, &second.mElement};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(gDeliveries[i].element, order[i]) << i;
        // Entries 0 and 1 come from the push of 3, entries 2 and 3 from the push of 4.
        EXPECT_EQ(gDeliveries[i].value, i < 2 ? 3 : 4) << i;
    }
    gDeliveries.clear();
    const String text = "9";
    // Pushes a String at an int member: the setter is told the type and converts "9" to 9. One
    // delivery follows, since only the second element is bound to "Other".
    view.setValue("Other", &text, R::typeOf<String>());
    ASSERT_EQ(gDeliveries.size(), 1u) << "a text is converted into the member";
    EXPECT_EQ(second.mElement.mCount, 9);
    // A name without a binding is dropped quietly, so the log stays at one entry.
    push(view, "Nobody", 1);
    EXPECT_EQ(gDeliveries.size(), 1u);
    // Items are found by the element's own name, not by the names its members are bound to.
    EXPECT_EQ(view.findItemByPath("Second"), &second.mItem);
    EXPECT_EQ(view.findItemByPath("Third"), nullptr);
}

// A second setter with its own address for the precedence test, which compares it and does not
// call it.
bool setOther(BaseElement*, C::LayoutItem*, const R::ITypeInfo*, const void*, uint32_t) { return true; }

TEST_F(NamedValues, AMemberIsLinkedOnlyWhenItsClassCanSetIt)
{
    struct Row {
        const R::ITypeInfo* mType;
        const char* mMember;
        bool mLinked;
    };
    // The mVisible row is linked although the setter belongs to the base class. Both mName rows
    // show that a name alone is not enough without a setter, and mNothing has none either.
    const Row rows[] = {
        {&sNamedType, "mCount", true},
        {&sNamedType, "mName", false},
        {R::typeOf<ImageElement>(), "mVisible", true},
        {R::typeOf<ImageElement>(), "mName", false},
        {R::typeOf<LabelElement>(), "mNothing", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mMember);
        // The factory hands out a new object that this loop must delete. The checks after the null
        // test are EXPECTs for that reason: a failing ASSERT would return and skip the delete.
        auto* element = static_cast<BaseElement*>(R::findFactoryByName(row.mType->getName())());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->registerBinding(Kiv::Base::hashFnv1a(row.mMember), Kiv::Base::hashFnv1a("Who"), 0),
                  row.mLinked);
        // A refused binding must leave no half-made entry behind.
        EXPECT_EQ(element->bindings().size(), row.mLinked ? 1u : 0u);
        delete element;
    }
    // The accessor name finds the item's setter for a derived class.
    const uint32_t setVisible = Kiv::Base::hashFnv1a("SetVisible");
    // A setter is found from an accessor name in two steps: the key of "SetVisible" becomes the
    // key of "mVisible", and that key is then looked up for the class.
    EXPECT_EQ(memberForSetterKey(setVisible), Kiv::Base::hashFnv1a("mVisible"));
    EXPECT_NE(findMemberSetter(R::typeOf<ImageElement>(), memberForSetterKey(setVisible)), nullptr);
    EXPECT_EQ(findMemberSetter(R::typeOf<ImageElement>(), memberForSetterKey(setVisible)),
              findMemberSetter(R::typeOf<LayoutItemElement>(), Kiv::Base::hashFnv1a("mVisible")));

    // A refused link leaves the view nothing to serve.
    ViewController view;
    Placed placed("Placed");
    // "mName" is a declared property of Named but has no setter, so the link is refused even
    // though the member exists.
    EXPECT_FALSE(placed.mElement.registerBinding(Kiv::Base::hashFnv1a("mName"), Kiv::Base::hashFnv1a("Count"), 0));
    view.registerItem(&placed.mItem, &placed.mElement);
    push(view, "Count", 5);
    EXPECT_TRUE(gDeliveries.empty());
    // A linked one is served with its converter key, once per link, in link order.
    placed.bind("Count", "Twice");
    placed.bind("Count");
    // The first registration saw an element without bindings, so it is registered again now that
    // it has two. Expecting exactly two deliveries also shows that the repeat does not double
    // them.
    view.registerItem(&placed.mItem, &placed.mElement);
    push(view, "Count", 6);
    // One push gives two deliveries to the same member, one for each link: first the one with the
    // "Twice" key, then the one with key 0.
    ASSERT_EQ(gDeliveries.size(), 2u);
    EXPECT_EQ(gDeliveries[0].converter, Kiv::Base::hashFnv1a("Twice"));
    EXPECT_EQ(gDeliveries[1].converter, 0u);
}

TEST_F(NamedValues, AClassesOwnSetterWinsOverItsBases)
{
    // The tables are shared by the whole process, so they are set aside here and put back below.
    // Left in place, setCount would serve mVisible for elements that are not a Named, and its cast
    // would be wrong.
    const MemberSetterTables declared = takeMemberSetters();
    registerMemberAccessor(R::typeOf<LayoutItemElement>(), "mVisible", &setCount);
    registerMemberAccessor(R::typeOf<ImageElement>(), "mVisible", &setOther);
    const uint32_t visible = Kiv::Base::hashFnv1a("mVisible");
    // The results are copied into locals before the tables are restored, because a lookup
    // afterwards would see the original setters.
    const MemberSetter forImage = findMemberSetter(R::typeOf<ImageElement>(), visible);
    const MemberSetter forLabel = findMemberSetter(R::typeOf<LabelElement>(), visible);
    const MemberSetter forList = findMemberSetter(R::typeOf<ListElement>(), visible);
    restoreMemberSetters(declared);
    // ImageElement has its own entry and gets it. LabelElement has none in these tables and falls
    // back to the entry of LayoutItemElement.
    EXPECT_EQ(forImage, &setOther);
    EXPECT_EQ(forLabel, &setCount);
    EXPECT_EQ(forList, &setCount) << "past the exact class, the first registered base wins";
}

TEST_F(NamedValues, PathsReachNestedViews)
{
    ViewController outer;
    ViewController middle;
    ViewController inner;
    Placed host("Host");
    Placed panel("Panel");
    Placed leaf("Leaf");
    // These two pointers form the chain that paths follow: outer holds Host, Host embeds middle,
    // middle holds Panel, Panel embeds inner, and inner holds Leaf.
    host.mElement.mpEmbedded = &middle;
    panel.mElement.mpEmbedded = &inner;
    leaf.bind("Count");
    outer.registerItem(&host.mItem, &host.mElement);
    middle.registerItem(&panel.mItem, &panel.mElement);
    inner.registerItem(&leaf.mItem, &leaf.mElement);

    // The outer view takes "Host" and passes "Panel/Count" to middle, which takes "Panel" and
    // passes "Count" to inner. There it matches the binding of the leaf, so mCount becomes 5.
    push(outer, "Host/Panel/Count", 5);
    ASSERT_EQ(gDeliveries.size(), 1u) << "three parts recurse twice";
    EXPECT_EQ(leaf.mElement.mCount, 5);
    // An item path ends in an element's name, "Leaf", whereas a value path ends in a bound name,
    // "Count".
    EXPECT_EQ(outer.findItemByPath("Host/Panel/Leaf"), &leaf.mItem);
    EXPECT_EQ(outer.findItemByPath("Host/Panel"), &panel.mItem);
    // Leaf is registered in inner, not in middle, and the lookup does not search deeper than the
    // path says.
    EXPECT_EQ(outer.findItemByPath("Host/Leaf"), nullptr);
    EXPECT_EQ(outer.findItemByPath("/Host"), nullptr) << "a leading '/' is an empty prefix";
    push(outer, "/Host/Panel/Count", 6);
    // Neither Leaf nor Panel is registered in the outer view, so this push and the next stop at
    // their first part.
    push(outer, "Leaf/Count", 7);
    push(outer, "Panel/Count", 8);
    EXPECT_EQ(gDeliveries.size(), 1u) << "unknown prefixes and views without an embedded view drop the value";

    // A binding whose own path holds '/' is served first, then the nested view.
    Placed direct("Direct");
    // The whole text is hashed as one name, so this binding matches without the path being split.
    direct.bind("Host/Panel/Count");
    outer.registerItem(&direct.mItem, &direct.mElement);
    gDeliveries.clear();
    push(outer, "Host/Panel/Count", 2);
    ASSERT_EQ(gDeliveries.size(), 2u);
    EXPECT_EQ(gDeliveries[0].element, &direct.mElement);
    EXPECT_EQ(gDeliveries[1].element, &leaf.mElement);
}

TEST_F(NamedValues, WhatTheViewRecords)
{
    ViewController view;
    Placed named("Named");
    named.bind("Count");
    // An item that neither places a node nor is a layout records nothing.
    C::LayoutSpacer spacer(1, 1, 0, 0, 0);
    // The element has a name and a binding, so the kind of item is the one reason nothing is
    // recorded.
    view.registerItem(&spacer, &named.mElement);
    EXPECT_EQ(view.findItemByPath("Named"), nullptr);
    push(view, "Count", 1);
    EXPECT_TRUE(gDeliveries.empty());

    // An element that is no layout item element keeps its name, not its bindings.
    struct Plain : public BaseElement {};
    Plain plain;
    plain.registerBinding(Kiv::Base::hashFnv1a("mCount"), Kiv::Base::hashFnv1a("Count"), 0);
    // The item does place a node this time, so the missing delivery comes from the kind of
    // element.
    view.registerItem(&named.mItem, &plain);
    push(view, "Count", 1);
    EXPECT_TRUE(gDeliveries.empty());

    // Registering a name again replaces its entry; a new instantiation
    // forgets the tables.
    Placed again("Named");
    view.registerItem(&named.mItem, &named.mElement);
    // Both elements carry the name "Named", so the later registration must win the lookup.
    view.registerItem(&again.mItem, &again.mElement);
    EXPECT_EQ(view.findItemByPath("Named"), &again.mItem);
    const uint32_t hash = Kiv::Base::hashFnv1a("Named");
    EXPECT_EQ(view.findNamedEntry(&hash), nullptr) << "the item places a node";
    view.instantiate(nullptr);
    EXPECT_EQ(view.findItemByPath("Named"), nullptr);
    // The binding registered above would have been served before the reset, so the silence shows
    // that bindings are dropped along with names.
    push(view, "Count", 1);
    EXPECT_TRUE(gDeliveries.empty());
    view.setStringValue("Count", "3");
    EXPECT_TRUE(gDeliveries.empty()) << "no document, no text pushed";
}

TEST_F(NamedValues, ATriggerRunsTheSetterOfItsTargetWithItsParameter)
{
    ViewController view;
    UIMLDocument document;
    // Must come before registerItem, because instantiating clears what the view has recorded.
    view.instantiate(&document);
    Placed target("Target");
    view.registerItem(&target.mItem, &target.mElement);
    // Builds a trigger on the stack and sends it through the view's own node. The event holds just
    // a pointer to the sender, so handling has to finish before the lambda returns.
    const auto trigger = [&view](const char* targetName, const char* method, const char* parameter) {
        TriggerElement sender;
        sender.mTarget.mHash = Kiv::Base::hashFnv1a(targetName);
        sender.mMethod.mHash = Kiv::Base::hashFnv1a(method);
        sender.mParameter = parameter;
        C::Event event(kEventTrigger, &sender);
        view.getView()->sendEvent(event, false);
    };

    // "SetCount" leads to the accessor registered for "mCount", and the text "21" is converted by
    // the same setter that serves pushed values.
    trigger("Target", "SetCount", "21");
    ASSERT_EQ(gDeliveries.size(), 1u);
    EXPECT_EQ(target.mElement.mCount, 21) << "the text is converted into the member";
    trigger("Nobody", "SetCount", "5");
    trigger("Target", "SetWidth", "5");
    EXPECT_EQ(gDeliveries.size(), 1u) << "an unknown target or setter has no effect";
    view.instantiate(nullptr);
    // Instantiating with null dropped the entry, so the target is registered again. The missing
    // document is then the one reason the trigger does nothing.
    view.registerItem(&target.mItem, &target.mElement);
    trigger("Target", "SetCount", "6");
    EXPECT_EQ(gDeliveries.size(), 1u) << "a view without a document ignores triggers";
}

TEST_F(NamedValues, AViewFindsItsPageResourcesFirstAndNothingWithoutADocument)
{
    UIMLDocumentManager::create();
    const uint32_t shared = Kiv::Base::hashFnv1a("Shared");
    const uint32_t global = Kiv::Base::hashFnv1a("GlobalOnly");
    auto* globalShared = new AliasElement();
    auto* globalOnly = new AliasElement();
    UIMLDocumentManager::get()->setGlobalResource(shared, globalShared);
    UIMLDocumentManager::get()->setGlobalResource(global, globalOnly);
    {
        // The scope ends the view and the document before the manager is destroyed below.
        ViewController view;
        // The global resource is already set at this point, so the null shows that even global
        // lookups need a document.
        EXPECT_EQ(view.findResource(global), nullptr) << "no document, no resources";
        UIMLDocument document;
        auto* page = new ApplicationElement();
        page->mResources = new ResourceElement();
        auto* own = new AliasElement();
        // "Shared" now exists in both places and must resolve to the page's object, while
        // "GlobalOnly" falls through to the manager.
        page->mResources->addResource(0, shared, own);
        document.mpRoot = page;
        view.instantiate(&document);
        EXPECT_EQ(view.findResource(shared), own);
        EXPECT_EQ(view.findResource(global), globalOnly);
        EXPECT_EQ(view.findResource(Kiv::Base::hashFnv1a("Missing")), nullptr);
        // The document is declared after the view and is therefore destroyed first, so the view
        // has to let go of it here.
        view.instantiate(nullptr);
    }
    UIMLDocumentManager::destroy();
}

// The unknown attributes of a tag, read from markup text: each is kept as a
// reference under the hash of its name, a binding text becoming the
// reference's value source; a second reference under a key replaces (and
// frees) the first.
TEST(UnknownAttributes, AreKeptAsReferencesUnderTheirNames)
{
    // This test has no fixture, so it registers the types itself.
    registerUIMLCoreTypes();
    struct Row {
        const char* mTag;
        const char* mKey; // null: no reference at all
        bool mBinding;
        const char* mEvaluated;
    };
    // Title is no member of a label and is kept as a reference. Text is one, so that row expects
    // no reference, the same as a tag without attributes.
    const Row rows[] = {
        {"<Label Title=\"Shop\"/>", "Title", false, "Shop"},
        {"<Label Title=\"{Binding Path=Name, Default=Guest}\"/>", "Title", true, "Guest"},
        {"<Label Text=\"known\"/>", nullptr, false, ""},
        {"<Label/>", nullptr, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mTag);
        const std::string xml = std::string("<LayoutNode>") + row.mTag + "</LayoutNode>";
        UIMLTextDataLoader reader;
        // The unique_ptr frees the root when a row continues early or an ASSERT returns.
        std::unique_ptr<BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->children().size(), 1u);
        auto* label = dynamic_cast<LayoutItemElement*>(root->children()[0]);
        ASSERT_NE(label, nullptr);
        if (!row.mKey) {
            EXPECT_TRUE(label->attributeKeys().empty());
            continue;
        }
        ASSERT_EQ(label->attributeKeys().size(), 1u);
        EXPECT_EQ(label->attributeKeys()[0], Kiv::Base::hashFnv1a(row.mKey));
        const auto* reference =
            dynamic_cast<const AttributeReference*>(label->findAttribute(Kiv::Base::hashFnv1a(row.mKey)));
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(dynamic_cast<const BindingExtension*>(reference->mValue.expression()) != nullptr, row.mBinding);
        ViewController view;
        // The view is new and holds no value for "Name", so the binding yields its default,
        // "Guest". A plain text such as "Shop" evaluates to itself.
        EXPECT_EQ(effectiveValue(reference->mValue, &view, R::typeOf<String>()), row.mEvaluated);
    }

    LayoutItemElement item;
    auto* first = new AttributeReference();
    first->mValue.parse("first");
    auto* later = new AttributeReference();
    later->mValue.parse("later");
    const uint32_t key = Kiv::Base::hashFnv1a("Title");
    EXPECT_TRUE(item.addAttribute(key, first));
    EXPECT_TRUE(item.addAttribute(key, later)) << "LSan sees the first one if it is kept";
    // Replacing under the same key must not list that key twice.
    ASSERT_EQ(item.attributeKeys().size(), 1u);
    EXPECT_EQ(item.findAttribute(key), later);
}

} // namespace
