#include "KivUIML/Elements/HitTrapElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* HitTrapElement::getTypeInfo() const { return Kiv::RTTI::typeOf<HitTrapElement>(); }

} // namespace Kiv::UI

