#pragma once
// The actor: the root component of every gameplay actor; its components hang
// below it. It holds the actor's transform (rows right, up, forward and
// position; the axes carry the scale), scale, body radius, team and the ids
// of its definition and archetype.
//
// Game events, argument the actor: "gameEvent_onPostCreateActor" from the
// create hook (before init, so it sees an identity transform) and
// "gameEvent_onPreDestroyActor" from the destroy hook, or from the
// destructor when the hook has not run; once per actor either way.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Matrix4.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint8_t kNoTeam = 255;
    static constexpr uint32_t kEventOnPostCreateActor = 0xf77a7706;
    static constexpr uint32_t kEventOnPreDestroyActor = 0xd46a5d6b;
    // To the actor's whole subtree: (double new scale).
    static constexpr uint32_t kMsgActorScaleChanged = 0x19ce03f2;

    CActor();
    ~CActor() override;

    // The create hook and the destroy hook of the registration.
    static void onCreated(Component* component);
    static void onDestroyed(Component* component);

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Definition id, scale, transform from the position and forward (up axis
    // (0, 1, 0)), then the radius.
    void init(uint32_t definitionId, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& forward,
              float radius, float scale);
    // The actor stands upright: the forward is projected on the ground plane
    // (a vertical forward gives the right axis (1, 0, 0) and forward (0, 0, 1)).
    void setTransformFromFacing(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& forward);
    // fromFacing: the source holds a forward and then a position (three
    // floats each) for setTransformFromFacing; otherwise it is a 4 x 4
    // matrix, copied unchanged, whose first axis gives the scale.
    void setTransform(const float* source, bool fromFacing);
    // Rebuilds the rows from the position and the current forward (unit x
    // when it has none) with the new scale, then sends MsgActorScaleChanged.
    void setScale(float scale);

    Kiv::Math::Vector3 getPosition() const { return {mTransform.m[12], mTransform.m[13], mTransform.m[14]}; }
    // The forward row as stored (with the scale).
    Kiv::Math::Vector3 getForward() const { return {mTransform.m[8], mTransform.m[9], mTransform.m[10]}; }
    // Radius times scale.
    float getBodyRadius() const { return mRadius * mScale; }
    // The signed team: -1 for none.
    int32_t getTeam() const { return static_cast<int8_t>(mTeam); }
    void setArchetypeId(uint32_t id) { mArchetypeId = id; }
    // True when a CFacingOverride child has its enabled flag set.
    bool hasActiveFacingOverride() const;

    Kiv::Math::Matrix4 mTransform;
    uint32_t mDefinitionId = 0;
    uint32_t mArchetypeId = 0;
    float mScale = 1.0f;
    float mRadius = 0.25f;
    uint8_t mTeam = kNoTeam;
    uint8_t mbDestroyed = 0;
};

} // namespace Kiv::Gameplay
