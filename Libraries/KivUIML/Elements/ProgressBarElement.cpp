#include "KivUIML/Elements/ProgressBarElement.h"

#include "KivBase/Math/Easing.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

void applyProgress(ProgressBar& bar, const float& value) { bar.setProgress(false, value); }
void applyGain(ProgressBar& bar, const float& value) { bar.setGain(false, value); }
void applyLabel(ProgressBar& bar, const Kiv::Base::WString& text) { bar.mLabel.setText(text, true); }
void applyOrientation(ProgressBar& bar, const ProgressBar::Orientation& value) { bar.setOrientation(value); }

constexpr char kEasingType[] = "Kiv::Math::EasingType";

} // namespace

const Kiv::RTTI::ITypeInfo* ProgressBarElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ProgressBarElement>(); }

void ProgressBarElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<ProgressBar>);
    registerMemberAccessor(descriptor, "mProgress", &setMember<ProgressBar, float, &applyProgress>);
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&ProgressBarElement::mProgress), "mProgress");
    registerMemberAccessor(descriptor, "mGain", &setMember<ProgressBar, float, &applyGain>);
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&ProgressBarElement::mGain), "mGain");
    registerMemberAccessor(descriptor, "mLabel", &setMember<ProgressBar, Kiv::Base::WString, &applyLabel>);
    addMember<UIMLProperty<Kiv::Base::WString>>(descriptor, elementMemberOffset(&ProgressBarElement::mLabel),
                                                "mLabel");
    registerMemberAccessor(descriptor, "mOrientation",
                           &setMember<ProgressBar, ProgressBar::Orientation, &applyOrientation>);
    addMember<UIMLProperty<ProgressBar::Orientation>>(descriptor,
                                                      elementMemberOffset(&ProgressBarElement::mOrientation),
                                                      "mOrientation");
}

void ProgressBarElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    auto* bar = dynamic_cast<ProgressBar*>(node);
    if (bar) {
        const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
        if (!style.empty())
            bar->setStyleName(style.c_str());
        bar->setOrientation(effectiveValue(mOrientation, view, R::typeOf<ProgressBar::Orientation>()));
    }
    LayoutNodeElement::setupLayoutItem(view, node);
    if (!bar)
        return;
    bar->mLabel.setText(effectiveValue(mLabel, view, R::typeOf<Kiv::Base::WString>()), true);
    bar->setProgress(false, effectiveValue(mProgress, view, R::typeOf<float>()));
    bar->setGain(false, effectiveValue(mGain, view, R::typeOf<float>()));
}

bool ProgressBarElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(ProgressBar::styles(), theme, style, &readStyle);
}

void ProgressBarElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(ProgressBar::styles(), theme, key);
}

void ProgressBarElement::readStyle(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    ProgressBarStyle& record = ProgressBar::Styles::of(control.mpStyle)->mData;
    readStyleStates<ProgressBarStyle>(control, *style, nullptr, 0, &record, &readStateStyle);
}

void ProgressBarElement::readStateStyle(Control& control, const StyleElement& style, const char* state,
                                        ProgressBarStyle& record, const char* prefix)
{
    const std::string base = prefix ? prefix : "";
    auto key = [&](const char* name) { return base + name; };
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    const std::pair<const char*, ImageAsset*> assets[] = {
        {"Background", &record.mBackground}, {"BackgroundLeft", &record.mBackgroundStart},
        {"BackgroundRight", &record.mBackgroundEnd}, {"Fill", &record.mFill},
        {"FillLeft", &record.mFillStart}, {"FillRight", &record.mFillEnd},
        {"FillAdded", &record.mFillAdded},
    };
    for (const auto& [name, asset] : assets)
        readImageAssetStyle(theme, style, state, *asset, key(name).c_str());

    readStyleSize(style, state, key("Min").c_str(), record.mMinWidth, record.mMinHeight);
    readStyleSize(style, state, key("Max").c_str(), record.mMaxWidth, record.mMaxHeight);
    readStyleSize(style, state, key("Hint").c_str(), record.mHintWidth, record.mHintHeight);
    const std::pair<const char*, uint32_t*> lengths[] = {
        {"Padding", &record.mPadding},           {"PaddingLeft", &record.mPaddingLeft},
        {"PaddingRight", &record.mPaddingRight}, {"PaddingTop", &record.mPaddingTop},
        {"PaddingBottom", &record.mPaddingBottom}, {"LabelPadding", &record.mLabelPadding},
    };
    for (const auto& [name, field] : lengths)
        readStyleValue(style, state, key(name).c_str(), R::typeOf<unsigned int>(), field);
    const std::pair<const char*, float*> numbers[] = {
        {"LeftFillBuffer", &record.mStartBuffer},
        {"RightFillBuffer", &record.mEndBuffer},
        {"AnimationDuration", &record.mAnimationDuration},
    };
    for (const auto& [name, field] : numbers)
        readStyleValue(style, state, key(name).c_str(), R::typeOf<float>(), field);

    const Kiv::Base::String& labelStyle = findStyleValue(style, state, key("LabelStyleKey").c_str());
    if (!labelStyle.empty())
        record.mLabelStyleKey = labelStyle;
    Kiv::Math::EasingType easing = Kiv::Math::Easing::kLinear;
    if (readStyleValue(style, state, key("AnimationEasing").c_str(), markupTypeCalled<kEasingType>(), &easing))
        record.mpEasing = easingOf(uint32_t(easing));
}

} // namespace Kiv::UI
