#pragma once
// A push button control.
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class Control;
struct PushButtonStyle;
class StyleElement;

class PushButtonElement : public ImageElement {
public:
    // Deletes the label and icon elements, then its holders go.
    ~PushButtonElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;

    // Reads one visual state of a button style into the state's entry of
    // the control's style record: the keys prefix + "Min" and "Max" (a
    // width and height pair), "SoundOnDown", "SoundOnUp", "SoundOnTrigger",
    // "TriggeredBounce" and "ReleasedBounce" (findStyleValue: the state's
    // setter, else the style's own); a key found in neither, or empty,
    // leaves its field as it is.
    static void readStateStyle(Control& control, const StyleElement& style, const Kiv::Base::String& stateName,
                               PushButtonStyle& entry, const Kiv::Base::String& prefix);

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
