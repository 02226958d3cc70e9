/*
 * Holds any of five debug shapes in one flat record, with mShapeKind telling which fields count.
 * The static factories set the kind together with its fields, and the action can be cloned into a
 * queue like any other although running it has no effect.
 */
#pragma once
// A debug shape (circle, capsule, cone, box or line) as received from the
// debug-draw packets. The simulation draws nothing: apply and replicate are
// empty.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionDebugDraw : public GameplayAction {
public:
    // The factories store these values in mShapeKind; a default-constructed action is a circle at
    // the origin.
    enum : uint32_t {
        kCircle = 0,
        kCapsule = 1,
        kCone = 2,
        kBox = 3,
        kLine = 4,
    };

    static ActionDebugDraw circle(const Kiv::Math::Vector3& centre, uint32_t word, float param1, float param3);
    static ActionDebugDraw capsule(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b, uint32_t word,
                                   float param1, float param3);
    static ActionDebugDraw cone(const Kiv::Math::Vector3& apex, const Kiv::Math::Vector3& axis, uint32_t word,
                                float param1, float param2, float param3);
    static ActionDebugDraw box(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b, uint32_t word, float param3);
    static ActionDebugDraw line(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b, uint32_t word,
                                float param3);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override {}
    void replicate() override {}

    uint32_t mShapeKind = kCircle;
    // Centre of a circle or apex of a cone.
    Kiv::Math::Vector3 mPointA{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mAxis{0.0f, 0.0f, 0.0f};
    // With mPointC, the two points of a capsule, box or line.
    Kiv::Math::Vector3 mPointB{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mPointC{0.0f, 0.0f, 0.0f};
    // Set for circle, capsule and cone.
    float mParam1 = 0.0f;
    float mParam2 = 0.0f;
    // Set by all five factories, as is mParam3.
    uint32_t mDrawWord = 0;
    float mParam3 = 0.0f;
};

} // namespace Kiv::Gameplay
