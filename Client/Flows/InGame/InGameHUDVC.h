#pragma once
// The one scene-graph node that carries a match's heads-up display: radar,
// virtual joysticks, ability tray, portraits, coin and boss bars, banner,
// reminders, flex-hex popup, reward ceremony, twelve shortcut buttons, the
// dialogue caption, the PIN banner, two waiting overlays and a death fade.
// It builds its layout in code; which parts show is one 48-bit element mask
// (element id n is bit n % 8 of byte n / 8; id 41 stands for every bit),
// and it chooses touch or pad control. Its owner hears presses and answers
// queries through the listener. Frame thread only.
#include "Client/Views/HUD/AbilityTray.h"
#include "Client/Views/HUD/HUDAnnouncement.h"
#include "Client/Views/HUD/HUDBossHealthBar.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDFlexHexPopup.h"
#include "Client/Views/HUD/HUDPlayerReminder.h"
#include "Client/Views/HUD/HUDPortalTooltip.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "Client/Views/HUD/HUDPortraitNT.h"
#include "Client/Views/HUD/HUDRadar.h"
#include "Client/Views/HUD/HUDVignetteFlash.h"
#include "Client/Views/HUD/InputDevicePushButton.h"
#include "Client/Views/HUD/RewardCeremonyVC.h"
#include "Client/Views/HUD/TouchRingIndicator.h"
#include "Client/Views/HUD/VirtualJoystick.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class GameWorldView;
} // namespace Kiv::Gameplay

namespace Kiv::Composite {
class ClipNode;
class Event;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class InGameHUDVC : public Kiv::Composite::LayoutNode {
public:
    using CActor = Kiv::Gameplay::CActor;

    // What the owner hears and answers, in this order.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onPortraitPressed(CActor* targetActor, CActor* selectingPlayerActor) = 0;
        virtual void onMenuButtonPressed(CActor* playerActor) = 0;
        virtual void onElementMaskChanged() = 0;
        virtual void onPickupButtonPressed(CActor* playerActor) = 0;
        virtual void onRewardOfferButtonPressed(CActor* playerActor) = 0;
        virtual void onShopButtonPressed(CActor* playerActor) = 0;
        virtual void onLifetimeStatsButtonPressed(CActor* playerActor) = 0;
        virtual void onUpgradeButtonPressed(CActor* playerActor, int32_t station) = 0;
        virtual void onArtifactsButtonPressed(CActor* playerActor) = 0;
        virtual void onInteractionButtonPressed(CActor* playerActor) = 0;
        virtual void onSwapPlayerButtonPressed(CActor* playerActor) = 0;
        virtual void onCeremonyDone() = 0;
        virtual void onArenaDocksButtonPressed(CActor* playerActor) = 0;
        virtual void onArenaCityButtonPressed(CActor* playerActor) = 0;
        virtual void onArenaSewersButtonPressed(CActor* playerActor) = 0;
        virtual void onEmptyPortraitPressed() = 0;
        virtual bool isInteractionAvailable() = 0;
        virtual bool isShopAvailable() = 0;
        virtual bool isLifetimeStatsAvailable() = 0;
        virtual bool isArtifactsAvailable() = 0;
        virtual bool isFortuneUpgradeAvailable() = 0;
        virtual bool isCombatUpgradeAvailable() = 0;
        virtual bool isTouchControlMode() = 0;
        virtual bool isRemoteClient() = 0;
        virtual bool isFlexHexAvailable() = 0;
        virtual void onInfoButtonPressed(Kiv::Composite::Event& event) = 0;
        virtual void setControlMode(uint8_t mode) = 0;
        virtual void onCeremonyActive(bool active) = 0;
        virtual void onFlexHexButtonPressed(CActor* playerActor) = 0;
    };

