#pragma once
// A part (main and tail file) of a music section.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class PartElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mMain;
    Kiv::Base::String mTail;
    float mWeight = 1.0f;
    Kiv::Base::String mTransitionId;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PartElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PartElement*>();
} // namespace Kiv::RTTI
