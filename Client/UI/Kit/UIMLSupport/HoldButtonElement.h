#pragma once
// The markup element of the hold-to-confirm button (tag "HoldButton"). It
// makes a HoldButton in its parent; the image members style the button's
// own background; the Label, HoldImage, HoldRing and InputDeviceButtonImage
// member elements, when given, style the button's four parts; the hold
// time, the disabled colour and the enabled state reach the button only
// when the layout gives them (otherwise the button keeps its own: hold time
// 2, disabled colour opaque black); the button's tint at that point is its
// normal colour. "mClicked" runs on a tap and "mHeld" once a hold
// completes. Afterwards only "mEnabled" reaches a live button, through its
// setter. The member elements belong to this element.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivBase/Math/Color.h"
#include "KivUIML/Elements/InputDeviceButtonImageElement.h"
#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::Solvane {

class HoldButtonElement : public Kiv::UI::ImageElement {
public:
    HoldButtonElement() = default;
    ~HoldButtonElement() override;
    HoldButtonElement(const HoldButtonElement&) = delete;
    HoldButtonElement& operator=(const HoldButtonElement&) = delete;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The button's creator, the eight members, then the setter of mEnabled
    // and mEnabled.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    Kiv::UI::EventAction mClicked;
    Kiv::UI::EventAction mHeld;
    Kiv::UI::LabelElement* mLabel = nullptr;
    Kiv::UI::ImageElement* mHoldImage = nullptr;
    Kiv::UI::ImageElement* mHoldRing = nullptr;
    Kiv::UI::InputDeviceButtonImageElement* mInputDeviceButtonImage = nullptr;
    // Seconds.
    MarkupProperty<float> mHoldTime{2.0f};
    MarkupProperty<Kiv::Base::Color> mDisabledTint{Kiv::Base::Color{0x90888888u}};
    MarkupProperty<bool> mEnabled{true};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::HoldButtonElement>();
} // namespace Kiv::RTTI
