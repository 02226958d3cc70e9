#pragma once
// Marks an actor that has a rigid body in the physics world; it holds no
// data. Its destruction tells the physics world.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CRigidBody : public Component {
public:
    static uint32_t sTypeIndex;

    ~CRigidBody() override;
};

} // namespace Kiv::Gameplay
