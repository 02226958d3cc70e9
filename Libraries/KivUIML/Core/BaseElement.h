#pragma once
// The markup elements' bases. Every element is a reflected object that owns
// its child elements and records the bindings its properties registered with
// it; action elements build node actions (createAction). The resource kinds a view can look up by name are here too: a
// style and an alias (named by "mKey") and a value element, which writes its
// own typed value.
#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/RTTIObject.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::RTTI {
class PropertyAccessor;
class TypeDescriptor;
} // namespace Kiv::RTTI

namespace Kiv::Composite {
class Action;
class Event;
class Layout;
class LayoutItem;
class LayoutNode;
class Node;
class Tintable;
} // namespace Kiv::Composite

namespace Kiv::UI {

class LayoutItemElement;
class ViewController;

// What a binding registers with its owner: FNV-1a of the member's name, of
// the path and of the converter name (0 when there is none).
struct BindingRecord {
    uint32_t mMember;
    uint32_t mPath;
    uint32_t mConverter;
};

class BaseElement : public Kiv::RTTI::RTTIObject {
public:
    BaseElement() = default;
    ~BaseElement() override;
    BaseElement(const BaseElement&) = delete;
    BaseElement& operator=(const BaseElement&) = delete;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The member that receives the element's text content; null when the
    // text goes to setTextContent.
    virtual const Kiv::RTTI::PropertyAccessor* getContentProperty() const { return nullptr; }
    // Takes the element's text content; false when the kind takes none.
    virtual bool setTextContent(const char* /*text*/) { return false; }
    // Takes ownership and answers true; a null child is refused. A kind
    // that refuses a child answers false and the caller keeps it.
    virtual bool addChild(BaseElement* child);
    const std::vector<BaseElement*>& children() const { return mChildren; }
    // Takes an attached attribute (an attribute reference element) under
    // the FNV-1a of the attribute's full name and answers true; kinds that
    // hold none answer false and the caller keeps it.
    virtual bool addAttribute(uint32_t /*key*/, BaseElement* /*reference*/) { return false; }

    // The view controller this element's item embeds (another document
    // shown inside this one); null for most kinds.
    virtual ViewController* getEmbeddedView(Kiv::Composite::LayoutItem* /*item*/) const { return nullptr; }

    // This element as a layout item element (the base of every placed
    // element kind), or null: what layout parents ask of each child they
    // place, answered without a cast through the class hierarchy.
    virtual LayoutItemElement* asLayoutItemElement() { return nullptr; }
    const LayoutItemElement* asLayoutItemElement() const
    {
        return const_cast<BaseElement*>(this)->asLayoutItemElement();
    }

    // Layout items. createLayoutItem makes the element's scene object (a
    // node or a layout) inside the parent element's item and answers the
    // item that holds it, or null; the tree builder calls it parent first
    // and registers every item it gets with the view. A parent takes a
    // child's layout with attachLayout and a child's node with addChildItem;
    // the base refuses both. setupLayoutItem applies the element's members
    // to its new node.
    virtual Kiv::Composite::LayoutItem* createLayoutItem(ViewController* /*view*/, BaseElement* /*parent*/,
                                                         Kiv::Composite::LayoutItem* /*parentItem*/)
    {
        return nullptr;
    }
    // Called once the whole tree has its items; nothing in the base.
    virtual void completeLayoutItem(ViewController* /*view*/, Kiv::Composite::LayoutItem* /*item*/) {}
    virtual bool attachLayout(ViewController* /*view*/, Kiv::Composite::LayoutItem* /*item*/,
                              Kiv::Composite::Layout* /*layout*/, BaseElement* /*layoutElement*/)
    {
        return false;
    }
    virtual Kiv::Composite::LayoutItem* addChildItem(ViewController* /*view*/, Kiv::Composite::LayoutItem* /*item*/,
                                                     Kiv::Composite::LayoutNode* /*child*/,
                                                     BaseElement* /*childElement*/)
    {
        return nullptr;
    }
    virtual void setupLayoutItem(ViewController* /*view*/, Kiv::Composite::LayoutNode* /*node*/) {}
    // A command sent by a screen to the item this element made: an id
    // (FNV-1a of the command's name) and a text argument. Nothing in the
    // base.
    virtual void onCommand(Kiv::Composite::LayoutItem* /*item*/, uint32_t /*id*/, const Kiv::Base::String& /*text*/) {}

    // Runs the member setter the setter key names with the text, on the
    // item this element made; true when something was applied. Nothing in
    // the base.
    virtual bool invokeSetter(ViewController* /*view*/, Kiv::Composite::LayoutItem* /*item*/,
                              const uint32_t* /*setterKey*/, const Kiv::Base::String* /*text*/,
                              Kiv::Composite::Event* /*event*/)
    {
        return false;
    }

