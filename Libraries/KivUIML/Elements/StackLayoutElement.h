#pragma once
// Stacks its items on top of each other: the element makes a stacked layout
// with its mode, padding, hidden-items option and size limits and hands it
// to its parent; child elements become its items, each over the whole
// content area less its margins. In "STACK_ONE" mode only the item at the
// current index is shown. Twelve members have run-time setters that change
// the live layout.
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUIML/Elements/LayoutElement.h"

namespace Kiv::UI {

class StackLayoutElement : public LayoutElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the members, each run-time settable one after its setter.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The new stacked layout, with the members applied, taken by the
    // parent; null, with a markup error naming the parent's type, when the
    // parent refuses it.
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;
    // Moves the index to the one given in markup once every child is in.
    void completeLayoutItem(ViewController* view, Kiv::Composite::LayoutItem* item) override;
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* item,
                                             Kiv::Composite::LayoutNode* child, BaseElement* childElement) override;

    UIMLProperty<Kiv::Composite::LayoutStacked::Mode> mMode{Kiv::Composite::LayoutStacked::STACK_ALL};
    UIMLProperty<int32_t> mIndex{0};
    UIMLProperty<bool> mLayoutHiddenItems{false};
    // Left, top, right, bottom.
    UIMLProperty<Kiv::Math::Vector4> mPadding{Kiv::Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}};
};

// A padding component as the stacked layout keeps it: truncated toward zero
// to an unsigned value (negative and not-a-number give 0, values past 32
// bits are clamped), then its low 16 bits.
uint16_t stackPaddingComponent(float value);

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StackLayoutElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StackLayoutElement*>();
} // namespace Kiv::RTTI
