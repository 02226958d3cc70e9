#pragma once
// Music a theme declares, in sections.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class MusicElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // Takes sections only; anything else is refused.
    bool addChild(BaseElement* child) override;

    Kiv::Base::String mKey;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::MusicElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::MusicElement*>();
} // namespace Kiv::RTTI
