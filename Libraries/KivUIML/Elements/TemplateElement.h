#pragma once
// Layout that a style instantiates. Where it is written it makes nothing;
// as the root of a view it places its children in the view as a layout
// node element places its own.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class TemplateElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* item,
                                             Kiv::Composite::LayoutNode* child, BaseElement* childElement) override;
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TemplateElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TemplateElement*>();
} // namespace Kiv::RTTI
