#include "KivUIML/Elements/SoundElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* SoundElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SoundElement>(); }

} // namespace Kiv::UI
