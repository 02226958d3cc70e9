#pragma once
// A slider: a layout node element that makes a Kiv::UI::Slider and drives
// it from its members, which can also be set by name once it is built.
// Slider styles (target "Slider") keep one record per orientation,
// "HORIZONTAL" then "VERTICAL".
#include "KivUI/Controls/Slider.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class Control;
class StyleElement;

class SliderElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the creator, the members and the setters of the first six
    // (each drives the control operation of the same name).
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;

    // The layout node's setup; the style; show-number, orientation,
    // minimum, maximum, step and value, applied whether markup gives them
    // or not, in that order (a minimum above the maximum raises it, a
    // maximum below the minimum lowers it); the labels when given; then the
    // four events. The change event setValue raises comes before "mChanged"
    // is bound.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The style reader and remover of the "Slider" target, called by a UI
    // theme: the first style of a key stays.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // The reader of a registered style: the HORIZONTAL and VERTICAL records,
    // with no key prefix.
    static void readStyleStates(Control& control, uint64_t style);
    // One state into one record, every key the prefix followed by its name:
    // the three pictures "TrackFill", "ThumbFillUp" and "ThumbFillDown"
    // (their image keys under that name), "ThumbLength", "Min" and "Hint"
    // (width and height), "NumberStyle" (copied), "Step" and the five
    // paddings. An empty or unreadable value leaves its field.
    static void readStyle(Control& control, const StyleElement& style, const char* stateName, SliderStyle& record,
                          const char* prefix);

    UIMLProperty<bool> mShowNumber{false};
    UIMLProperty<Slider::Orientation> mOrientation{Slider::HORIZONTAL};
    UIMLProperty<float> mMinimum{0.0f};
    UIMLProperty<float> mMaximum{100.0f};
    UIMLProperty<float> mStep{1.0f};
    UIMLProperty<float> mValue{0.0f};
    UIMLProperty<Kiv::Base::WString> mLabels;
    EventAction mStartDrag;
    EventAction mEndDrag;
    EventAction mChanged;
    EventAction mUpdate;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SliderElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SliderElement*>();
} // namespace Kiv::RTTI