    // What the control-mode choice reads of the input system and the device.
    struct InputFacts {
        // Last-used device kinds: gamepad 1, keyboard 2, mouse 4, touch 8.
        uint16_t mLastKinds = 0;
        bool mbAnyPadConnected = false;
        bool mbPointerDevice = false;
        // 1 phone, 2 tablet, 4 media player, 5 and 6 desktop-like.
        uint32_t mDeviceFamily = 0;
        // The session's mode query 1: pad control forced.
        bool mbSessionForcesPad = false;
    };

    static constexpr int32_t kElementCount = 48;
    static constexpr uint32_t kElementBytes = 6;
    static constexpr int32_t kAllElements = 41;
    static constexpr uint32_t kShortcutButtons = 12;
    static constexpr uint32_t kPortraits = 4;
    static constexpr uint8_t kControlNone = 0;
    static constexpr uint8_t kControlTouch = 1;
    static constexpr uint8_t kControlPad = 2;
    static constexpr uint8_t kInitialMask[kElementBytes] = {0xFF, 0x79, 0x4C, 0xE0, 0x00, 0xFE};
    static constexpr const char* kSubscriberName = "InGameHUDVC";
    static constexpr const char* kLanguageChangedEvent = "clientevent_onLanguageChanged";
    // The input context the reward ceremony holds while it runs; the node
    // leaves it when it goes.
    static constexpr const char* kRewardCeremonyContext = "RewardCeremony";
    static constexpr const char* kRespawnLut = "build://LUT_Respawn.tga";
    static constexpr const char* kHudAtlas = "build://HudImages.atlas";
    static constexpr uint32_t kOpenScreenIntent = 0xF42E4C1Eu;
    static constexpr uint32_t kInteractIntent = 0x3CF9F20Fu;
    static constexpr uint32_t kGamepadLeftBumper = 9;
    static constexpr uint32_t kGamepadRightBumper = 8;
    static constexpr uint32_t kGamepadOptionsRight = 13;
    static constexpr int32_t kKeyEscape = 61;

    // One shortcut button: its element id, caption text id, icon resource
    // (null: none) and "HasIcon" (-1: not written).
    struct ShortcutButton {
        int32_t mElement;
        uint32_t mCaptionId;
        const char* mpIcon;
        int8_t mHasIcon;
    };
    static const ShortcutButton kShortcutTable[kShortcutButtons];

    InGameHUDVC();
    ~InGameHUDVC() override;
    InGameHUDVC(const InGameHUDVC&) = delete;
    InGameHUDVC& operator=(const InGameHUDVC&) = delete;

    void setListener(Listener* listener) { mpListener = listener; }
    Listener* getListener() const { return mpListener; }

    // The first call builds the layout tree; later calls only re-run the
    // control-mode choice.
    void buildLayout(bool cornerPortraits);
    // The same, with the mode choice reading the given facts.
    void buildLayout(bool cornerPortraits, const InputFacts& facts);
    bool isLayoutBuilt() const { return mpTouchContainer != nullptr; }
    // Per frame: coin bars, radar, flex-hex popup, boss bars, touch and pad
    // portraits, control mode. Allocates nothing.
    void update(float dt);
    void setGameWorldView(Kiv::Gameplay::GameWorldView* view);
    VirtualJoystick* getMoveJoystick() const { return mpMoveJoystick; }
    VirtualJoystick* getAimJoystick() const { return mpAimJoystick; }
    void setTouchRingActive(bool active);
    // A pointer device exists and the device family is phone, tablet or
    // media player.
    static bool isTouchPlatform();
    static bool isTouchPlatform(bool pointerDevice, uint32_t deviceFamily);

    // Forwarders to the widgets.
    void setAbilitySlotEnabled(CActor* actor, uint32_t abilityType, bool enabled);
    void playJoystickDemo(uint32_t inputSlot, uint32_t abilityType);
    void highlightElement(uint32_t inputSlot, uint32_t abilityType, bool on);
    void animateChargeGained(uint32_t abilityType);
    // Reminder types: combat upgrade 0, fortune upgrade 1, artifacts 2.
    void remindPlayers(uint32_t reminderType);
    void clearReminder(uint32_t reminderType);
    void refreshCurrencies();

