/*
 * Turns MeshView markup and its scene children into a live view: meshes, animations, directional
 * and omni lights, and particle effects. registerMeshViewMarkup installs the view's creator and a
 * table of hooks, through which the functions in the unnamed namespace are reached. Each create
 * function reads the element's members, adds the resource to the parent MeshView and, except for
 * animations, puts an item node in the view's layout carrying the resource as payload and the
 * element beside it. The link step then walks those nodes to resolve names into attachments, so it
 * needs the children's items in place first. Effect commands use the same nodes to get from a
 * layout item back to its view and effect.
 */
#include "Client/Views/HUD/MeshViewMarkup.h"

#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/Views/HUD/MeshView.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace Kiv::Solvane {

namespace {

namespace RT = Kiv::RTTI;
using Kiv::UI::effectiveValue;

// Evaluates a property in the given context, handing over T's own type record so that the result
// comes back as a T.
template <class T>
T valueOf(const MarkupProperty<T>& property, const Kiv::UI::EvaluationContext* context)
{
    return effectiveValue(property, context, RT::typeOf<T>());
}

// The text comes back by value, so a pointer taken from an unnamed result is good only until the
// end of the statement that made it.
Kiv::Base::String textOf(const MarkupProperty<Kiv::Base::String>& property, const Kiv::UI::EvaluationContext* context)
{
    return effectiveValue(property, context, RT::typeOf<Kiv::Base::String>());
}

// The object as a T: told by its exact class first, which is what the
// element and the view make, before a cast through the hierarchy. The
// class records are compared by address: a mismatch of names would be
// told by comparing the texts, and the cast answers every other case.
template <class T, class B>
T* exactly(B* object)
{
    if (!object)
        return nullptr;
    if (&typeid(*object) == &typeid(T))
        return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}

// A scene child's item node, told by the four classes' exact types first.
MeshViewItemNode* itemNode(Kiv::Composite::LayoutNode* node)
{
    if (!node)
        return nullptr;
    const std::type_info* type = &typeid(*node);
    if (type == &typeid(MeshNode) || type == &typeid(DirLightNode) || type == &typeid(OmniLightNode) ||
        type == &typeid(ParticleEffectNode))
        return static_cast<MeshViewItemNode*>(node);
    return dynamic_cast<MeshViewItemNode*>(node);
}

// One byte of a packed colour as 0 to 1, with index 0 the lowest byte. For 0xFF000080, index 0
// gives 128 / 255, about 0.502, and index 3 gives 1.
float channel(uint32_t rgba, int index) { return float((rgba >> (8 * index)) & 0xFFu) / 255.0f; }

// Adds the view's item first and applies the element's values to the node afterwards. If the item
// is missing, or the node or element is of another class, the values are skipped and the item is
// returned as it is.
Kiv::Composite::LayoutItem* createMeshView(Kiv::UI::ViewController* view, Kiv::UI::LayoutNodeElement* element,
                                           Kiv::UI::BaseElement* parent, Kiv::Composite::LayoutItem* parentItem)
{
    Kiv::Composite::LayoutItem* item = Kiv::UI::addChildLayoutItem<MeshView>(view, element, parent, parentItem);
    auto* meshElement = exactly<MeshViewElement>(element);
    auto* node = item ? exactly<MeshView>(item->getNode()) : nullptr;
    if (node && meshElement)
        applyMeshViewElement(*node, *meshElement, view);
    return item;
}

// The view under a scene child's parent item; null for another node.
MeshView* viewOf(Kiv::Composite::LayoutItem* parentItem)
{
    return parentItem ? exactly<MeshView>(parentItem->getNode()) : nullptr;
}

// The item node placed in the view's stack layout; the node is deleted
// when the layout cannot take it.
Kiv::Composite::LayoutItem* placeItemNode(Kiv::UI::ViewController* view, Kiv::Composite::LayoutItem* parentItem,
                                          MeshViewItemNode* node)
{
    // The layout call also needs the node's element, so the node must have been built with it.
    // After a null result the node is gone, and callers may use only the payload they passed in.
    Kiv::Composite::LayoutItem* item = Kiv::UI::stackChildNode(view, parentItem, node, node->mpElement);
    if (!item)
        Kiv::Composite::deleteNode(node);
    return item;
}

// Red, green and blue of the colour times the factor / 255; alpha dropped.
Kiv::Math::Vector3 lightColour(Kiv::Base::Color colour, float factor)
{
    // The lowest byte is red. Nothing is clamped, so a factor above 1 gives channels above 1: red
    // 255 with factor 2 becomes 2.0.
    const uint32_t rgba = colour.mValue;
    return {float(rgba & 0xFFu) * factor / 255.0f, float((rgba >> 8) & 0xFFu) * factor / 255.0f,
            float((rgba >> 16) & 0xFFu) * factor / 255.0f};
}

// Adds the mesh to the view, then an item node that carries it. Null when the parent is not a mesh
// view or the element has no source.
Kiv::Composite::LayoutItem* createMesh(Kiv::UI::ViewController* view, Kiv::UI::BaseElement& base,
                                       Kiv::Composite::LayoutItem* parentItem)
{
    auto& element = static_cast<MeshElement&>(base);
    MeshView* meshView = viewOf(parentItem);
    if (!meshView || element.mSource.isEmpty())
        return nullptr;
    // The scratch string is declared ahead of the reference so that it outlives it, as the text
    // read may be held there.
    Kiv::Base::String scratch;
    const Kiv::Base::String& source = readTextMember(element.mSource, view, scratch);
    MeshViewMesh* mesh = nullptr;
    // The skeleton member alone decides the kind of mesh. attachmentBone later accepts only
    // skinned targets, so a mesh made without a skeleton is not one that others can follow.
    if (element.mSkeleton.isEmpty()) {
        mesh = meshView->addStaticMesh(source.c_str());
    } else {
        Kiv::Base::String skeletonScratch;
        mesh = meshView->addSkinnedMesh(source.c_str(),
                                        readTextMember(element.mSkeleton, view, skeletonScratch).c_str());
    }
    // linkView finds the mesh and its element again through this node. The transform waits until
    // the item is known to exist.
    Kiv::Composite::LayoutItem* item = placeItemNode(view, parentItem, new MeshNode(mesh, &element));
    if (item && element.mTransform)
        meshView->setMeshTransform(mesh, element.mTransform->getTransform(view));
    return item;
}

// An animation is a child of a mesh, not of the view: the parent item holds the mesh node, and the
// view is that node's parent. The result is null on success too, because an animation gets no
// layout item of its own.
Kiv::Composite::LayoutItem* createAnimation(Kiv::UI::ViewController* view, Kiv::UI::BaseElement& base,
                                            Kiv::Composite::LayoutItem* parentItem)
{
    auto& element = static_cast<MeshAnimationElement&>(base);
    auto* node = parentItem ? exactly<MeshNode>(parentItem->getNode()) : nullptr;
    auto* meshView = node ? exactly<MeshView>(node->mpParent) : nullptr;
    auto* mesh = node ? static_cast<MeshViewMesh*>(node->mpPayload) : nullptr;
    if (!meshView || !mesh)
        return nullptr;
    Kiv::Base::String scratch;
    const Kiv::Base::String& source = readTextMember(element.mSource, view, scratch);
    if (source.empty())
        return nullptr;
    Kiv::Rasterizer::AnimClipInstance* instance =
        meshView->addAnimation(mesh, source.c_str(), readMember(element.mWeight, view));
    // The speed goes to the running instance and to the mesh's record of it, so the two agree. The
    // record is taken from the back of the list, which relies on addAnimation having just appended
    // it there.
    if (instance) {
        const float speed = readMember(element.mSpeed, view);
        instance->mSpeed = speed;
        mesh->mAnimations.back().mSpeed = speed;
    }
    return nullptr;
}

// Adds the light and an item for it. The item is made even when no light was added, so the child
// still has its place in the layout.
Kiv::Composite::LayoutItem* createDirLight(Kiv::UI::ViewController* view, Kiv::UI::BaseElement& base,
                                           Kiv::Composite::LayoutItem* parentItem)
{
    auto& element = static_cast<DirLightElement&>(base);
    MeshView* meshView = viewOf(parentItem);
    if (!meshView)
        return nullptr;
    const float intensity = readMember(element.mIntensity, view);
    const Kiv::Math::Vector3 direction = readMember(element.mDirection, view);
    const Kiv::Base::Color colour = readMember(element.mColor, view);
    // A view without a light-mask bit of its own lights nothing.
    if (meshView->lightMask() != 0) {
        // The renderer writes colour times intensity.
        auto* light = static_cast<Kiv::Rasterizer::DirLight*>(
            meshView->addDirectionalLight(direction, lightColour(colour, 1.0f), intensity));
        // A null light only skips the shadow colour, a dark grey of 50 / 255, about 0.196, in each
        // channel.
        if (light)
            light->mShadowColour = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f};
    }
    return placeItemNode(view, parentItem, new DirLightNode(&element));
}

