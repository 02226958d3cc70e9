#pragma once
// Keeps a sound bank loaded while its view lives.
#include "KivBase/Strings/String.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class SoundBankElement : public LayoutItemElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mPath;
    bool mAsync = false;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundBankElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SoundBankElement*>();
} // namespace Kiv::RTTI
