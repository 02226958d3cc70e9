#pragma once
// The root node of a match on screen, from back to front: the world's view,
// three nested plaque layers, the actor-effects layer, the HUD layer with
// the screen stack (the HUD at its bottom), a black fade overlay and the
// loading screen. It owns the reused run-details screens, drives the world
// view's render settings from the graphics settings and takes the run's
// end, the forced return to the menu and the shutdown in order. Found by
// its node name "ingame-view". Frame thread only.
#include "Client/Flows/InGame/InGameScreens.h"
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Client/Views/HUD/NarrativeDialogMC.h"
#include "Client/Views/ArenaMode/ArenaRunDetailsMC.h"
#include "Client/Flows/InGame/PendingRewards.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/Store/RewardsMC.h"
#include "Client/Views/Store/StoreMC.h"
#include "KivComposite/Image/TexturePreloader.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/RectNode.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class Event;
class NavigationNode;
} // namespace Kiv::Composite

namespace Kiv::Gameplay {
struct ViewRenderSettings;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class InGameViewUIFX;
class LoadingScreenVC;

class InGameView : public Kiv::Composite::LayoutNode, public InGameScreens {
public:
    static constexpr const char* kNodeName = "ingame-view";
    static constexpr const char* kSubscriberName = "InGameView";
    static constexpr const char* kPlaquesBottom = "plaques-bottom";
    static constexpr const char* kPlaquesMiddle = "plaques-middle";
    static constexpr const char* kPlaquesTop = "plaques-top";
    static constexpr const char* kActorEffects = "ingame-actor-effects";
    static constexpr const char* kHudLayer = "ingame-hud";
    static constexpr uint32_t kAtlasCount = 24;
    static const char* const kAtlases[kAtlasCount];
    // The event ActionNotifyPlayerReady raises with the player's uuid.
    static constexpr uint32_t kActorIsReady = 0x5b06d5b2u;
    static constexpr uint32_t kSsaoColour = 0xff993978u;
    static constexpr float kSsaoKernel = 2.0f;
    static constexpr float kHeroSpawnFadeSeconds = 0.8f;
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kLightCullingRadiusFactor = 0.3f;
    // The room kind without light culling.
    static constexpr int32_t kUnculledRoomKind = 6;
    static constexpr float kAdaptiveFrameRate = 60.0f;
    static constexpr float kAdaptiveMinScale = 0.7f;

    InGameView();
    ~InGameView() override;
    InGameView(const InGameView&) = delete;
    InGameView& operator=(const InGameView&) = delete;

    // The world's view (the bottom layer), or null without a world.
    Kiv::Gameplay::GameWorldView* getWorldView() const override { return mpWorldView; }
    void setCouchCoop(bool couchCoop);
    void setLoading(bool visible);
    void setPlayerActor(Kiv::Gameplay::CActor* actor, uint32_t slot);
    bool isNarrativeDialogShown() const;

    // The per-frame step (the reward queue) and the post-layout warm-up.
    void update(float dt);
    void onUpdate(float dt) override;
    void onLayoutEnd() override;

    // Events of the run.
    void onRunEnded() override;
    void onActorIsReady();
    void onForcedBackToMainMenu();
    void onCinematicModeChanged(bool on);
    void onInternalRenderRateChanged(double rate);
    void onWorldViewTargetChanged();
    void onGameShutdown();
    bool isShuttingDown() const override { return mbLeaving; }
    void setPopupOpenedByView() override { mbPopupOpenedByView = true; }

    void fadeIn(float seconds);
    void fadeOut(float seconds);
    bool isFadedIn() const { return mbFadedIn; }

    // The world view's pre-render hook: light culling (radius factor 0.3)
    // everywhere but in rooms of kind 6.
    static void adjustWorldRenderSettings(Kiv::Gameplay::ViewRenderSettings& settings);

