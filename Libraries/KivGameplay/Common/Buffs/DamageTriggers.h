#pragma once
// The triggers that follow damage and deaths relayed to the buff, each with
// its filter. Every filter field at zero sets no condition; a condition on a
// party that is missing (a stale handle, no killer) rejects the event.
#include "KivGameplay/Common/Buffs/ScriptTrigger.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CBuff;
struct DamageRecord;
struct DeathRecord;

struct DamageFilter {
    uint64_t mRequiredFlags = 0; // every bit set in the damage's flags
    uint64_t mAnyFlags = 0;      // at least one bit set
    uint64_t mExcludedFlags = 0; // no bit set
    const char* mpName = nullptr; // the damage carries this name
    uint32_t mSourceAbilityId = 0;
    // The key under which the attacker's ability set holds the damage's
    // source ability; when set, the four party options below are not read.
    uint32_t mAbilitySlot = 0;
    uint8_t mbAttackerIsBearer = 0;
    uint8_t mbVictimIsBearer = 0;
    uint8_t mbAttackerIsSource = 0; // the buff's source actor, by world id
    uint8_t mbVictimIsSource = 0;
    uint8_t mbIgnoreTeam1Attackers = 0;
    uint8_t mbIgnoreTeam1Victims = 0;

    bool passes(const DamageRecord& damage, CBuff* buff, CActor* bearer) const;
};

// onPreCalculateDamage: the filter, then the damage run: the record becomes
// the context's damage record; the first actor is the other party of the
// bearer (the victim when the bearer attacks, the attacker when it is the
// victim); the authority actor is the damage's; fire.
class PreDamageTrigger : public ScriptTrigger {
public:
    PreDamageTrigger() = default;

    void bind(Component* owner) override;

    DamageFilter mFilter;

protected:
    static void damageHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);
};

// onPostCalculateDamage: skipped while the bearer's world flags have bit 13
// or 14 set; otherwise as PreDamageTrigger.
class PostDamageTrigger : public PreDamageTrigger {
public:
    PostDamageTrigger() = default;

    void bind(Component* owner) override;

private:
    static void postHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);
};

// onDealDamage of an amount above 0 that passes the short filter: the
// victim becomes the first actor; fire with the damage's authority actor.
class DealDamageTrigger : public ScriptTrigger {
public:
    DealDamageTrigger() = default;

    void bind(Component* owner) override;

    uint32_t mSourceAbilityId = 0;
    uint32_t mAbilitySlot = 0;
    uint64_t mRequiredFlags = 0;
    uint64_t mAnyFlags = 0;
    uint64_t mExcludedFlags = 0;
};

// onReceiveDamage: the attacker becomes the first actor; fire with the
// damage's authority actor.
class ReceiveDamageTrigger : public ScriptTrigger {
public:
    void bind(Component* owner) override;

protected:
    static void receiveHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);
};

// onPostReceiveDamage: as ReceiveDamageTrigger.
class PostReceiveDamageTrigger : public ReceiveDamageTrigger {
public:
    void bind(Component* owner) override;
};

struct DeathFilter {
    uint32_t mVictimTag = 0;  // the victim's world tag
    uint32_t mVictimBuff = 0; // a buff the victim carries
    uint8_t mbVictimIsBearer = 0;
    uint8_t mbKillerIsBearer = 0;
    // The bearer is not the killer and damaged the victim within the last
    // 5 seconds.
    uint8_t mbAssist = 0;
    uint8_t mbVictimFlag0 = 0; // world flag bits the party must carry
    uint8_t mbVictimFlag18 = 0;
    uint8_t mbKillerFlag0 = 0;
    uint8_t mbKillerFlag18 = 0;
    uint32_t mVictimCombatGroup = 0;
    // The killer's own ability with this id carries a world tag equal to
    // the victim's combat group.
    uint32_t mKillerAbility = 0;

    bool passes(const DeathRecord& death, CActor* bearer) const;
};

// onActorDeath that passes the filter: the victim becomes the first actor,
// the killer the second, the record's word the event word; fire.
class DeathTrigger : public ScriptTrigger {
public:
    DeathTrigger() = default;

    void setKillerAbility(uint32_t abilityId) { mFilter.mKillerAbility = abilityId; }
    void requireKillerIsBearer() { mFilter.mbKillerIsBearer = 1; }
    void requireVictimFlag0() { mFilter.mbVictimFlag0 = 1; }

    void bind(Component* owner) override;

    DeathFilter mFilter;
};

} // namespace Kiv::Gameplay
