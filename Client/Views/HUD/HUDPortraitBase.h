#pragma once
// What the touch and the pad portraits share: their set-up, the actor they
// show, their press callback and the two data properties the HUD writes.
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {
class ControllerView;
}

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class HUDPortraitBase;
using PortraitPressCallback = void (*)(void* owner, uint64_t userValue, HUDPortraitBase* portrait);

class HUDPortraitBase : public HUDWidget {
public:
    static constexpr uint32_t kLayoutFull = 0;
    static constexpr uint32_t kLayoutMini = 1;

    // What a portrait follows: the player's actor and its hero key.
    struct PlayerRecord {
        Kiv::Gameplay::CActor* mpActor = nullptr;
        int32_t mHeroKey = 0;
    };

    explicit HUDPortraitBase(uint32_t rgba) : HUDWidget(rgba, 200, 120) {}

    // The hero's picture as "atlas:frame" and its index from the hero
    // record of the key; false (image and index as they were) without a
    // record or either name.
    static bool heroPortrait(int32_t heroKey, std::string& image, int32_t& index);
    // The state animations both portraits play on their view's "Portrait"
    // child: 0 "Reward", 1 "Boss", 2 "Narrative", 3 "Reward"; other modes,
    // a null view or a view without "Portrait" nothing.
    static void playPortraitAnimationOn(Kiv::UI::ControllerView* view, uint32_t mode);

    void setup(uint32_t layoutKind, int32_t gamepadButton, int32_t keyboardButton, const char* intent)
    {
        mLayoutKind = layoutKind;
        mGamepadButton = gamepadButton;
        mKeyboardButton = keyboardButton;
        mpIntent = intent ? intent : "";
        mbSetUp = true;
    }
    void setActor(Kiv::Gameplay::CActor* actor) { mpActor = actor; }
    Kiv::Gameplay::CActor* getActor() const { return mpActor; }
    bool hasActor() const { return mpActor != nullptr; }
    void setPressCallback(void* owner, uint64_t userValue, PortraitPressCallback callback)
    {
        mpPressOwner = owner;
        mPressUserValue = userValue;
        mpPressCallback = callback;
    }
    // A press as the portrait's control reports it.
    void press()
    {
        if (mpPressCallback)
            mpPressCallback(mpPressOwner, mPressUserValue, this);
    }
    // Whether the portrait's markup view was loaded: its data properties
    // exist only then.
    bool hasMarkupView() const { return mbMarkupView; }
    // "CoinsBarVisible"
    void setCoinsBarVisible(bool on)
    {
        mbCoinsBarVisible = on;
        ++mCoinsBarWrites;
    }
    // "PortraitSize"
    void setPortraitSize(const char* size) { mpPortraitSize = size ? size : ""; }

    // The followed player: true when the id is not 0 and is the world id of
    // the player's actor.
    bool showsActor(uint64_t actorId) const { return mActorId != 0 && mActorId == actorId; }
    // True without a player or once its actor is gone (a stale handle is
    // cleared).
    bool isPlayerGone();

    // The 48-bit world id of the followed player's actor (0: none) and the
    // handle of that actor.
    uint64_t mActorId = 0;
    Kiv::Gameplay::WeakHandle mPlayer;
    // The ceremony's reward animation, with the ceremony's user value (1:
    // a boss).
    void playRewardAnimation(uint64_t userValue)
    {
        mLastRewardAnimation = userValue;
        ++mRewardAnimations;
    }
    // The menu's collapse (true) or restore, told with the portrait's slot.
    void setMenuState(bool menuOpen, uint32_t slot)
    {
        mbMenuOpen = menuOpen;
        mMenuStateSlot = slot;
    }
    // The per-frame refresh of a portrait that shows its player.
    void refresh() { ++mRefreshes; }

    uint64_t mLastRewardAnimation = 0;
    uint32_t mRewardAnimations = 0;
    bool mbMenuOpen = false;
    uint32_t mMenuStateSlot = 0;
    uint32_t mRefreshes = 0;

    uint32_t mLayoutKind = kLayoutFull;
    int32_t mGamepadButton = -1;
    int32_t mKeyboardButton = -1;
    // Literals of the caller.
    const char* mpIntent = "";
    bool mbSetUp = false;
    Kiv::Gameplay::CActor* mpActor = nullptr;
    void* mpPressOwner = nullptr;
    uint64_t mPressUserValue = 0;
    PortraitPressCallback mpPressCallback = nullptr;
    bool mbMarkupView = false;
    bool mbCoinsBarVisible = false;
    uint32_t mCoinsBarWrites = 0;
    const char* mpPortraitSize = "";
};

} // namespace Kiv::Solvane
