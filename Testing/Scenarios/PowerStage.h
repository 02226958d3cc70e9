#pragma once
// What the power scenes on the enemy stage share: buffs given and health set
// directly, a hero's hit through the game's damage code, the frames run on
// the scenes' 0.05 s clock, a player's pick through the reward grant, buff
// events raised, a timed buff's stacks and time, and a damage probe that
// prints every hit an actor wearing it receives with its flags and terms.
#include <cstdint>
#include <initializer_list>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Testing {

class EnemyShotWatch;
class ScenarioTrace;
class ScenarioWatch;

namespace EnemyStage {
class Stage;
}

namespace PowerStage {

constexpr float kDelta = 0.05f;

void give(Kiv::Gameplay::CActor* from, Kiv::Gameplay::CActor* to, const char* buff, int32_t stacks, float duration);
// Sets the base of health and maximum health.
void setHealth(Kiv::Gameplay::CActor* actor, float value);
// A hit with the attacker's bonuses; its flags, amount and what it dealt.
void hit(ScenarioTrace& trace, Kiv::Gameplay::CActor* attacker, Kiv::Gameplay::CActor* victim, uint64_t flags,
         float amount);
// The frames, and after each the shots that appeared or ended (and with
// `state` the time and the stage's state).
void run(EnemyStage::Stage& stage, ScenarioWatch& watch, EnemyShotWatch& shots, ScenarioTrace& trace,
         uint32_t& frame, uint32_t frames, bool state);
// A player's pick of the reward: the grant at the next level of what the
// hero holds (the first pick purchased, as a claim is).
void pick(ScenarioTrace& trace, Kiv::Gameplay::CActor* hero, const char* power);
// The same pick of the buff from the reward of that symbol (an arena's flex
// or hex choice is the reward named after its buff).
void pickReward(ScenarioTrace& trace, Kiv::Gameplay::CActor* hero, const char* buff, const char* rewardSymbol);
// A player's upgrade of a power the hero holds, as an upgrade pack's choice
// raises it: one more stack of the same instance, keyed by its reward.
void upgrade(ScenarioTrace& trace, Kiv::Gameplay::CActor* hero, const char* power);
void signal(Kiv::Gameplay::CActor* actor, const char* event);
void signal(ScenarioTrace& trace, Kiv::Gameplay::CActor* hero, const char* event);
// The active buff of the name on the actor: its stacks and duration.
void traceTimed(ScenarioTrace& trace, Kiv::Gameplay::CActor* actor, const char* name);

// The probe's buff name: list it among the stage's buffs and give it to the
// actors to watch. Linked before the stage folds its definitions.
constexpr const char* kDamageProbe = "PowerStage_DamageProbe";
void linkDamageProbe();
// While it lives, each hit a probed actor receives is a trace line: the
// victim, the attacker, the flags, the base amount, the bonus, the power
// terms and the final amount (peers that replay print nothing).
class DamageProbe {
public:
    explicit DamageProbe(ScenarioTrace& trace);
    ~DamageProbe();
    DamageProbe(const DamageProbe&) = delete;
    DamageProbe& operator=(const DamageProbe&) = delete;
};

// The ability under the slot key on the actor: its charges, maximum charges
// and cool-downs ("no <key>" without it).
void traceAbility(ScenarioTrace& trace, Kiv::Gameplay::CActor* actor, const char* name);
// The attributes of the actor, on one line.
void traceAttributes(ScenarioTrace& trace, Kiv::Gameplay::CActor* actor, std::initializer_list<uint32_t> indices);

} // namespace PowerStage

} // namespace Kiv::Testing
