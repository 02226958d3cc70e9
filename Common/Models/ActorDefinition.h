#pragma once
// The game's actor definition record (definition pool 0), as far as this
// layer names it. Lists are null-terminated arrays of pointers to records,
// texts are null or terminated. The game's data model grows the record and
// its registration for reflection.
#include "KivGameplay/Common/Components/ActorDefinition.h"

#include <cstdint>

namespace Kiv::Solvane {

// One attribute of the record: its name and initial value.
struct AttributePair {
    const char* mpName;
    float mValue;
};

// One named entry of the record's list.
struct NamedEntry {
    const char* mpName;
    const char* mpValue;
};

struct ActorDefinition {
    static constexpr uint32_t kAttributePairs = 9;

    float mSize[2];
    uint8_t mbHasAttributes;
    const Kiv::Gameplay::LocatorDefinition* const* mppLocators;
    float mMoveSpeed;
    const Kiv::Gameplay::AbilityDefinition* const* mppAbilities;
    AttributePair mAttributes[kAttributePairs];
    const NamedEntry* const* mppNamedEntries;
    uint32_t mTypeIndex;
    const char* const* mppBehaviorNames;
    float mMovement[4];
    const char* mpVisionName;
    uint32_t mVisionMode;
    const char* mpResponderName;
    const char* mpBuffName;
    float mValue;
};

} // namespace Kiv::Solvane
