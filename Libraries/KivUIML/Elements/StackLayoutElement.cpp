#include "KivUIML/Elements/StackLayoutElement.h"

#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <cmath>
#include <typeinfo>

namespace Kiv::UI {

namespace C = Kiv::Composite;
using Stack = C::LayoutStacked;

namespace {

constexpr const char* kSourceFile = "Libraries/KivUIML/Elements/StackLayoutElement";

const Kiv::RTTI::ITypeInfo* modeHolderType(uint64_t)
{
    return markupTypeNamed("Kiv::UI::UIMLProperty<Kiv::Composite::LayoutStacked::Mode>");
}
const Kiv::RTTI::ITypeInfo* intHolderType(uint64_t) { return markupTypeNamed("Kiv::UI::UIMLProperty<int>"); }
const Kiv::RTTI::ITypeInfo* boolHolderType(uint64_t) { return markupTypeNamed("Kiv::UI::UIMLProperty<bool>"); }
const Kiv::RTTI::ITypeInfo* vector4HolderType(uint64_t)
{
    return markupTypeNamed("Kiv::UI::UIMLProperty<Kiv::Math::Vector4>");
}

void setPadding(Stack& stack, const Kiv::Math::Vector4& padding)
{
    stack.setPadding(stackPaddingComponent(padding.x), stackPaddingComponent(padding.y),
                     stackPaddingComponent(padding.z), stackPaddingComponent(padding.w));
    stack.requestArrange();
}

void applyMode(Stack& stack, const Stack::Mode& mode) { stack.setMode(mode); }
void applyIndex(Stack& stack, const int32_t& index) { stack.setCurrentIndex(index); }
void applyHiddenItems(Stack& stack, const bool& on)
{
    stack.setOption(C::kLayoutHiddenItems, on);
    stack.requestArrange();
}
void applyVisible(Stack& stack, const bool& on)
{
    stack.setItemFlag(C::kItemEnabled, on);
    stack.requestArrange();
}
// A layout has no hit state of its own, and its one item flag is the
// inclusion flag visibility drives; the value is taken and nothing changes.
void applyHittable(Stack&, const bool&) {}
void applyHeight(Stack& stack, const int32_t& value) { stack.setFixedHeight(uint32_t(value)); }
void applyWidth(Stack& stack, const int32_t& value) { stack.setFixedWidth(uint32_t(value)); }
void applyMinHeight(Stack& stack, const int32_t& value) { stack.setMinimumHeight(uint32_t(value)); }
void applyMinWidth(Stack& stack, const int32_t& value) { stack.setMinimumWidth(uint32_t(value)); }
void applyMaxHeight(Stack& stack, const int32_t& value) { stack.setMaximumHeight(uint32_t(value)); }
void applyMaxWidth(Stack& stack, const int32_t& value) { stack.setMaximumWidth(uint32_t(value)); }

// Limits change the measures the parent reads.
template <void (*Apply)(Stack&, const int32_t&)>
void applyLimit(Stack& stack, const int32_t& value)
{
    Apply(stack, value);
    stack.requestArrange();
}

template <class M, class Owner>
void member(Kiv::RTTI::TypeDescriptor* d, M Owner::*field, const char* name,
            Kiv::RTTI::PropertyAccessor::TypeGetter type, MemberSetter setter)
{
    registerMemberAccessor(d, name, setter);
    d->addPropertyOfType(elementMemberOffset<StackLayoutElement, M>(field), name, type);
}

const char* typeNameOf(const BaseElement* element)
{
    const Kiv::RTTI::ITypeInfo* type = element ? element->getTypeInfo() : nullptr;
    return type ? type->getName() : "";
}

// A stack this element made is of exactly the stack class: told by its
// type before a search through the class hierarchy.
Stack* stackOf(C::LayoutItem* item)
{
    C::Layout* layout = item ? item->asLayout() : nullptr;
    if (!layout)
        return nullptr;
    if (typeid(*layout) == typeid(Stack))
        return static_cast<Stack*>(layout);
    return dynamic_cast<Stack*>(layout);
}

// What a child element asks of its item in the stack.
struct ChildPlacement {
    C::Alignment mAlignment = C::ALIGN_NONE;
    SideValues mMargins{0, 0, 0, 0};
    bool mConstrainToParent = true;
    bool mPositionByAnchor = false;
    bool mAffectsParentSize = true;
};

ChildPlacement placementOf(BaseElement* childElement, ViewController* view)
{
    ChildPlacement placement;
    if (auto* child = (childElement ? childElement->asLayoutItemElement() : nullptr)) {
        placement.mAlignment = C::Alignment(uint32_t(effectiveAlignment(child->mAlignment, view)) & C::kItemAlignmentMask);
        placement.mMargins = effectiveSides(child->mMargins, child->mMarginLeft, child->mMarginTop,
                                            child->mMarginRight, child->mMarginBottom, view, floatValueType());
        placement.mConstrainToParent = effectiveBool(child->mConstrainToParent, view);
        placement.mPositionByAnchor = effectiveBool(child->mPositionByAnchor, view);
        placement.mAffectsParentSize = effectiveBool(child->mAffectsParentSize, view);
    }
    return placement;
}

// The first item added in "STACK_ONE" mode becomes the current one.
void settleIndex(Stack& stack)
{
    if (stack.getMode() == Stack::STACK_ONE && stack.getCurrentIndex() < 0)
        stack.setCurrentIndex(0);
}

} // namespace

uint16_t stackPaddingComponent(float value)
{
    if (std::isnan(value) || value <= 0.0f)
        return 0;
    if (value >= 4294967296.0f)
        return uint16_t(0xffffffffu);
    return uint16_t(uint32_t(value));
}

const Kiv::RTTI::ITypeInfo* StackLayoutElement::getTypeInfo() const
{
    return Kiv::RTTI::typeOf<StackLayoutElement>();
}

// The four own members, then the eight item members again at their own
// places, each after the setter that drives the stacked layout.
void StackLayoutElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    using S = StackLayoutElement;
    member(d, &S::mMode, "mMode", &modeHolderType, &setMember<Stack, Stack::Mode, &applyMode>);
    member(d, &S::mIndex, "mIndex", &intHolderType, &setMember<Stack, int32_t, &applyIndex>);
    member(d, &S::mLayoutHiddenItems, "mLayoutHiddenItems", &boolHolderType,
           &setMember<Stack, bool, &applyHiddenItems>);
    member(d, &S::mPadding, "mPadding", &vector4HolderType, &setMember<Stack, Kiv::Math::Vector4, &setPadding>);
    member(d, &S::mVisible, "mVisible", &boolHolderType, &setMember<Stack, bool, &applyVisible>);
    member(d, &S::mHittable, "mHittable", &boolHolderType, &setMember<Stack, bool, &applyHittable>);
    member(d, &S::mHeight, "mHeight", &intHolderType, &setMember<Stack, int32_t, &applyLimit<&applyHeight>>);
    member(d, &S::mWidth, "mWidth", &intHolderType, &setMember<Stack, int32_t, &applyLimit<&applyWidth>>);
    member(d, &S::mMinHeight, "mMinHeight", &intHolderType,
           &setMember<Stack, int32_t, &applyLimit<&applyMinHeight>>);
    member(d, &S::mMinWidth, "mMinWidth", &intHolderType, &setMember<Stack, int32_t, &applyLimit<&applyMinWidth>>);
    member(d, &S::mMaxHeight, "mMaxHeight", &intHolderType,
           &setMember<Stack, int32_t, &applyLimit<&applyMaxHeight>>);
    member(d, &S::mMaxWidth, "mMaxWidth", &intHolderType, &setMember<Stack, int32_t, &applyLimit<&applyMaxWidth>>);
}

