/*
 * Turns a grid element into a LayoutGrid and puts its children in cells. Creation sets up the grid
 * fully from the element's values and then hands it to the parent through attachLayout. Children
 * arrive later with the grid as their item: nodes through addChildItem, layouts through
 * attachLayout, and both take their cell from cellOf, which reads the child element's values in
 * the given view.
 */
#include "KivUIML/Elements/GridLayoutElement.h"

#include "KivComposite/Layout/LayoutGrid.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

// Where a child goes: its row and column, each span 1 unless given in
// markup, and its alignment.
struct GridCellPlace {
    int32_t mRow;
    int32_t mRowSpan;
    int32_t mColumn;
    int32_t mColumnSpan;
    C::Alignment mAlignment;
    bool mAffectsParentSize;
};

GridCellPlace cellOf(BaseElement* childElement, ViewController* view)
{
    GridCellPlace cell{0, 1, 0, 1, C::ALIGN_NONE, true};
    auto* child = childElement ? childElement->asLayoutItemElement() : nullptr;
    if (!child)
        return cell;
    cell.mRow = effectiveInt(child->mRow, view);
    cell.mColumn = effectiveInt(child->mColumn, view);
    // An unset span keeps the 1 from above instead of what effectiveInt makes of an empty
    // property; row and column are read in either case.
    if (isSetInMarkup(child->mRowSpan))
        cell.mRowSpan = effectiveInt(child->mRowSpan, view);
    if (isSetInMarkup(child->mColumnSpan))
        cell.mColumnSpan = effectiveInt(child->mColumnSpan, view);
    cell.mAlignment = C::Alignment(uint32_t(effectiveAlignment(child->mAlignment, view)) & C::kItemAlignmentMask);
    cell.mAffectsParentSize = effectiveBool(child->mAffectsParentSize, view);
    return cell;
}

} // namespace

const Kiv::RTTI::ITypeInfo* GridLayoutElement::getTypeInfo() const { return Kiv::RTTI::typeOf<GridLayoutElement>(); }

C::LayoutItem* GridLayoutElement::createLayoutItem(ViewController* view, BaseElement* parent,
                                                   C::LayoutItem* parentItem)
{
    C::LayoutGrid* grid = C::LayoutGrid::create();
    if (!grid)
        return nullptr;
    applySafeArea(view, grid);
    const SideValues padding =
        effectiveSides(mMargins, mMarginLeft, mMarginTop, mMarginRight, mMarginBottom, view, floatValueType());
    // The casts drop fractions: a left margin of 7.9 pads by 7.
    grid->setPadding(uint32_t(padding.mLeft), uint32_t(padding.mTop), uint32_t(padding.mRight),
                     uint32_t(padding.mBottom));
    // Only limits written in markup are set, so the others keep what LayoutGrid::create gave them.
    if (isSetInMarkup(mMinWidth))
        grid->setMinimumWidth(uint32_t(effectiveInt(mMinWidth, view)));
    if (isSetInMarkup(mMinHeight))
        grid->setMinimumHeight(uint32_t(effectiveInt(mMinHeight, view)));
    if (isSetInMarkup(mMaxWidth))
        grid->setMaximumWidth(uint32_t(effectiveInt(mMaxWidth, view)));
    if (isSetInMarkup(mMaxHeight))
        grid->setMaximumHeight(uint32_t(effectiveInt(mMaxHeight, view)));
    if (isSetInMarkup(mWidth))
        grid->setFixedWidth(uint32_t(effectiveInt(mWidth, view)));
    if (isSetInMarkup(mHeight))
        grid->setFixedHeight(uint32_t(effectiveInt(mHeight, view)));
    // The element goes along so that the parent can read its placement: a grid parent calls cellOf
    // on it.
    if (parent && parent->attachLayout(view, parentItem, grid, this))
        return grid;
    const Kiv::RTTI::ITypeInfo* parentType = parent ? parent->getTypeInfo() : nullptr;
    uimlLog(Kiv::Base::kLogError, "Libraries/KivUIML/Elements/GridLayoutElement", 60,
            "Failed to add GridLayoutElement to parent %s", parentType ? parentType->getName() : "");
    C::LayoutPool::release(grid);
    return nullptr;
}

bool GridLayoutElement::attachLayout(ViewController* view, C::LayoutItem* item, C::Layout* layout,
                                     BaseElement* layoutElement)
{
    auto* grid = item ? dynamic_cast<C::LayoutGrid*>(item->asLayout()) : nullptr;
    if (!grid || !layout)
        return false;
    const GridCellPlace cell = cellOf(layoutElement, view);
    // The grid takes column before row, the reverse of GridCellPlace: row 2, column 1, row span 1,
    // column span 3 go in as 1, 2, 3, 1. The alignment of the cell is not used for a layout, only
    // for a node.
    grid->addLayout(layout, cell.mColumn, cell.mRow, cell.mColumnSpan, cell.mRowSpan);
    layout->setItemFlag(C::kItemAffectsParentSize, cell.mAffectsParentSize);
    return true;
}

C::LayoutItem* GridLayoutElement::addChildItem(ViewController* view, C::LayoutItem* item, C::LayoutNode* child,
                                               BaseElement* childElement)
{
    auto* grid = item ? dynamic_cast<C::LayoutGrid*>(item->asLayout()) : nullptr;
    if (!grid || !child)
        return nullptr;
    const GridCellPlace cell = cellOf(childElement, view);
    // The outcome of addNode is read from the count: unchanged means the node was refused and null
    // leaves it with the caller; otherwise the last item is the new one.
    const uint32_t before = grid->getItemCount();
    grid->addNode(child, cell.mColumn, cell.mRow, cell.mColumnSpan, cell.mRowSpan, cell.mAlignment);
    if (grid->getItemCount() == before)
        return nullptr;
    C::LayoutItem* added = grid->getItemAt(grid->getItemCount() - 1);
    added->setItemFlag(C::kItemAffectsParentSize, cell.mAffectsParentSize);
    return added;
}

} // namespace Kiv::UI

