#pragma once
// The markup elements of a 3D view inside a layout: the mesh view (camera,
// clear colour, post effects and pivot) and the scene its children declare:
// directional and omni lights, meshes with their animations and particle
// effects, each placed by an optional Transform. The view node and the
// scene records belong to the view's module, which gives the elements their
// creators (MeshViewSceneHooks); each light, mesh and effect places one
// item node under the view, through which the view's link step finds the
// meshes and effects to make active and to attach to bones. Members are
// read once, when the items are made. Colours are packed with red in the
// low byte and alpha in the high byte.
#include "Client/UI/Kit/MarkupProperty.h"
#include "Client/UI/Kit/UIMLSupport/TransformElement.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::Solvane {

class MeshViewElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the members below, in order, so that markup can set them.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The link step, once every child made its item: the mesh at
    // mActiveMesh among the view's meshes becomes the animated one, and
    // meshes and effects attach to the bones their members name. It
    // replaces the layout element's own link step.
    void completeLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutItem* item) override;

    MarkupProperty<uint32_t> mClearColor{0xFF000000u};
    MarkupProperty<Kiv::Math::Vector3> mCameraPosition{Kiv::Math::Vector3{0.0f, 3.0f, 4.0f}};
    MarkupProperty<Kiv::Math::Vector3> mCameraTarget{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
    MarkupProperty<Kiv::Math::Vector3> mCameraUp{Kiv::Math::Vector3{0.0f, 1.0f, 0.0f}};
    MarkupProperty<bool> mIsPerspective{true};
    MarkupProperty<float> mFOV{40.0f};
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
    MarkupProperty<uint32_t> mTint{0xFFFFFFFFu};
    MarkupProperty<int32_t> mActiveMesh{0};
    MarkupProperty<Kiv::Math::Vector3> mPivot{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
    // 0xFFFF: no bone; a value outside 0..65535 reads as none.
    MarkupProperty<int32_t> mPivotBone{0xFFFF};
};

// The view's side of the scene elements: the view's module gives these at
// start-up (the kit does not link the view). Without them the scene
// elements make nothing and the link step does nothing.
struct MeshViewSceneHooks {
    using Create = Kiv::Composite::LayoutItem* (*)(Kiv::UI::ViewController* view, Kiv::UI::BaseElement& element,
                                                  Kiv::Composite::LayoutItem* parentItem);
    using Link = void (*)(Kiv::UI::ViewController* view, Kiv::UI::BaseElement& element,
                          Kiv::Composite::LayoutItem* item);
    using Command = void (*)(Kiv::UI::BaseElement& element, Kiv::Composite::LayoutItem* item, uint32_t id,
                             const Kiv::Base::String& text);
    Create mpCreateMesh = nullptr;
    Create mpCreateAnimation = nullptr;
    Create mpCreateDirLight = nullptr;
    Create mpCreateOmniLight = nullptr;
    Create mpCreateEffect = nullptr;
    Link mpLinkView = nullptr;
    Link mpLinkEffect = nullptr;
    Command mpEffectCommand = nullptr;
};
void setMeshViewSceneHooks(const MeshViewSceneHooks& hooks);
const MeshViewSceneHooks& meshViewSceneHooks();

// The ids of the effect's commands: FNV-1a of "PlayEffect" and
// "RestartEffect".
extern const uint32_t kPlayEffectCommand;
extern const uint32_t kRestartEffectCommand;

// The item node each light, mesh and effect places under the view: 0 by 0,
// owned by its parent, with the view's record of the child (none for a
// light; owned by the view) and the element that made it (which outlives
// the node). The tag tells the kind.
class MeshViewItemNode : public Kiv::Composite::LayoutNode {
public:
    MeshViewItemNode(int16_t tag, void* payload, Kiv::UI::BaseElement* element);
    int16_t tag() const { return mTag; }

    void* mpPayload = nullptr;
    Kiv::UI::BaseElement* mpElement = nullptr;

private:
    int16_t mTag = 0;
};

inline constexpr int16_t kDirLightNodeTag = 8874;
inline constexpr int16_t kOmniLightNodeTag = 8875;
inline constexpr int16_t kMeshNodeTag = 8895;
inline constexpr int16_t kParticleEffectNodeTag = 8911;

class DirLightNode : public MeshViewItemNode {
public:
    explicit DirLightNode(Kiv::UI::BaseElement* element) : MeshViewItemNode(kDirLightNodeTag, nullptr, element) {}
};
class OmniLightNode : public MeshViewItemNode {
public:
    explicit OmniLightNode(Kiv::UI::BaseElement* element) : MeshViewItemNode(kOmniLightNodeTag, nullptr, element) {}
};
class MeshNode : public MeshViewItemNode {
public:
    MeshNode(void* mesh, Kiv::UI::BaseElement* element) : MeshViewItemNode(kMeshNodeTag, mesh, element) {}
};
class ParticleEffectNode : public MeshViewItemNode {
public:
    ParticleEffectNode(void* effect, Kiv::UI::BaseElement* element)
        : MeshViewItemNode(kParticleEffectNodeTag, effect, element)
    {
    }
};

// What every light has. A plain Light adds nothing.
class LightElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    MarkupProperty<float> mIntensity{1.0f};
    // Its alpha is not used.
    MarkupProperty<Kiv::Base::Color> mColor{Kiv::Base::Color{0xFFFFFFFFu}};
};

