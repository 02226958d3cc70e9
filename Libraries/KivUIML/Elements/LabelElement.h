#pragma once
// The markup element of a line or block of text. Instantiated, it makes a
// label control (Kiv::UI::Label) and pushes its fourteen members into it:
// enabled state, text, colour and font, the two alignments, word wrap,
// shadow, fake outline and the four scale-to-fit switches. The first ten
// members also have run-time setters; the fit switches act only when the
// element is applied. Label styles of a theme are read from markup styles
// by the element's style reader: per state ("ENABLED", "DISABLED") a text
// style and five paddings.
#include "KivBase/Math/Color.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Text/TextLayout.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class Control;
class Label;
class StyleElement;
class Theme;
struct LabelStateStyle;

class LabelElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The text content of a label tag is its "mText".
    const Kiv::RTTI::PropertyAccessor* getContentProperty() const override;
    // The label's text node: its colour is the label's text colour.
    Kiv::Composite::Tintable* getTintTarget(Kiv::Composite::Node* node) const override;
    // The layout-node setup, then the members in their apply order: enabled
    // and text always; the font (a path with "://", else a name in the
    // theme of the label's style) with the colour; wrap, line alignment,
    // cell alignment, shadow and shadow colour when given; the style; the
    // scale-to-fit mode; the fake outline when given.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // "ENABLED" and "DISABLED".
    const char* stateName(uint32_t index) const override;
    // Declares the class's creator and members (with their setters) to its
    // descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The theme's label styles (theme is a Kiv::UI::Theme): a style whose
    // key the theme holds already is refused; its reader fills "ENABLED"
    // into the first state record and "DISABLED" into the second.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    static void readStateStyles(Control& control, uint64_t style);

    UIMLProperty<bool> mEnabled{true};
    UIMLProperty<Kiv::Base::Color> mTextColor{Kiv::Base::Color{0xffffffffu}};
    UIMLProperty<Kiv::Base::WString> mText;
    UIMLProperty<Kiv::Base::String> mFont;
    UIMLProperty<Kiv::Composite::TextLayout::Alignment> mWrappingAlignment{Kiv::Composite::TextLayout::NATURAL};
    UIMLProperty<Kiv::Composite::Alignment> mTextCellAlignment{Kiv::Composite::ALIGN_NONE};
    UIMLProperty<bool> mFakeOutline{false};
    UIMLProperty<bool> mWordWrap{false};
    UIMLProperty<bool> mShadow{false};
    UIMLProperty<Kiv::Base::Color> mShadowColor{Kiv::Base::Color{0xff000000u}};
    UIMLProperty<bool> mScaleToFit{false};
    UIMLProperty<bool> mScaleToFitWidth{false};
    UIMLProperty<bool> mScaleToFitHeight{false};
    UIMLProperty<bool> mScaleToFitArea{false};
};

// Reads one state record of a label style, each key being prefix + its
// name, the state's own setter before the style's: the text style
// ("Color", "Font", "ShadowColor", "Shadow", "ShadowOffsetX",
// "ShadowOffsetY"), the background picture ("RenderMode", "Source") and
// the paddings ("Padding", "PaddingLeft",
// "PaddingTop", "PaddingRight", "PaddingBottom", unsigned 32-bit). A key
// set nowhere, set empty or to a text that does not convert leaves its
// field as it was. The theme resolves font names.
void readLabelStateStyle(const Theme* theme, const StyleElement& style, const char* state, LabelStateStyle& record,
                         const char* prefix);

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::LabelElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::LabelElement*>();
} // namespace Kiv::RTTI