    // The screens.
    int32_t openScreen(uint32_t kind, Kiv::Gameplay::CActor* actor, const void* payload) override;
    void closeScreen(uint32_t kind) override;
    void closeAllScreens() override;
    bool isScreenOpen(uint32_t kind) const override;
    bool isScreenStackBusy() const override;
    bool isBlocked() const override { return (mBlockFlags & (kBlockCeremony | kBlockRunEnded)) != 0; }
    bool hasBlockFlags(uint32_t bits) const override { return (mBlockFlags & bits) == bits; }
    void setBlockFlags(uint32_t bits) override { mBlockFlags = uint16_t(mBlockFlags | bits); }
    void clearBlockFlags(uint32_t bits) override { mBlockFlags = uint16_t(mBlockFlags & ~bits); }
    bool advanceNarrativeDialog(uint32_t* outId) override;
    // The view controller of the kind's entry, or null (always for the
    // statistics, the character selection and kinds above 16).
    Kiv::UI::ViewController* findScreen(uint32_t kind) const;

    // The input-map context kept active while a screen or popup is open.
    static constexpr uint32_t kInputContextInGameScreen = 0x2a28013fu;
    static constexpr uint8_t kAnyDeviceContext = 254;
    static constexpr float kStatsDelaySeconds = 0.1f;
    static constexpr float kRewardDelaySeconds = 0.3f;
    // The keys of the ArenaBiome records of the arena options screens
    // (Docks, City, Sewers).
    static constexpr uint32_t kArenaSelectorDefinitions[3] = {0x02a5183bu, 0xe434a473u, 0xfb6e3251u};
    // The HUD element ids the close actions carry.
    static constexpr uint32_t kCloseRewards = 15;
    static constexpr uint32_t kCloseStore = 17;
    static constexpr uint32_t kCloseUpgradeCombat = 23;
    static constexpr uint32_t kCloseUpgradeFortune = 24;
    static constexpr uint32_t kCloseEndRunVictory = 26;
    static constexpr uint32_t kCloseDemoEnd = 34;
    static constexpr uint32_t kCloseArenaEndRun = 36;

    // Handlers.
    void onGlobalBackClicked(bool fromDevice);
    void onInventoryClicked(Kiv::Gameplay::CActor* actor);
    void onScreenOpened(bool pause);
    void onScreenClosed();
    // Whether the HUD was last told a menu is open.
    bool isHudMenuOpen() const { return mbHudMenuOpen; }
    float rewardDelay() const { return mRewardDelay; }

    // The reward queue.
    using StoreController = BaseStoreMCV2<BaseStoreVCV2>;
    static constexpr uint32_t kRingSize = 8;
    void onRewards(StoreOffer& offer);
    // Eight 32-bit values give four 64-bit ones, the first of each pair in
    // the low half.
    void onBonusRewards(Kiv::Gameplay::CActor* actor, const uint32_t (&values)[8]);
    // The hero's record: the last queued one when it is the hero's (and,
    // for an offer, has room), else a new one, at the front when the
    // hero's Rewards screen is on top. Null, with one Warning and the drop
    // counted, when the ring is full.
    PendingRewards* pendingRewardsFor(Kiv::Gameplay::CActor* actor, bool forOffer);
    void processPendingRewards(PendingRewards* record);
    void handleOffer(uint8_t localSlot, StoreOffer& offer);
    void handleBonusRewards(const std::vector<uint64_t>& bonus);
    void onRewardsClosed(StoreController* controller);
    void onStoreClosed(StoreController* controller);
    // Appends what the controller's screen gave to the ceremony's list.
    void collectCeremonyEntries(StoreController* controller);
    uint32_t pendingCount() const { return mPendingCount; }
    // Record i in processing order.
    PendingRewards* pendingAt(uint32_t index) const
    {
        return index < mPendingCount ? mPendingRewards[(mPendingHead + index) & (kRingSize - 1)] : nullptr;
    }
    uint32_t droppedRewards() const { return mDroppedRewards; }
    const std::vector<RewardCeremonyEntry>& ceremonyEntries() const { return mCeremonyEntries; }
    uint32_t ceremonyHandOvers() const { return mCeremonyHandOvers; }
    RewardsMC& rewards() { return mRewards; }
    StoreMC& store() { return mStore; }
    bool isRewardsDormant() const { return mRewards.isDormant(); }
    bool isStoreDormant() const { return mStore.isDormant(); }

