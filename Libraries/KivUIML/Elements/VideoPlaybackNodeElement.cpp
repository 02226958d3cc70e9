#include "KivUIML/Elements/VideoPlaybackNodeElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* VideoPlaybackNodeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<VideoPlaybackNodeElement>(); }

} // namespace Kiv::UI
