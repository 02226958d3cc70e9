#include "KivUIML/Elements/LayoutElements.h"

#include "KivUIML/Elements/ElementRecord.h"

namespace Kiv::UI {

namespace {

ElementRecord<LayoutItemElement, BaseElement> sLayoutItemType("Kiv::UI::LayoutItemElement");
ElementRecord<LayoutNodeElement, LayoutItemElement> sLayoutNodeType("Kiv::UI::LayoutNodeElement");
ElementRecord<LabelElement, LayoutNodeElement> sLabelType("Kiv::UI::LabelElement");
ElementRecord<ImageElement, LayoutNodeElement> sImageType("Kiv::UI::ImageElement");
ElementRecord<PanelButtonElement, ImageElement> sPanelButtonType("Kiv::UI::PanelButtonElement");
ElementRecord<ContentPageElement, LayoutNodeElement> sContentPageType("Kiv::UI::ContentPageElement");
ElementRecord<ExternalElement, LayoutNodeElement> sExternalType("Kiv::UI::ExternalElement");

} // namespace

const Kiv::RTTI::ITypeInfo* LayoutItemElement::getTypeInfo() const { return &sLayoutItemType; }
const Kiv::RTTI::ITypeInfo* LayoutNodeElement::getTypeInfo() const { return &sLayoutNodeType; }
const Kiv::RTTI::ITypeInfo* LabelElement::getTypeInfo() const { return &sLabelType; }
const Kiv::RTTI::ITypeInfo* ImageElement::getTypeInfo() const { return &sImageType; }
const Kiv::RTTI::ITypeInfo* PanelButtonElement::getTypeInfo() const { return &sPanelButtonType; }
const Kiv::RTTI::ITypeInfo* ContentPageElement::getTypeInfo() const { return &sContentPageType; }
const Kiv::RTTI::ITypeInfo* ExternalElement::getTypeInfo() const { return &sExternalType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutItemElement>() { return &Kiv::UI::sLayoutItemType; }
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutNodeElement>() { return &Kiv::UI::sLayoutNodeType; }
template <> const ITypeInfo* typeOf<Kiv::UI::LabelElement>() { return &Kiv::UI::sLabelType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ImageElement>() { return &Kiv::UI::sImageType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PanelButtonElement>() { return &Kiv::UI::sPanelButtonType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ContentPageElement>() { return &Kiv::UI::sContentPageType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ExternalElement>() { return &Kiv::UI::sExternalType; }
} // namespace Kiv::RTTI
