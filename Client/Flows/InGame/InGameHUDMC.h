#pragma once
// The in-game HUD's model controller. It owns the HUD node (InGameHUDVC) and
// answers it as its listener: the context buttons act on the marker buffs of
// the local heroes, the element rule decides which game-mode elements show,
// presses open the in-game view's screens and execute replicated game
// actions. It turns game and client events into calls on the node and the
// view, and runs a per-frame update on the composite scheduler: the widgets,
// the voice-response captions and a pending pause. It also shows its own
// prompts: the notification permission and the match-PIN banner.
// Frame thread only; the notification answers only write a shared record of
// atomics.
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "Client/Flows/InGame/InGameScreens.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Text/WString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class InGameHUDMC : public InGameHUDVC::Listener {
public:
    using CActor = Kiv::Gameplay::CActor;

    static constexpr const char* kSubscriberName = "InGameHUDMC";
    // The events known only by their keys, named by their handler labels.
    static constexpr uint32_t kRequestPauseMenuForAnyController = 0x51d0bc11u;
    static constexpr uint32_t kCloseShop = 0x26276752u;
    static constexpr uint32_t kCloseArtifacts = 0xd7a7f769u;
    static constexpr uint32_t kCloseUpgradeStation = 0xe404593au;
    static constexpr uint32_t kPauseClicked = 0x924e5350u;
    static constexpr uint32_t kUnrequestPauseMenu = 0x9662d4aeu;
    static constexpr uint32_t kRemindingPlayers = 0x250fab45u;
    static constexpr uint32_t kRunCodeVisibilityChanged = 0xcb1cfff3u;
    static constexpr float kCaptionSeconds = 3.0f;
    static constexpr float kCaptionAfterSoundSeconds = 1.0f;
    // "*DragonCoinPickup*": the pickup buff's variable A for dragon coins.
    static constexpr uint32_t kDragonCoinPickup = 0xea0c803fu;
    static constexpr uint32_t kAuthorityUnknown = 0;
    static constexpr uint32_t kAuthorityLocal = 1;
    static constexpr uint32_t kAuthorityRemote = 2;
    static constexpr uint32_t kNotificationBody = 0xbbac5868u;
    static constexpr uint32_t kNotificationYes = 0x623b07e1u;
    static constexpr uint32_t kNotificationNo = 0x640713e5u;

    // What the notification service's late answers write; the controller
    // and every pending answer share it.
    struct NotificationFlags {
        std::atomic<bool> mbDecided{false};
        std::atomic<bool> mbAuthorized{false};
    };

    InGameHUDMC();
    ~InGameHUDMC() override;
    InGameHUDMC(const InGameHUDMC&) = delete;
    InGameHUDMC& operator=(const InGameHUDMC&) = delete;

    InGameHUDVC& getViewController() { return *mpViewController; }
    // The node a screen stack shows the HUD in: its view controller's.
    Kiv::Composite::LayoutNode* getViewNode() const { return mpViewController; }
    const InGameHUDVC& getViewController() const { return *mpViewController; }
    // The view's screens; it outlives this controller.
    void setView(InGameScreens* view);
    InGameScreens* getView() const { return mpView; }
    void setCouchCoop(bool couchCoop);
    // Decides the authority once (from the world's game session), passes
    // nothing else, then refreshes the PIN banner.
    void setAuthority(bool flag);
    uint32_t getAuthority() const { return mAuthority; }

    // Forwarders to the node.
    VirtualJoystick* getMoveJoystick() const { return mpViewController->getMoveJoystick(); }
    VirtualJoystick* getAimJoystick() const { return mpViewController->getAimJoystick(); }
    void setPlayerActor(CActor* actor, uint32_t slot) { mpViewController->setPlayerActor(actor, slot); }
    void setTouchRingActive(bool active) { mpViewController->setTouchRingActive(active); }
    void setMenuOpen(bool open) { mpViewController->setMenuOpen(open); }
    bool playRewardCeremonyEntries(const Kiv::Base::Array<InGameHUDVC::CeremonyEntry>& entries)
    {
        return mpViewController->playRewardCeremonyEntries(entries);
    }

    // The per-frame update (the scheduler's repeating entry calls it).
    void update(float dt);

    // --- event handling (the bus handlers call these)
    void onElementVisibilityEvent(int32_t element, bool visible);
    void onVoiceResponse(const char* soundName, uint32_t captionId, float volume);
    void onDebugCaption(const char* text, float seconds);
    void hideCaption();
    void onNarrativeDialogOpen(uint32_t sceneId);
    void onNarrativeDialogClose();
    void onScreenClosed();
    void onArtifactsClosed(CActor* actor);
    void onLocalPlayerEntered();
    void onMatchEnd(uint32_t flag);
    void onPhoneCallStarted();
    void onCloseHUDElement(uint32_t element, CActor* actor);
    void onHudModelChanged();
    // The story or challenge choice of the host, once per run; true when
    // its popup showed.
    bool runModeSelectPrompt();
    // The notification prompt's gate and its popup; true when it showed.
    bool runNotificationPrompt();
    // The answer of the prompt's first button.
    void onNotificationPromptAccepted();
    void refreshPinBanner();
    // The portal tooltip from the current room's portal record.
    void refreshPortalTooltip();

    // --- state, for the owner and for reading back
    bool isResponsePlaying() const { return mbResponsePlaying; }
    bool isDebugCaption() const { return mbDebugCaption; }
    bool isPauseRequested() const { return mbPauseRequested; }
    // A pause menu asked for by any controller (or withdrawn).
    void setPauseRequested(bool requested) { mbPauseRequested = requested; }
    uint8_t getControlMode() const { return mControlMode; }
    uint64_t getVotedChoice() const { return mVotedChoice; }
    const std::shared_ptr<NotificationFlags>& getNotificationFlags() const { return mpNotifications; }
    // How often the notification prompt was shown.
    uint32_t getNotificationPrompts() const { return mNotificationPrompts; }

    // --- the node's listener
    void onPortraitPressed(CActor* targetActor, CActor* selectingPlayerActor) override;
    void onMenuButtonPressed(CActor* playerActor) override;
    void onElementMaskChanged() override;
    void onPickupButtonPressed(CActor* playerActor) override;
    void onRewardOfferButtonPressed(CActor* playerActor) override;
    void onShopButtonPressed(CActor* playerActor) override;
    void onLifetimeStatsButtonPressed(CActor* playerActor) override;
    void onUpgradeButtonPressed(CActor* playerActor, int32_t which) override;
    void onArtifactsButtonPressed(CActor* playerActor) override;
    void onInteractionButtonPressed(CActor* playerActor) override;
    void onSwapPlayerButtonPressed(CActor* playerActor) override;
    void onCeremonyDone() override;
    void onArenaDocksButtonPressed(CActor* playerActor) override;
    void onArenaCityButtonPressed(CActor* playerActor) override;
    void onArenaSewersButtonPressed(CActor* playerActor) override;
    void onEmptyPortraitPressed() override;
    bool isInteractionAvailable() override;
    bool isShopAvailable() override;
    bool isLifetimeStatsAvailable() override;
    bool isArtifactsAvailable() override;
    bool isFortuneUpgradeAvailable() override;
    bool isCombatUpgradeAvailable() override;
    bool isTouchControlMode() override { return mControlMode == InGameHUDVC::kControlTouch; }
    bool isRemoteClient() override;
    bool isFlexHexAvailable() override;
    void onInfoButtonPressed(Kiv::Composite::Event& event) override;
    void setControlMode(uint8_t mode) override { mControlMode = mode; }
    void onCeremonyActive(bool active) override;
    void onFlexHexButtonPressed(CActor* playerActor) override;

    // An input map selection of a portrait (0 to 3) by a controller byte;
    // nothing while the view's stack is busy.
    void selectPortraitByInput(uint32_t portrait, uint32_t controller);

    // The vote for the nearest choice; true when a vote went out.
    bool vote(CActor* player);

