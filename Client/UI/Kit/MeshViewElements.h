/*
 * Declares the data holders behind the markup: each class adds a getTypeInfo override that reports
 * its own type, and most add MarkupProperty members with their defaults. Lights share a base for
 * intensity and colour, and the transform's parts share an empty base that gives them one common
 * type. The typeOf specialisations at the end offer the same types by class, without an instance.
 * Nothing here computes or checks a value, so a range, or a relation between two members, holds
 * only if the layout and the element's reader keep it.
 */
#pragma once
// The markup elements of a 3D view inside a layout: the mesh view (camera,
// clear colour, post effects and pivot), its lights, meshes, particle
// effects, mesh animations and the transform with its translate, axis
// rotation and scale parts. These hold the layout's values; the view that
// draws them is built from them. Colours are packed with red in the low
// byte and alpha in the high byte.
#include "KivBase/Math/Vector.h"
#include "KivBase/Strings/String.h"
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::Solvane {

class MeshViewElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    // Overriding one getTypeInfo hides any other overloads of that name in the base; the using
    // line above keeps them visible. The pattern repeats in every element below.
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the members below, in order, so that markup can set them.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // Opaque black: the high byte, alpha, is 255 and the three colour bytes are 0.
    MarkupProperty<uint32_t> mClearColor{0xFF000000u};
    // With the target at the origin, the default camera stands 5 units away (3 up and 4 along Z, a
    // 3-4-5 triangle) and looks down by about 37 degrees.
    MarkupProperty<Kiv::Math::Vector3> mCameraPosition{Kiv::Math::Vector3{0.0f, 3.0f, 4.0f}};
    MarkupProperty<Kiv::Math::Vector3> mCameraTarget{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
    // Must not run parallel to the line from position to target, or the camera has no defined
    // sideways axis. The default line, (0, -3, -4), is clear of it.
    MarkupProperty<Kiv::Math::Vector3> mCameraUp{Kiv::Math::Vector3{0.0f, 1.0f, 0.0f}};
    MarkupProperty<bool> mIsPerspective{true};
    MarkupProperty<float> mFOV{40.0f};
    // A perspective projection needs a near distance above zero and a far distance beyond it;
    // neither is enforced here.
    MarkupProperty<float> mNear{0.1f};
    MarkupProperty<float> mFar{1000.0f};
    MarkupProperty<Kiv::Math::Vector4> mOrtho{Kiv::Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}};
    MarkupProperty<bool> mSSAOEnabled{false};
    MarkupProperty<uint32_t> mSSAOColor{0xFF000000u};
    MarkupProperty<float> mSSAOKernel{0.2f};
    MarkupProperty<bool> mShadows{false};
    MarkupProperty<Kiv::Base::String> mMask;
    MarkupProperty<Kiv::Base::String> mColorLUT;
    MarkupProperty<float> mContentScale{1.0f};
    MarkupProperty<float> mDynamicScale{1.0f};
    // White at full alpha, with all four bytes at 255.
    MarkupProperty<uint32_t> mTint{0xFFFFFFFFu};
    MarkupProperty<int32_t> mActiveMesh{0};
    // Starts at the origin, the same point as the default camera target.
    MarkupProperty<Kiv::Math::Vector3> mPivot{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
    // 0xFFFF: no bone.
    MarkupProperty<int32_t> mPivotBone{0xFFFF};
};

// Holds what both kinds of light have in common; the derived classes add only where the light
// comes from.
class LightElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    MarkupProperty<float> mIntensity{1.0f};
    MarkupProperty<uint32_t> mColor{0xFFFFFFFFu};
};

class DirLightElement : public LightElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The default has unit length; a value from a layout is stored as given and is not normalised
    // here.
    MarkupProperty<Kiv::Math::Vector3> mDirection{Kiv::Math::Vector3{0.0f, 0.0f, 1.0f}};
};

class OmniLightElement : public LightElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // A point only: this element has no range or falloff value.
    MarkupProperty<Kiv::Math::Vector3> mPosition{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
};

class MeshElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // Held as text, like the name, source and skeleton below; the element stores the four strings
    // and resolves none of them.
    MarkupProperty<Kiv::Base::String> mTransform;
    MarkupProperty<Kiv::Base::String> mName;
    MarkupProperty<Kiv::Base::String> mSource;
    MarkupProperty<Kiv::Base::String> mSkeleton;
    MarkupProperty<int32_t> mAttachMesh{0};
    // Starts at 0, not at the 0xFFFF by which the mesh view's mPivotBone says that there is no
    // bone.
    MarkupProperty<int32_t> mBoneIndex{0};
};

class ParticleEffectElement : public Kiv::UI::BaseElement {
public:
    // The int32_t base fixes the size of the stored value, and the numbers are written out so that
    // reordering the names cannot change them.
    enum TimerMode : int32_t {
        TIMER_GAME_TIME = 0,
        TIMER_GLOBAL_TIME = 1,
    };

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    MarkupProperty<bool> mStarted{true};
    MarkupProperty<TimerMode> mTimer{TIMER_GAME_TIME};
    MarkupProperty<int32_t> mAttachMesh{0};
    MarkupProperty<int32_t> mBoneIndex{0};
};

class MeshAnimationElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    MarkupProperty<Kiv::Base::String> mSource;
    // Weight and speed both start at 1, so a layout that gives only a source gets the neutral
    // value of each.
    MarkupProperty<float> mWeight{1.0f};
    MarkupProperty<float> mSpeed{1.0f};
};

// A transform made of its translate, rotate and scale children.
class TransformElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// The base of a transform's parts.
class TransformComponentElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

class TranslateElement : public TransformComponentElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    MarkupProperty<Kiv::Math::Vector3> mValue{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
};

class AxisRotationElement : public TransformComponentElement {
public:
    // The axis turned about; 0 is the first.
    enum RotationAxis : int32_t {};

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The enum has no named values, so the default is written as a cast. Its fixed int32_t base
    // makes every int32_t a valid value of the type, hence a reader must handle numbers that match
    // no axis.
    MarkupProperty<RotationAxis> mAxis{RotationAxis(0)};
    MarkupProperty<float> mValue{0.0f};
};

class ScaleElement : public TransformComponentElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    MarkupProperty<Kiv::Math::Vector3> mValue{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
// These specialisations must be declared before any code uses typeOf on the types, or the compiler
// could instantiate the general template instead. A new element class needs its line here too.
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshViewElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::LightElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::DirLightElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::OmniLightElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::ParticleEffectElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshAnimationElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformComponentElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TranslateElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::AxisRotationElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::ScaleElement>();
// The timer is an enum, not an element, so the enum and the property type that wraps it each get a
// type record of their own.
template <> const ITypeInfo* typeOf<Kiv::Solvane::ParticleEffectElement::TimerMode>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::ParticleEffectElement::TimerMode>>();
} // namespace Kiv::RTTI
