#pragma once
// A fixture's starting attribute values over the game's own attribute
// schema (the one the session installs): the game's layout, the values set
// as bases, each within the game's limits of its attribute.
// The attribute ids are the game's (DefaultAttributeSchema.h).
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"

#include <cstdint>
#include <initializer_list>

namespace Kiv::Gameplay {
class CActor;
class CAttributeSet;
} // namespace Kiv::Gameplay

namespace Kiv::Testing {

struct FixtureAttribute {
    uint8_t id;
    float value;
};

// Sets the bases of the set (null: nothing).
void setAttributeBases(Kiv::Gameplay::CAttributeSet* set, std::initializer_list<FixtureAttribute> values);
// The actor's attribute set, made under it when it has none (a set without
// values takes the game's layout), with the bases set; null without an actor
// or a set.
Kiv::Gameplay::CAttributeSet* giveAttributes(Kiv::Gameplay::CActor* actor, std::initializer_list<FixtureAttribute> values);

} // namespace Kiv::Testing
