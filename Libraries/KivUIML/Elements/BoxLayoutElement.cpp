/*
 * Turns box layout elements and their spacers into a live box layout, and changes that layout when
 * a member's value is set later. declareMembers pairs member names with setters, which convert the
 * incoming value and apply it to the item's node or layout. createLayoutItem reads the same
 * members once, fills a new box and offers it to the parent element. Children arrive through
 * attachLayout for layouts and addChildItem for nodes, while spacing, stretch and strut elements
 * append themselves directly to the parent's box.
 */
#include "KivUIML/Elements/BoxLayoutElement.h"

#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/SpacingElement.h"
#include "KivUIML/Elements/StretchElement.h"
#include "KivUIML/Elements/StrutElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <cstring>

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

constexpr const char* kSourceFile = "Libraries/KivUIML/Elements/BoxLayoutElement";

// The fields are property holders, so these getters name the holder types. The setters further
// down read the bare value types instead.
const Kiv::RTTI::ITypeInfo* directionHolderType(uint64_t)
{
    return markupTypeNamed("Kiv::UI::UIMLProperty<Kiv::Composite::LayoutBox::Direction>");
}
const Kiv::RTTI::ITypeInfo* intHolderType(uint64_t) { return markupTypeNamed("Kiv::UI::UIMLProperty<int>"); }
const Kiv::RTTI::ITypeInfo* boolHolderType(uint64_t) { return markupTypeNamed("Kiv::UI::UIMLProperty<bool>"); }
const Kiv::RTTI::ITypeInfo* vector4HolderType(uint64_t)
{
    return markupTypeNamed("Kiv::UI::UIMLProperty<Kiv::Math::Vector4>");
}

// The value in the member's type: read as it is when the member's type is
// (a kind of) the value's type, else converted.
template <class T>
bool readValue(const Kiv::RTTI::ITypeInfo* memberType, const Kiv::RTTI::ITypeInfo* valueType, const void* value,
               uint32_t converterKey, T& out)
{
    if (!memberType || !valueType || !value)
        return false;
    // The bytes are copied as they stand, so T must be trivially copyable and have the size of the
    // type that memberType describes. The setters keep to this by pairing int32_t with int and
    // uint32_t with unsigned int.
    if (memberType->isKindOf(valueType)) {
        std::memcpy(&out, value, sizeof(T));
        return true;
    }
    // Conversion goes into a temporary, so a failed one leaves the caller's value as it was.
    T converted{};
    if (!assignPropertyValue(valueType, value, memberType, &converted, converterKey))
        return false;
    out = converted;
    return true;
}

// What a setter changes: the item's node when it places one, else the item
// as a layout.
struct SetterTarget {
    C::LayoutNode* mpNode;
    C::Layout* mpLayout;
};

// At most one of the two pointers is set, and the node wins over the layout. A null item gives
// neither, which turns the setters that use this into no-ops that still succeed.
SetterTarget targetOf(C::LayoutItem* item)
{
    if (!item)
        return {nullptr, nullptr};
    if (C::LayoutNode* node = item->getNode())
        return {node, nullptr};
    return {nullptr, item->asLayout()};
}

// The box layout a setter changes: the target layout, or the node's.
C::LayoutBox* boxOf(const SetterTarget& target)
{
    C::Layout* layout = target.mpNode ? target.mpNode->mpLayout : target.mpLayout;
    // Null when there is no layout or it is not a box, so each caller tests the result before
    // using it.
    return dynamic_cast<C::LayoutBox*>(layout);
}

// Serves as the template argument of setSize, which yields one setter for each value.
enum class SizeLimit { MinWidth, MinHeight, MaxWidth, MaxHeight, Width, Height };

void applySize(const SetterTarget& target, SizeLimit limit, uint32_t value)
{
    if (C::LayoutNode* node = target.mpNode) {
        switch (limit) {
        case SizeLimit::MinWidth: node->mMinWidth = value; break;
        case SizeLimit::MinHeight: node->mMinHeight = value; break;
        case SizeLimit::MaxWidth: node->mMaxWidth = value; break;
        case SizeLimit::MaxHeight: node->mMaxHeight = value; break;
        case SizeLimit::Width: node->setFixedWidth(value); break;
        case SizeLimit::Height: node->setFixedHeight(value); break;
        }
        // A node takes the size itself, even when it carries a box layout. Direction, spacing and
        // the hidden-items option differ: they reach through the node to its box.
        return;
    }
    C::LayoutBox* box = boxOf(target);
    if (!box)
        return;
    switch (limit) {
    case SizeLimit::MinWidth: box->setMinimumWidth(value); break;
    case SizeLimit::MinHeight: box->setMinimumHeight(value); break;
    case SizeLimit::MaxWidth: box->setMaximumWidth(value); break;
    case SizeLimit::MaxHeight: box->setMaximumHeight(value); break;
    case SizeLimit::Width: box->setFixedWidth(value); break;
    case SizeLimit::Height: box->setFixedHeight(value); break;
    }
}

