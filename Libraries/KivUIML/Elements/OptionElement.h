#pragma once
// A state of a music player ("mCondition") and what to play in it
// ("mTarget"): a track name, or the key of a music selector resource.
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class OptionElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::HashedString mCondition;
    Kiv::Base::String mTarget;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::OptionElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::OptionElement*>();
} // namespace Kiv::RTTI
