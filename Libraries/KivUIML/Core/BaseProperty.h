#pragma once
// The holder of an element member that takes a computed value: the
// attribute text as last parsed and the one value expression built from it
// (a literal, a resource, a localised text, a per-idiom choice, a binding
// or an inline element; see MarkupExtension.h). The element evaluates it
// against its view's evaluation context when the view is instantiated.
//
// Text forms: a text that starts with "{" and ends with "}" is an
// extension, "{keyword argument}"; any other text is a literal. No quoting
// and no escapes. Extensions nest (a resource name, a default, a variant
// or an element value is itself a property text) up to kMaxPropertyNesting
// levels; a deeper text gives no expression and one markup error.
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/RTTIObject.h"

#include <cstdint>

namespace Kiv::RTTI {
class ITypeInfo;
class PropertyAccessor;
} // namespace Kiv::RTTI

namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

class ActionElement;
class BaseElement;
class EvaluationContext;
class ViewController;
class MarkupExtension;

constexpr uint32_t kMaxPropertyNesting = 32;

class BaseProperty : public Kiv::RTTI::RTTIObject {
public:
    BaseProperty() = default;
    ~BaseProperty() override;
    // A copy parses the other's text again (as assign).
    BaseProperty(const BaseProperty& other);
    BaseProperty& operator=(const BaseProperty& other);

    // Replaces the text and the expression. The owner and the member are
    // what a binding registers with; both may be null. True when the new
    // expression exists and is not empty. Null stores the empty text.
    bool parse(const char* text, BaseElement* owner = nullptr, const Kiv::RTTI::PropertyAccessor* member = nullptr);
    // Parses the other's text with no owner and no member, so a copied
    // binding does not register again. A holder then copies the other's
    // value when the other is a holder of the same value type, and answers
    // false (its value kept) when it is not; a plain property answers true.
    virtual bool assign(const BaseProperty& other);
    // No expression, or an empty one. Asked for every member of every
    // element a page makes, most of which have no expression.
    bool isEmpty() const { return !mpExpression || expressionIsEmpty(); }
    // False without an expression; true, with the destination untouched,
    // for an empty one; otherwise the expression's evaluate.
    bool resolve(const EvaluationContext* context, void* destination, const Kiv::RTTI::ITypeInfo* type) const;

    const Kiv::Base::String& text() const;
    const MarkupExtension* expression() const { return mpExpression; }

    // parse at a nesting level (1 for a member's own text); false also when
    // the text nests too deeply, which `tooDeep` then reports.
    bool parseNested(const char* text, BaseElement* owner, const Kiv::RTTI::PropertyAccessor* member,
                     uint32_t level, bool& tooDeep);

private:
    void reset();
    bool expressionIsEmpty() const;
    // Builds the expression of a non-empty text; parseNested's answer.
    bool buildExpression(const Kiv::Base::String& whole, BaseElement* owner,
                         const Kiv::RTTI::PropertyAccessor* member, uint32_t level, bool& tooDeep);

    // The text is kept with the expression built from it, or here when it
    // built none: an element has dozens of members, most never given, and a
    // page reads each of them while it builds its nodes, so the holders are
    // kept small.
    Kiv::Base::String* mpUnbuiltText = nullptr;
    MarkupExtension* mpExpression = nullptr;
};

// A property of value type T: the value used while the expression is empty
// or not evaluated yet. Every holder reports the object base's descriptor
// as its type (getTypeInfo is not overridden), so the value type of another
// holder is told by its C++ class, never by getTypeInfo.
template <class T>
class UIMLProperty : public BaseProperty {
public:
    UIMLProperty() = default;
    explicit UIMLProperty(const T& value) : mValue(value) {}

    bool assign(const BaseProperty& other) override
    {
        BaseProperty::assign(other);
        const auto* typed = dynamic_cast<const UIMLProperty<T>*>(&other);
        if (!typed)
            return false;
        if (typed != this)
            mValue = typed->mValue;
        return true;
    }

    T mValue{};
};

// An event-handler attribute: the handler object built for it (owned,
// deleted through its virtual destructor before the property goes) and the
// handler text.
class EventAction {
public:
    EventAction() = default;
    ~EventAction();
    EventAction(const EventAction&) = delete;
    EventAction& operator=(const EventAction&) = delete;

    // The action element: its own, else the one its markup value resolves
    // to in the context, kept as its own from then on; null when there is
    // none (no text, or one that makes no action element).
    ActionElement* resolveElement(const EvaluationContext* context)
    {
        // Most event members of a page are never given: answered here.
        if (!mpAction && mProperty.isEmpty())
            return nullptr;
        return resolveGivenElement(context);
    }
    // Binds the action to an event of a node: the action element is
    // resolved through the view when there is none yet (nothing happens
    // when it cannot be), its owner becomes the owner element, and the
    // node's listener of the event id then runs it through the view on the
    // event's target node. Defined with the view controller.
    static void bind(BaseElement* owner, Kiv::Composite::Node* eventNode, ViewController* view, uint32_t eventId,
                     EventAction* action)
    {
        // Most event members of a page are never given: nothing to bind.
        if (action && (action->mpAction || !action->mProperty.isEmpty()))
            bindGiven(owner, eventNode, view, eventId, action);
    }

    Kiv::RTTI::RTTIObject* mpAction = nullptr;
    BaseProperty mProperty;

private:
    // resolveElement and bind once there is an element or a markup value.
    ActionElement* resolveGivenElement(const EvaluationContext* context);
    static void bindGiven(BaseElement* owner, Kiv::Composite::Node* eventNode, ViewController* view,
                          uint32_t eventId, EventAction* action);
};

} // namespace Kiv::UI
