#pragma once
// The game's presentation companion of every represented actor: it follows
// the actor's life (spawn, team, death, hero ready, hits, brush volumes,
// transformation) and turns it into the look of the actor's plaque (kind,
// style, fades, dimming, height offset, the script-driven meter), the
// model's visibility, a red flash on a hit and the damage-text event the HUD
// draws numbers from. It owns no visuals; every companion is looked up
// under the actor when needed, and a missing one skips the steps that need
// it. Frame thread only.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
struct DamageRecord;

class CFenActorRepDelegate : public Component {
public:
    static uint32_t sTypeIndex;
    // Sent through the actor's tree when a hit deals at least one point.
    static constexpr uint32_t kMsgDamageFlash = 0x198503f1;
    // The script variables of the plaque's meter: shown while the switch is
    // 1, filled by the value (0 to 1).
    static constexpr uint32_t kVarMeterSwitch = 0x4e3acdce;
    static constexpr uint32_t kVarMeterFill = 0xad55fcba;

    // The plaque kinds (the plaque's visual state).
    static constexpr uint32_t kKindEnemyTeamZero = 1;
    static constexpr uint32_t kKindSelf = 2;
    static constexpr uint32_t kKindAlly = 3;
    static constexpr uint32_t kKindAllyPlayer = 4;
    static constexpr uint32_t kKindEnemy = 5;
    static constexpr uint32_t kKindEnemyPlayer = 6;
    static constexpr const char* kSelfStyle = "plaque_solvane_self";
    // The plaque's height offset while the actor wears its other form.
    static constexpr int32_t kTransformedHeightOffset = -60;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    // Phase 4.
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t key, ...);

    // The kind the actor's plaque takes now (see the constants).
    static uint32_t plaqueKindOf(const CActor& actor);

    CActor* actor() const;
    void updateMeter();
    void applyPlaqueKind();
    void onActorSpawned();
    void onTeamChanged();
    void onActorDied();
    void onHeroReady();
    void onPostReceiveDamage(DamageRecord* record);
    void onEnterVisibilityVolume();
    void onLeaveVisibilityVolume();
    void onTransformChanged();
    void onDamageFlash();

    bool mbInVisibilityVolume = false;
};

} // namespace Kiv::Gameplay
