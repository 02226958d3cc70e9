#pragma once
// A push button control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class Control;
struct PushButtonStyle;
class StyleElement;

class PushButtonElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;

    // Reads one visual state of a button style into the state's entry of
    // the control's style record: the keys prefix + "Min" and "Max" (a
    // width and height pair), "SoundOnDown", "SoundOnUp", "SoundOnTrigger",
    // "TriggeredBounce" and "ReleasedBounce". A key is looked up in the
    // style's state of that name, else in the style's own setters; a key
    // found in neither leaves its field as it is.
    static void readStateStyle(Control& control, const StyleElement& style, const Kiv::Base::String& stateName,
                               PushButtonStyle& entry, const Kiv::Base::String& prefix);
};

// The value text of the key for the state: the state's setter, else the
// style's own; null when neither has the key.
const Kiv::Base::String* findStateStyleValue(const StyleElement& style, const Kiv::Base::String& stateName,
                                             const Kiv::Base::String& key);

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonElement*>();
} // namespace Kiv::RTTI
