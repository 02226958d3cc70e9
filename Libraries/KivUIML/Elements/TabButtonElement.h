#pragma once
// A button of a tab bar: written inside a "TabBar", it adds one button to
// the bar with its label (the text inside the tag), icon, style and its
// enabled and focus switches. It makes no scene object of its own, so the
// elements inside it are not built and it is not named in its view.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"

namespace Kiv::UI {

class TabButtonElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor; none has a setter.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // "mLabel" takes the tag's text.
    const Kiv::RTTI::PropertyAccessor* getContentProperty() const override;

    // Appends a button to the bar of the parent tab bar element: the label,
    // the icon when "mSource" resolves (none otherwise), the style, then
    // the last button disabled or kept from focus when the switches say
    // so. Under any other parent the refusal is logged and nothing added.
    // Answers null always.
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    UIMLProperty<Kiv::Base::WString> mLabel;
    // The icon, as an image source text ("atlas:image").
    UIMLProperty<Kiv::Base::String> mSource;
    // The name of the button's style.
    UIMLProperty<Kiv::Base::String> mStyle;
    UIMLProperty<bool> mEnabled{true};
    UIMLProperty<bool> mAcceptsFocus{true};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TabButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TabButtonElement*>();
} // namespace Kiv::RTTI
