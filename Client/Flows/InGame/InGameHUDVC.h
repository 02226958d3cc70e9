#pragma once
// The one scene-graph node that carries a match's heads-up display: radar,
// virtual joysticks, ability tray, portraits, coin and boss bars, banner,
// reminders, flex-hex popup, reward ceremony, twelve shortcut buttons, the
// dialogue caption, the PIN banner, two waiting overlays and a death fade.
// It builds its layout in code; which parts show is one 48-bit element mask
// (element id n is bit n % 8 of byte n / 8; id 41 stands for every bit),
// and it chooses touch or pad control. Its owner hears presses and answers
// queries through the listener. Frame thread only.
#include "Client/Flows/InGame/TouchControlsListener.h"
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
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class GameWorldView;
} // namespace Kiv::Gameplay

namespace Kiv::UI {
class ViewController;
}

namespace Kiv::Composite {
class CallbackAction;
class ClipNode;
class Event;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class DesignRecord;
struct RewardCeremonyRecord;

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
    // The respawn grading's layer in the world view, and the level layer it
    // blends against.
    static constexpr uint32_t kRespawnLutLayer = 0x9F77283Fu;
    static constexpr uint32_t kLevelLutLayer = 0x933B5BDEu;
    static constexpr float kRespawnBlendSeconds = 3.0f;
    static constexpr float kDeathFadeSeconds = 3.5f;
    static constexpr float kDeathFadeAlpha = 0.75f;
    static constexpr float kMenuTrayFadeSeconds = 0.5f;
    static constexpr float kMenuBossStepSeconds = 0.25f;
    static constexpr float kMenuBossLift = -160.0f;
    static constexpr float kOverlayFadeSeconds = 0.2f;
    static constexpr const char* kWaitingForPlayersLayout =
        "build://UI/Layouts/MultiPlayer/MultiplayerWaitingForPlayers.xaml";
    static constexpr const char* kWaitingForHostLayout = "build://UI/Layouts/ArenaMode/ArenaModeWaitingForHost.xaml";
    static constexpr const char* kMenuAtlas = "build://MenuImages.atlas";
    static constexpr const char* kPinBannerRegion = "PriceBanner";
    static constexpr const char* kPinFont = "build://UI/ThemeSolvane/Fonts2/UppercutH2.font";
    // "[PIN]" in it stands for the match's PIN.
    static constexpr uint32_t kPinTextId = 0x83E49A4Cu;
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

    // One entry of a ceremony built from a list.
    struct CeremonyEntry {
        uint64_t mId = 0;
        Kiv::Base::String mName;
        Kiv::Base::WString mText;
    };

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
    TouchControlsListener& getTouchListener() { return mTouchListener; }
    void setTouchRingActive(bool active);
    // A pointer device exists and the device family is phone, tablet or
    // media player.
    static bool isTouchPlatform();
    static bool isTouchPlatform(bool pointerDevice, uint32_t deviceFamily);

    // Forwarders to the widgets.
    // abilitySlot: 0 primary, 1 special, 2 tool, 3 dash, as the slot event
    // carries it.
    void setAbilitySlotEnabled(CActor* actor, uint32_t abilitySlot, bool enabled);
    void playJoystickDemo(uint32_t inputSlot, uint32_t abilityType);
    void highlightElement(uint32_t inputSlot, uint32_t abilityType, bool on);
    void animateChargeGained(uint32_t abilityType);
    // Reminder types: combat upgrade 0, fortune upgrade 1, artifacts 2.
    void remindPlayers(uint32_t reminderType);
    void clearReminder(uint32_t reminderType);
    void refreshCurrencies();

    // --- portraits and bars
    // Coin bar 1, the tray and the slot's two portraits get the actor (a
    // slot above 3 reaches no portrait), then the mask is applied.
    void setPlayerActor(CActor* actor, uint32_t slot);
    // The per-frame assignment of the world's players to one portrait set.
    void syncPortraits(bool padSet);
    void setHideUnassignedPortraits(bool hide) { mbHideUnassignedPortraits = hide ? 1 : 0; }
    // Empties every portrait that shows the actor of that 48-bit world id.
    void clearPortraitsOfActor(uint64_t worldId);
    // A portrait chosen by input: the touch set in touch control, else the
    // pad set; a slot above 3 or a hidden portrait does nothing.
    void selectPortrait(uint32_t slot, uint32_t inputSlot);
    // The press of a portrait of either set.
    void onPortraitPressed(HUDPortraitBase* portrait);
    // The actor a portrait shows while it lives (a dead one empties it).
    CActor* portraitActor(bool padSet, uint32_t slot);
    bool hasBossBar();
    // The boss goes to a free bar, or replaces bar 2's; a boss shown
    // already changes nothing.
    void showBossBar(CActor* boss);
    void clearBossBars();

