#include "KivUIML/Elements/PushButtonElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<PushButtonElement> sPushButtonPointerType("Kiv::UI::PushButtonElement*");
ElementDescriptor<PushButtonElement, ImageElement> sPushButtonType("Kiv::UI::PushButtonElement");

} // namespace

PushButtonElement::~PushButtonElement()
{
    delete mLabel;
    mLabel = nullptr;
    delete mIcon;
    mIcon = nullptr;
}

const Kiv::RTTI::ITypeInfo* PushButtonElement::getTypeInfo() const { return &sPushButtonType; }

const char* PushButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonElement>() { return &Kiv::UI::sPushButtonType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonElement*>() { return &Kiv::UI::sPushButtonPointerType; }
} // namespace Kiv::RTTI
