#pragma once
// A camp of spawning enemies with its spawn timer and its short timer.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Vector.h"
#include <cstdint>

namespace Kiv::Gameplay {
class CTimer;
struct TimerCallback;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CSpawnCamp : public Kiv::Gameplay::Component, public Kiv::Gameplay::WeakTarget {
public:
    static uint32_t sTypeIndex;

    CSpawnCamp();

    const Kiv::Gameplay::Component* getObject() const override { return this; }
    Kiv::Gameplay::Component* getObject() override { return this; }

    // The camp's timer step: counts the steps; the spawning itself comes
    // with the camp's rules.
    void step() { ++mSteps; }

    // CTimer callbacks; the callback's target is the camp. Each destroys its
    // timer after its work unless the timer is already on its way out.
    static void onSpawnTimer(Kiv::Gameplay::TimerCallback* callback, Kiv::Gameplay::CTimer* timer, float remainingMs,
                             float previousMs);
    static void onShortTimer(Kiv::Gameplay::TimerCallback* callback, Kiv::Gameplay::CTimer* timer, float remainingMs,
                             float previousMs);

    // The camp's "SpawnCamp" entry and the transform of the locator it was
    // placed at.
    const void* mpDefinition = nullptr;
    Kiv::Math::Matrix4 mTransform{};
    Kiv::Gameplay::WeakHandle mSpawnTimer;
    Kiv::Gameplay::WeakHandle mShortTimer;
    Kiv::Math::Vector3 mPosition;
    Kiv::Math::Vector3 mTargetPosition;
    uint32_t mSteps = 0;
    uint8_t mbShortTimer = 0;
    uint32_t mValue = 0;
};

} // namespace Kiv::Solvane
