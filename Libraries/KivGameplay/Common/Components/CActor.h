#pragma once
// The actor: the root component of every gameplay actor; its components hang
// below it. It holds the actor's transform (rows right, up, forward and
// position; the axes carry the scale), scale, body radius, team and the ids
// of its definition and archetype.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Matrix4.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint8_t kNoTeam = 255;

    CActor();

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Definition id, scale, transform from the position and forward (up axis
    // (0, 1, 0)), then the radius.
    void init(uint32_t definitionId, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& forward,
              float radius, float scale);
    // The actor stands upright: the forward is projected on the ground plane
    // (a vertical forward gives the right axis (1, 0, 0) and forward (0, 0, 1)).
    void setTransformFromFacing(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& forward);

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