// Unlike the directional light, the intensity is multiplied into the colour here, since
// addOmniLight takes no separate intensity. A green of 51 with intensity 3 is passed as 51 * 3 /
// 255 = 0.6.
Kiv::Composite::LayoutItem* createOmniLight(Kiv::UI::ViewController* view, Kiv::UI::BaseElement& base,
                                            Kiv::Composite::LayoutItem* parentItem)
{
    auto& element = static_cast<OmniLightElement&>(base);
    MeshView* meshView = viewOf(parentItem);
    if (!meshView)
        return nullptr;
    const float intensity = readMember(element.mIntensity, view);
    const Kiv::Math::Vector3 position = readMember(element.mPosition, view);
    const Kiv::Base::Color colour = readMember(element.mColor, view);
    if (meshView->lightMask() != 0)
        meshView->addOmniLight(position, lightColour(colour, intensity));
    return placeItemNode(view, parentItem, new OmniLightNode(&element));
}

// Makes the effect and its item, then sets transform and timer. Playback is not touched here:
// linkEffect starts or stops the effect from the element's started flag.
Kiv::Composite::LayoutItem* createEffect(Kiv::UI::ViewController* view, Kiv::UI::BaseElement& base,
                                         Kiv::Composite::LayoutItem* parentItem)
{
    auto& element = static_cast<ParticleEffectElement&>(base);
    MeshView* meshView = viewOf(parentItem);
    if (!meshView)
        return nullptr;
    Kiv::Base::String scratch;
    // The source is tested after evaluation, so a bound value that comes out empty also yields no
    // effect. createMesh tests the member itself instead.
    const Kiv::Base::String& source = readTextMember(element.mSource, view, scratch);
    if (source.empty())
        return nullptr;
    // Without a free instance the record stays empty: the item is still
    // made, and starting, stopping and the clock do nothing for it.
    MeshViewEffect* effect = meshView->addParticleEffect(source.c_str());
    Kiv::Composite::LayoutItem* item = placeItemNode(view, parentItem, new ParticleEffectNode(effect, &element));
    if (!item)
        return nullptr;
    if (element.mTransform)
        meshView->setEffectTransform(effect, element.mTransform->getTransform(view));
    // An element without a timer counts as not using global time. The setter is called in either
    // case, so the effect's timer mode is stated explicitly.
    bool globalTime = false;
    if (!element.mTimer.isEmpty())
        globalTime = readMember(element.mTimer, view) == ParticleEffectElement::TIMER_GLOBAL_TIME;
    meshView->setEffectTimer(effect, globalTime);
    return item;
}

