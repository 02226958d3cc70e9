#pragma once
// Binds one ability button to one ability slot of the local hero: every
// frame it reads the slot's ability (charges, recharge, lockout, second
// timer, status), picks the button's visual state, restyles the button per
// hero and per ability, and forwards presses to the input map's ability
// press lists. It owns the button and an aim joystick that only the
// tutorial's demonstration switches on. Frame thread only.
//
// The readings come through an ability slot source: the hero actor's own
// (setOwner), or one a caller supplies.
#include "Client/Views/HUD/AbilityButtonVC.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::UI {
class Image;
}

namespace Kiv::Solvane {

class VirtualJoystick;

// One frame's reading of the ability in a slot.
struct AbilitySlotReading {
    // Who the ability is: a new identity restyles the button.
    const void* mpIdentity = nullptr;
    uint32_t mSerial = 0;
    uint32_t mStatus = 0;
    float mCharges = 0.0f;
    float mMaxCharges = 0.0f;
    float mRechargeTime = 0.0f;
    float mRechargeValue = 0.0f;
    float mLockout = 0.0f;
    float mTimerRemaining = 0.0f;
    float mTimerTotal = 0.0f;
    bool mbNoCancel = false;
    std::string mName;
    std::string mIconAtlas;
    std::string mIcon;
    std::string mOtherIcon;
};

class AbilitySlotSource {
public:
    virtual ~AbilitySlotSource() = default;
    // False when there is no owner any more.
    virtual bool ownerAlive() = 0;
    // The FNV-1a hash of the owner's data symbol.
    virtual uint32_t ownerSymbolHash() = 0;
    // False when the owner has no ability in the slot.
    virtual bool read(uint32_t slotHash, AbilitySlotReading& out) = 0;
    // The game mode's variant (0 to 2; 1 and 2 always show the glyph); -1
    // without a game mode.
    virtual int32_t gameMode() = 0;
};

// The source of a hero actor, followed through a weak handle.
class ActorAbilitySource : public AbilitySlotSource {
public:
    explicit ActorAbilitySource(Kiv::Gameplay::CActor* actor);
    bool ownerAlive() override;
    uint32_t ownerSymbolHash() override;
    bool read(uint32_t slotHash, AbilitySlotReading& out) override;
    int32_t gameMode() override;

private:
    Kiv::Gameplay::CActor* actor();
    Kiv::Gameplay::WeakHandle mOwner;
};

class AbilityButtonMC : public AbilityButtonListener {
public:
    static constexpr uint32_t kSlotCount = 4;
    static constexpr float kReadyLockout = 0.75f;
    static constexpr const char* kGlyphVisibilityEvent = "clientEvent_AbilityGlyphVisibilityChanged";
    static constexpr const char* kSubscriberName = "AbilityButtonMC";

    AbilityButtonMC();
    ~AbilityButtonMC() override;
    AbilityButtonMC(const AbilityButtonMC&) = delete;
    AbilityButtonMC& operator=(const AbilityButtonMC&) = delete;

    AbilityButtonVC* getView() const { return mpView; }
    VirtualJoystick* getJoystick() const { return mpJoystick; }

    // The hero actor whose abilities drive the button (null: none).
    void setOwner(Kiv::Gameplay::CActor* actor);
    // A source of the caller's instead (not owned; null: none).
    void setSource(AbilitySlotSource* source);
    void setSlot(uint32_t index);
    uint32_t getSlotIndex() const { return mSlotIndex; }
    uint32_t getSlotHash() const { return mSlotHash; }
    void setShown(bool shown) { mbShown = shown; }
    bool isShown() const { return mbShown; }
    void setDisabled(bool disabled) { mbDisabled = disabled; }
    bool isDisabled() const { return mbDisabled; }
    void setJoystickDemo(bool on, bool swipe);
    void beginJoystickDemo();
    // What runs every frame.
    void update();
    // The state shown last and the display handed to the view last.
    uint32_t getShownState() const { return mShown.state; }
    const AbilityButtonDisplay& getShownDisplay() const { return mShown; }

    void onPressed() override;
    void onHeld() override;
    void onReleased() override;
    void onJoystickReleased() override;
    void onJoystickCancelled() override;

    // The rules, first that applies: disabled, a running hold-off or a
    // blocking status bit give 7; bit 0x4 gives 2 (charged, no recharge,
    // a lockout below 0.75 s) or 5; bits 0x20, 0x40, 0x400 give 7; 0x2
    // gives 4; else 2.
    static uint32_t pickState(bool disabled, bool holdOff, uint32_t status, float charges, float rechargeRemaining,
                              float lockout);
    // The hero (1..6) of a data symbol's hash; 0 for none.
    static uint32_t heroOf(uint32_t symbolHash);
    // The style of a slot for a hero (0 none) and an ability name.
    static std::string styleName(uint32_t hero, uint32_t slot, const std::string& abilityName);
    static AbilityButtonDisplay displayOf(const AbilitySlotReading& reading, bool traySlot);

private:
    static void onFrame(void* target, void* argument);
    static void onGlyphVisibilityChanged(void* subscriber);
    void restyle(const AbilitySlotReading& reading);
    void forward(uint32_t kind);
    void stopJoystick();
    void show(const AbilityButtonDisplay& display);

    AbilityButtonVC* mpView;
    std::unique_ptr<AbilitySlotSource> mpOwnSource;
    AbilitySlotSource* mpSource = nullptr;
    const void* mpAbility = nullptr;
    uint32_t mAbilitySerial = Kiv::Gameplay::kInvalidSerial;
    uint32_t mSlotIndex = 0;
    uint32_t mSlotHash = 0;
    VirtualJoystick* mpJoystick;
    uint64_t mStamp = 0;
    float mLockout = 0.0f;
    bool mbShown = true;
    bool mbDisabled = false;
    AbilityButtonDisplay mShown;
};

// The two faint rings of a HUD highlight around a point; inactive at
// construction.
class HUDDoubleRing : public Kiv::Composite::LayoutNode {
public:
    HUDDoubleRing();
    Kiv::Composite::Node* mpOuterHolder;
    Kiv::Composite::Node* mpInnerHolder;
    Kiv::UI::Image* mpInner;
    Kiv::UI::Image* mpOuter;
};

} // namespace Kiv::Solvane
