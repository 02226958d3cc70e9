#pragma once
// A node that plays a video.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class VideoPlaybackNodeElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::VideoPlaybackNodeElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::VideoPlaybackNodeElement*>();
} // namespace Kiv::RTTI
