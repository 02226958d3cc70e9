#pragma once
// A tooltip control: a bubble with a label and four arrows, looked up by
// style; the theme's two-state tooltip styles.
#include "KivUI/Controls/Tooltip.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class TooltipElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
    // The creator of the tooltip; the class has no members of its own.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The layout-node members, then the style name when it is not empty
    // (without one the control keeps its own style).
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The theme's tooltip styles (theme: a Kiv::UI::Theme): the first style
    // of a key stays (false for a second one, a null theme or an element
    // that is no style); the ENABLED and DISABLED records are read from the
    // style when a control first applies it. unregisterStyle frees them.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    static void readStateStyles(Control& control, uint64_t style);
    // One state's values under the prefix: the assets of the four arrows
    // and the background, the label ("Label" keys), "ArrowInset",
    // "Padding" and "Width". A key without a value, or one that does not
    // convert, leaves its field.
    static void readStateStyle(Control& control, const StyleElement& style, const char* state,
                               TooltipStateStyle& record, const char* prefix);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TooltipElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TooltipElement*>();
} // namespace Kiv::RTTI