// As with the setters that follow, false means only that the value could not be read. A value that
// was read but finds no box to change still counts as success.
bool setDirection(BaseElement*, C::LayoutItem* item, const Kiv::RTTI::ITypeInfo* type, const void* value,
                  uint32_t key)
{
    uint32_t direction = 0;
    if (!readValue(boxDirectionType(), type, value, key, direction))
        return false;
    if (C::LayoutBox* box = boxOf(targetOf(item)))
        box->setDirection(C::LayoutBox::Direction(direction));
    return true;
}

bool setSpacing(BaseElement*, C::LayoutItem* item, const Kiv::RTTI::ITypeInfo* type, const void* value, uint32_t key)
{
    int32_t spacing = 0;
    if (!readValue(Kiv::RTTI::typeOf<int>(), type, value, key, spacing))
        return false;
    // Every negative value becomes -1, so -7 is passed on as -1, while 0 and 12 go through
    // unchanged.
    if (C::LayoutBox* box = boxOf(targetOf(item)))
        box->setSpacing(spacing < 0 ? -1 : spacing);
    return true;
}

bool setLayoutHiddenItems(BaseElement*, C::LayoutItem* item, const Kiv::RTTI::ITypeInfo* type, const void* value,
                          uint32_t key)
{
    bool on = false;
    if (!readValue(Kiv::RTTI::typeOf<bool>(), type, value, key, on))
        return false;
    if (C::LayoutBox* box = boxOf(targetOf(item)))
        box->setOption(C::kLayoutHiddenItems, on);
    return true;
}

// Visibility and hittability write the same item flag.
bool setItemEnabled(BaseElement*, C::LayoutItem* item, const Kiv::RTTI::ITypeInfo* type, const void* value,
                    uint32_t key)
{
    bool on = false;
    if (!readValue(Kiv::RTTI::typeOf<bool>(), type, value, key, on))
        return false;
    // The flag goes on the item itself, whether it places a node or is a layout. The last write
    // decides: mHittable set to false and then mVisible set to true leaves the item enabled.
    if (item)
        item->setItemFlag(C::kItemEnabled, on);
    return true;
}

// The limit is a template parameter because the setter signature has no room for it; all six
// instances share this body.
template <SizeLimit Limit>
bool setSize(BaseElement*, C::LayoutItem* item, const Kiv::RTTI::ITypeInfo* type, const void* value, uint32_t key)
{
    uint32_t size = 0;
    if (!readValue(Kiv::RTTI::typeOf<unsigned int>(), type, value, key, size))
        return false;
    applySize(targetOf(item), Limit, size);
    return true;
}

template <class M, class Owner>
void member(Kiv::RTTI::TypeDescriptor* d, M Owner::*field, const char* name,
            Kiv::RTTI::PropertyAccessor::TypeGetter type, MemberSetter setter = nullptr)
{
    // Setter and property are registered under the same name, the setter first. Members that pass
    // none get the property alone.
    if (setter)
        registerMemberAccessor(d, name, setter);
    // For an inherited field, Owner is deduced as the base class that declares it. Naming
    // BoxLayoutElement explicitly converts the pointer, so the offset is taken from the start of
    // the whole element.
    d->addPropertyOfType(elementMemberOffset<BoxLayoutElement, M>(field), name, type);
}

} // namespace

// The sixteen members in markup order, each of the first eleven after its
// setter; the seven item members are declared again for their setters.
void BoxLayoutElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    using B = BoxLayoutElement;
    member(d, &B::mDirection, "mDirection", &directionHolderType, &setDirection);
    member(d, &B::mSpacing, "mSpacing", &intHolderType, &setSpacing);
    member(d, &B::mLayoutHiddenItems, "mLayoutHiddenItems", &boolHolderType, &setLayoutHiddenItems);
    member(d, &B::mVisible, "mVisible", &boolHolderType, &setItemEnabled);
    member(d, &B::mHittable, "mHittable", &boolHolderType, &setItemEnabled);
    member(d, &B::mHeight, "mHeight", &intHolderType, &setSize<SizeLimit::Height>);
    member(d, &B::mWidth, "mWidth", &intHolderType, &setSize<SizeLimit::Width>);
    member(d, &B::mMinHeight, "mMinHeight", &intHolderType, &setSize<SizeLimit::MinHeight>);
    member(d, &B::mMinWidth, "mMinWidth", &intHolderType, &setSize<SizeLimit::MinWidth>);
    member(d, &B::mMaxHeight, "mMaxHeight", &intHolderType, &setSize<SizeLimit::MaxHeight>);
    member(d, &B::mMaxWidth, "mMaxWidth", &intHolderType, &setSize<SizeLimit::MaxWidth>);
    // The padding members have no setter here; createLayoutItem reads them when it builds the box.
    member(d, &B::mPadding, "mPadding", &vector4HolderType);
    member(d, &B::mPaddingLeft, "mPaddingLeft", &intHolderType);
    member(d, &B::mPaddingRight, "mPaddingRight", &intHolderType);
    member(d, &B::mPaddingTop, "mPaddingTop", &intHolderType);
    member(d, &B::mPaddingBottom, "mPaddingBottom", &intHolderType);
}

