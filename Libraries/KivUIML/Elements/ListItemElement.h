#pragma once
// An entry of a list: an image element that makes a Kiv::UI::ListItem with
// an optional label. Unlike a plain image it is hittable unless markup says
// otherwise, and its control is hittable either way. "mEnabled" and
// "mLabel" can be set by name. List-item styles (target "ListItem") have the
// states "UNSELECTED", "UNSELECTED_DISABLED", "SELECTED" and
// "SELECTED_DISABLED".
#include "KivUI/Controls/List.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class Control;
class StyleElement;

class ListItemElement : public ImageElement {
public:
    ListItemElement();
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the creator, the two members and their setters.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;

    // The image element's setup; the style when given; the hittable flag;
    // then the enabled switch and the label, both always (an empty label
    // hides the label node; the item then takes its preferred size).
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The style reader and remover of the "ListItem" target.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    static void readStateStyles(Control& control, uint64_t style);
    // One state into one record: the image style; the icon's "IconRenderMode"
    // and "IconSource"; the label's "Label…" keys; "Min" (width and height);
    // then the five paddings.
    static void readListItemStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                       ListItemStyleState& record, const char* prefix);

    UIMLProperty<bool> mEnabled{true};
    UIMLProperty<Kiv::Base::WString> mLabel;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ListItemElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ListItemElement*>();
} // namespace Kiv::RTTI
