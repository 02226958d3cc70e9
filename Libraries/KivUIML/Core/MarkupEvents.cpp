#include "KivUIML/Core/MarkupEvents.h"

namespace Kiv::UI {

Kiv::Composite::Event* MarkupEvent::clone() const { return new MarkupEvent(*this); }

bool MarkupEvent::isType(uint32_t classId) const { return classId == kClassId; }

} // namespace Kiv::UI
