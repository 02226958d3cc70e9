#pragma once
// The play camera: it orbits a focus point from a pitch, a yaw and a
// distance, follows an actor with a smoothed lag, switches zoom modes and
// blends every change over a transition picked from a small table. It plays
// the live camera override of the highest priority, adds a random shake and
// a recoil kick, and hands its matrices, frustum and render camera to the
// renderer each frame (phase 4). One per world, made with the level's
// presentation.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Math/Frustum.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/CameraKeyframe.h"
#include "KivGameplay/Client/Camera/Easing.h"
#include "KivGameplay/Client/Camera/RandomShake2D.h"
#include "KivGameplay/Client/Camera/RecoilShake2D.h"
#include "KivRasterizer/Frame/RenderTask.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CCameraOverride;
class ComponentRegistry;

// What the camera shows: focus point, an offset in the ground plane (turned
// by the yaw when the view is built), pitch and yaw in degrees, distance and
// field of view in degrees.
struct CameraState {
    Kiv::Math::Vector3 mFocus{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector2 mOffset{0.0f, 0.0f};
    Kiv::Math::Vector2 mAngles{0.0f, 0.0f}; // pitch, yaw
    float mDistance = 0.0f;
    float mFieldOfView = 35.0f;
};

// The level's camera settings, the leading 68 bytes of its presentation
// record. The angle pairs come in the order of modes 0, 2 and 1.
struct CameraSettings {
    float mFieldOfView;
    float mNearPlane;
    float mFarPlane;
    Kiv::Math::Vector3 mFocus;
    Kiv::Math::Vector2 mOffset;
    Kiv::Math::Vector2 mAngles[3]; // modes 0, 2, 1
    float mDistances[3];           // modes 0, 1, 2
};
static_assert(sizeof(CameraSettings) == 68);

// The level's camera bounds: its points in the ground plane (x, z) and the
// unit normal of the edge from each point to the next.
struct CameraBoundsPolygon {
    Kiv::Base::Array<Kiv::Math::Vector2> mPoints;
    Kiv::Base::Array<Kiv::Math::Vector2> mNormals;
};

class CCamera : public Component, public WeakTarget, public Camera {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 4;

    // Flag bits.
    static constexpr uint8_t kMatricesDirty = 0x01;
    static constexpr uint8_t kTransitionRunning = 0x02;
    static constexpr uint8_t kFollowEnabled = 0x04;

    static constexpr uint8_t kZoomModeCount = 4;
    static constexpr float kFarZoomDistance = 3500.0f; // zoom mode 3
    static constexpr float kFarZoomFarPlane = 7000.0f;

    // Seconds of the focus and of the angle, distance and field-of-view
    // transitions, for kinds 1 to 4; any other kind cuts.
    static constexpr float kFocusTimes[4] = {1.3f, 10.0f, 20.0f, 40.0f};
    static constexpr float kAngleTimes[4] = {0.25f, 1.0f, 2.0f, 4.0f};

    CCamera();
    ~CCamera() override;

    // Registers "CCamera" and its phase-4 handler; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 4: overrides, follow, transition step, shakes, pan, rebuild,
    // render camera, published view direction and frustum.
    static void update(Component* component);

    // The first camera of the world (pending destruction skipped), or null.
    static CCamera* first();
    // The world's camera while the local player slot has an actor; null
    // otherwise.
    static CCamera* ofLocalPlayer(uint32_t slot);

    // The circular ease-out: start + change x sqrt(1 - (t / duration - 1)^2).
    static float circularEaseOut(float t, float start, float change, float duration);

    // The level's bounds builder: points is a null-terminated list of
    // pointers to points. Each edge's normal is ((z_i - z_j) / l,
    // (x_j - x_i) / l); a repeated point (l = 0) gets (0, 0) and a Warning.
    // An empty list leaves the polygon as it is.
    static void buildBounds(CameraBoundsPolygon& bounds, const Kiv::Math::Vector3* const* points);

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Takes the level's settings; focus, offset, mode-0 angles and distance
    // and field of view become every state at once, zoom mode 0, and a
    // running transition ends at the next update.
    void configure(const CameraSettings& settings);
    // Modes 0 to 3; other values are refused with a Warning.
    void setZoomMode(uint8_t mode, bool cut);
    // Modes 0 to 2 from the settings, 3500 for mode 3 (and above).
    float getZoomDistance(uint8_t mode) const;
    void setAngles(const Kiv::Math::Vector2& angles, bool cut);
    void followActor(CActor* actor, bool cut);
    void setFollowOffset(const Kiv::Math::Vector3& offset, bool cut);
    // Moves the end focus to the followed actor (plus the follow offset)
    // when following is on and the actor lives.
    void refollow(bool cut);
    void shake(float amplitude, float duration, float frequency);
    // Nothing when the duration is not positive.
    void recoil(float amplitude, float duration, float directionX, float directionY);
    // A new override under the camera; null when the pool is full.
    CCameraOverride* createOverride();
    // Restores the camera's own settings when it is the override being
    // played, then unlinks and destroys it.
    void releaseOverride(CCameraOverride* cameraOverride);
    void setTransitionKinds(uint8_t kind);
    // The kind of the next transition only.
    void setNextBlendMode(uint8_t kind) { mTransitionKind = kind; }
    void setRestoreKind(uint8_t kind) { mRestoreKind = kind; }


