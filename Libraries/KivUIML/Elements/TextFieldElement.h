#pragma once
// A text field control: a single-line entry with placeholder, icon, length
// limit, masking and an error look, three editing actions, and the theme's
// seven-state text-field styles.
#include "KivUI/Controls/TextField.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class TextFieldElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
    // The creator of the text field, then the members in order; the seven
    // from "mPlaceholderText" to "mError" have setters, which change the
    // control only (the element keeps what it was loaded with). "SetIcon"
    // with a text that names no picture sets nothing, yet answers true.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The image element's setup, the style name (when not empty); always
    // the editable flag, placeholder, text, masking and error; only when
    // markup gives them the length limit, shadow, the two colours and the
    // icon; last the three editing actions.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The theme's text-field styles (theme: a Kiv::UI::Theme): the first
    // style of a key stays (false for a second one, a null theme or an
    // element that is no style); the seven state records are read from the
    // style when a control first applies it. unregisterStyle frees them.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    static void readStateStyles(Control& control, uint64_t style);
    // One state's values under the prefix: the background image, "Min" and
    // "Hint", the margins and "IconGap", the icon image ("Icon" keys) and
    // "TextStyle". A key without a value, or one that does not convert,
    // leaves its field.
    static void readStateStyle(Control& control, const StyleElement& style, const char* state,
                               TextFieldStateStyle& record, const char* prefix);

    EventAction mTextUpdated;
    EventAction mTextEditStart;
    EventAction mTextEditEnd;
    UIMLProperty<Kiv::Base::WString> mPlaceholderText;
    UIMLProperty<Kiv::Base::WString> mText;
    UIMLProperty<Kiv::Base::String> mIcon;
    UIMLProperty<int32_t> mMaximumCharacters{0};
    UIMLProperty<bool> mEditable{true};
    UIMLProperty<bool> mSecure{false};
    UIMLProperty<bool> mError{false};
    UIMLProperty<bool> mShadow{false};
    UIMLProperty<Kiv::Base::Color> mTextColor{Kiv::Base::Color{0xff000000u}};
    UIMLProperty<Kiv::Base::Color> mShadowColor{Kiv::Base::Color{0xff000000u}};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TextFieldElement>();
} // namespace Kiv::RTTI
