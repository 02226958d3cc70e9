#pragma once
// A named four-component vector.
#include "KivBase/Math/Vector.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class Vector4ValueElement : public ValueElementOf<Kiv::Math::Vector4> {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::Vector4ValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::Vector4ValueElement*>();
} // namespace Kiv::RTTI
