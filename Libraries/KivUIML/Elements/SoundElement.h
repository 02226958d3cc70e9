#pragma once
// A sound played by name.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class SoundElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The characters of mSource.
    const char* getSource() const { return mSource.c_str(); }

    Kiv::Base::String mSource;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SoundElement*>();
} // namespace Kiv::RTTI