C::LayoutItem* StackLayoutElement::createLayoutItem(ViewController* view, BaseElement* parent,
                                                    C::LayoutItem* parentItem)
{
    Stack* stack = Stack::create();
    if (!stack)
        return nullptr;
    applySafeArea(view, stack);
    setPadding(*stack, effectiveValue(mPadding, view, vector4ValueType()));
    stack->setMode(effectiveValue(mMode, view, Kiv::RTTI::typeOf<Stack::Mode>()));
    stack->setOption(C::kLayoutHiddenItems, effectiveBool(mLayoutHiddenItems, view));
    if (isSetInMarkup(mMinWidth))
        stack->setMinimumWidth(uint32_t(effectiveInt(mMinWidth, view)));
    if (isSetInMarkup(mMinHeight))
        stack->setMinimumHeight(uint32_t(effectiveInt(mMinHeight, view)));
    if (isSetInMarkup(mMaxWidth))
        stack->setMaximumWidth(uint32_t(effectiveInt(mMaxWidth, view)));
    if (isSetInMarkup(mMaxHeight))
        stack->setMaximumHeight(uint32_t(effectiveInt(mMaxHeight, view)));
    if (isSetInMarkup(mWidth))
        stack->setFixedWidth(uint32_t(effectiveInt(mWidth, view)));
    if (isSetInMarkup(mHeight))
        stack->setFixedHeight(uint32_t(effectiveInt(mHeight, view)));
    if (parent && parent->attachLayout(view, parentItem, stack, this))
        return stack;
    uimlLog(Kiv::Base::kLogError, kSourceFile, 92, "Failed to add StackLayoutElement to parent %s", typeNameOf(parent));
    C::LayoutPool::release(stack);
    return nullptr;
}

