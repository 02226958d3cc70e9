#pragma once
// The markup elements' bases. Every element is a reflected object that owns
// its child elements and records the bindings its properties registered with
// it; its last operation builds the element's composite action (none for
// most). The resource kinds a view can look up by name are here too: a
// style and an alias (named by "mKey") and a value element, which writes its
// own typed value.
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/RTTIObject.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::RTTI {
class PropertyAccessor;
}

namespace Kiv::Composite {
class Action;
class Event;
class Layout;
class LayoutItem;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::UI {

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

    // The view controller this element's item embeds (another document
    // shown inside this one); null for most kinds.
    virtual ViewController* getEmbeddedView(Kiv::Composite::LayoutItem* /*item*/) const { return nullptr; }

    // Layout items. createLayoutItem makes the element's scene object (a
    // node or a layout) inside the parent element's item and answers the
    // item that holds it, or null. A parent takes a child's layout with
    // attachLayout and a child's node with addChildItem; the base refuses
    // both. setupLayoutItem applies the element's members to its new node.
    virtual Kiv::Composite::LayoutItem* createLayoutItem(ViewController* /*view*/, BaseElement* /*parent*/,
                                                         Kiv::Composite::LayoutItem* /*parentItem*/)
    {
        return nullptr;
    }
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

    // Runs the member setter the setter key names with the text, on the
    // item this element made; nothing in the base.
    virtual void invokeSetter(ViewController* /*view*/, Kiv::Composite::LayoutItem* /*item*/,
                              const uint32_t* /*setterKey*/, const Kiv::Base::String* /*text*/,
                              Kiv::Composite::Event* /*event*/)
    {
    }

    void registerBinding(uint32_t memberHash, uint32_t pathHash, uint32_t converterHash);
    const std::vector<BindingRecord>& bindings() const { return mBindings; }

    // A deep copy through the element's reflected members, made by the
    // creator registered for its type: element pointers and inline actions
    // get copies of their own, markup texts are parsed again (so the copy
    // registers no binding), arrays are copied element by element, and the
    // children are cloned in order. Null when the type and "Empty" have no
    // creator. A copy made by another kind's creator takes no members.
    virtual BaseElement* clone() const;
    // The element's composite action; null when it builds none.
    virtual Kiv::Composite::Action* buildAction() { return nullptr; }

private:
    std::vector<BaseElement*> mChildren;
    std::vector<BindingRecord> mBindings;
};

// The base of the elements that describe composite actions; an inline
// element extension builds only these. It has no tag and no factory: only
// its subclasses (ActionElements.h) are created.
class ActionElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // What the built action plays on, set by the view that runs it: the
    // element it animates and that element's node (either may be null).
    // Containers hand their target to children that have none.
    void setTarget(BaseElement* element, Kiv::Composite::Node* node)
    {
        mpTargetElement = element;
        mpTargetNode = node;
    }
    BaseElement* targetElement() const { return mpTargetElement; }
    Kiv::Composite::Node* targetNode() const { return mpTargetNode; }

    // Seconds.
    float mDuration = 0.0f;

private:
    BaseElement* mpTargetElement = nullptr;
    Kiv::Composite::Node* mpTargetNode = nullptr;
};

// One value a style or a state sets: the style key and its value text.
class SetterElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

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

private:
    std::map<Kiv::Base::String, Kiv::Base::String> mSetters;
};

// A named style of a document; as a resource it stands for its key.
class StyleElement : public SetterContainer {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    Kiv::Base::String mKey;
    // The key of the style this one extends; empty for none.
    Kiv::Base::String mParent;
};

// A named text; as a resource it stands for its value text.
class AliasElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    Kiv::Base::String mKey;
    Kiv::Base::String mValue;
};

// A named value of one reflected type; as a resource it writes that value.
class ValueElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // Converts the value into the destination; false when it cannot.
    bool writeValue(void* destination, const Kiv::RTTI::ITypeInfo* type) const;
    virtual const Kiv::RTTI::ITypeInfo* valueType() const { return nullptr; }
    virtual const void* valueAddress() const { return nullptr; }
};

// The integer value element (the document manager's named integers).
class IntValueElement : public ValueElement {
public:
    explicit IntValueElement(int32_t value = 0) : mValue(value) {}
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const Kiv::RTTI::ITypeInfo* valueType() const override;
    const void* valueAddress() const override { return &mValue; }

    int32_t mValue;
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
