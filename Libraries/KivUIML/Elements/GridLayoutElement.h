#pragma once
// Places its items in the cells of a grid: the element makes a grid layout
// with its safe-area options, padding (its margins) and size limits and
// hands it to its parent; each child takes the cell its row and column
// members name, spanning one row and one column unless its spans are given
// in markup.
#include "KivUIML/Elements/LayoutElement.h"

namespace Kiv::UI {

class GridLayoutElement : public LayoutElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The new grid, taken by the parent; null, with a markup error naming
    // the parent's type, when the parent refuses it (the grid goes back to
    // the pool).
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* item,
                                             Kiv::Composite::LayoutNode* child, BaseElement* childElement) override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::GridLayoutElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::GridLayoutElement*>();
} // namespace Kiv::RTTI