// The item node of an item made by a scene child, with its view.
MeshViewItemNode* itemNodeOf(Kiv::Composite::LayoutItem* item, MeshView** meshView)
{
    // The view pointer is written on every path, and the node is returned only together with a
    // view. Callers therefore need to test just the returned node before using both.
    MeshViewItemNode* node = item ? itemNode(item->getNode()) : nullptr;
    *meshView = node ? exactly<MeshView>(node->mpParent) : nullptr;
    return *meshView ? node : nullptr;
}

// The first mesh of the view, in document order, named by the hash; null
// for none or for the empty name.
MeshViewMesh* namedMesh(Kiv::Composite::Layout& layout, uint32_t name)
{
    if (name == 0)
        return nullptr;
    // A linear search in item order, so with duplicate names the first mesh wins. The tag is
    // tested before the casts, because payload and element have the mesh types only on mesh nodes.
    // The name's hash is taken straight from the element and is not evaluated in a context, unlike
    // the attach name it is compared with.
    for (uint32_t i = 0; i < layout.getItemCount(); ++i) {
        MeshViewItemNode* node = itemNode(layout.getItemAt(i)->getNode());
        if (node && node->tag() == kMeshNodeTag && static_cast<MeshElement*>(node->mpElement)->mName.mHash == name)
            return static_cast<MeshViewMesh*>(node->mpPayload);
    }
    return nullptr;
}

