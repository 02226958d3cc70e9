#pragma once
// A minion of a spawn camp: its camp, its post and its facing.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include <cstdint>

namespace Kiv::Solvane {

class CSpawnCampMinion : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    CSpawnCampMinion();

    Kiv::Gameplay::WeakHandle mCamp;
    Kiv::Math::Vector3 mPost;
    Kiv::Math::Vector3 mDirection;
};

} // namespace Kiv::Solvane
