#pragma once
// The artifacts screen: one record per artifact of the artifact list, built
// from its definition and the player's data (owned level, next price and
// gate, the new and previously-equipped marks, the equipped one), handed
// with the spendable dreamer coins to the view; the view's requests become
// gameplay actions (the purchase, the artifact chosen, the player's
// activity); the game's purchase and choice events rebuild the list, and
// a choice completes the extra artifact tutorial step. Closing marks every
// artifact seen. An open detail takes the back press first. Frame thread
// only.
#include "Client/Views/Artifacts/ArtifactsVC.h"
#include "Client/Views/Popups/CurrencyInfoLink.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

class ArtifactsMC : public Kiv::UI::ScreenModelController, public ArtifactsListener {
public:
    static constexpr const char* kScreenName = "Artifacts";
    static constexpr uint32_t kInputContext = 0xcb0a6041u;
    static constexpr uint32_t kArtifactList = 0xd91d7c30u;
    // The purchase claim of an artifact, item category 15.
    static constexpr uint8_t kClaimType = 15;
    static constexpr int32_t kItemCategory = 15;
    static constexpr uint32_t kHudElement = 25;

    ArtifactsMC();
    ~ArtifactsMC() override;

    void setActor(Kiv::Gameplay::CActor* actor);
    // The actor while it lives, else null.
    Kiv::Gameplay::CActor* actor() const { return mActor.resolve(); }
    // The input context on, the menu pause entered when asked, the list
    // built and the view active.
    void open(bool pause);
    // Called with this controller when the screen closes.
    void setCloseCallback(const Kiv::Composite::Callable& callback) { mCloseCallback = callback; }

    // The stack's back press: an open detail takes it and closes; an open
    // screen takes it, and closes through its view's back action unless
    // the tutorial's step blocks it; a screen not open leaves it to the
    // stack.
    bool handleBack();
    void setDetailOpen(bool open) { mbDetailOpen = open; }
    bool isDetailOpen() const { return mbDetailOpen; }
    bool isBackBlocked() const { return view()->isTutorialPending(); }

    // The records for the player, in the list's order; empty without one.
    static std::vector<ArtifactInfo> buildRecords(Kiv::Gameplay::CActor* player, bool hideEquipped);
    void refresh();
    // The id the player's data, the game's events and the requests carry
    // for the record's artifact.
    static uint32_t artifactId(const ArtifactInfo& record);

    // The view's requests.
    void close() override;
    void buy(const ArtifactInfo& record) override;
    void toggleEquip(const ArtifactInfo& record) override;
    void openCurrencyInfo() override { mInfoPopup.open(); }
    bool hasInfoPopup() const { return mInfoPopup.isOpen(); }
    void reportActivity() override;

    // The game's events (the artifact's FNV-1a; 0 chosen for none).
    void onArtifactPurchased(uint32_t artifact);
    void onArtifactChosen(uint32_t artifact);

    ArtifactsVC* view() const;
    uint32_t openCalls() const { return mOpenCalls; }
    bool isAuthority() const { return mbPause; }
    uint32_t backCalls() const { return mBackCalls; }
    uint32_t pendingArtifact() const { return mPendingArtifact; }
    bool pendingWasEquipped() const { return mbPendingWasEquipped; }

private:
    static void onPurchasedEvent(void* self, uint32_t artifact);
    static void onChosenEvent(void* self, uint32_t artifact);

    Kiv::Composite::Callable mCloseCallback;
    CurrencyInfoLink mInfoPopup;
    mutable Kiv::Gameplay::ActorReference mActor;
    uint16_t mPendingNodeId = 0;
    uint32_t mPendingArtifact = 0;
    bool mbPendingWasEquipped = false;
    // A purchase was asked for and the game has not reported it yet.
    bool mbPurchasePending = false;
    uint32_t mOpenCalls = 0;
    uint32_t mBackCalls = 0;
    bool mbPause = false;
    bool mbOpen = false;
    bool mbDetailOpen = false;
};

} // namespace Kiv::Solvane
