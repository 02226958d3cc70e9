#pragma once
// A named three-component vector.
#include "KivBase/Math/Vector.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class Vector3ValueElement : public ValueElementOf<Kiv::Math::Vector3> {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::Vector3ValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::Vector3ValueElement*>();
} // namespace Kiv::RTTI
