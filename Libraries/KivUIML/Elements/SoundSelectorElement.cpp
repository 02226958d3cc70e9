#include "KivUIML/Elements/SoundSelectorElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* SoundSelectorElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SoundSelectorElement>(); }

} // namespace Kiv::UI
