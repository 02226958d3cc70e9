#pragma once
// The markup layer's own event records. A markup event carries a text (the
// dispatch action of a layout sends one, built on its stack; a listener
// that keeps it keeps a clone). A style-action event asks a view controller
// to run a style's action (the event action in the data pointer) on a node
// for an element; it names both without owning them.
#include "KivBase/Strings/String.h"
#include "KivComposite/Events/Event.h"
#include "KivUIML/Core/UIMLEvents.h"

#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

class BaseElement;
class EventAction;

class MarkupEvent : public Kiv::Composite::Event {
public:
    // The class id markup events answer.
    static constexpr uint32_t kClassId = 128;

    explicit MarkupEvent(uint32_t id, const Kiv::Base::String& text = {}, void* data = nullptr)
        : Event(id, data), mText(text)
    {
    }
    // A heap copy with its own text.
    Event* clone() const override;
    // True for kClassId only.
    bool isType(uint32_t classId) const override;

    Kiv::Base::String mText;

protected:
    MarkupEvent(const MarkupEvent&) = default;
};

class StyleActionEvent : public Kiv::Composite::Event {
public:
    // The event id is that of "UIML::StyleAction"; the data is the event
    // action to run.
    StyleActionEvent(EventAction* action, Kiv::Composite::Node* targetNode, BaseElement* owner);
    Event* clone() const override;
    // True for the id of "UIML::StyleAction" only.
    bool isType(uint32_t classId) const override;

    Kiv::Composite::Node* mpTargetNode;
    BaseElement* mpOwner;

protected:
    StyleActionEvent(const StyleActionEvent&) = default;
};

} // namespace Kiv::UI
