#pragma once
// One particle effect in the world. The component owns an effect instance of
// the particle system and a scene entry (so the renderer can cull it by its
// bounds), feeds the effect's six standard parameters from its own fields
// every frame, keeps it placed on what it is attached to (an actor, one of
// its locators or bones, a view's camera focus, a point; with a fixed
// heading, an orbit, and for beams a far end that follows a target), and
// reacts to the effect messages. Without an instance every operation and
// message does nothing, except that stop and kill remove the component: it
// would never play, and one a level holds would stay as long as the level
// (a headless host, which has no particle system, makes only such
// components). Placement lives in CParticleFXPlacement.cpp.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Frustum.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Vector.h"
#include "KivParticles/ParticleGeometryEngine.h"
#include "KivRasterizer/Frame/GeometryEngine.h"

#include <cstdarg>
#include <cstdint>

namespace Kiv::Particles {
class EffectInstance;
}

namespace Kiv::Gameplay {

class ComponentRegistry;
class CActor;

// What an effect attached to a view follows: the focus of the view's game
// camera. The camera answers its look-at point through the source given to
// CParticleFX::setLookAtSource.
struct EffectView {
    WeakHandle mCamera;
};

// A locator of an actor's representation, as the bone placement reads it:
// its id, the bone it rides on, a world offset (turned with the actor when
// facing-relative), then its local transform: offset, rotation angles in
// degrees about X, Y and Z, and a per-axis scale.
struct ActorLocator {
    uint32_t mId;
    uint32_t mBoneHash;
    Kiv::Math::Vector3 mWorldOffset;
    uint8_t mbFacingRelative;
    Kiv::Math::Vector3 mLocalOffset;
    Kiv::Math::Vector3 mAngles;
    Kiv::Math::Vector3 mScale;
};

class CActorRep;

class CParticleFX : public Component, public Kiv::Particles::ParticleDrawItem, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 512;
    static constexpr uint32_t kMsgStop = 0x0dc302c4;
    static constexpr uint32_t kMsgSetVisible = 0x554207b0;
    static constexpr uint32_t kMsgStopId = 0x3de9069b;
    static constexpr uint32_t kMsgKillId = 0x3cce0681;
    static constexpr uint32_t kMsgDetachId = 0x4ad5073e;
    static constexpr uint32_t kMsgRestartId = 0x553507da;
    static constexpr uint32_t kMsgPauseId = 0x447d06f3;
    static constexpr uint32_t kMsgResumeId = 0x553407d6;
    static constexpr uint32_t kMsgLifetimeId = 0x53d60798;
    static constexpr uint32_t kMsgTransformId = 0x5d15080e;
    static constexpr uint32_t kMsgParameterId = 0x363b0618;
    static constexpr uint32_t kMsgTintState = 0x3c480670;
    static constexpr uint32_t kMessages[] = {kMsgStop,       kMsgSetVisible,  kMsgStopId,     kMsgKillId,
                                             kMsgDetachId,   kMsgRestartId,   kMsgPauseId,    kMsgResumeId,
                                             kMsgLifetimeId, kMsgTransformId, kMsgParameterId, kMsgTintState};

    // Render word: layer 7, kind 1 (particle effect).
    static constexpr uint32_t kInitialRenderWord = 7u << kLayerShift | 1u << kGroupShift;
    // Drawn after the main pass, without ambient occlusion.
    static constexpr uint32_t kInitialSceneFlags = 514;
    static constexpr uint16_t kNoEntry = 0xffff;

    // Attach modes.
    enum : uint32_t { kAttachNone = 0, kAttachActor, kAttachLocator, kAttachBone, kAttachView, kAttachPoint };
    // Beam modes.
    enum : uint32_t { kBeamNone = 0, kBeamTarget, kBeamPoint };
    // Flag bits.
    static constexpr uint8_t kFlagSurvivesStop = 1;
    static constexpr uint8_t kFlagKillOnStop = 2;
    static constexpr uint8_t kFlagEnemy = 4;
    // The parameter-slot word: six 5-bit slots, then the heading and the
    // remove-scale bits.
    enum Parameter : uint32_t { kAllyEnemy = 0, kColor, kRadius, kAlpha, kSizeXY, kDuration, kParameterCount };
    static constexpr uint32_t kNoSlot = 31;
    static constexpr uint32_t kHeadingBit = 1u << 30;
    static constexpr uint32_t kRemoveScaleBit = 1u << 31;
    static constexpr uint32_t kInitialSlots = 0x3fffffffu | kRemoveScaleBit;
    static constexpr float kColourScale = 0.003921569f;

    // Registers the type: slot 0 and 1, the parallel phase 6 with its batch
    // handler, the twelve messages; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    static void onCreate(Component* component);
    static void onDestroy(Component* component);
    static void update(Component* component);
    static void updateParticles(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);
    static void onMessage(Component* component, uint32_t messageHash, ...);

    // The camera frustum the particle update receives; null marks it absent.
    static void setUpdateCameraData(const Kiv::Math::Frustum* frustum);
    // The frustum the next update receives, or null.
    static const Kiv::Math::Frustum* updateCameraData();

    // Where view-attached effects learn the camera's look-at point; false
    // when the camera gives none. Null (the default) places nothing.
    using LookAtSource = bool (*)(Component* camera, Kiv::Math::Vector3& out);
    static void setLookAtSource(LookAtSource source);
    // The camera's look-at point through that source; false without one.
    static bool lookAtOf(Component* camera, Kiv::Math::Vector3& out);
    // Where bone placements find the representation's locators by id; null
    // (the default) finds none.
    using LocatorSource = const ActorLocator* (*)(const CActorRep* rep, uint32_t id);
    static void setLocatorSource(LocatorSource source);

