#include "Client/UI/Kit/MeshViewElements.h"

#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ElementRecord.h"
#include "KivUIML/Elements/MemberSetters.h"

namespace Kiv::Solvane {

namespace {

// The mesh view's record declares its members too.
class MeshViewElementRecord : public Kiv::RTTI::ClassDescriptor<MeshViewElement> {
public:
    explicit MeshViewElementRecord(const char* name) : Kiv::RTTI::ClassDescriptor<MeshViewElement>(name, &setup) {}

private:
    static void setup(Kiv::RTTI::TypeDescriptor* descriptor)
    {
        descriptor->addBaseType(Kiv::RTTI::typeOf<Kiv::UI::LayoutNodeElement>(),
                                Kiv::UI::elementBaseOffset<MeshViewElement, Kiv::UI::LayoutNodeElement>());
        MeshViewElement::declareMembers(descriptor);
    }
};
MeshViewElementRecord sMeshViewElementType("Kiv::Solvane::MeshViewElement");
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

void MeshViewElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    using E = MeshViewElement;
    using Kiv::UI::addMember;
    using Kiv::UI::elementMemberOffset;
    using Kiv::UI::UIMLProperty;
    using V3 = Kiv::Math::Vector3;
    addMember<UIMLProperty<uint32_t>>(d, elementMemberOffset(&E::mClearColor), "mClearColor");
    addMember<UIMLProperty<V3>>(d, elementMemberOffset(&E::mCameraPosition), "mCameraPosition");
    addMember<UIMLProperty<V3>>(d, elementMemberOffset(&E::mCameraTarget), "mCameraTarget");
    addMember<UIMLProperty<V3>>(d, elementMemberOffset(&E::mCameraUp), "mCameraUp");
    addMember<UIMLProperty<bool>>(d, elementMemberOffset(&E::mIsPerspective), "mIsPerspective");
    addMember<UIMLProperty<float>>(d, elementMemberOffset(&E::mFOV), "mFOV");
    addMember<UIMLProperty<float>>(d, elementMemberOffset(&E::mNear), "mNear");
    addMember<UIMLProperty<float>>(d, elementMemberOffset(&E::mFar), "mFar");
    addMember<UIMLProperty<Kiv::Math::Vector4>>(d, elementMemberOffset(&E::mOrtho), "mOrtho");
    addMember<UIMLProperty<bool>>(d, elementMemberOffset(&E::mSSAOEnabled), "mSSAOEnabled");
    addMember<UIMLProperty<uint32_t>>(d, elementMemberOffset(&E::mSSAOColor), "mSSAOColor");
    addMember<UIMLProperty<float>>(d, elementMemberOffset(&E::mSSAOKernel), "mSSAOKernel");
    addMember<UIMLProperty<bool>>(d, elementMemberOffset(&E::mShadows), "mShadows");
    addMember<UIMLProperty<Kiv::Base::String>>(d, elementMemberOffset(&E::mMask), "mMask");
    addMember<UIMLProperty<Kiv::Base::String>>(d, elementMemberOffset(&E::mColorLUT), "mColorLUT");
    addMember<UIMLProperty<float>>(d, elementMemberOffset(&E::mContentScale), "mContentScale");
    addMember<UIMLProperty<float>>(d, elementMemberOffset(&E::mDynamicScale), "mDynamicScale");
    addMember<UIMLProperty<uint32_t>>(d, elementMemberOffset(&E::mTint), "mTint");
    addMember<UIMLProperty<int32_t>>(d, elementMemberOffset(&E::mActiveMesh), "mActiveMesh");
    addMember<UIMLProperty<V3>>(d, elementMemberOffset(&E::mPivot), "mPivot");
    addMember<UIMLProperty<int32_t>>(d, elementMemberOffset(&E::mPivotBone), "mPivotBone");
}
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
