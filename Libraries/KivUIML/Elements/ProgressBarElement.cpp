#include "KivUIML/Elements/ProgressBarElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ProgressBarElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ProgressBarElement>(); }

} // namespace Kiv::UI
