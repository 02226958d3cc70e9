#pragma once
// A filled rectangle: a rect node of one colour, driven by a tint and an
// alpha.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class RectElement : public LayoutNodeElement {
public:
    // The layout word of every rect.
    static constexpr uint16_t kLayoutFlags = 0x1877;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The creator of the rect node, then the members and their setters:
    // "SetTint" sets the node's colour (a converted text starts as opaque
    // black, so a text that does not convert changes nothing), "SetAlpha"
    // the node's alpha byte as the image element does.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The layout word, the layout-node members, the tint (held or given: a
    // rect without one is white) and the alpha only when given, so that a
    // rect without one keeps the node's alpha.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    UIMLProperty<Kiv::Base::Color> mTint{Kiv::Base::Color{0xffffffffu}};
    UIMLProperty<float> mAlpha{0.0f};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::RectElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::RectElement*>();
} // namespace Kiv::RTTI