    // Parts, for the owner and for reading back.
    Kiv::Composite::NavigationNode* getStack() const { return mpStack; }
    InGameHUDMC* getHudMC() const { return mpHudMC; }
    LoadingScreenVC* getLoadingScreen() const { return mpLoadingScreen; }
    InGameViewUIFX* getActorEffects() const { return mpActorEffects; }
    Kiv::Composite::LayoutNode& plaquesTop() { return mPlaquesTop; }
    Kiv::Composite::LayoutNode& hudLayer() { return mHudLayer; }
    Kiv::Composite::RectNode& fadeOverlay() { return mFadeOverlay; }
    const Kiv::Composite::TexturePreloader& atlasPreloader() const { return mAtlasPreloader; }
    RunDetailsMC& runDetails() { return mRunDetails; }
    ArenaRunDetailsMC& arenaRunDetails() { return mArenaRunDetails; }
    bool isWarmUpPending() const { return mbWarmUpPending; }
    bool isForcedToMenu() const { return mbForcedToMenu; }
    uint16_t blockFlags() const { return mBlockFlags; }
    // The render scale last given to the world view.
    float renderScale() const { return mRenderScale; }
    int32_t renderMode() const { return mRenderMode; }
    // What was handed to the HUD's controller.
    static constexpr uint32_t kHudPlayerSlots = 4;
    uint32_t hudAuthorityCalls() const { return mHudAuthorityCalls; }
    bool hudAuthority() const { return mbHudAuthority; }
    bool isCouchCoop() const { return mbCouchCoop; }
    Kiv::Gameplay::CActor* hudPlayer(uint32_t slot) const { return slot < kHudPlayerSlots ? mHudPlayers[slot] : nullptr; }

private:
    static void onGlobalBackClickedEvent(void* self, bool fromDevice);
    static void onInventoryClickedEvent(void* self, Kiv::Gameplay::CActor* actor);
    static void onPopupPresentedCall(void* self, void* popup);
    static void onPopupDismissedCall(void* self, void* popup);
    static void openStatsPopup(void* self, void* argument);
    static void onPlayMenuDetails(void* self, void* controller);
    static void onRunDetailsClosed(void* self, void* controller);
    static void onUpgradeStationClosed(void* self, int32_t stationKind);
    static void onArtifactsClosed(void* self, void* controller);
    static void onEndRunVictoryClosed(void* self, void* controller);
    static void onDemoEndClosed(void* self, void* controller);
    static void onArenaEndRunClosed(void* self, void* controller);
    static void onRewardsEvent(void* self, const StoreOffer* offer);
    static void onBonusRewardsEvent(void* self, Kiv::Gameplay::CActor* actor, int32_t a, int32_t b, int32_t c, int32_t d,
                                    int32_t e, int32_t f, int32_t g, int32_t h);
    static void onRewardsClosedCall(void* self, StoreController* controller);
    static void onStoreClosedCall(void* self, StoreController* controller);
    static void onStoreDetails(void* self, StoreController* controller);
    bool openStore(uint32_t kind, Kiv::Gameplay::CActor* actor, const void* payload);
    // The hero the store was opened for; a stale one is reset, and without
    // one the local player of slot 0 stands in.
    Kiv::Gameplay::CActor* storeHero(uint32_t kind);
    // The store controller of the top entry when it is that kind's.
    StoreController* topStore(uint32_t kind) const;
    PendingRewards* takeFront();
    void onNavigationPopped(Kiv::Composite::Event& event, uint64_t userValue);
    void onPopupPresented();
    void onPopupDismissed();
    // The entry of the kind, from the top; -1 when none.
    int32_t findEntry(uint32_t kind) const;
    void setRewardsActive(bool active);
    // The local player of the input map's current slot, or null.
    Kiv::Gameplay::CActor* currentSlotPlayer(bool warn) const;
    bool openOnStack(uint32_t kind, Kiv::Gameplay::CActor* actor, const void* payload, bool authority);
    void setHudMenuOpen(bool open);
    static void onIgnoredEvent(void* self);
    static void onRunEndedEvent(void* self);
    static void onActorIsReadyEvent(void* self);
    static void onForcedBackEvent(void* self);
    static void onCinematicEvent(void* self, bool on);
    static void onRenderRateEvent(void* self, double rate);
    static void onTrackedActorChanged(void* self, Kiv::Gameplay::GameWorldView* view);
    // Each camera the world view attaches (a level's play camera): handed
    // on, and the view listens for the next one.
    static void onCameraAttached(void* self, uintptr_t userWord, Kiv::Gameplay::GameWorldView* view);
    static void runForcedReturn(void* self, void* argument);

