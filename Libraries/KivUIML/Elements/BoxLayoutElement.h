#pragma once
// Places its items in a row or a column: the element makes a box layout
// with its direction, spacing, padding, size limits and options and hands
// it to its parent; child elements place their nodes and layouts into it
// with their stretch and alignment. The spacing, stretch and strut elements
// add spacers to the box layout they stand in (and nothing elsewhere).
// Eleven members have run-time setters that change the live layout.
#include "KivComposite/Layout/LayoutBox.h"
#include "KivUIML/Elements/LayoutElement.h"

namespace Kiv::UI {

class BoxLayoutElement : public LayoutElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the members, each run-time settable one after its setter.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The new box layout, taken by the parent; null, with a markup error
    // naming the parent's type, when the parent refuses it.
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* item,
                                             Kiv::Composite::LayoutNode* child, BaseElement* childElement) override;

    UIMLProperty<Kiv::Composite::LayoutBox::Direction> mDirection{Kiv::Composite::LayoutBox::LEFT_TO_RIGHT};
    UIMLProperty<int32_t> mSpacing;
    UIMLProperty<bool> mLayoutHiddenItems{false};
    // Left, top, right, bottom.
    UIMLProperty<Kiv::Math::Vector4> mPadding{Kiv::Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}};
    UIMLProperty<int32_t> mPaddingLeft;
    UIMLProperty<int32_t> mPaddingRight;
    UIMLProperty<int32_t> mPaddingTop;
    UIMLProperty<int32_t> mPaddingBottom;
};

// The direction's descriptor (its names), built by the markup's type
// registration; null before.
const Kiv::RTTI::ITypeInfo* boxDirectionType();

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::BoxLayoutElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::BoxLayoutElement*>();
} // namespace Kiv::RTTI
