#pragma once
// The artifacts screen's view: the artifacts nine a page on a 3 x 3 grid of
// cards ("ArtifactNode_0" ... "ArtifactNode_8"), one selected and described
// in the side panel, paged at the grid's edges, with the player's requests
// (buy, equip or unequip, currency information, close) passed to its
// listener. A slot s of page p shows the record p x 9 + s. Values reach the
// layout by property name while it shows a document. The console bar it
// shows its hints on is not owned and is dropped when the game leaves to the
// main menu. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/Artifacts/ArtifactInfo.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Base {
struct Delegate;
}

namespace Kiv::Composite {
class Event;
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class BasicPage;
class CurrencyWidget;

// What the view asks of its model controller.
class ArtifactsListener {
public:
    virtual ~ArtifactsListener() = default;
    virtual void close() = 0;
    virtual void buy(const ArtifactInfo& record) = 0;
    virtual void toggleEquip(const ArtifactInfo& record) = 0;
    virtual void openCurrencyInfo() = 0;
    virtual void reportActivity() = 0;
};

class ArtifactsVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Artifacts/Artifacts.xaml";
    static constexpr uint32_t kSlots = 9;
    // ArtifactWidgetPriceState values.
    static constexpr int32_t kAffordable = 0;
    static constexpr int32_t kNotAffordable = 1;
    static constexpr int32_t kNoPrice = 2;
    // The page's content slot that holds the currency widget.
    static constexpr int32_t kCurrencySlot = 1;
    // The currency widget's kind of the dreamer coins, always shown.
    static constexpr uint32_t kCoinKind = 1;

    explicit ArtifactsVC(ArtifactsListener* listener = nullptr);
    ~ArtifactsVC() override;

    void setConsoleBar(Kiv::Composite::LayoutNode* bar) { mpConsoleBar = bar; }
    Kiv::Composite::LayoutNode* consoleBar() const { return mpConsoleBar; }
    void dropConsoleBar() { mpConsoleBar = nullptr; }

    // The model controller's calls.
    void setActor(Kiv::Gameplay::CActor* actor);
    Kiv::Gameplay::CActor* actor() const { return mActor.resolve(); }
    // Copies the records; page and selection stay.
    void setArtifacts(const std::vector<ArtifactInfo>& records, int32_t currency);
    void setTutorialPending(bool on) { mbTutorialPending = on; }
    bool isTutorialPending() const { return mbTutorialPending; }
    void onPurchased(uint16_t nodeId);
    void onChosen(uint16_t nodeId);

    // The user's actions.
    void select(uint16_t nodeId);
    void next();
    void previous();
    void buySelected();
    void equipSelected();
    // The focus could not move further (2 left, 3 right): pages at the
    // grid's edge columns.
    void onFocusEdge(uint32_t direction);
    // The input map's report of a focus engine's step (its tab-scroll list).
    static void onFocusStep(const Kiv::Base::Delegate* self, const void* direction, const void*, const void*,
                            const void*);
    // The back press (the in-game flow hands the input map's back to the
    // top screen): the listener's close, while the view is active.
    void onBackAction();
    // Active: the view takes the pad's input (its focus engine on the
    // stack, the selected card highlighted); inactive: the engine leaves.
    void setActive(bool on);
    bool isActive() const { return mbActive; }

    // A record's price state on its card.
    int32_t priceState(const ArtifactInfo& record) const;
    // Whether a record's card shows its badge.
    bool showsBadge(const ArtifactInfo& record) const;
    // Whether the side panel offers the purchase of the record.
    bool purchaseEnabled(const ArtifactInfo& record) const;

    const std::vector<ArtifactInfo>& records() const { return mRecords; }
    const ArtifactInfo* selectedRecord() const;
    uint32_t page() const { return mPage; }
    uint32_t pageCount() const { return mPageCount; }
    int32_t selectedIndex() const { return mSelectedIndex; }
    int32_t selectedSlot() const { return mSelectedSlot; }
    bool pickedArtifact() const { return mbPickedArtifact; }
    // The state last played on a card's "root" group (FNV-1a), 0 before any.
    uint32_t lastCardState() const { return mLastCardState; }
    int32_t currency() const { return mCurrency; }
    // Made with the layout's page (null without one): the dreamer coins
    // and the selection's gate stat.
    CurrencyWidget* currencyWidget() const { return mpCurrencyWidget.get(); }
    // The stat kind last shown for a gate (21 before any).
    int32_t lastGateKind() const { return mLastGateKind; }
    // The device-kind prompts; a device change updates the side panel.
    Kiv::UI::ActionBindingList& bindings() { return mBindings; }

protected:
    void onAfterReload() override;

private:
    void bindNodes();
    // The layout's page frame; null when the layout has none.
    BasicPage* basicPage() const;
    static void onPageClosed(void* self, BasicPage& page);
    void updateCurrencyWidget(const ArtifactInfo& record);
    void onCloseEvent(Kiv::Composite::Event& event, uint64_t);
    void onArtifactEvent(Kiv::Composite::Event& event, uint64_t);
    void onNextEvent(Kiv::Composite::Event& event, uint64_t);
    void onPrevEvent(Kiv::Composite::Event& event, uint64_t);
    void onBuyEvent(Kiv::Composite::Event& event, uint64_t);
    void onEquipEvent(Kiv::Composite::Event& event, uint64_t);
    void onFocusEvent(Kiv::Composite::Event& event, uint64_t);
    void onInfoEvent(Kiv::Composite::Event& event, uint64_t);
    void onConsoleBarAction(Kiv::Composite::Event& event, uint64_t);
    void refreshPage();
    void updateSidePanel();
    void updateConsoleBar();
    bool gateOk(const ArtifactInfo& record) const;
    void playOnSelectedCard(uint32_t state);
    // The card's button in the slot, which takes the focus; null without.
    Kiv::Composite::LayoutNode* focusButton(uint32_t slot) const;
    void focusSlot(uint32_t slot);

    // The "Gamepad_Hidden" value, true while the list has none.
    bool gamepadHidden() const;

    class Bindings final : public Kiv::UI::ActionBindingList {
    public:
        explicit Bindings(ArtifactsVC* view) : mpView(view) {}
        void onDeviceKindChanged(uint16_t) override { mpView->updateSidePanel(); }

    private:
        ArtifactsVC* mpView;
    };

    ArtifactsListener* mpListener;
    Bindings mBindings{this};
    std::vector<ArtifactInfo> mRecords;
    std::vector<Kiv::Composite::LayoutNode*> mNodes;
    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
    std::unique_ptr<CurrencyWidget> mpCurrencyWidget;
    int32_t mLastGateKind = ArtifactInfo::kNoGate;
    mutable Kiv::Gameplay::ActorReference mActor;
    int32_t mCurrency = 0;
    uint32_t mPageCount = 0;
    uint32_t mPage = 0;
    int16_t mSelectedIndex = 0;
    int16_t mSelectedSlot = 0;
    uint32_t mLastCardState = 0;
    bool mbPickedArtifact = false;
    bool mbTutorialPending = false;
    bool mbActive = false;
};

} // namespace Kiv::Solvane
