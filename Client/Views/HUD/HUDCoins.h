#pragma once
// The coin counters: one counter per currency kind, an icon and an amount
// that counts up or down to the player's amount at a set speed with a gain
// or lose animation, a pickup effect on a rise and a gain or lose sound
// while counting. A currency the player never owned stays hidden until its
// amount first rises above 0. The in-game HUD's bar shows the kinds 15, 0,
// 1 and 16 (the HUD removes one per layout); PortraitCoins, the co-op
// portrait's counter, shows 15 and 16. The bar is a node of the HUD's layout
// holding the view controller of its layout, whose view it shows as its
// child. Frame thread only.
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Composite {
class CallbackAction;
class Node;
}

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::UI {
class Control;
}

namespace Kiv::Solvane {

class CPlayerInfo;

class HUDCoins : public HUDWidget {
public:
    static constexpr uint32_t kMaxCurrencies = 5;
    static constexpr float kDefaultCountDuration = 5.0f;
    static constexpr float kDefaultCurrencyPerSecond = 10.0f;
    static constexpr const char* kLayout = "build://UI/Layouts/HUD/HUDCoins.xaml";
    static constexpr uint16_t kNoSound = 0xFFFF;

    // The amount a counter shows for a currency kind: 15, 0, 1, 16 and 17
    // are the counters' kinds (the player's statistics of those kinds). Any
    // other kind reads 0 and logs one Error line the first time it is asked
    // for.
    static int32_t currencyAmount(const CPlayerInfo& info, uint32_t kind);
    // How long a count from shown to target runs: the difference at the
    // count speed, never longer than the longest count.
    static float countDuration(int32_t shown, int32_t target, float longest, float perSecond);

    struct CounterState {
        bool mbHasValue = false;
        bool mbAnimating = false;
        bool mbVisible = false;
        int32_t mTarget = 0;
        int32_t mShown = 0;
        // The counter's element of the layout; null when it has none.
        Kiv::UI::Control* mpElement = nullptr;
    };

    // The HUD's bar: its layout and the kinds 15, 0, 1 and 16.
    HUDCoins();
    // A bar of another layout and no kinds yet.
    explicit HUDCoins(const char* layout);
    ~HUDCoins() override;
    HUDCoins(const HUDCoins&) = delete;
    HUDCoins& operator=(const HUDCoins&) = delete;

    // Drops every entry of the currency and its counter (its element is
    // hidden and deactivated); answers whether one was there.
    bool removeCurrency(int32_t currency);
    // Null clears the player; a player that resolves is snapped to.
    void bindPlayer(Kiv::Gameplay::CActor* actor);
    void setActor(Kiv::Gameplay::CActor* actor) { bindPlayer(actor); }
    // Every counter to the player's amount at once.
    void snapToPlayer();
    // Once per frame: targets follow the player, counts start and go on.
    void update();
    // Hides every "Node%d" at once, or shows them one "Delay" apart.
    void playNodeReveal(bool hide);
    // The after-reload hook, also run by the constructors.
    void onDidReloadLayout();
    void updateVisibility(uint32_t kind);
    void startCountTween(uint32_t kind, bool withSound);
    void onCountFinished(uint32_t kind);

    void refresh() { ++mRefreshes; }
    // Hidden while the menu is open (true), shown again after.
    void setMenuState(bool menuOpen) { mbMenuOpen = menuOpen; }

    Kiv::UI::ViewController& controller() { return mController; }
    const CounterState* counter(uint32_t kind) const;
    float countDurationSetting() const { return mCountDuration; }
    float currencyPerSecond() const { return mCurrencyPerSecond; }
    const std::string& gainSound() const { return mGainSound; }
    const std::string& loseSound() const { return mLoseSound; }
    uint16_t gainSoundHandle() const { return mGainSoundHandle; }
    uint16_t loseSoundHandle() const { return mLoseSoundHandle; }
    // The bound player, else local player 0; a stale handle is cleared.
    Kiv::Gameplay::CActor* resolvePlayer();

    // The kinds shown, in display order.
    int32_t mCurrencies[kMaxCurrencies] = {15, 0, 1, 16, 17};
    uint32_t mCount = 4;
    Kiv::Gameplay::CActor* mpActor = nullptr;
    uint32_t mRefreshes = 0;
    bool mbMenuOpen = false;

private:
    class Controller : public Kiv::UI::ViewController {
    public:
        explicit Controller(HUDCoins* owner) : mpOwner(owner) {}

    protected:
        void onAfterReload() override { mpOwner->onDidReloadLayout(); }

    private:
        HUDCoins* mpOwner;
    };
    CounterState& stateOf(uint32_t kind);
    void pushAmount(uint32_t kind, int32_t amount);
    void pushVisibility(uint32_t kind, bool visible);
    static void countFinished(void* object, void* data, Kiv::Composite::Node* node,
                              Kiv::Composite::CallbackAction* action);

    Controller mController{this};
    std::map<uint32_t, CounterState> mCounters;
    std::string mGainSound;
    std::string mLoseSound;
    uint16_t mGainSoundHandle = kNoSound;
    uint16_t mLoseSoundHandle = kNoSound;
    Kiv::Gameplay::WeakHandle mPlayer;
    float mCountDuration = kDefaultCountDuration;
    float mCurrencyPerSecond = kDefaultCurrencyPerSecond;
};

// The co-op portrait's counter: its layout and the kinds 15 and 16.
class PortraitCoins : public HUDCoins {
public:
    static constexpr const char* kLayout = "build://UI/Layouts/HUD/PortraitCoins.xaml";
    PortraitCoins();
};

} // namespace Kiv::Solvane
