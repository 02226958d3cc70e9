#pragma once
// The triggers that follow the buff's own events and the ability and custom
// events relayed to it. "Fire" runs the script (BuffScript::fire), "apply"
// and "remove" its lasting blocks.
#include "KivGameplay/Common/Buffs/ScriptTrigger.h"

#include <cstdint>

namespace Kiv::Gameplay {

// onApply: fire.
class OnApplyTrigger : public ScriptTrigger {
public:
    void bind(Component* owner) override;
};

// onReapply: the re-application record becomes the context's event
// argument; fire.
class OnReapplyTrigger : public ScriptTrigger {
public:
    void bind(Component* owner) override;

protected:
    static void reapplyHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);
};

// onApply as OnApplyTrigger, onReapply as OnReapplyTrigger.
class OnApplyOrReapplyTrigger : public OnReapplyTrigger {
public:
    void bind(Component* owner) override;
};

// onTimeOut: fire.
class OnTimeOutTrigger : public ScriptTrigger {
public:
    void bind(Component* owner) override;
};

// onCancel: fire.
class OnCancelTrigger : public ScriptTrigger {
public:
    void bind(Component* owner) override;
};

// onEnd: fire.
class OnEndTrigger : public ScriptTrigger {
public:
    void bind(Component* owner) override;
};

// onBuffSignal: fire.
class OnBuffSignalTrigger : public ScriptTrigger {
public:
    void bind(Component* owner) override;
};

// "onPeerInfoChanged": fire.
class OnPeerInfoChangedTrigger : public ScriptTrigger {
public:
    void bind(Component* owner) override;
};

// Lasting: onApply applies, onEnd removes, and with restart on change
// onReapply removes and applies again.
class WhileActiveTrigger : public ScriptTrigger {
public:
    bool isLasting() const override { return true; }
    void bind(Component* owner) override;
};

// Follows the stack count. Without restart on change every change fires with
// the signed change as event integer. With it the script is lasting: onApply
// applies with the current count, every change removes and applies again
// with the change, onEnd removes.
class StacksTrigger : public ScriptTrigger {
public:
    StacksTrigger() = default;

    bool isLasting() const override { return mbRestartOnChange != 0; }
    void bind(Component* owner) override;
};

// onAbilityActivate of one ability of the bearer (by the FNV-1a hash of its
// name; 0: any ability): the authority actor becomes the ability's; fire.
// An ability the bearer does not hold is ignored.
class AbilityActivateTrigger : public ScriptTrigger {
public:
    explicit AbilityActivateTrigger(const char* abilityName);
    static AbilityActivateTrigger fromHash(uint32_t abilityHash);

    void bind(Component* owner) override;

    uint32_t mAbilityHash = 0;

protected:
    AbilityActivateTrigger() = default;
    static void abilityHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);
};

// The same for onAbilityEvent.
class AbilityEventTrigger : public AbilityActivateTrigger {
public:
    explicit AbilityEventTrigger(const char* abilityName) : AbilityActivateTrigger(abilityName) {}

    void bind(Component* owner) override;
};

// The same for onAbilityChargeGained: the ability of the bearer (by the
// hash of its name or slot) gained a whole charge.
class AbilityChargeTrigger : public AbilityActivateTrigger {
public:
    explicit AbilityChargeTrigger(const char* abilityName) : AbilityActivateTrigger(abilityName) {}
    static AbilityChargeTrigger fromHash(uint32_t abilityHash);

    void bind(Component* owner) override;

private:
    AbilityChargeTrigger() = default;
};

// A named event (FNV-1a of the name; empty: 0). With a CustomEventRecord as
// argument the authority actor becomes the record's, and a record that
// carries values writes them into the buff's apply parameters; fire.
class CustomEventTrigger : public ScriptTrigger {
public:
    explicit CustomEventTrigger(const char* eventName);
    static CustomEventTrigger fromHash(uint32_t eventHash);

    void bind(Component* owner) override;

    uint32_t mEventHash = 0;

private:
    CustomEventTrigger() = default;
    static void customHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);
};

} // namespace Kiv::Gameplay