namespace {

// A null element or type gives an empty string, so the failure log can print a parent that is not
// there.
const char* typeNameOf(const BaseElement* element)
{
    const Kiv::RTTI::ITypeInfo* type = element ? element->getTypeInfo() : nullptr;
    return type ? type->getName() : "";
}

// The layout a spacer goes into: the item's, when the parent is a box
// layout element.
C::LayoutBox* spacerBox(const BaseElement* parent, C::LayoutItem* parentItem)
{
    if (!parent || !parentItem || !parent->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<BoxLayoutElement>()))
        return nullptr;
    return dynamic_cast<C::LayoutBox*>(parentItem->asLayout());
}

// The spacer the box appended last.
C::LayoutItem* lastItem(C::LayoutBox* box, uint32_t countBefore)
{
    const uint32_t count = box->getItemCount();
    // Comparing the counts tells a new item from an old one. With 3 items before and 4 after, the
    // item at index 3 is answered; with 3 before and 3 after, the result is null and not the
    // previous child.
    return count > countBefore ? box->getItemAt(count - 1) : nullptr;
}

// A named array with static storage is needed because a string literal cannot be a template
// argument.
constexpr char kDirectionTypeName[] = "Kiv::Composite::LayoutBox::Direction";

} // namespace

const Kiv::RTTI::ITypeInfo* boxDirectionType() { return markupTypeCalled<kDirectionTypeName>(); }

const Kiv::RTTI::ITypeInfo* BoxLayoutElement::getTypeInfo() const { return Kiv::RTTI::typeOf<BoxLayoutElement>(); }

// Configures the box completely before the parent sees it, so a parent that accepts it receives
// its final direction, padding and sizes. The box is answered as its own layout item.
C::LayoutItem* BoxLayoutElement::createLayoutItem(ViewController* view, BaseElement* parent, C::LayoutItem* parentItem)
{
    C::LayoutBox* box = C::LayoutBox::create();
    if (!box)
        return nullptr;
    applySafeArea(view, box);
    // The stored value stands unless markup set the member; only then is it resolved against the
    // view. A plain integer is used so that resolve can write through its address.
    uint32_t direction = uint32_t(mDirection.mValue);
    if (isSetInMarkup(mDirection))
        mDirection.resolve(view, &direction, boxDirectionType());
    box->setDirection(C::LayoutBox::Direction(direction));
    box->setOption(C::kLayoutHiddenItems, effectiveBool(mLayoutHiddenItems, view));
    // Sides run left, top, right, bottom here and in setPadding, unlike the left, right, top,
    // bottom order in declareMembers. Swapping two would compile without complaint, as they share
    // a type.
    const SideValues padding = effectiveSides(mPadding, mPaddingLeft, mPaddingTop, mPaddingRight, mPaddingBottom,
                                              view, intValueType());
    // Stored in 16 bits, as the layout keeps them.
    box->setPadding(uint32_t(padding.mLeft), uint32_t(padding.mTop), uint32_t(padding.mRight),
                    uint32_t(padding.mBottom));
    // From here on a value is passed only when markup set it, so the box otherwise keeps the
    // spacing and limits it was created with.
    if (isSetInMarkup(mSpacing))
        box->setSpacing(effectiveInt(mSpacing, view));
    if (isSetInMarkup(mMinWidth))
        box->setMinimumWidth(uint32_t(effectiveInt(mMinWidth, view)));
    if (isSetInMarkup(mMinHeight))
        box->setMinimumHeight(uint32_t(effectiveInt(mMinHeight, view)));
    if (isSetInMarkup(mMaxWidth))
        box->setMaximumWidth(uint32_t(effectiveInt(mMaxWidth, view)));
    if (isSetInMarkup(mMaxHeight))
        box->setMaximumHeight(uint32_t(effectiveInt(mMaxHeight, view)));
    if (isSetInMarkup(mWidth))
        box->setFixedWidth(uint32_t(effectiveInt(mWidth, view)));
    if (isSetInMarkup(mHeight))
        box->setFixedHeight(uint32_t(effectiveInt(mHeight, view)));
    // This element goes along with the box so that the parent can read the stretch, alignment and
    // size behaviour asked for; see placementOf.
    if (parent && parent->attachLayout(view, parentItem, box, this))
        return box;
    uimlLog(Kiv::Base::kLogError, kSourceFile, 111, "Failed to add BoxLayoutElement to parent %s", typeNameOf(parent));
    // The parent did not take the box, so it is still held here and goes back to the pool instead
    // of being deleted.
    C::LayoutPool::release(box);
    return nullptr;
}

