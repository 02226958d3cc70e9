#pragma once
// A push button control.
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class Control;
class PushButton;
struct PushButtonStyle;
class StyleElement;

class PushButtonElement : public ImageElement {
public:
    // Deletes the label and icon elements, then its holders go.
    ~PushButtonElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
    // Declares the class's creator, members and setters to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The image element's members, then word wrap, enabled (the node stays
    // hittable), hit margins, a given text (the caption becomes active even
    // when it is empty), the "mLabel" element on the caption, the "mIcon"
    // element on the icon node, and "mClicked" on the button's click.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // Children go into the button's content layout beside icon and caption,
    // with their own alignment and margins; no layout is made.
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* item,
                                             Kiv::Composite::LayoutNode* child, BaseElement* childElement) override;
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;

    // The style reader and remover of the push button tag, called by a UI
    // theme for markup styles whose target is "PushButton": a record under
    // the FNV-1a of the style's key in the theme's push-button table (the
    // first style of a key stays), read from the style element when a button
    // first applies it; the remover drops the record of a key.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // The reader of a registered style: the UP, DOWN, DISABLED and HOVER
    // records of the button's style being built, with no key prefix.
    static void readStateStyles(Control& control, uint64_t style);
    // Reads one visual state of a style into one record; every key is the
    // prefix followed by its name, found with findStyleValue (the state's
    // setter, else the style's own). A key found in neither, empty, or whose
    // text does not convert leaves its field. In order: the picture's image
    // style, the caption's text style ("Label" keys), "UseContentHint",
    // "Min", "Max", the paddings and hit margins, "IconMin", "IconMax",
    // "IconPos", "IconScale", "IconAnchor", "IconGap", the icon's image style
    // ("Icon" keys), the three sounds (an alias of the record's theme gives
    // its value, any other text is the sound itself) and the two bounces
    // (installed only by a true text).
    static void readPushButtonStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                         PushButtonStyle& entry, const char* prefix);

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
