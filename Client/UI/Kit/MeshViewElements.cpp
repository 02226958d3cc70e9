#include "Client/UI/Kit/MeshViewElements.h"

#include "KivUIML/Elements/ElementRecord.h"

namespace Kiv::Solvane {

namespace {

Kiv::UI::ElementRecord<MeshViewElement, Kiv::UI::LayoutNodeElement> sMeshViewElementType("Kiv::Solvane::MeshViewElement");
Kiv::UI::ElementRecord<LightElement, Kiv::UI::BaseElement> sLightElementType("Kiv::Solvane::LightElement");
Kiv::UI::ElementRecord<DirLightElement, LightElement> sDirLightElementType("Kiv::Solvane::DirLightElement");
Kiv::UI::ElementRecord<OmniLightElement, LightElement> sOmniLightElementType("Kiv::Solvane::OmniLightElement");
Kiv::UI::ElementRecord<MeshElement, Kiv::UI::BaseElement> sMeshElementType("Kiv::Solvane::MeshElement");
Kiv::UI::ElementRecord<ParticleEffectElement, Kiv::UI::BaseElement> sParticleEffectElementType("Kiv::Solvane::ParticleEffectElement");
Kiv::UI::ElementRecord<MeshAnimationElement, Kiv::UI::BaseElement> sMeshAnimationElementType("Kiv::Solvane::MeshAnimationElement");
Kiv::UI::ElementRecord<TransformElement, Kiv::UI::BaseElement> sTransformElementType("Kiv::Solvane::TransformElement");
Kiv::UI::ElementRecord<TransformComponentElement, Kiv::UI::BaseElement> sTransformComponentElementType("Kiv::Solvane::TransformComponentElement");
Kiv::UI::ElementRecord<TranslateElement, TransformComponentElement> sTranslateElementType("Kiv::Solvane::TranslateElement");
Kiv::UI::ElementRecord<AxisRotationElement, TransformComponentElement> sAxisRotationElementType("Kiv::Solvane::AxisRotationElement");
Kiv::UI::ElementRecord<ScaleElement, TransformComponentElement> sScaleElementType("Kiv::Solvane::ScaleElement");

} // namespace

const Kiv::RTTI::ITypeInfo* MeshViewElement::getTypeInfo() const { return &sMeshViewElementType; }
const Kiv::RTTI::ITypeInfo* LightElement::getTypeInfo() const { return &sLightElementType; }
const Kiv::RTTI::ITypeInfo* DirLightElement::getTypeInfo() const { return &sDirLightElementType; }
const Kiv::RTTI::ITypeInfo* OmniLightElement::getTypeInfo() const { return &sOmniLightElementType; }
const Kiv::RTTI::ITypeInfo* MeshElement::getTypeInfo() const { return &sMeshElementType; }
const Kiv::RTTI::ITypeInfo* ParticleEffectElement::getTypeInfo() const { return &sParticleEffectElementType; }
const Kiv::RTTI::ITypeInfo* MeshAnimationElement::getTypeInfo() const { return &sMeshAnimationElementType; }
const Kiv::RTTI::ITypeInfo* TransformElement::getTypeInfo() const { return &sTransformElementType; }
const Kiv::RTTI::ITypeInfo* TransformComponentElement::getTypeInfo() const { return &sTransformComponentElementType; }
const Kiv::RTTI::ITypeInfo* TranslateElement::getTypeInfo() const { return &sTranslateElementType; }
const Kiv::RTTI::ITypeInfo* AxisRotationElement::getTypeInfo() const { return &sAxisRotationElementType; }
const Kiv::RTTI::ITypeInfo* ScaleElement::getTypeInfo() const { return &sScaleElementType; }

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshViewElement>() { return &Kiv::Solvane::sMeshViewElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::LightElement>() { return &Kiv::Solvane::sLightElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::DirLightElement>() { return &Kiv::Solvane::sDirLightElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::OmniLightElement>() { return &Kiv::Solvane::sOmniLightElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshElement>() { return &Kiv::Solvane::sMeshElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::ParticleEffectElement>() { return &Kiv::Solvane::sParticleEffectElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshAnimationElement>() { return &Kiv::Solvane::sMeshAnimationElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformElement>() { return &Kiv::Solvane::sTransformElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformComponentElement>() { return &Kiv::Solvane::sTransformComponentElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TranslateElement>() { return &Kiv::Solvane::sTranslateElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::AxisRotationElement>() { return &Kiv::Solvane::sAxisRotationElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::ScaleElement>() { return &Kiv::Solvane::sScaleElementType; }
} // namespace Kiv::RTTI