    // Records a link from a named value to a member; false, recording
    // nothing, when the element's class (or a base) has no setter for it.
    bool registerBinding(uint32_t memberHash, uint32_t pathHash, uint32_t converterHash);
    const std::vector<BindingRecord>& bindings() const { return mBindings; }

    // A deep copy through the element's reflected members, made by the
    // creator registered for its type: element pointers and inline actions
    // get copies of their own, markup texts are parsed again (so the copy
    // registers no binding), arrays are copied element by element, and the
    // children are cloned in order. Null when the type and "Empty" have no
    // creator. A copy made by another kind's creator takes no members.
    virtual BaseElement* clone() const;
    // The part of the element's scene object (made on node) that holds its
    // tint; null for elements whose control cannot be tinted.
    virtual Kiv::Composite::Tintable* getTintTarget(Kiv::Composite::Node* /*node*/) const { return nullptr; }

private:
    std::vector<BaseElement*> mChildren;
    std::vector<BindingRecord> mBindings;
};

// The base of the elements that describe node actions. It has no tag and no
// factory: only its subclasses (ActionElements.h and the element files of
// the later action kinds) are created.
class ActionElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // A new node action from the pool, owned by the caller, or null. The
    // view resolves resource names, owner is the element whose node the
    // action is for, node is what the caller will run it on and event the
    // event that caused the call (each may be null). The element itself is
    // not changed; every call makes independent actions.
    virtual Kiv::Composite::Action* createAction(ViewController* /*view*/, BaseElement* /*owner*/,
                                                 Kiv::Composite::Node* /*node*/, Kiv::Composite::Event* /*event*/)
    {
        return nullptr;
    }

    // The element whose event action this is, set when the action is bound
    // to an event; not owned.
    BaseElement* mpOwner = nullptr;
    // Seconds.
    float mDuration = 0.0f;
};

// One value a style or a state sets: the style key and its value text.
class SetterElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mProperty;
    Kiv::Base::String mValue;
};

// The shared base of styles and states: setter children are not kept but
// read into the setter map (a later key replaces the earlier value, an
// empty key is dropped), so addChild answers false for every setter. It
// reports the base element's type.
class SetterContainer : public BaseElement {
public:
    bool addChild(BaseElement* child) override;
    const std::map<Kiv::Base::String, Kiv::Base::String>& setters() const { return mSetters; }
    // Writes every setter into `values`, replacing a value of the same key;
    // empty values are copied too.
    void copySettersTo(std::map<Kiv::Base::String, Kiv::Base::String>& values) const;

private:
    std::map<Kiv::Base::String, Kiv::Base::String> mSetters;
};

// A named style of a document; as a resource it stands for its key. Its
// target type is the tag key of the control class it styles. Its state
// children (each a setter container named by "mName") are found through the
// state registry: a hash registry keyed by lookup2 of the lower-case name
// with 0x12345678, whose values are the states. A state's name is
// lower-cased in place when it is added; a state without a name stays a
// child and is never found. The style owns its template; the registry does
// not own the states (the children do).
class StyleElement : public SetterContainer {
public:
    static constexpr uint32_t kStateHashSeed = 0x12345678u;

    StyleElement() = default;
    // Deletes the template and frees the state registry, then (as every
    // element) the children.
    ~StyleElement() override;
    StyleElement(const StyleElement&) = delete;
    StyleElement& operator=(const StyleElement&) = delete;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // Setters as the base takes them; a state child is kept and entered in
    // the state registry under its lower-cased name.
    bool addChild(BaseElement* child) override;

    // Enters the state under the name (lower-cased here). A name already
    // entered is given the new state.
    void addState(const char* name, const SetterContainer* state);
    // The state entered under the hash; null for none.
    const SetterContainer* stateOfHash(uint32_t hash) const;
    // How many names states are entered under.
    uint32_t stateCount() const { return mStates.valueCount(); }
    const Kiv::Base::HashRegistry& stateRegistry() const { return mStates; }
    // The hash a state name is entered under.
    static uint32_t stateHash(const char* name);

    Kiv::Base::String mKey;
    Kiv::Base::HashedString mTargetType;
    // The key of the style this one extends; empty for none.
    Kiv::Base::String mParent;
    // The template element (a Kiv::UI::TemplateElement) the loader read
    // from the "mTemplate" member; owned, null for none.
    BaseElement* mTemplate = nullptr;

private:
    // Each value is a `const SetterContainer*`.
    Kiv::Base::HashRegistry mStates{sizeof(const SetterContainer*)};
};

