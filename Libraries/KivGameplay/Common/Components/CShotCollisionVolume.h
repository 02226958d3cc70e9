#pragma once
// A level obstacle for shots: a shape whose static collision body stops the
// shots that touch it (they meet it as an obstacle). Its volume takes no part
// in the occupancy update; the callbacks it still wires would tell the shot
// about entering and leaving.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CTriggerVolume;
class TriggerVolumeShape;
class WeakHandle;
struct TriggerVolumeRecord;

class CShotCollisionVolume : public Component {
public:
    static uint32_t sTypeIndex;

    // The record's polygon (its points; at most 192 are kept), else its
    // circle, with a collision body and the centre-point test.
    void init(const TriggerVolumeRecord& record);

    CTriggerVolume* mpVolume = nullptr;

private:
    static void onEnter(TriggerVolumeShape* shape, WeakHandle* body, void* user);
    static void onExit(TriggerVolumeShape* shape, WeakHandle* body, void* user);
};

} // namespace Kiv::Gameplay
