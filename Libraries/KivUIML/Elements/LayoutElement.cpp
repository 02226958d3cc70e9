/*
 * Puts the two safe-area flags of a markup layout into the control's layout, both at once when the
 * element is applied and one at a time through run-time setters. The setters also ask for a new
 * arrange; applySafeArea leaves that to others.
 */
#include "KivUIML/Elements/LayoutElement.h"

#include "KivComposite/Layout/Layout.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

// The margins change: the layout is arranged again at the next pass.
void applyRespect(C::Layout& layout, const bool& on)
{
    // setSafeArea takes both flags, so the one not being changed is read back from the layout.
    // With collapse on, pushing true for respect calls setSafeArea(true, true).
    layout.setSafeArea(on, layout.hasOption(C::kLayoutCollapseSafeArea));
    layout.requestArrange();
}
void applyCollapse(C::Layout& layout, const bool& on)
{
    layout.setSafeArea(layout.hasOption(C::kLayoutRespectSafeArea), on);
    layout.requestArrange();
}

const Kiv::RTTI::ITypeInfo* boolHolderType(uint64_t) { return markupTypeNamed("Kiv::UI::UIMLProperty<bool>"); }

} // namespace

const Kiv::RTTI::ITypeInfo* LayoutElement::getTypeInfo() const { return Kiv::RTTI::typeOf<LayoutElement>(); }

void LayoutElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    registerMemberAccessor(d, "mRespectSafeArea", &setMember<C::Layout, bool, &applyRespect>);
    d->addPropertyOfType(elementMemberOffset<LayoutElement, UIMLProperty<bool>>(&LayoutElement::mRespectSafeArea),
                         "mRespectSafeArea", &boolHolderType);
    registerMemberAccessor(d, "mCollapseSafeArea", &setMember<C::Layout, bool, &applyCollapse>);
    d->addPropertyOfType(elementMemberOffset<LayoutElement, UIMLProperty<bool>>(&LayoutElement::mCollapseSafeArea),
                         "mCollapseSafeArea", &boolHolderType);
}

void LayoutElement::applySafeArea(ViewController* view, C::Layout* layout)
{
    // A null layout is ignored, so a caller may pass the result of a failed cast.
    if (!layout)
        return;
    layout->setSafeArea(effectiveBool(mRespectSafeArea, view), effectiveBool(mCollapseSafeArea, view));
}

} // namespace Kiv::UI