private:
    bool isBusy() const { return mpView && mpView->isScreenStackBusy(); }
    bool isBlocked() const { return mpView && mpView->isBlocked(); }
    bool inCeremony() const { return mpView && mpView->hasBlockFlags(InGameScreens::kBlockCeremony); }
    bool isShuttingDown() const { return mpView && mpView->isShuttingDown(); }
    bool isScreenOpen(uint32_t kind) const { return mpView && mpView->isScreenOpen(kind); }
    void openScreen(uint32_t kind, CActor* actor, const void* payload = nullptr);
    void closeScreen(uint32_t kind);
    void hide(int32_t element) { mpViewController->setElementVisible(element, false, false); }
    void show(int32_t element, bool visible) { mpViewController->setElementVisible(element, visible, false); }
    void decideAuthority();
    void stopResponseSound();
    void reportLineEnded();
    void scheduleCaptionHide(float seconds);
    void arenaButton(uint32_t marker, uint32_t screen, int32_t element, CActor* actor);
    void refreshAndPrompt();
    void subscribe();

    static void onFrame(void* self, void* argument);
    static void onCaptionTimer(void* self, void* argument);
    static void onModelChanged(void* self, void* argument);

    InGameHUDVC* mpViewController = nullptr;
    InGameScreens* mpView = nullptr;
    Kiv::Gameplay::WeakHandle mResponseSound;
    bool mbResponsePlaying = false;
    bool mbDebugCaption = false;
    std::shared_ptr<NotificationFlags> mpNotifications;
    bool mbCoinsRefreshed = false;
    bool mbPauseRequested = false;
    uint32_t mAuthority = kAuthorityUnknown;
    uint8_t mControlMode = 0;
    uint64_t mVotedChoice = 0;
    uint32_t mNotificationPrompts = 0;
};

} // namespace Kiv::Solvane
