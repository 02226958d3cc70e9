#pragma once
// A named two-component vector.
#include "KivBase/Math/Vector.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class Vector2ValueElement : public ValueElementOf<Kiv::Math::Vector2> {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::Vector2ValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::Vector2ValueElement*>();
} // namespace Kiv::RTTI
