/*
 * Describes the elements of a mesh view to the reflection system: the view itself, its lights,
 * meshes, animations, particle effects and transforms. Each element class has a static type object
 * that ties its name to its base class and, where members are declared, to the function that
 * declares them; a second object stands for the pointer type. getTypeInfo on an instance and
 * typeOf on the class return the same object, so both routes agree. The objects sit in an unnamed
 * namespace, so the functions that return them have to be defined here as well.
 */
#include "Client/UI/Kit/MeshViewElements.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"

#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/MemberSetters.h"

namespace Kiv::Solvane {

namespace {

namespace R = Kiv::RTTI;
using Kiv::UI::BaseElement;

// Pairs each text with its number, so the numbers must match those of
// ParticleEffectElement::TimerMode; the text TIMER_GLOBAL_TIME, for instance, stands for 1. Being
// at namespace scope, the array can serve as a template argument below.
constexpr GameEnumerator kTimerModes[] = {{"TIMER_GAME_TIME", 0}, {"TIMER_GLOBAL_TIME", 1}};

// The string repeats the C++ name by hand, as it does for the types below. The compiler does not
// compare it with the template argument, so a renamed type has to be changed in both.
GameEnumType<ParticleEffectElement::TimerMode, kTimerModes> sTimerModeType(
    "Kiv::Solvane::ParticleEffectElement::TimerMode");
// The property wrapper around the enum is a C++ type of its own, so it gets its own type object
// beside the enum's.
GameEnumHolderType<ParticleEffectElement::TimerMode> sTimerModeHolderType(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::ParticleEffectElement::TimerMode>");

// The members of each class, in registration order. The axis of a rotation
// has no descriptor yet and is left to its element.
void declareLightMembers(R::TypeDescriptor* d)
{
    // The pointer to member supplies the field and its type. The name is plain text and does not
    // follow when the field is renamed.
    registerGameMember(d, &LightElement::mIntensity, "mIntensity");
    registerGameMember(d, &LightElement::mColor, "mColor");
}
void declareDirLightMembers(R::TypeDescriptor* d)
{
    // Declares just what this class adds. mIntensity and mColor are declared for LightElement,
    // which the type object below names as the base.
    registerGameMember(d, &DirLightElement::mDirection, "mDirection");
}
void declareOmniLightMembers(R::TypeDescriptor* d)
{
    registerGameMember(d, &OmniLightElement::mPosition, "mPosition");
}
void declareMeshMembers(R::TypeDescriptor* d)
{
    using E = MeshElement;
    registerGameMember(d, &E::mName, "mName");
    registerGameMember(d, &E::mSource, "mSource");
    registerGameMember(d, &E::mSkeleton, "mSkeleton");
    registerGameMember(d, &E::mTransform, "mTransform");
    // mAttachMesh and mBoneIndex are declared again for ParticleEffectElement. Both type objects
    // name BaseElement as their base, so each class declares its own pair.
    registerGameMember(d, &E::mAttachMesh, "mAttachMesh");
    registerGameMember(d, &E::mBoneIndex, "mBoneIndex");
}
void declareParticleEffectMembers(R::TypeDescriptor* d)
{
    using E = ParticleEffectElement;
    registerGameMember(d, &E::mStarted, "mStarted");
    registerGameMember(d, &E::mAttachMesh, "mAttachMesh");
    registerGameMember(d, &E::mBoneIndex, "mBoneIndex");
    registerGameMember(d, &E::mTimer, "mTimer");
}
void declareMeshAnimationMembers(R::TypeDescriptor* d)
{
    using E = MeshAnimationElement;
    registerGameMember(d, &E::mSource, "mSource");
    registerGameMember(d, &E::mWeight, "mWeight");
    registerGameMember(d, &E::mSpeed, "mSpeed");
}
// mValue is declared separately for translation, rotation and scale, because their common base,
// TransformComponentElement, gets no member function here.
void declareTranslateMembers(R::TypeDescriptor* d) { registerGameMember(d, &TranslateElement::mValue, "mValue"); }
void declareAxisRotationMembers(R::TypeDescriptor* d)
{
    registerGameMember(d, &AxisRotationElement::mValue, "mValue");
}
void declareScaleMembers(R::TypeDescriptor* d) { registerGameMember(d, &ScaleElement::mValue, "mValue"); }

// Static objects in one file are constructed in the order they are written. Each base defined here
// therefore comes before its derived types: LightElement before the directional and omni lights,
// and TransformComponentElement before translation, rotation and scale. Keep that order when
// adding a type.
GameElementPointerType<MeshViewElement> sMeshViewElementPointerType("Kiv::Solvane::MeshViewElement*");
// The template arguments are the class, its base and the function that declares its members. This
// type has LayoutNodeElement as its base; the others below name BaseElement, directly or through
// LightElement or TransformComponentElement.
GameElementType<MeshViewElement, Kiv::UI::LayoutNodeElement, &MeshViewElement::declareMembers> sMeshViewElementType(
    "Kiv::Solvane::MeshViewElement");
GameElementPointerType<LightElement> sLightElementPointerType("Kiv::Solvane::LightElement*");
GameElementType<LightElement, BaseElement, &declareLightMembers> sLightElementType("Kiv::Solvane::LightElement");
GameElementPointerType<DirLightElement> sDirLightElementPointerType("Kiv::Solvane::DirLightElement*");
GameElementType<DirLightElement, LightElement, &declareDirLightMembers> sDirLightElementType(
    "Kiv::Solvane::DirLightElement");
GameElementPointerType<OmniLightElement> sOmniLightElementPointerType("Kiv::Solvane::OmniLightElement*");
GameElementType<OmniLightElement, LightElement, &declareOmniLightMembers> sOmniLightElementType(
    "Kiv::Solvane::OmniLightElement");
GameElementPointerType<MeshElement> sMeshElementPointerType("Kiv::Solvane::MeshElement*");
GameElementType<MeshElement, BaseElement, &declareMeshMembers> sMeshElementType("Kiv::Solvane::MeshElement");
GameElementPointerType<ParticleEffectElement> sParticleEffectElementPointerType(
    "Kiv::Solvane::ParticleEffectElement*");
GameElementType<ParticleEffectElement, BaseElement, &declareParticleEffectMembers> sParticleEffectElementType(
    "Kiv::Solvane::ParticleEffectElement");
GameElementPointerType<MeshAnimationElement> sMeshAnimationElementPointerType("Kiv::Solvane::MeshAnimationElement*");
GameElementType<MeshAnimationElement, BaseElement, &declareMeshAnimationMembers> sMeshAnimationElementType(
    "Kiv::Solvane::MeshAnimationElement");
GameElementPointerType<TransformElement> sTransformElementPointerType("Kiv::Solvane::TransformElement*");
// No member function is given, so the template's default argument applies, as it does for
// TransformComponentElement.
GameElementType<TransformElement, BaseElement> sTransformElementType("Kiv::Solvane::TransformElement");
GameElementPointerType<TransformComponentElement> sTransformComponentElementPointerType(
    "Kiv::Solvane::TransformComponentElement*");
GameElementType<TransformComponentElement, BaseElement> sTransformComponentElementType(
    "Kiv::Solvane::TransformComponentElement");
GameElementPointerType<TranslateElement> sTranslateElementPointerType("Kiv::Solvane::TranslateElement*");
GameElementType<TranslateElement, TransformComponentElement, &declareTranslateMembers> sTranslateElementType(
    "Kiv::Solvane::TranslateElement");
GameElementPointerType<AxisRotationElement> sAxisRotationElementPointerType("Kiv::Solvane::AxisRotationElement*");
GameElementType<AxisRotationElement, TransformComponentElement, &declareAxisRotationMembers>
    sAxisRotationElementType("Kiv::Solvane::AxisRotationElement");
GameElementPointerType<ScaleElement> sScaleElementPointerType("Kiv::Solvane::ScaleElement*");
GameElementType<ScaleElement, TransformComponentElement, &declareScaleMembers> sScaleElementType(
    "Kiv::Solvane::ScaleElement");

} // namespace

// A derived class has to define its own version, as DirLightElement does; without one, its
// instances would report the type of their parent.
const Kiv::RTTI::ITypeInfo* MeshViewElement::getTypeInfo() const { return &sMeshViewElementType; }

// A member of the class, where the other declare functions are free functions, and it passes
// offsets to addMember. The property type is written out on each line beside the offset, so a
// change to a field's type in the class has to be repeated here.
void MeshViewElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    using E = MeshViewElement;
    using Kiv::UI::addMember;
    using Kiv::UI::elementMemberOffset;
    using Kiv::UI::UIMLProperty;
    using V3 = Kiv::Math::Vector3;
    // Registered as a plain 32-bit integer, like mSSAOColor and mTint, so the registered type does
    // not mark these values as colours.
    addMember<UIMLProperty<uint32_t>>(d, elementMemberOffset(&E::mClearColor), "mClearColor");
    addMember<UIMLProperty<V3>>(d, elementMemberOffset(&E::mCameraPosition), "mCameraPosition");
    addMember<UIMLProperty<V3>>(d, elementMemberOffset(&E::mCameraTarget), "mCameraTarget");
    addMember<UIMLProperty<V3>>(d, elementMemberOffset(&E::mCameraUp), "mCameraUp");
    addMember<UIMLProperty<bool>>(d, elementMemberOffset(&E::mIsPerspective), "mIsPerspective");
    addMember<UIMLProperty<float>>(d, elementMemberOffset(&E::mFOV), "mFOV");
    addMember<UIMLProperty<float>>(d, elementMemberOffset(&E::mNear), "mNear");
    addMember<UIMLProperty<float>>(d, elementMemberOffset(&E::mFar), "mFar");
    // One property with four components. It is declared alongside mFOV, mNear and mFar whatever
    // mIsPerspective holds.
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
    // Signed, as is mPivotBone, so both can hold negative values, unlike the unsigned colours.
    addMember<UIMLProperty<int32_t>>(d, elementMemberOffset(&E::mActiveMesh), "mActiveMesh");
    addMember<UIMLProperty<V3>>(d, elementMemberOffset(&E::mPivot), "mPivot");
    addMember<UIMLProperty<int32_t>>(d, elementMemberOffset(&E::mPivotBone), "mPivotBone");
}
// A new element class needs an entry in three places: its type objects above, a getTypeInfo here
// and a typeOf specialisation below.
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
// A specialisation of typeOf belongs to the template's own namespace, Kiv::RTTI. The qualified
// name still reaches the type object, because the members of an unnamed namespace are visible
// through the one around it, though only within the same file.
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
// An enum has no getTypeInfo, so this specialisation is what leads from TimerMode to its type
// object.
template <> const ITypeInfo* typeOf<Kiv::Solvane::ParticleEffectElement::TimerMode>()
{
    return &Kiv::Solvane::sTimerModeType;
}
// Kept apart from the one above: the wrapper leads to the holder object, the bare enum to the enum
// object.
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::ParticleEffectElement::TimerMode>>()
{
    return &Kiv::Solvane::sTimerModeHolderType;
}
} // namespace Kiv::RTTI
