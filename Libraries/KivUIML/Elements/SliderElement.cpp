#include "KivUIML/Elements/SliderElement.h"

#include "KivBase/Math/Size.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <iterator>
#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

const char* const kSliderStates[] = {"HORIZONTAL", "VERTICAL"};

void applyShowNumber(Slider& slider, const bool& on) { slider.setShowNumber(on); }
void applyOrientation(Slider& slider, const Slider::Orientation& orientation) { slider.setOrientation(orientation); }
void applyMinimum(Slider& slider, const float& value) { slider.setMinimum(value); }
void applyMaximum(Slider& slider, const float& value) { slider.setMaximum(value); }
void applyStep(Slider& slider, const float& value) { slider.setStep(value); }
void applyValue(Slider& slider, const float& value) { slider.setValue(value); }

} // namespace

void SliderElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = SliderElement;
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Slider>);
    registerMemberAccessor(descriptor, "mShowNumber", &setMember<Slider, bool, &applyShowNumber>);
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&E::mShowNumber), "mShowNumber");
    registerMemberAccessor(descriptor, "mOrientation", &setMember<Slider, Slider::Orientation, &applyOrientation>);
    addMember<UIMLProperty<Slider::Orientation>>(descriptor, elementMemberOffset(&E::mOrientation), "mOrientation");
    registerMemberAccessor(descriptor, "mMinimum", &setMember<Slider, float, &applyMinimum>);
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mMinimum), "mMinimum");
    registerMemberAccessor(descriptor, "mMaximum", &setMember<Slider, float, &applyMaximum>);
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mMaximum), "mMaximum");
    registerMemberAccessor(descriptor, "mStep", &setMember<Slider, float, &applyStep>);
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mStep), "mStep");
    registerMemberAccessor(descriptor, "mValue", &setMember<Slider, float, &applyValue>);
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mValue), "mValue");
    addMember<UIMLProperty<Kiv::Base::WString>>(descriptor, elementMemberOffset(&E::mLabels), "mLabels");
    descriptor->addPropertyOfType(elementMemberOffset(&E::mStartDrag), "mStartDrag", &eventActionType);
    descriptor->addPropertyOfType(elementMemberOffset(&E::mEndDrag), "mEndDrag", &eventActionType);
    descriptor->addPropertyOfType(elementMemberOffset(&E::mChanged), "mChanged", &eventActionType);
    descriptor->addPropertyOfType(elementMemberOffset(&E::mUpdate), "mUpdate", &eventActionType);
}

const Kiv::RTTI::ITypeInfo* SliderElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SliderElement>(); }

const char* SliderElement::stateName(uint32_t index) const { return stateNameAt(kSliderStates, index); }

void SliderElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* slider = dynamic_cast<Slider*>(node);
    if (!slider)
        return;
    if (isSetInMarkup(mStyle)) {
        const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
        if (!style.empty())
            slider->setStyleName(style.c_str());
    }
    slider->setShowNumber(effectiveBool(mShowNumber, view));
    slider->setOrientation(effectiveValue(mOrientation, view, R::typeOf<Slider::Orientation>()));
    slider->setMinimum(effectiveValue(mMinimum, view, R::typeOf<float>()));
    slider->setMaximum(effectiveValue(mMaximum, view, R::typeOf<float>()));
    slider->setStep(effectiveValue(mStep, view, R::typeOf<float>()));
    slider->setValue(effectiveValue(mValue, view, R::typeOf<float>()));
    if (isSetInMarkup(mLabels))
        slider->setLabels(effectiveValue(mLabels, view, R::typeOf<Kiv::Base::WString>()));
    EventAction::bind(this, slider, view, EVENT_SLIDER_TRIGGERD, &mStartDrag);
    EventAction::bind(this, slider, view, EVENT_SLIDER_RELEASED, &mEndDrag);
    EventAction::bind(this, slider, view, EVENT_SLIDER_CHANGED, &mChanged);
    EventAction::bind(this, slider, view, EVENT_SLIDER_DOWN, &mUpdate);
}

bool SliderElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(Slider::styles(), theme, style, &readStyleStates);
}

void SliderElement::unregisterStyle(void* theme, const char* key) { unregisterMarkupStyle(Slider::styles(), theme, key); }

void SliderElement::readStyleStates(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    SliderStyleStates& states = Slider::Styles::of(control.mpStyle)->mData;
    Kiv::UI::readStyleStates<SliderStyle>(control, *style, kSliderStates, uint32_t(std::size(kSliderStates)),
                                          states.mStates, &readStyle);
}

void SliderElement::readStyle(Control& control, const StyleElement& style, const char* stateName,
                              SliderStyle& record, const char* prefix)
{
    const std::string base = prefix ? prefix : "";
    const char* state = stateName ? stateName : "";
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    const std::pair<const char*, ImageAsset*> pictures[] = {
        {"TrackFill", &record.mTrack}, {"ThumbFillUp", &record.mThumb}, {"ThumbFillDown", &record.mThumbDown}};
    for (const auto& [name, asset] : pictures) {
        readImageAssetStyle(theme, style, state, *asset, (base + name).c_str());
        readImageStyle(style, state, *asset, (base + name).c_str());
    }
    readStyleValue(style, state, (base + "ThumbLength").c_str(), R::typeOf<uint32_t>(), &record.mThumbLength);
    const std::pair<const char*, std::pair<uint32_t*, uint32_t*>> sizes[] = {
        {"Min", {&record.mMinWidth, &record.mMinHeight}}, {"Hint", {&record.mHintWidth, &record.mHintHeight}}};
    for (const auto& [name, fields] : sizes) {
        Kiv::Base::Size size{float(*fields.first), float(*fields.second)};
        if (readStyleValue(style, state, (base + name).c_str(), R::typeOf<Kiv::Base::Size>(), &size) &&
            size.mWidth >= 0.0f && size.mHeight >= 0.0f) {
            *fields.first = uint32_t(truncateComponent(size.mWidth));
            *fields.second = uint32_t(truncateComponent(size.mHeight));
        }
    }
    // The record keeps its own copy, so it does not depend on the style
    // element's lifetime.
    const Kiv::Base::String& numberStyle = findStyleValue(style, state, (base + "NumberStyle").c_str());
    if (!numberStyle.empty())
        record.mNumberStyle = numberStyle;
    readStyleValue(style, state, (base + "Step").c_str(), R::typeOf<float>(), &record.mStep);
    const std::pair<const char*, uint32_t*> paddings[] = {
        {"Padding", &record.mPadding},         {"PaddingLeft", &record.mPaddingLeft},
        {"PaddingTop", &record.mPaddingTop},   {"PaddingRight", &record.mPaddingRight},
        {"PaddingBottom", &record.mPaddingBottom}};
    for (const auto& [key, field] : paddings)
        readStyleValue(style, state, (base + key).c_str(), R::typeOf<uint32_t>(), field);
}

} // namespace Kiv::UI
