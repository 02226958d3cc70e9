#include "KivUIML/Core/MarkupEvents.h"

namespace Kiv::UI {

Kiv::Composite::Event* MarkupEvent::clone() const { return new MarkupEvent(*this); }

bool MarkupEvent::isType(uint32_t classId) const { return classId == kClassId; }

StyleActionEvent::StyleActionEvent(EventAction* action, Kiv::Composite::Node* targetNode, BaseElement* owner)
    : Event(kEventStyleAction, action), mpTargetNode(targetNode), mpOwner(owner)
{
}

Kiv::Composite::Event* StyleActionEvent::clone() const { return new StyleActionEvent(*this); }

bool StyleActionEvent::isType(uint32_t classId) const { return classId == kEventStyleAction; }

} // namespace Kiv::UI
