#include "KivUIML/Elements/VideoPlaybackNodeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* VideoPlaybackNodeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<VideoPlaybackNodeElement>(); }

} // namespace Kiv::UI

