#pragma once
// What an ability's weapon brings along: its WeaponVariables record, the
// ability's actor with that actor's ability and attribute sets, and the
// design record the variables name; and the value the aim and ring
// indicators show for an ability.
namespace Kiv::Gameplay {
class CAbility;
class CAbilitySet;
class CActor;
class CAttributeSet;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

struct WeaponContext {
    // Offsets in a WeaponVariables record.
    static constexpr unsigned kIndicatorOffset = 168; // float
    static constexpr unsigned kLinkedRecordOffset = 464; // text: the linked record's name

    const void* mpVariables = nullptr;
    Kiv::Gameplay::CActor* mpActor = nullptr;
    Kiv::Gameplay::CAbilitySet* mpAbilitySet = nullptr;
    Kiv::Gameplay::CAttributeSet* mpAttributeSet = nullptr;
    const void* mpLinkedRecord = nullptr;

    // Clears the context, then fills what the ability has.
    void build(Kiv::Gameplay::CAbility* ability);
    // The indicator float of the ability's WeaponVariables; for other
    // abilities their computed value (0 without a value record or ability).
    static float indicatorValue(const Kiv::Gameplay::CAbility* ability);
};

} // namespace Kiv::Solvane