// The bone of the target a child attaches to: only a skinned, animated
// target has a pose to follow; kMeshViewNoBone for none.
uint16_t attachmentBone(const MeshViewMesh* target, uint32_t boneName)
{
    // An empty animation list rejects the target even when its skeleton has the bone. Callers need
    // no null check of their own, since a null target gives kMeshViewNoBone too.
    if (!target || !target->isSkinned() || target->mAnimations.empty())
        return kMeshViewNoBone;
    return Kiv::Rasterizer::AnimSkeleton::findBone(target->mpSkeleton, boneName);
}

// Activates the chosen mesh and resolves the attachments of meshes and effects. It runs over the
// finished layout because a child may name a mesh that comes later in the document, which could
// not be found while the children were still being made.
void linkView(Kiv::UI::ViewController* view, Kiv::UI::BaseElement& base, Kiv::Composite::LayoutItem* item)
{
    auto& element = static_cast<MeshViewElement&>(base);
    auto* meshView = item ? exactly<MeshView>(item->getNode()) : nullptr;
    Kiv::Composite::Layout* layout = meshView ? meshView->mpLayout : nullptr;
    if (!layout)
        return;
    // The active index counts mesh nodes only. With children light, mesh A, effect, mesh B, an
    // active value of 1 selects B; a negative value or one past the last mesh activates none.
    const int32_t active = readMember(element.mActiveMesh, view);
    int32_t meshes = 0;
    for (uint32_t i = 0; i < layout->getItemCount(); ++i) {
        MeshViewItemNode* node = itemNode(layout->getItemAt(i)->getNode());
        if (!node)
            continue;
        if (node->tag() == kMeshNodeTag) {
            auto* mesh = static_cast<MeshViewMesh*>(node->mpPayload);
            auto* child = static_cast<MeshElement*>(node->mpElement);
            // The payload can be null, and such a mesh still takes a number, so the indexes of the
            // meshes after it do not shift.
            if (meshes == active && mesh)
                mesh->setActive(true);
            const uint32_t attach = readMember(child->mAttachMesh, view).mHash;
            MeshViewMesh* target = namedMesh(*layout, attach);
            const uint16_t bone = attachmentBone(target, readMember(child->mBoneIndex, view).mHash);
            // A mesh that names itself finds itself as target, and the second test keeps it from
            // being attached to its own bone.
            if (bone != kMeshViewNoBone && target != mesh)
                meshView->attachMesh(mesh, target, bone);
            ++meshes;
        } else if (node->tag() == kParticleEffectNodeTag) {
            auto* effect = static_cast<MeshViewEffect*>(node->mpPayload);
            auto* child = static_cast<ParticleEffectElement*>(node->mpElement);
            const uint32_t attach = readMember(child->mAttachMesh, view).mHash;
            MeshViewMesh* target = namedMesh(*layout, attach);
            const uint16_t bone = attachmentBone(target, readMember(child->mBoneIndex, view).mHash);
            // Effects go through the same lookup as meshes but do not advance the mesh count. An
            // unknown mesh or bone leaves the effect where its own transform put it.
            if (bone != kMeshViewNoBone && effect)
                meshView->attachEffect(effect, target, bone);
        }
    }
}

// Brings playback in line with the element's started flag: true restarts the effect from its
// current setup, false stops it.
void linkEffect(Kiv::UI::ViewController* view, Kiv::UI::BaseElement& base, Kiv::Composite::LayoutItem* item)
{
    auto& element = static_cast<ParticleEffectElement&>(base);
    MeshView* meshView = nullptr;
    MeshViewItemNode* node = itemNodeOf(item, &meshView);
    if (!node)
        return;
    // The payload is cast without looking at the tag, so the item must be one that createEffect
    // made.
    auto* effect = static_cast<MeshViewEffect*>(node->mpPayload);
    if (readMember(element.mStarted, view))
        meshView->restartEffect(effect);
    else
        meshView->stopEffect(effect);
}

