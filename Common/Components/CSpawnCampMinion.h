#pragma once
// A minion of a spawn camp: its camp, its post and its facing.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

class CSpawnCampMinion : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kMsgDied = 0x236c04bd;
    static constexpr uint32_t kMsgDamaged = 0x353805e0;

    CSpawnCampMinion();

    Kiv::Gameplay::WeakHandle mCamp;
    Kiv::Math::Vector3 mPost;
    Kiv::Math::Vector3 mDirection;
};

namespace SpawnCampMinion {
void onDied(Kiv::Gameplay::Component* component, uint32_t hash, ...);
void onCombat(Kiv::Gameplay::Component* component, uint32_t hash, ...);
} // namespace SpawnCampMinion

void registerSpawnCampMinion(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
