#pragma once
// A capture point of a level: players of a foreign team standing inside its
// radius take it over; its tuning, its capture state and the records it was
// made from.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class ComponentRegistry;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CCapturePoint : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    static constexpr uint8_t kNoTeam = 255;
    // Buffs and buff events of the point.
    static constexpr uint32_t kDefenderBuff = 0x654f4f12;
    static constexpr uint32_t kPulseBuff = 0x2eb74dc4;
    static constexpr uint32_t kEventReleased = 0x5d6206fa;
    static constexpr uint32_t kEventCaptureStarted = 0xf79180de;
    static constexpr uint32_t kEventProgress = 0xdab68e4d;
    static constexpr uint32_t kMsgActorSpawned = 0x0e6902e7;

    // Phase 4: the pulse, then (while active) the capture.
    static void update(Kiv::Gameplay::Component* component);
    static void onActorSpawned(Kiv::Gameplay::Component* component, uint32_t hash, ...);

    void updateCapture(float dt);
    void addProgress(float amount);
    void pulse();
    // Gives progress back while nobody captures; at 0 nobody is capturing.
    void release(float dt);

    Kiv::Gameplay::CActor* getActor() const;
    float getProgress() const { return mProgress; }
    int32_t getCapturingTeam() const { return static_cast<int8_t>(mCapturingTeam); }
    float getProgressFraction() const;
    // The definition's radius and amount to capture (0 without one).
    float radius() const;
    float amountToCapture() const;

    uint32_t mBonusCap = 2;
    float mBonusPerCapturer = 0.5f;
    float mDecayPerSecond = 2.0f;
    float mPulseInterval = 0.8f;
    float mPulseJitter = 0.2f;
    // The point's "CapturePoint" record (not owned).
    const void* mpDefinition = nullptr;
    uint8_t mCapturingTeam = kNoTeam;
    float mProgress = 0.0f;
    uint8_t mbContested = 0;
    uint8_t mbActive = 1;
    uint8_t mbProgressAnnounced = 0;
    float mNextPulseTime = 1.0f;
    // The level events raised when the point is lost and when it is taken
    // (null when the placement names none; not owned).
    const char* mpLevelEvents[2] = {};
};

void registerCapturePoint(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
