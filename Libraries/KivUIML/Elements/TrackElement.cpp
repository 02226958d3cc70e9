#include "KivUIML/Elements/TrackElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* TrackElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TrackElement>(); }

} // namespace Kiv::UI