    const Kiv::Math::Vector3& getFocusPoint() const { return mCurrent.mFocus; }
    const Kiv::Math::Vector2& getAngles() const { return mCurrent.mAngles; }
    float getDistance() const { return mCurrent.mDistance; }
    // The current focus plus (offset x, 0, offset y), not turned.
    Kiv::Math::Vector3 getLookAtPoint() const;
    Kiv::Math::Vector3 getEyePosition();
    uint8_t getZoomMode() const { return mZoomMode; }
    // Null when the camera follows no actor; a stale handle is reset.
    CActor* getFollowedActor();

    // The camera interface.
    Kiv::Math::Matrix4 getViewMatrix() override;
    Kiv::Math::Matrix4 getCameraToWorldMatrix() override;
    Kiv::Math::Matrix4 getProjectionMatrix() override;
    float getFieldOfView() const override { return mCurrent.mFieldOfView; }
    // Refuses (keeps the old value, with a Warning) 0, below 0 and NaN;
    // dirty only when the value changes.
    void setAspectRatio(float aspect) override;
    float getAspectRatio() const override { return mAspectRatio; }
    float getNearPlane() const override { return mNearPlane; }
    float getFarPlane() const override { return mZoomMode == 3 ? kFarZoomFarPlane : mFarPlane; }
    Kiv::Rasterizer::RenderCamera* getRenderCamera() override { return &mRenderCamera; }
    const Kiv::Math::Frustum& getFrustum() override;
    bool screenToWorld(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& screenPoint, uint32_t width,
                       uint32_t height) override;
    bool worldToScreen(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& worldPoint, uint32_t width,
                       uint32_t height) override;
    Kiv::Math::Vector3 getForward() override;
    Kiv::Math::Vector3 getRight() override;
    Kiv::Math::Vector3 getUp() override;

    // Rebuilds the matrices and the frustum from the view state and the
    // shake when they are out of date.
    void rebuild();
    // Copies the current matrices and frustum into the render camera and
    // hands the view direction and frustum to the facing and the effects.
    void publish();

    RandomShake2D mRandomShake;
    RecoilShake2D mRecoil;
    Kiv::Rasterizer::RenderCamera mRenderCamera;
    CameraState mSaved;
    CameraState mStart;
    CameraState mEnd;
    CameraState mCurrent;
    CameraState mView;
    float mFocusElapsed = 0.0f;
    float mFocusDuration = 0.0f;
    float mAngleElapsed = 0.0f;
    float mAngleDuration = 0.0f;
    uint8_t mTransitionKind = 2;
    uint8_t mDefaultKind = 2;
    uint8_t mRestoreKind = 2;
    WeakHandle mOverride;
    CameraKeyframe mOverrideBegin;
    uint8_t mbZoomPublish = 1;
    Kiv::Math::Vector2 mShakeTotal{0.0f, 0.0f};
    Kiv::Math::Frustum mFrustum;
    Kiv::Math::Matrix4 mViewMatrix;
    Kiv::Math::Matrix4 mCameraToWorld;
    Kiv::Math::Matrix4 mProjection;
    float mZoomDistances[3] = {};             // modes 0, 1, 2
    Kiv::Math::Vector2 mZoomAngles[3] = {};   // modes 0, 2, 1
    float mAspectRatio = 1.0f;
    float mNearPlane = 1.5f;
    float mFarPlane = 500.0f;
    WeakHandle mFollowedActor;
    WeakHandle mSavedFollowedActor;
    Kiv::Math::Vector3 mFollowOffset{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mSavedFollowOffset{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector2 mPanOffset{0.0f, 0.0f};
    Easing::Function mpEasing = &circularEaseOut;
    uint8_t mZoomMode = 0;
    uint8_t mFlags = kMatricesDirty | kFollowEnabled;

private:
    static void onActorTeleport(void* self, CActor* actor, const Kiv::Math::Vector3* to,
                                const Kiv::Math::Vector3* from, double distance);

    void startFocusTransition(const Kiv::Math::Vector3& end, bool cut);
    void startAngleTransition(bool cut);
    // Step 1 of the update: drops finished overrides, switches to the one
    // of the highest priority and applies it; true while it has keyframes.
    bool updateOverrides();
    void switchTo(CCameraOverride* cameraOverride);
    void stepTransition();
};

} // namespace Kiv::Gameplay
