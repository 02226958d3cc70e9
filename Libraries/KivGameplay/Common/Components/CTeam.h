#pragma once
// A team of the level: its team id and a value of the game's. Teams as
// actors carry them are signed bytes, -1 for none.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CTeam : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Null for -1; else the first live CTeam (pool order) whose team is the
    // low byte of the value.
    static CTeam* findByTeam(int32_t team);
    static CTeam* findTeamZero() { return findByTeam(0); }
    void setTeam(uint8_t team) { mTeam = team; }

    static bool isRealTeam(int32_t team) { return team >= 1 && team <= 254; }
    static bool isSameTeam(int32_t a, int32_t b) { return a != -1 && a == b; }
    static bool isHostileTeam(int32_t a, int32_t b) { return a != -1 && b != -1 && a != b; }
    static bool isZero(int32_t team) { return team == 0; }

    uint8_t mTeam = 255;
    int32_t mValue = -1;
};

} // namespace Kiv::Gameplay
