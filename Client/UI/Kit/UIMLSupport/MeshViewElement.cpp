/*
 * Describes a 3D view and its scene children to the markup type system, and forwards the making,
 * linking and commanding of those children to function pointers kept in one shared hook set. The
 * view's module must fill that set before layouts are built, since an absent hook makes its step
 * do nothing. Scene children pass through createSceneChild, which checks the parent's class before
 * calling the hook. The item nodes carry a tag, a payload and the element, so later steps can tell
 * what each one stands for. Static type objects tie each class to its name, base and members.
 */
#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <typeinfo>

namespace Kiv::Solvane {

namespace {

namespace R = Kiv::RTTI;
using Kiv::UI::BaseElement;

// The numbers repeat the TimerMode enumerators in the header, so a change to either needs the same
// change in the other.
constexpr GameEnumerator kTimerModes[] = {{"TIMER_GAME_TIME", 0}, {"TIMER_GLOBAL_TIME", 1}};

// One set serves all mesh views. Its null defaults are constants, so it is ready before any
// dynamic initialisation runs, and hooks set from another file's static initialiser are not
// overwritten later. Nothing here locks it.
MeshViewSceneHooks gSceneHooks;

// The members of each class, in registration order.
void declareLightMembers(R::TypeDescriptor* d)
{
    registerGameMember(d, &LightElement::mIntensity, "mIntensity");
    registerGameMember(d, &LightElement::mColor, "mColor");
}
void declareDirLightMembers(R::TypeDescriptor* d)
{
    registerGameMember(d, &DirLightElement::mDirection, "mDirection");
}
void declareOmniLightMembers(R::TypeDescriptor* d)
{
    registerGameMember(d, &OmniLightElement::mPosition, "mPosition");
}
void declareMeshMembers(R::TypeDescriptor* d)
{
    using E = MeshElement;
    // mName is a bare HashedString, not a MarkupProperty like mAttachMesh, so it is registered
    // with an explicit type.
    d->addPropertyOfType(Kiv::UI::elementMemberOffset(&E::mName), "mName", &Kiv::UI::hashedStringType);
    registerGameMember(d, &E::mSource, "mSource");
    registerGameMember(d, &E::mSkeleton, "mSkeleton");
    registerGameMember(d, &E::mTransform, "mTransform");
    registerGameMember(d, &E::mAttachMesh, "mAttachMesh");
    registerGameMember(d, &E::mBoneIndex, "mBoneIndex");
}
void declareParticleEffectMembers(R::TypeDescriptor* d)
{
    using E = ParticleEffectElement;
    d->addPropertyOfType(Kiv::UI::elementMemberOffset(&E::mName), "mName", &Kiv::UI::hashedStringType);
    registerGameMember(d, &E::mSource, "mSource");
    registerGameMember(d, &E::mStarted, "mStarted");
    registerGameMember(d, &E::mTransform, "mTransform");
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

GameElementPointerType<MeshViewElement> sMeshViewElementPointerType("Kiv::Solvane::MeshViewElement*");
GameElementType<MeshViewElement, Kiv::UI::LayoutNodeElement, &MeshViewElement::declareMembers> sMeshViewElementType(
    "Kiv::Solvane::MeshViewElement");
GameElementPointerType<LightElement> sLightElementPointerType("Kiv::Solvane::LightElement*");
GameElementType<LightElement, BaseElement, &declareLightMembers> sLightElementType("Kiv::Solvane::LightElement");
GameElementPointerType<DirLightElement> sDirLightElementPointerType("Kiv::Solvane::DirLightElement*");
// Naming LightElement as the base lets declareDirLightMembers list mDirection alone; mIntensity
// and mColor are declared once, for LightElement.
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
// The enum needs two type objects: one for the property that holds a mode, and one for the mode
// itself with its name table.
GameEnumHolderType<ParticleEffectElement::TimerMode> sTimerModeHolderType(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::ParticleEffectElement::TimerMode>");
GameEnumType<ParticleEffectElement::TimerMode, kTimerModes> sTimerModeType(
    "Kiv::Solvane::ParticleEffectElement::TimerMode");

} // namespace

// The hash depends on the exact spelling, case included. The header's extern declarations give
// these constants external linkage; without them, a const at namespace scope would be private to
// this source file.
const uint32_t kPlayEffectCommand = Kiv::Base::hashFnv1a("PlayEffect");
const uint32_t kRestartEffectCommand = Kiv::Base::hashFnv1a("RestartEffect");

// Replaces the whole set: a hook left null in the argument clears the one set before. To change a
// single hook, copy the current set, edit the copy and pass it back.
void setMeshViewSceneHooks(const MeshViewSceneHooks& hooks) { gSceneHooks = hooks; }
// Returns the live set, so a reference kept across a later setMeshViewSceneHooks shows the new
// hooks.
const MeshViewSceneHooks& meshViewSceneHooks() { return gSceneHooks; }

// The tag has to be checked before the payload is used: a mesh node (8895) and an effect node
// (8911) carry different records behind the same void pointer, and the light nodes (8874 and 8875)
// pass null.
MeshViewItemNode::MeshViewItemNode(int16_t tag, void* payload, BaseElement* element)
    : mpPayload(payload), mpElement(element), mTag(tag)
{
    // A size of zero keeps the node from taking room of its own in the layout; it only marks the
    // scene child's place in the tree.
    setFixedSize({0, 0});
    setFlag(Kiv::Composite::kNodeOwnedByParent, true);
}

const R::ITypeInfo* MeshViewElement::getTypeInfo() const { return &sMeshViewElementType; }

// Each value type is spelled out here a second time, next to the member's offset, so changing a
// member's type in the header needs the same change here.
void MeshViewElement::declareMembers(R::TypeDescriptor* d)
{
    using E = MeshViewElement;
    using Kiv::UI::addMember;
    using Kiv::UI::elementMemberOffset;
    using Kiv::UI::UIMLProperty;
    using V3 = Kiv::Math::Vector3;
    // The view's colours are plain packed integers, unlike a light's mColor. The default
    // 0xFF000000 has FF in the high alpha byte and zero in the rest, which is opaque black.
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
    // The 32-bit type lets an out-of-range bone be recognised: 70000 stays 70000 and can read as
    // none, where 16 bits would wrap it to 4464, a valid-looking index.
    addMember<UIMLProperty<int32_t>>(d, elementMemberOffset(&E::mPivotBone), "mPivotBone");
}

void MeshViewElement::completeLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutItem* item)
{
    // The base class's step is not called in either case, so without the hook nothing at all is
    // linked.
    if (gSceneHooks.mpLinkView)
        gSceneHooks.mpLinkView(view, *this, item);
}

// Each class needs its own override: without the one in DirLightElement, a directional light would
// report LightElement's type.
const R::ITypeInfo* LightElement::getTypeInfo() const { return &sLightElementType; }
const R::ITypeInfo* DirLightElement::getTypeInfo() const { return &sDirLightElementType; }
const R::ITypeInfo* OmniLightElement::getTypeInfo() const { return &sOmniLightElementType; }
const R::ITypeInfo* MeshElement::getTypeInfo() const { return &sMeshElementType; }
const R::ITypeInfo* ParticleEffectElement::getTypeInfo() const { return &sParticleEffectElementType; }
const R::ITypeInfo* MeshAnimationElement::getTypeInfo() const { return &sMeshAnimationElementType; }

namespace {

// A scene child made only under a mesh view (an animation only under a
// mesh), through the view module's creator.
template <class Parent>
Kiv::Composite::LayoutItem* createSceneChild(MeshViewSceneHooks::Create create, Kiv::UI::ViewController* view,
                                             BaseElement& element, BaseElement* parent,
                                             Kiv::Composite::LayoutItem* parentItem)
{
    // The parent is told by its exact class first, before a cast through
    // the hierarchy.
    if (!create || !parentItem || !parent || (typeid(*parent) != typeid(Parent) && !dynamic_cast<Parent*>(parent)))
        return nullptr;
    // Reached only with a hook, a parent item and a fitting parent. In the test above, the null
    // check on parent must stay ahead of typeid, which throws std::bad_typeid when given a
    // dereferenced null pointer. A parent of exactly the named class passes without the cast, a
    // class derived from it passes through the cast, and any other yields null.
    return create(view, element, parentItem);
}

} // namespace

Kiv::Composite::LayoutItem* DirLightElement::createLayoutItem(Kiv::UI::ViewController* view, BaseElement* parent,
                                                              Kiv::Composite::LayoutItem* parentItem)
{
    // The hook is read at the time of the call, so a layout built before the hooks are set gets no
    // light, and setting them later does not add it.
    return createSceneChild<MeshViewElement>(gSceneHooks.mpCreateDirLight, view, *this, parent, parentItem);
}

Kiv::Composite::LayoutItem* OmniLightElement::createLayoutItem(Kiv::UI::ViewController* view, BaseElement* parent,
                                                               Kiv::Composite::LayoutItem* parentItem)
{
    return createSceneChild<MeshViewElement>(gSceneHooks.mpCreateOmniLight, view, *this, parent, parentItem);
}

// The transform may be null when the layout gives none. Copying is deleted in the header, so two
// elements cannot delete the same transform.
MeshElement::~MeshElement() { delete mTransform; }

Kiv::Composite::LayoutItem* MeshElement::createLayoutItem(Kiv::UI::ViewController* view, BaseElement* parent,
                                                          Kiv::Composite::LayoutItem* parentItem)
{
    return createSceneChild<MeshViewElement>(gSceneHooks.mpCreateMesh, view, *this, parent, parentItem);
}

ParticleEffectElement::~ParticleEffectElement() { delete mTransform; }

Kiv::Composite::LayoutItem* ParticleEffectElement::createLayoutItem(Kiv::UI::ViewController* view,
                                                                    BaseElement* parent,
                                                                    Kiv::Composite::LayoutItem* parentItem)
{
    return createSceneChild<MeshViewElement>(gSceneHooks.mpCreateEffect, view, *this, parent, parentItem);
}

// Effects have a link hook of their own, apart from mpLinkView, so the view's hook may be set
// while this one is not.
void ParticleEffectElement::completeLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutItem* item)
{
    if (gSceneHooks.mpLinkEffect)
        gSceneHooks.mpLinkEffect(view, *this, item);
}

// The id is passed on untested; telling play from restart is the hook's work. A command that
// arrives while no hook is set is dropped, not queued.
void ParticleEffectElement::onCommand(Kiv::Composite::LayoutItem* item, uint32_t id, const Kiv::Base::String& text)
{
    if (gSceneHooks.mpEffectCommand)
        gSceneHooks.mpEffectCommand(*this, item, id, text);
}

Kiv::Composite::LayoutItem* MeshAnimationElement::createLayoutItem(Kiv::UI::ViewController* view,
                                                                   BaseElement* parent,
                                                                   Kiv::Composite::LayoutItem* parentItem)
{
    // The parent has to be a MeshElement here, so an animation placed directly under a mesh view
    // makes nothing. The hook's result is dropped on purpose: returning null tells the caller that
    // there is no item to place.
    createSceneChild<MeshElement>(gSceneHooks.mpCreateAnimation, view, *this, parent, parentItem);
    return nullptr;
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
// These return the same static objects as the getTypeInfo overrides, so a lookup by class and a
// lookup by object give one address. The address is valid even before the object is constructed,
// but its contents are not ready until then.
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshViewElement>() { return &Kiv::Solvane::sMeshViewElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::LightElement>() { return &Kiv::Solvane::sLightElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::DirLightElement>() { return &Kiv::Solvane::sDirLightElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::OmniLightElement>() { return &Kiv::Solvane::sOmniLightElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshElement>() { return &Kiv::Solvane::sMeshElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::ParticleEffectElement>() { return &Kiv::Solvane::sParticleEffectElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshAnimationElement>() { return &Kiv::Solvane::sMeshAnimationElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::ParticleEffectElement::TimerMode>()
{
    return &Kiv::Solvane::sTimerModeType;
}
// The key is UIMLProperty of the mode, the same name the holder type is registered under, and not
// the bare enum handled just above.
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::ParticleEffectElement::TimerMode>>()
{
    return &Kiv::Solvane::sTimerModeHolderType;
}
} // namespace Kiv::RTTI
