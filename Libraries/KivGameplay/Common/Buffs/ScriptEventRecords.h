#pragma once
// The records that buff events carry (their addresses travel in the event's
// argument word): a damage instance, an actor's death and a custom event.
// Only the fields the triggers read are named.
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

struct DamageRecord {
    WeakHandle mAttacker;
    WeakHandle mVictim;
    const char* mpName = nullptr;
    uint32_t mSourceAbilityId = 0;
    uint64_t mFlags = 0;
    float mAmount = 0.0f;
    uint64_t mAuthorityActorId = 0;
};

struct DeathRecord {
    CActor* mpVictim = nullptr;
    CActor* mpKiller = nullptr; // null when nobody killed the victim
    uint32_t mWord = 0;
};

// Written by the block that raises a custom event; with carries values set
// the five values go into the buff's apply parameters of the same names.
struct CustomEventRecord {
    uint64_t mAuthorityActorId = 0;
    uint8_t mbCarriesValues = 0;
    uint32_t mWord1 = 0;
    uint32_t mWord2 = 0;
    float mFloat1 = 0.0f;
    float mFloat2 = 0.0f;
    uint32_t mWord3 = 0;
};

} // namespace Kiv::Gameplay
