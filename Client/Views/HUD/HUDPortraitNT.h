#pragma once
// One hero's portrait in the co-op HUD: the hero's picture, tinted and
// desaturated while the hero is down, the hero's coin counter ("PortraitCoins")
// and three compact ability buttons it owns (slot 1 special, 2 tool, 3 dash)
// that show the hero's charges and cooldowns. It sits in any corner and mirrors its rows and columns so that it
// grows away from the screen's edges; a pause drops it out of the layout and
// an unpause brings the portraits back one after another. The portrait is a
// node of the HUD's layout holding the view controller of its layout. Frame
// thread only.
#include "Client/Views/HUD/HUDPortraitBase.h"
#include "KivBase/Math/Color.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kiv::Composite {
class Event;
class Layout;
class Node;
class CallbackAction;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class AbilityButtonMC;
class PortraitCoins;

class HUDPortraitNT : public HUDPortraitBase {
public:
    static constexpr uint32_t kSlots = 4;
    static constexpr const char* kLayout = "build://UI/Layouts/HUD/HUDPortraitNT.xaml";
    static constexpr int32_t kDefaultButtonSide = 75;
    // Anchor codes of the four corners.
    static constexpr int32_t kTopLeft = 9;
    static constexpr int32_t kTopRight = 10;
    static constexpr int32_t kBottomLeft = 17;
    static constexpr int32_t kBottomRight = 18;

    // Loads the layout, hears the view's "OnClicked" and the actors' death
    // and revive, starts inactive and builds its parts.
    HUDPortraitNT();
    ~HUDPortraitNT() override;
    HUDPortraitNT(const HUDPortraitNT&) = delete;
    HUDPortraitNT& operator=(const HUDPortraitNT&) = delete;

    // Pushes the glyphs, the intent and the empty picture; the layout stays.
    void setup(int32_t gamepadButton, int32_t keyboardButton, const char* intent);
    // The HUD's form (the layout kind is not the co-op portrait's concern).
    void setup(uint32_t layoutKind, int32_t gamepadButton, int32_t keyboardButton, const char* intent);
    // Null clears the player: the coin counter is let go and the empty
    // picture shown, the tint is kept.
    void setPlayer(const PlayerRecord* player);
    // The HUD's form: the portrait's current hero key is kept.
    void setActor(Kiv::Gameplay::CActor* actor);

    void updateCoins();
    void snapCoins();
    // 0 "Reward", 1 "Boss", 2 "Narrative", 3 "Reward" on "Portrait"; other
    // modes nothing.
    void playPortraitAnimation(uint32_t mode);
    // Needs "MainNode" and a live player. Paused: "Pause", then out of the
    // layout; unpaused: "Unpause" after index x 0.1 s.
    void setPaused(bool paused, uint32_t index);
    void onPauseFinished();
    // 9, 10, 17 and 18 are kept, any other code is stored as 9.
    void setPlacement(int32_t placement);
    // The HUD's element bits, bytes in order: slot 1 follows bit 3, slot 3
    // bit 4, slot 2 bit 5, the coin counter bit 18.
    void applyHudVisibility(const uint8_t* bits);
    // Slot 0 and slots without a button do nothing; otherwise the button's
    // disabled flag is set and the portrait's world transform invalidated.
    void setAbilitySlotEnabled(uint32_t slot, bool enabled);
    void setAbilityHighlight(bool show, uint32_t slot, bool sticky);
    // Slots 1 and 2 only.
    void playChargeGained(uint32_t slot);
    // Construction and every reload: the coin counter found again, the old
    // buttons removed and deleted, three new ones made (placed in
    // "AbilityLayout" when the layout has it), then the directions, picture
    // and tint.
    void rebuild();