namespace {

// The stretch and alignment a child element asks for; its low six bits
// are the alignment.
struct ChildPlacement {
    uint32_t mStretch;
    C::Alignment mAlignment;
    bool mAffectsParentSize;
};

ChildPlacement placementOf(BaseElement* childElement, ViewController* view)
{
    // These defaults stand for a null child and for one that is not a layout item element: no
    // stretch, no alignment, and counted in the parent's size.
    ChildPlacement placement{0, C::ALIGN_NONE, true};
    if (auto* child = (childElement ? childElement->asLayoutItemElement() : nullptr)) {
        placement.mStretch = uint32_t(effectiveInt(child->mStretch, view));
        // The mask drops everything above the alignment bits: 65, which is 64 + 1, becomes 1.
        placement.mAlignment = C::Alignment(uint32_t(effectiveAlignment(child->mAlignment, view)) & C::kItemAlignmentMask);
        placement.mAffectsParentSize = effectiveBool(child->mAffectsParentSize, view);
    }
    return placement;
}

} // namespace

// Called by a child layout element from its own createLayoutItem. On false nothing was added and
// the child still has its layout to release.
bool BoxLayoutElement::attachLayout(ViewController* view, C::LayoutItem* item, C::Layout* layout,
                                    BaseElement* layoutElement)
{
    C::LayoutBox* box = item ? dynamic_cast<C::LayoutBox*>(item->asLayout()) : nullptr;
    if (!box || !layout)
        return false;
    const ChildPlacement placement = placementOf(layoutElement, view);
    box->addLayout(layout, placement.mStretch, placement.mAlignment);
    // A layout is its own item, so the flag can be set on it directly. A node is wrapped in an
    // item made by the box, which addChildItem has to look up first.
    layout->setItemFlag(C::kItemAffectsParentSize, placement.mAffectsParentSize);
    return true;
}

C::LayoutItem* BoxLayoutElement::addChildItem(ViewController* view, C::LayoutItem* item, C::LayoutNode* child,
                                              BaseElement* childElement)
{
    C::LayoutBox* box = item ? dynamic_cast<C::LayoutBox*>(item->asLayout()) : nullptr;
    if (!box || !child)
        return nullptr;
    const ChildPlacement placement = placementOf(childElement, view);
    // The count has to be taken before addNode, since lastItem relies on it to recognise the item
    // made for this child.
    const uint32_t before = box->getItemCount();
    box->addNode(child, placement.mStretch, placement.mAlignment);
    C::LayoutItem* added = lastItem(box, before);
    // When the box appended nothing there is no item to flag, and null tells the caller that the
    // node was not placed.
    if (added)
        added->setItemFlag(C::kItemAffectsParentSize, placement.mAffectsParentSize);
    return added;
}

// Spacers have no node or layout to offer, so they bypass addChildItem and attachLayout and append
// to the parent's box themselves. Under any parent that is not a box layout element they produce
// nothing.
C::LayoutItem* SpacingElement::createLayoutItem(ViewController* view, BaseElement* parent, C::LayoutItem* parentItem)
{
    C::LayoutBox* box = spacerBox(parent, parentItem);
    // Nothing has been created at this point, so there is nothing to release on the way out.
    if (!box)
        return nullptr;
    const uint32_t before = box->getItemCount();
    box->addSpacing(uint32_t(effectiveInt(mValue, view)), 0);
    return lastItem(box, before);
}

C::LayoutItem* StretchElement::createLayoutItem(ViewController* view, BaseElement* parent, C::LayoutItem* parentItem)
{
    C::LayoutBox* box = spacerBox(parent, parentItem);
    if (!box)
        return nullptr;
    // Taken before the append, so that the item answered is the new stretch and not an earlier
    // child.
    const uint32_t before = box->getItemCount();
    box->addStretch(uint32_t(effectiveInt(mValue, view)), 0);
    return lastItem(box, before);
}

C::LayoutItem* StrutElement::createLayoutItem(ViewController* view, BaseElement* parent, C::LayoutItem* parentItem)
{
    C::LayoutBox* box = spacerBox(parent, parentItem);
    if (!box)
        return nullptr;
    const uint32_t before = box->getItemCount();
    // Both the size and the expanding choice are resolved against the view at this moment, then
    // handed to the box together.
    box->addStrut(uint32_t(effectiveInt(mValue, view)), effectiveBool(mExpanding, view));
    return lastItem(box, before);
}

} // namespace Kiv::UI

