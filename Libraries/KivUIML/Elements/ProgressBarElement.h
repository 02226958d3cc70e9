#pragma once
// A progress bar control: its progress, gain, label and fill direction,
// none of them animated, and the theme's progress-bar styles, one record
// per style whatever the state.
#include "KivUI/Controls/ProgressBar.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class ProgressBarElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The creator of the progress bar, then the four members, each with a
    // setter: progress and gain set without animation (the control holds
    // the progress to 0..1 and stores the gain as given), the label's text
    // with a relayout, and the orientation.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // In this order: the style name (when not empty), the orientation, the
    // layout-node members, then the label (also when empty), the progress
    // and the gain, each the held value or the one markup gives.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The theme's progress-bar styles (theme: a Kiv::UI::Theme): the first
    // style of a key stays (false for a second one, a null theme or an
    // element that is no style); the record is read from the style when a
    // control first applies it. unregisterStyle frees the key's record.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // The reader of a registered style: the one record, from the style's
    // own setters.
    static void readStyle(Control& control, uint64_t style);
    // The keys under the prefix, read for the state (the reader passes
    // none): the seven image assets, the sizes, paddings, fill buffers and
    // duration, the label style key and the easing. A key without a value,
    // or one that does not convert, leaves its field.
    static void readStateStyle(Control& control, const StyleElement& style, const char* state,
                               ProgressBarStyle& record, const char* prefix);

    UIMLProperty<float> mProgress{0.0f};
    UIMLProperty<float> mGain{0.0f};
    UIMLProperty<Kiv::Base::WString> mLabel;
    UIMLProperty<ProgressBar::Orientation> mOrientation{ProgressBar::LEFT_TO_RIGHT};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ProgressBarElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ProgressBarElement*>();
} // namespace Kiv::RTTI