class DirLightElement : public LightElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::LayoutItem* createLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    MarkupProperty<Kiv::Math::Vector3> mDirection{Kiv::Math::Vector3{0.0f, 0.0f, 1.0f}};
};

class OmniLightElement : public LightElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::LayoutItem* createLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    MarkupProperty<Kiv::Math::Vector3> mPosition{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
};

// One mesh of the view: static, or skinned when a skeleton is given. It
// owns its transform.
class MeshElement : public Kiv::UI::BaseElement {
public:
    MeshElement() = default;
    ~MeshElement() override;
    MeshElement(const MeshElement&) = delete;
    MeshElement& operator=(const MeshElement&) = delete;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::LayoutItem* createLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    TransformElement* mTransform = nullptr;
    Kiv::Base::HashedString mName;
    MarkupProperty<Kiv::Base::String> mSource;
    MarkupProperty<Kiv::Base::String> mSkeleton;
    MarkupProperty<Kiv::Base::HashedString> mAttachMesh;
    // The name of the bone of that mesh.
    MarkupProperty<Kiv::Base::HashedString> mBoneIndex;
};

// One effect of the view, on the game or the global clock. It owns its
// transform.
class ParticleEffectElement : public Kiv::UI::BaseElement {
public:
    enum TimerMode : int32_t {
        TIMER_GAME_TIME = 0,
        TIMER_GLOBAL_TIME = 1,
    };

    ParticleEffectElement() = default;
    ~ParticleEffectElement() override;
    ParticleEffectElement(const ParticleEffectElement&) = delete;
    ParticleEffectElement& operator=(const ParticleEffectElement&) = delete;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::LayoutItem* createLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;
    // Starts the effect, or stops it when mStarted is false.
    void completeLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutItem* item) override;
    // "PlayEffect" with a true text starts, with anything else stops;
    // "RestartEffect" starts; other ids do nothing.
    void onCommand(Kiv::Composite::LayoutItem* item, uint32_t id, const Kiv::Base::String& text) override;

    TransformElement* mTransform = nullptr;
    Kiv::Base::HashedString mName;
    MarkupProperty<Kiv::Base::String> mSource;
    MarkupProperty<bool> mStarted{true};
    MarkupProperty<Kiv::Base::HashedString> mAttachMesh;
    MarkupProperty<Kiv::Base::HashedString> mBoneIndex;
    MarkupProperty<TimerMode> mTimer{TIMER_GAME_TIME};
};

// One animation of its parent mesh; it makes no item.
class MeshAnimationElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::LayoutItem* createLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    MarkupProperty<Kiv::Base::String> mSource;
    MarkupProperty<float> mWeight{1.0f};
    MarkupProperty<float> mSpeed{1.0f};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshViewElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::LightElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::DirLightElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::OmniLightElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::ParticleEffectElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::MeshAnimationElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::ParticleEffectElement::TimerMode>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::ParticleEffectElement::TimerMode>>();
} // namespace Kiv::RTTI