// The play command takes a flag as text and starts or stops the effect; the restart command
// ignores the text. Other ids do nothing.
void effectCommand(Kiv::UI::BaseElement&, Kiv::Composite::LayoutItem* item, uint32_t id, const Kiv::Base::String& text)
{
    MeshView* meshView = nullptr;
    MeshViewItemNode* node = itemNodeOf(item, &meshView);
    if (!node)
        return;
    auto* effect = static_cast<MeshViewEffect*>(node->mpPayload);
    if (id == kPlayEffectCommand) {
        // A text that does not read as a flag counts as false.
        bool on = false;
        if (!Kiv::UI::textReadsWhole(text, RT::typeOf<bool>()) ||
            !Kiv::UI::assignPropertyValue(RT::typeOf<Kiv::Base::String>(), &text, RT::typeOf<bool>(), &on, 0))
            on = false;
        if (on)
            meshView->restartEffect(effect);
        else
            meshView->stopEffect(effect);
    } else if (id == kRestartEffectCommand) {
        meshView->restartEffect(effect);
    }
}

} // namespace

// Evaluates the values once and pushes them to the view without keeping any link to the element,
// so a later change shows only after another call. Near and far serve both projections, while the
// field of view and the orthographic box are read only for the projection they belong to.
void applyMeshViewElement(MeshView& view, const MeshViewElement& e, const Kiv::UI::EvaluationContext* context)
{
    const uint32_t clear = valueOf(e.mClearColor, context);
    view.setClearColor(channel(clear, 0), channel(clear, 1), channel(clear, 2), channel(clear, 3));
    view.setCamera(valueOf(e.mCameraPosition, context), valueOf(e.mCameraTarget, context),
                   valueOf(e.mCameraUp, context));
    if (valueOf(e.mIsPerspective, context)) {
        view.setPerspective(valueOf(e.mFOV, context), valueOf(e.mNear, context), valueOf(e.mFar, context));
    } else {
        const Kiv::Math::Vector4 box = valueOf(e.mOrtho, context);
        view.setOrthographic(box.x, box.y, box.z, box.w, valueOf(e.mNear, context), valueOf(e.mFar, context));
    }
    view.setAmbientOcclusion(valueOf(e.mSSAOEnabled, context), valueOf(e.mSSAOColor, context),
                             valueOf(e.mSSAOKernel, context));
    view.setPivotOffset(valueOf(e.mPivot, context));
    const int32_t bone = valueOf(e.mPivotBone, context);
    // The range is checked before narrowing to 16 bits, where a large index would wrap to some
    // other bone: 70000 would become 4464. A negative index, or one at or above the marker,
    // selects no bone.
    view.setPivotBone(bone >= 0 && bone < int32_t(kMeshViewNoBone) ? uint16_t(bone) : kMeshViewNoBone);
    view.setShadows(valueOf(e.mShadows, context));
    const Kiv::Base::String mask = textOf(e.mMask, context);
    char atlas[Kiv::UI::kImageSourceFieldSize];
    char image[Kiv::UI::kImageSourceFieldSize];
    // An empty mask or one that does not resolve skips the setter, so the view keeps the mask it
    // had. The colour look-up below differs: its setter is called even with an empty text.
    if (!mask.empty() && Kiv::UI::resolveImageSource(mask.c_str(), atlas, image))
        view.setMaskImage(atlas, image);
    view.setColorLut(textOf(e.mColorLUT, context).c_str());
    // A scale that is not a number reads as 1 before the view's clamp.
    const float contentScale = valueOf(e.mContentScale, context);
    const float dynamicScale = valueOf(e.mDynamicScale, context);
    // A NaN compares false with every bound, so an ordinary clamp could let it through; it has to
    // be replaced here.
    view.setContentScale(std::isnan(contentScale) ? 1.0f : contentScale);
    view.setDynamicScale(std::isnan(dynamicScale) ? 1.0f : dynamicScale);
    view.setTint(valueOf(e.mTint, context));
}

// May be called again: a creator already present is kept, while the hooks are set anew each time.
bool registerMeshViewMarkup()
{
    const RT::ITypeInfo* type = RT::typeOf<MeshViewElement>();
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &createMeshView);
    MeshViewSceneHooks hooks;
    hooks.mpCreateMesh = &createMesh;
    hooks.mpCreateAnimation = &createAnimation;
    hooks.mpCreateDirLight = &createDirLight;
    hooks.mpCreateOmniLight = &createOmniLight;
    hooks.mpCreateEffect = &createEffect;
    hooks.mpLinkView = &linkView;
    hooks.mpLinkEffect = &linkEffect;
    hooks.mpEffectCommand = &effectCommand;
    setMeshViewSceneHooks(hooks);
    // Looks the creator up again, so the result reflects what the registry holds and not merely
    // that registration was tried.
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