    void onFadeInHeroSpawn(Kiv::Composite::Event& event, uint64_t userValue);
    void onFadeInGame(Kiv::Composite::Event& event, uint64_t userValue);
    void onFadeOutGame(Kiv::Composite::Event& event, uint64_t userValue);
    void onFadeOutInstant(Kiv::Composite::Event& event, uint64_t userValue);
    void onOpenSettings(Kiv::Composite::Event& event, uint64_t userValue);
    void fadeTo(bool fadedIn, float seconds);
    void applyRenderSettings();
    // The world view's render scale; a value that is not finite changes
    // nothing.
    void setRenderScale(float scale);
    void addLayer(Kiv::Composite::LayoutNode* node);
    void removeWarmedScreen(Kiv::Composite::LayoutNode* view);
    bool hasSession() const;
    void passHudAuthority(bool authority);

    Kiv::Gameplay::GameWorldView* mpWorldView = nullptr;
    Kiv::Composite::LayoutNode mPlaquesBottom;
    Kiv::Composite::LayoutNode mPlaquesMiddle;
    Kiv::Composite::LayoutNode mPlaquesTop;
    InGameViewUIFX* mpActorEffects = nullptr;
    Kiv::Composite::LayoutNode mHudLayer;
    Kiv::Composite::NavigationNode* mpStack = nullptr;
    InGameHUDMC* mpHudMC = nullptr;
    Kiv::Composite::RectNode mFadeOverlay;
    LoadingScreenVC* mpLoadingScreen = nullptr;
    Kiv::Composite::TexturePreloader mAtlasPreloader;
    bool mbWarmUpPending = true;
    bool mbPopupOpenedByView = false;
    RunDetailsMC mRunDetails;
    RewardsMC mRewards;
    StoreMC mStore;
    ArenaRunDetailsMC mArenaRunDetails;
    PendingRewards* mPendingRewards[kRingSize] = {};
    uint32_t mPendingCount = 0;
    uint32_t mPendingHead = 0;
    std::vector<RewardCeremonyEntry> mCeremonyEntries;
    uint32_t mDroppedRewards = 0;
    uint32_t mCeremonyHandOvers = 0;
    float mRewardDelay = 0.0f;
    float mLastDelta = 0.0f;
    bool mbLeaving = false;
    bool mbFadedIn = false;
    bool mbForcedToMenu = false;
    bool mbWorldViewAdded = false;
    uint16_t mBlockFlags = 0;
    float mRenderScale = 1.0f;
    int32_t mRenderMode = 0;
    uint32_t mHudAuthorityCalls = 0;
    bool mbHudAuthority = false;
    bool mbCouchCoop = false;
    bool mbHudMenuOpen = false;
    Kiv::Gameplay::CActor* mHudPlayers[kHudPlayerSlots] = {};
};

} // namespace Kiv::Solvane
