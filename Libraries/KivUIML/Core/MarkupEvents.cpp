#include "KivUIML/Core/MarkupEvents.h"

#include "KivUIML/Core/UIMLEvents.h"

namespace Kiv::UI {

Kiv::Composite::Event* MarkupEvent::clone() const { return new MarkupEvent(*this); }

bool MarkupEvent::isType(uint32_t classId) const { return classId == kClassId; }

StyleActionEvent::StyleActionEvent(void* eventAction, Kiv::Composite::Node* targetNode, BaseElement* ownerElement)
    : Event(kEventStyleAction, eventAction), mpTargetNode(targetNode), mpOwnerElement(ownerElement)
{
}

Kiv::Composite::Event* StyleActionEvent::clone() const { return new StyleActionEvent(*this); }

bool StyleActionEvent::isType(uint32_t classId) const { return classId == kEventStyleAction; }

} // namespace Kiv::UI
