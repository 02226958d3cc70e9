#pragma once
// An image button control.
#include "KivUI/Controls/ImageButton.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class ImageButtonElement : public LayoutNodeElement {
public:
    ImageButtonElement() = default;
    // Deletes the main image, overlay image and overlay label elements, in
    // that order, then the members in reverse order.
    ~ImageButtonElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    // Its run-time setters take a pushed value as it is or converted; one
    // that does not convert answers false and leaves the control.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;
    // The layout-node setup, then the style name (when not empty) and the
    // enabled state; each part element given configures the button's
    // existing part of its kind; last the click action is bound.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The style reader and remover of the image button tag, called by a UI
    // theme for markup styles whose target is "ImageButton": a record under
    // the FNV-1a of the style's key in the theme's image-button table (the
    // first style of a key stays), read from the style element when a
    // button first applies it; the remover drops the record of a key.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // The reader of a registered style: the UP, DOWN, DISABLED and HOVER
    // records of the button's style being built.
    static void readStateStyles(Control& control, uint64_t style);
    // One state's values, each skipped when the style gives it no text: the
    // minimum and maximum sizes, the three sounds (an alias of the record's
    // theme gives its value, any other text is the sound itself), and the
    // two bounces (a value that is no truth value leaves them).
    static void readStateStyle(Control& control, const StyleElement& style, const char* state,
                               ImageButtonStyle& record, const char* prefix);

    // Runs when the button is clicked.
    EventAction mClicked;
    // Owned; each sets up the button's part of its name when given.
    ImageElement* mpMainImage = nullptr;
    ImageElement* mpOverlayImage = nullptr;
    LabelElement* mpOverlayLabel = nullptr;
    UIMLProperty<bool> mEnabled{true};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ImageButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ImageButtonElement*>();
} // namespace Kiv::RTTI
