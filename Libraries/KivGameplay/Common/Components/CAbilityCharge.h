#pragma once
// The charges of one ability, or of the abilities of one actor that share a
// charge name: a float count between 0 and a modifiable maximum, a gradual
// recharge (phase 3), a use cooldown after each use and a refill cooldown
// that brings every charge back. It lives under the ability set, next to the
// abilities; a private charge carries its ability's id as slot tag, a named
// one the FNV-1a hash of its name.
//
// Every crossing of the one-charge line, every full count and every
// notified change goes as a message (with the charge) to the owning actor's
// whole subtree; a charge without an actor tells its owning ability alone.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct AbilityChargeDefinition;
class CAbility;
class CAttributeSet;
class CTimer;
struct TimerCallback;

class CAbilityCharge : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kMsgChargeUnavailable = 0x5299078c;
    static constexpr uint32_t kMsgChargeDepleted = 0x241304c8;
    static constexpr uint32_t kMsgChargeAvailable = 0x425306a9;
    static constexpr uint32_t kMsgChargeFull = 0x1e16044e;
    static constexpr uint32_t kMsgChargeChanged = 0x1a2003fe;
    // The count's whole part rose (a charge was gained), whatever changed it.
    static constexpr uint32_t kMsgChargeGained = Kiv::Base::hashFnv1a("MsgChargeGained");
    // The slot tag abilities use for "no named charge".
    static constexpr uint32_t kDefaultChargeKey = 0x377db359;
    static constexpr uint8_t kNotBound = 255;

    // One modifiable quantity: (additive term + base) x multiplier, unless
    // the override (0 or more) or a bound attribute decides.
    struct Quantity {
        float mAdd = 0.0f;
        float mMultiplier = 1.0f;
        float mOverride = -1.0f;
        uint8_t mAttributeIndex = kNotBound;
    };
    enum QuantityId : uint32_t {
        kMaxCharges = 0,
        kRechargeDuration = 1,
        kUseCooldown = 2,
        kRefillCooldown = 3,
        kRefillAmount = 4,
        kQuantityCount = 5,
    };
    // How a modifier changes a quantity.
    enum ModifyKind : uint32_t {
        kAddTerm = 1,
        kAddMultiplier = 2,
        kSetOverride = 3,
        kClearOverride = 4,
    };

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Keeps the definition and the owner (null for a shared charge) and sets
    // the starting count: the maximum, or 0 (with the refill cooldown
    // started) for a charge that starts empty.
    void init(const AbilityChargeDefinition* definition, CAbility* owner);

    // The one place the count changes: clamped to [0, maximum], then the
    // messages of the crossing; a decrease that was asked for restarts the
    // refill cooldown. A value equal to the count does nothing.
    void setCharges(bool notify, float value);
    void addCharges(bool notify, float amount);
    void addRefills(bool notify, float amount);
    void addBaseRecharges(bool notify, float amount);
    // One use, when an ability of this charge finishes.
    void consume();
    void startUseCooldown(float seconds);
    void startRefillCooldown(float seconds);

    // The quantity changes of a modifier kind; other kinds do nothing. The
    // maximum keeps the count's proportion; cooldowns rescale their running
    // timers.
    void modifyMaxCharges(uint32_t kind, float amount);
    void modifyRechargeDuration(uint32_t kind, float amount);
    void modifyUseCooldown(uint32_t kind, float amount);
    void modifyRefillCooldown(uint32_t kind, float amount);

    // The handler of MsgAttributeChanged for bound quantities.
    void onAttributeChanged(uint32_t index, float oldValue, float newValue);

    float getCharges() const { return mCharges; }
    // The maximum after its rounding mode.
    float getMaxCharges() const;
    // 0 when there is no gradual recharge.
    float getRechargeDuration() const;
    float getUseCooldown() const { return value(kUseCooldown); }
    float getRefillCooldown() const { return value(kRefillCooldown); }
    float getRefillAmount() const { return value(kRefillAmount); }
    // Seconds left on the timer; 0 without one.
    float getUseCooldownRemaining();
    float getRefillCooldownRemaining();
    // The length the refill timer was started with; 0 without one.
    float getRefillCooldownTotal();
    // The use cooldown runs: its timer lives and has time left.
    bool isUseCooldownRunning();

    // Phase 3: the gradual recharge; updateAll runs it for the pool's
    // instances in slot order.
    static void update(Component* component);
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);
    static void onMessage(Component* component, uint32_t hash, ...);

    const AbilityChargeDefinition* mpDefinition = nullptr;
    CAttributeSet* mpAttributes = nullptr;
    CAbility* mpOwner = nullptr;
    WeakHandle mUseCooldownTimer;
    WeakHandle mRefillTimer;
    // The owner again, for a charge without an actor, which tells its owner
    // alone and must not reach it once it is gone.
    WeakHandle mOwnerHandle;
    float mCharges = 0.0f;
    Quantity mQuantities[kQuantityCount];
    uint8_t mbRechargePaused = 0;
    int32_t mFreeUse = 0;

private:
    float baseOf(uint32_t quantity) const;
    float value(uint32_t quantity) const;
    static void changeQuantity(Quantity& quantity, uint32_t kind, float amount);
    // The timer of the handle while it lives and is not being destroyed.
    CTimer* liveTimer(WeakHandle& handle);
    CTimer* startTimer(WeakHandle& handle, float seconds,
                       void (*completion)(TimerCallback*, CTimer*, float, float));
    void rescaleUseCooldown(float before, float after);
    void rescaleRefillCooldown(float before, float after);
    void broadcast(uint32_t hash);
    static void onUseCooldownEnd(TimerCallback* callback, CTimer* timer, float remainingMs, float previousMs);
    static void onRefillEnd(TimerCallback* callback, CTimer* timer, float remainingMs, float previousMs);
};

// The maximum after a rounding mode: 1 up, 2 down, 3 nearest with halves
// away from zero; other modes leave it.
float roundChargeValue(float value, int32_t mode);

} // namespace Kiv::Gameplay
