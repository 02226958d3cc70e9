#pragma once
// A named state of a style with its activation actions; its setters
// replace the style's while a control is in the state.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"

namespace Kiv::UI {

class StateElement : public SetterContainer {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The state's name, as the control's visual states are named.
    Kiv::Base::String mName;
    // Run on the control when it enters and when it leaves the state.
    EventAction mActivated;
    EventAction mDeactivated;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StateElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StateElement*>();
} // namespace Kiv::RTTI
