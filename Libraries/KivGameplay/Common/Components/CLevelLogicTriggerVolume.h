#pragma once
// A trigger volume that runs a level logic: the logic gets its enter,
// overlap and exit events for the actors that enter, stay in and leave the
// volume (actors flagged 0x4000 are refused). Made by the level for each
// trigger of its data, or by an actor factory around an actor.
#include "KivBase/Components/Component.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CLevelLogic;
class CTriggerVolume;
class TriggerVolumeShape;
class WeakHandle;

// The level data's trigger record ("TriggerVolume"): its name, the
// null-terminated list of its polygon points, then the circle used when the
// list is empty. Shot volumes read the same record without the name.
struct TriggerVolumeRecord {
    const char* mpName;
    const Kiv::Math::Vector2* const* mppPoints;
    Kiv::Math::Vector2 mCentre;
    float mRadius;
};
static_assert(sizeof(TriggerVolumeRecord) == 32);

// Copies the points of a record's list, at most `maximum` (the rest is
// counted but not copied); the full count.
uint32_t copyRecordPoints(const TriggerVolumeRecord& record, Kiv::Math::Vector2* out, uint32_t maximum);

class CLevelLogicTriggerVolume : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kOnTriggerVolumeEnter = 0xaef43438;
    static constexpr uint32_t kOnTriggerVolumeOverlap = 0xb60d0181;
    static constexpr uint32_t kOnTriggerVolumeExit = 0xb9727c76;
    static constexpr uint64_t kRefusedFlag = 0x4000;

    using Accept = bool (*)(Component* object);

    CLevelLogicTriggerVolume();

    // A polygon of the record's points (the centre and radius unused), else
    // its circle; the logic named by the record runs with a bare actor of
    // its own as delegate. Needs a world with the logic's definition.
    void initFromLevelData(const TriggerVolumeRecord& record);
    // A circle around the actor that follows it; the named logic runs with
    // the actor as delegate.
    void initForActor(const char* logicName, CActor* actor, float radius);

    CTriggerVolume* mpVolume = nullptr;
    CLevelLogic* mpLevelLogic = nullptr;
    Accept mpfnAccept = nullptr;

private:
    bool createChildren();
    void wireCallbacks();
    void fireFor(uint32_t event, WeakHandle* body);
    static void onEnter(TriggerVolumeShape* shape, WeakHandle* body, void* user);
    static void onInside(TriggerVolumeShape* shape, WeakHandle* body, void* user);
    static void onExit(TriggerVolumeShape* shape, WeakHandle* body, void* user);
    static bool filter(TriggerVolumeShape* shape, WeakHandle* body, void* user);
};

} // namespace Kiv::Gameplay