void StackLayoutElement::completeLayoutItem(ViewController* view, C::LayoutItem* item)
{
    Stack* stack = stackOf(item);
    if (!stack || (stack->getMode() != Stack::STACK_ONE && !isSetInMarkup(mIndex)))
        return;
    stack->setCurrentIndex(stack->getCurrentIndex() + 1);
    stack->setCurrentIndex(effectiveInt(mIndex, view));
}

bool StackLayoutElement::attachLayout(ViewController* view, C::LayoutItem* item, C::Layout* layout,
                                      BaseElement* layoutElement)
{
    Stack* stack = stackOf(item);
    if (!stack || !layout)
        return false;
    const ChildPlacement p = placementOf(layoutElement, view);
    const uint32_t before = stack->getItemCount();
    stack->addLayout(layout, p.mAlignment, p.mMargins.mLeft, p.mMargins.mTop, p.mMargins.mRight,
                     p.mMargins.mBottom, p.mConstrainToParent, p.mPositionByAnchor);
    if (stack->getItemCount() == before)
        return false;
    layout->setItemFlag(C::kItemAffectsParentSize, p.mAffectsParentSize);
    settleIndex(*stack);
    return true;
}

C::LayoutItem* StackLayoutElement::addChildItem(ViewController* view, C::LayoutItem* item, C::LayoutNode* child,
                                                BaseElement* childElement)
{
    Stack* stack = stackOf(item);
    if (!stack || !child)
        return nullptr;
    const ChildPlacement p = placementOf(childElement, view);
    const uint32_t before = stack->getItemCount();
    stack->addNode(child, p.mAlignment, p.mMargins.mLeft, p.mMargins.mTop, p.mMargins.mRight, p.mMargins.mBottom,
                   p.mConstrainToParent, p.mPositionByAnchor);
    if (stack->getItemCount() == before)
        return nullptr;
    C::LayoutItem* added = stack->getItemAt(before);
    added->setItemFlag(C::kItemAffectsParentSize, p.mAffectsParentSize);
    settleIndex(*stack);
    return added;
}

} // namespace Kiv::UI