    // --- element mask
    // Remembers the mask, clears all 48 bits first when asked, sets or
    // clears the id's bit (41: every bit), applies, and tells the listener
    // when the six bytes differ. An id outside 0..47 (41 aside) changes
    // nothing and tells nobody.
    void setElementVisible(int32_t id, bool visible, bool clearAllFirst);
    bool isElementVisible(int32_t id) const;
    const uint8_t* getElementMask() const { return mElementMask; }
    // Pushes the mask to the widgets.
    void applyElementVisibility();
    // Recomputes bits from the tutorial variables, the pads, the owner's
    // queries and the boss bars; each change is applied and reported.
    void refreshElementVisibility();

    // --- control mode
    void updateControlMode();
    void updateControlMode(const InputFacts& facts);
    static InputFacts currentInputFacts();
    uint8_t getControlMode() const { return mControlMode; }

    // --- caption
    void showDialogueCaption(const Kiv::Base::WString& text);
    void hideDialogueCaption();
    Kiv::UI::Label* getCaptionLabel() const { return mpCaptionLabel; }

    // --- shortcut buttons
    void setPortalTooltip(const Kiv::Base::WString& label, const Kiv::Base::WString& header,
                          const Kiv::Base::Array<Kiv::Base::WString>& rewards);
    // Sets every caption again from its text id.
    void relocalizeShortcutCaptions();

    // --- the widgets, for the owner and for reading back
    InputDevicePushButton& getShortcutButton(uint32_t index) { return mShortcutButtons[index]; }
    HUDPortalTooltip& getPortalTooltip() { return mPortalTooltip; }
    Kiv::UI::PushButton& getMenuButton() { return mMenuButton; }
    Kiv::UI::InputDeviceButtonImage& getMenuGlyph() { return mMenuGlyph; }
    Kiv::Composite::RectNode& getDeathFade() { return mDeathFade; }
    Kiv::Composite::LayoutNode* getTouchContainer() const { return mpTouchContainer; }
    Kiv::Composite::LayoutNode* getPadContainer() const { return mpPadContainer; }
    Kiv::Composite::LayoutNode* getJoystickRow() const { return mpJoystickRow; }
    HUDRadar* getRadar() const { return mpRadar; }
    AbilityTray* getAbilityTray() const { return mpAbilityTray; }
    // The respawn grading's look-up table, requested at construction.
    const Kiv::Composite::TextureRef& getRespawnLut() const { return mRespawnLut; }
    HUDCoins* getCoinBar(uint32_t index) const { return index == 0 ? mpCoinBar1 : mpCoinBar2; }
    HUDBossHealthBar* getBossBar(uint32_t index) const { return index == 0 ? mpBossBar1 : mpBossBar2; }
    HUDPortraitElement* getTouchPortrait(uint32_t slot) const { return mTouchPortraits[slot]; }
    HUDPortraitNT* getPadPortrait(uint32_t slot) const { return mPadPortraits[slot]; }
    HUDPlayerReminder* getReminder() const { return mpReminder; }
    HUDFlexHexPopup* getFlexHexPopup() const { return mpFlexHexPopup; }
    RewardCeremonyVC* getRewardCeremony() const { return mpRewardCeremony; }
    TouchRingIndicator* getTouchRing() const { return mpTouchRing; }
    HUDAnnouncement* getAnnouncement() const { return mpAnnouncement; }
    HUDVignetteFlash* getVignetteFlash() const { return mpVignetteFlash; }
    Kiv::Composite::LayoutNode* getPinBanner() const { return mpPinBanner; }
    Kiv::Composite::ClipNode* getBossBarClip() const { return mpBossBarClip; }
    Kiv::Composite::LayoutNode& getBossBarColumn() { return mBossBarColumn; }
    Kiv::Composite::LayoutNode* getWaitingForPlayersView() const { return mpWaitingForPlayers; }
    Kiv::Composite::LayoutNode* getWaitingForHostView() const { return mpWaitingForHost; }
    // How often each waiting overlay's fade was (re)started.
    uint32_t getOverlayFadeStarts(uint32_t index) const { return mOverlayFadeStarts[index]; }

private:
    static void onLanguageChanged(void* self);
    void onMenuClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onShortcutClicked(Kiv::Composite::Event& event, uint64_t index);
    void onInfoClicked(Kiv::Composite::Event& event, uint64_t userValue);
    static void onFlexHexPressed(void* self);
    static void onPortraitPress(void* self, uint64_t userValue, HUDPortraitBase* portrait);
    void onCeremonyPortraitEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void syncPortraits(bool padSet);
    // The bit without notification; false for an id outside the mask.
    bool writeBit(int32_t id, bool visible);
    // Writes the id, applies, and reports when the mask changed.
    void setAndReport(int32_t id, bool visible);
    void showWaitingOverlay(uint32_t index, bool shown, bool fade);
    template <class T>
    T* makeChild();