    // --- reward ceremony
    // Each shows its rewards on the ceremony; when it shows something the
    // HUD enters ceremony mode (true). A ceremony still running refuses the
    // next one. The narrative one also tells the owner when it is done.
    // A boss's or a portal's rewards.
    bool playRewardCeremony(const RewardCeremonyRecord& record);
    // A FixedRewardCeremony record's title and items.
    bool playNarrativeRewardCeremony(const DesignRecord& record);
    // Each entry's id names the actor it belongs to (its 48-bit world id;
    // none: nobody's), its name is the icon ("atlas:image") and its text
    // the caption.
    bool playRewardCeremonyEntries(const Kiv::Base::Array<CeremonyEntry>& entries);
    bool isCeremonyActive() const { return mbCeremonyActive != 0; }
    void onRewardCeremonyDone(Kiv::Composite::Event& event, uint64_t userValue);
    void onNarrativeRewardCeremonyDone(Kiv::Composite::Event& event, uint64_t userValue);

    // --- menu collapse, grading, fades, overlays, PIN
    void setMenuOpen(bool open);
    bool isMenuOpen() const { return mbMenuOpen != 0; }
    // All four need the world view; without it they do nothing.
    void installRespawnGrading();
    void blendInRespawnGrading();
    void resetRespawnGrading();
    void showDeathFade();
    bool isRespawnGradingInstalled() const { return mbRespawnLutInstalled != 0; }
    void setWaitingForPlayersVisible(bool show, float seconds);
    void setWaitingForHostVisible(bool show, float seconds);
    // The PIN is UTF-8; it replaces the first "[PIN]" of the banner's text.
    void showMatchPin(const char* pin);
    void hideMatchPin();
    Kiv::UI::Label* getPinLabel() const { return mpPinLabel; }
    Kiv::UI::Image* getPinImage() const { return mpPinImage; }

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
    Kiv::Gameplay::GameWorldView* getGameWorldView() const { return mpGameWorldView; }

private:
    static void onLanguageChanged(void* self);
    void onMenuClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onShortcutClicked(Kiv::Composite::Event& event, uint64_t index);
    void onInfoClicked(Kiv::Composite::Event& event, uint64_t userValue);
    static void onFlexHexPressed(void* self);
    static void onPortraitPress(void* self, uint64_t userValue, HUDPortraitBase* portrait);
    void onCeremonyPortraitEvent(Kiv::Composite::Event& event, uint64_t userValue);
    HUDPortraitBase* portrait(bool padSet, uint32_t slot) const;
    void givePortrait(bool padSet, uint32_t slot, CActor* actor);
    void emptyPortrait(bool padSet, uint32_t slot);
    CActor* bossOf(uint32_t bar);
    // With a host trace: one line whenever what the portraits and coin bars
    // show changed (their players, visibility and the bars' amounts).
    void tracePlayers();
    void enterCeremonyMode();
    static void onOverlayHidden(void* self, void* data, Kiv::Composite::Node* node,
                                Kiv::Composite::CallbackAction* action);
    // The bit without notification; false for an id outside the mask.
    bool writeBit(int32_t id, bool visible);
    // Writes the id, applies, and reports when the mask changed.
    void setAndReport(int32_t id, bool visible);
    void showWaitingOverlay(uint32_t index, bool shown, float seconds);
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
    // Hears the movement joystick and the ability presses until the player
    // controllers do.
    TouchControlsListener mTouchListener;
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
    Kiv::UI::Image* mpPinImage = nullptr;
    Kiv::Composite::LayoutNode* mpWaitingForPlayers = nullptr;
    Kiv::Composite::LayoutNode* mpWaitingForHost = nullptr;
    // The overlays' view controllers; their views are not owned by this
    // node, which deletes the controllers itself.
    Kiv::UI::ViewController* mpWaitingForPlayersVC = nullptr;
    Kiv::UI::ViewController* mpWaitingForHostVC = nullptr;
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
    // What each portrait and boss bar shows, weakly: a dead actor's handle
    // stops resolving and the widget lets go of it.
    Kiv::Gameplay::WeakHandle mTouchHandles[kPortraits];
    Kiv::Gameplay::WeakHandle mPadHandles[kPortraits];
    Kiv::Gameplay::WeakHandle mBossHandles[2];
    // The narrative ceremony's own end listener, apart from the mode's.
    struct NarrativeDone {
        InGameHUDVC* mpHud;
        void onDone(Kiv::Composite::Event& event, uint64_t userValue);
    };
    NarrativeDone mNarrativeDone{this};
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
    char mTracedPlayers[320] = {};
};

} // namespace Kiv::Solvane