// A named text; as a resource it stands for its value text.
class AliasElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // "mValue": the text between the tags is the value.
    const Kiv::RTTI::PropertyAccessor* getContentProperty() const override;

    Kiv::Base::String mKey;
    Kiv::Base::String mValue;
};

// A named value of one reflected type ("mKey" names it); as a resource it
// writes that value. Its typed subclasses (ValueElementOf) hold the value
// as "mValue", which is also where the element's text content goes. Value
// types are matched by identity (isSameType), never by derivation.
class ValueElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // "mValue" of the element's own type; null when it has none.
    const Kiv::RTTI::PropertyAccessor* getContentProperty() const override;

    // Converts the value into the destination; false when it cannot.
    bool writeValue(void* destination, const Kiv::RTTI::ITypeInfo* type) const;
    virtual const Kiv::RTTI::ITypeInfo* getValueType() const { return nullptr; }
    virtual const void* valueAddress() const { return nullptr; }
    // Writes a copy of the value into the object's member when the member's
    // type is the value type (what the member held is released first).
    virtual bool applyToProperty(void* /*object*/, const Kiv::RTTI::PropertyAccessor* /*property*/) const
    {
        return false;
    }
    // Copies the value into `out` when `type` is the value type; false and
    // `out` untouched otherwise.
    virtual bool readValue(void* /*out*/, const Kiv::RTTI::ITypeInfo* /*type*/) const { return false; }
    // Appends a copy of the value to the object's array member when the
    // array's element type is the value type. Always false: the caller
    // keeps the element either way.
    virtual bool appendToArrayProperty(void* object, const Kiv::RTTI::PropertyAccessor* property) const;

    Kiv::Base::HashedString mKey;
};

// The value type of a value element, by C++ type; a type whose descriptor
// is built where this module cannot see gets a getter that looks it up.
using ValueTypeGetter = const Kiv::RTTI::ITypeInfo* (*)(uint64_t);
template <class T>
const Kiv::RTTI::ITypeInfo* valueTypeOf(uint64_t)
{
    return Kiv::RTTI::typeOf<T>();
}

// Copies of values through their descriptor for the value elements: an
// array gets elements of its own (never a shared block), anything else the
// descriptor's copy. `target` holds a live value, which is released first.
void replaceValue(const Kiv::RTTI::ITypeInfo* type, void* target, const void* source);
// Appends copies of the source array's elements to the target array of the
// same array type; nothing for a type that is no array.
void appendArrayValues(const Kiv::RTTI::ITypeInfo* type, void* target, const void* source);

// A value element of value type T. It reports the abstract value
// element's descriptor; each concrete class reports its own.
template <class T, ValueTypeGetter ValueType = &valueTypeOf<T>>
class ValueElementOf : public ValueElement {
public:
    ValueElementOf() = default;
    explicit ValueElementOf(const T& value) : mValue(value) {}

    const Kiv::RTTI::ITypeInfo* getValueType() const override { return ValueType(0); }
    const void* valueAddress() const override { return &mValue; }

    bool applyToProperty(void* object, const Kiv::RTTI::PropertyAccessor* property) const override;
    bool readValue(void* out, const Kiv::RTTI::ITypeInfo* type) const override
    {
        const Kiv::RTTI::ITypeInfo* valueType = getValueType();
        if (!out || !type || !valueType || type->isDifferentType(valueType))
            return false;
        if (out != &mValue)
            replaceValue(valueType, out, &mValue);
        return true;
    }

    T mValue{};
};

// Whether `property` of `object` has exactly this value type; its address.
bool valueMemberOf(void* object, const Kiv::RTTI::PropertyAccessor* property, const Kiv::RTTI::ITypeInfo* valueType,
                   void** address);

template <class T, ValueTypeGetter ValueType>
bool ValueElementOf<T, ValueType>::applyToProperty(void* object, const Kiv::RTTI::PropertyAccessor* property) const
{
    void* address = nullptr;
    if (!valueMemberOf(object, property, getValueType(), &address))
        return false;
    if (address != &mValue)
        replaceValue(getValueType(), address, &mValue);
    return true;
}

// The integer value element (the document manager's named integers).
class IntValueElement : public ValueElementOf<int> {
public:
    explicit IntValueElement(int32_t value = 0) : ValueElementOf<int>(value) {}
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

// The descriptors of these classes and of the pointer types the markup
// kinds test.
namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::BaseElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::BaseElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::ActionElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ActionElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::SetterElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SetterElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::StyleElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StyleElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::AliasElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::AliasElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::ValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ValueElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::IntValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::IntValueElement*>();
} // namespace Kiv::RTTI