    // The HUD's per-slot commands (tray index = slot), recorded as sent and
    // passed on.
    void setElementMask(const uint8_t* mask)
    {
        for (uint32_t i = 0; i < sizeof(mMask); ++i)
            mMask[i] = mask[i];
        ++mMaskPushes;
        applyHudVisibility(mMask);
    }
    void setSlotEnabled(uint32_t index, bool on)
    {
        if (index < kSlots) {
            mEnabled[index] = on;
            ++mEnabledCalls[index];
        }
        setAbilitySlotEnabled(index, on);
    }
    void setHighlight(uint32_t index, bool on)
    {
        if (index < kSlots)
            mHighlights[index] = on;
        setAbilityHighlight(on, index, false);
    }
    void animateChargeGained(uint32_t index)
    {
        if (index < kSlots)
            ++mChargeAnimations[index];
        playChargeGained(index);
    }
    void refreshCurrencies()
    {
        ++mCurrencyRefreshes;
        snapCoins();
    }

    Kiv::UI::ViewController& controller() { return mController; }
    int32_t heroKey() const { return mHeroKey; }
    int32_t placement() const { return mPlacement; }
    PortraitCoins* coinCounter() const { return mpCoins; }
    Kiv::Composite::Layout* abilityLayout() const { return mpAbilityLayout; }
    int32_t buttonSide() const { return mButtonSide; }
    // The button of a slot; null for slot 0 and any slot without one.
    AbilityButtonMC* abilityButton(uint32_t slot) const;
    bool hasSlot(uint32_t slot) const { return abilityButton(slot) != nullptr; }
    uint32_t rebuilds() const { return mRebuilds; }
    // The last values pushed (kept also while no document takes them).
    const std::string& portraitImage() const { return mPortraitImage; }
    Kiv::Base::Color tint() const { return mTint; }
    float saturation() const { return mSaturation; }
    bool abilitiesVisible() const { return mbAbilitiesVisible; }
    // "LTR", "RTL", "BTT", "TTB".
    const uint32_t* directions() const { return mDirections; }

    // What the HUD sent.
    uint8_t mMask[6] = {};
    uint32_t mMaskPushes = 0;
    bool mEnabled[kSlots] = {true, true, true, true};
    uint32_t mEnabledCalls[kSlots] = {};
    bool mHighlights[kSlots] = {};
    uint32_t mChargeAnimations[kSlots] = {};
    uint32_t mCurrencyRefreshes = 0;

private:
    class Controller : public Kiv::UI::ViewController {
    public:
        explicit Controller(HUDPortraitNT* owner) : mpOwner(owner) {}

    protected:
        // The buttons' views leave the old tree before it is cleared, which
        // would delete them under their controllers.
        void onBeforeReload() override { mpOwner->detachButtons(); }
        void onAfterReload() override { mpOwner->rebuild(); }

    private:
        HUDPortraitNT* mpOwner;
    };

    Kiv::Gameplay::CActor* resolvePlayer();
    void detachButtons();
    void removeButtons();
    void buildButtons();
    void refreshImage();
    void refreshDirections();
    void refreshTint();
    void onClicked(Kiv::Composite::Event& event, uint64_t userValue);
    static void onActorLifeEvent(void* self, Kiv::Gameplay::CActor* actor);
    static void onActorDeath(void* self, Kiv::Gameplay::CActor* victim, Kiv::Gameplay::CActor* killer, int32_t kind,
                             float weight, const void* direction);
    static void onActorRevive(void* self, Kiv::Gameplay::CActor* actor, uint32_t mode);
    static void pauseFinished(void* object, void* data, Kiv::Composite::Node* node,
                              Kiv::Composite::CallbackAction* action);
    bool hasDocument() const { return mController.document() != nullptr; }

    Controller mController{this};
    int32_t mHeroKey;
    std::map<uint8_t, std::unique_ptr<AbilityButtonMC>> mAbilityButtons;
    Kiv::Composite::Layout* mpAbilityLayout = nullptr;
    PortraitCoins* mpCoins = nullptr;
    int32_t mPlacement = kTopLeft;
    int32_t mButtonSide = kDefaultButtonSide;
    uint32_t mRebuilds = 0;
    std::string mPortraitImage;
    Kiv::Base::Color mTint{0xFF000000u};
    float mSaturation = 1.0f;
    bool mbAbilitiesVisible = false;
    uint32_t mDirections[4] = {0, 1, 3, 2};
};

} // namespace Kiv::Solvane