    // A new effect under the first level presentation (CLevelRep); null
    // without one or with the pool full.
    static CParticleFX* spawnInLevel();

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    CParticleFX();
    // Marks the instance for release (ParticleSystem::releaseEffect).
    ~CParticleFX() override;
    CParticleFX(const CParticleFX&) = delete;
    CParticleFX& operator=(const CParticleFX&) = delete;

    Kiv::Particles::EffectInstance* getGeometry() const override { return mpInstance; }
    const float* getTransform() const override { return mTransform.m; }

    // ---- set-up ----
    // With a name and bit 0 of the flag clear, takes an instance of the named
    // effect; then looks up the standard parameters' slots.
    void setEffect(const char* name, uint32_t flag);
    void lookupParameters();
    void setEffectId(uint32_t id) { mEffectId = id; }
    void setEnemy(bool enemy);
    void setColor(uint32_t rgba) { mColour = rgba; }
    void setRadius(float radius) { mRadius = radius; }
    void setSize(float x, float y);
    // The instance's end time (-1: no end) and the "Duration" value.
    void setDuration(float seconds);
    void setTimeScale(float scale);
    // Flag bit 1 and the instance's immediate-stop flag.
    void setKillOnStop(bool kill);
    // 1.0 turns scale removal on; another value of at least 1.1920929e-7 in
    // size turns it off and scales the placement; smaller values do nothing.
    void setScale(float scale);
    void setParameter(const char* name, uint32_t componentCount, const float* values);
    void setVisible(bool visible);

    // ---- playback; without an instance stop and kill remove the component ----
    void start();
    void stop();
    void kill();
    // Hidden (hide) or shown; a time of 0 or more resumes after that much
    // game time.
    void pause(bool hide, float seconds);
    void resume();
    bool isPlaying() const;

    // ---- placement (CParticleFXPlacement.cpp) ----
    void setTransform(const Kiv::Math::Matrix4& matrix);
    void attachToActor(CActor* actor, bool follow);
    void attachToLocator(CActor* actor, uint32_t locatorId, bool follow);
    void attachToBone(CActor* actor, const char* name, bool follow);
    void attachToView(EffectView* view, bool follow);
    void attachToPoint(const Kiv::Math::Vector3& point);
    void detach() { mAttachMode = kAttachNone; }
    void setYaw(float radians);
    void setOrbit(const Kiv::Math::Vector3& axis, float radius, float speed, float angle);
    void setBeamTarget(CActor* actor);
    void setBeamTargetBone(CActor* actor, uint32_t boneHash);
    void setBeamTargetLocator(CActor* actor, uint32_t locatorId);
    void setBeamTargetPoint(const Kiv::Math::Vector3& point);
    void placeAtLocator(CActor* actor, uint32_t locatorId);
    void placeAtBone(CActor* actor, uint32_t hash);
    void placeAtView(EffectView* view);
    void placeAtPoint(const Kiv::Math::Vector3& point);
    void placeWithYaw(float radians);
    // Every frame: the attachment, the heading, the orbit, the beam target.
    void updatePlacement(float delta);
    void updateBeamTarget();

    uint32_t colour() const { return mColour; }
    uint32_t slotOf(Parameter parameter) const { return (mParameterSlots >> (5 * parameter)) & 0x1f; }
    // The values pushed to the instance each frame.
    void pushParameters();

    Kiv::Particles::EffectInstance* mpInstance = nullptr;
    WeakHandle mAttachTarget;
    EffectView* mpAttachView = nullptr;
    Kiv::Math::Vector3 mAttachPoint{0.0f, 0.0f, 0.0f};
    Kiv::Math::Matrix4 mTransform;
    Kiv::Math::Matrix4 mBoneOffset;
    float mHeading = 0.0f;
    uint32_t mSceneFlags = kInitialSceneFlags;
    uint16_t mSceneEntry = kNoEntry;
    uint32_t mEffectId = 0;
    uint32_t mAttachMode = kAttachNone;
    uint32_t mAttachBone = 0;
    uint32_t mAttachLocator = 0;
    uint32_t mBeamMode = kBeamNone;
    WeakHandle mBeamTarget;
    uint32_t mBeamTargetBone = 0xffffffffu;
    uint32_t mBeamTargetLocator = 0;
    Kiv::Math::Vector3 mOrbitAxis{0.0f, 0.0f, 0.0f};
    float mOrbitRadius = 0.0f;
    float mOrbitSpeed = 0.0f;
    float mOrbitAngle = 0.0f;
    uint32_t mColour = 0xffffffffu;
    float mScale = 1.0f;
    float mRadius = 0.0f;
    float mSize[2] = {0.0f, 0.0f};
    float mDuration = 0.0f;
    float mPauseTimeLeft = 0.0f;
    uint32_t mParameterSlots = kInitialSlots;
    uint8_t mFxFlags = 0; // kFlagSurvivesStop, kFlagKillOnStop, kFlagEnemy

private:
    // The instance's "beam_target" slot, looked up on first use after each
    // setEffect (a beam asks every frame); -1 when the effect has none.
    static constexpr int32_t kBeamSlotUnknown = -2;
    int32_t beamSlot();
    int32_t mBeamSlot = kBeamSlotUnknown;

    // The id messages reach only a component of the message's id.
    void onIdMessage(uint32_t messageHash, va_list& args);
};

// The actor's latest effect registered under the id; null for an id of 0
// or none.
CParticleFX* findEffect(Component* actor, uint32_t effectId);

} // namespace Kiv::Gameplay