    Listener* mpListener = nullptr;
    Kiv::Composite::RectNode mDeathFade;
    Kiv::Composite::LayoutNode* mpTouchContainer = nullptr;
    Kiv::Composite::LayoutNode* mpPadContainer = nullptr;
    Kiv::Composite::LayoutNode* mpJoystickRow = nullptr;
    HUDRadar* mpRadar = nullptr;
    VirtualJoystick* mpMoveJoystick = nullptr;
    VirtualJoystick* mpAimJoystick = nullptr;
    AbilityTray* mpAbilityTray = nullptr;
    HUDCoins* mpCoinBar1 = nullptr;
    HUDCoins* mpCoinBar2 = nullptr;
    HUDVignetteFlash* mpVignetteFlash = nullptr;
    HUDAnnouncement* mpAnnouncement = nullptr;
    TouchRingIndicator* mpTouchRing = nullptr;
    Kiv::UI::PushButton mMenuButton;
    Kiv::UI::InputDeviceButtonImage mMenuGlyph;
    Kiv::Composite::LayoutNode* mpPinBanner = nullptr;
    Kiv::UI::Label* mpPinLabel = nullptr;
    Kiv::Composite::LayoutNode* mpWaitingForPlayers = nullptr;
    Kiv::Composite::LayoutNode* mpWaitingForHost = nullptr;
    InputDevicePushButton mShortcutButtons[kShortcutButtons];
    HUDPortalTooltip mPortalTooltip;
    Kiv::UI::Label* mpCaptionLabel = nullptr;
    Kiv::Gameplay::GameWorldView* mpGameWorldView = nullptr;
    Kiv::Base::Array<HUDPortraitElement*> mTouchPortraits;
    Kiv::Base::Array<HUDPortraitNT*> mPadPortraits;
    Kiv::Composite::LayoutNode mBossBarColumn;
    Kiv::Composite::ClipNode* mpBossBarClip = nullptr;
    HUDBossHealthBar* mpBossBar1 = nullptr;
    HUDBossHealthBar* mpBossBar2 = nullptr;
    HUDPlayerReminder* mpReminder = nullptr;
    HUDFlexHexPopup* mpFlexHexPopup = nullptr;
    RewardCeremonyVC* mpRewardCeremony = nullptr;
    uint8_t mElementMask[kElementBytes] = {};
    uint8_t mbCornerPortraits = 0;
    Kiv::Composite::TextureRef mRespawnLut;
    uint8_t mbRespawnLutInstalled = 0;
    uint8_t mbHideUnassignedPortraits = 0;
    uint8_t mbMenuOpen = 0;
    uint8_t mbCeremonyActive = 0;
    uint8_t mControlMode = kControlNone;
    uint32_t mOverlayFadeStarts[2] = {};
};

} // namespace Kiv::Solvane
