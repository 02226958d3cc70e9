#pragma once
// A push button control.
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class PushButtonElement : public ImageElement {
public:
    // Deletes the label and icon elements, then its holders go.
    ~PushButtonElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;

    EventAction mClicked;
    UIMLProperty<bool> mEnabled{true};
    // Applied to the button's own label; owned.
    LabelElement* mLabel = nullptr;
    UIMLProperty<Kiv::Base::WString> mText;
    UIMLProperty<bool> mWordWrap{false};
    // Applied to the button's icon node; owned.
    ImageElement* mIcon = nullptr;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonElement*>();
} // namespace Kiv::RTTI
