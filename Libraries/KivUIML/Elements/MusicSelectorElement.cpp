#include "KivUIML/Elements/MusicSelectorElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* MusicSelectorElement::getTypeInfo() const { return Kiv::RTTI::typeOf<MusicSelectorElement>(); }

} // namespace Kiv::UI
