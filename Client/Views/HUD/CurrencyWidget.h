#pragma once
// The row of currency counters of the artifact, store and upgrade-station
// screens: a view of "build://UI/Layouts/Currency/Currencies.xaml" whose
// child views "VirtualCurrency_0" ... "VirtualCurrency_20" show one kind
// each (its icon "CurrencyIcon" and amount "CurrencyTextValue"). Amounts
// are the local player's statistics, read again whenever the screens
// announce a model change (client-bus key 0xBC5EB966). A changed amount
// plays the view's "PlayGain" or "PlayLose", except on the first refresh
// after the kind was set. Refreshes run once per frame at most, on the
// composite scheduler. Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <map>

namespace Kiv::Solvane {

class CurrencyWidget : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Currency/Currencies.xaml";
    static constexpr uint32_t kModelUpdatedKey = 0xBC5EB966u;
    static constexpr uint32_t kKindCount = 21;
    // The player slot that reads slot 0.
    static constexpr uint32_t kNoSlot = 255;
    static constexpr const char* kViewFormat = "VirtualCurrency_%d";
    static constexpr const char* kGainAnimation = "PlayGain";
    static constexpr const char* kLoseAnimation = "PlayLose";

    struct Entry {
        int32_t mAmount = 0;
        int32_t mShown = 0;
        bool mbShownOnce = false;
        bool mbVisible = false;
    };

    CurrencyWidget();
    // Cancels a scheduled refresh and leaves the bus.
    ~CurrencyWidget() override;
    CurrencyWidget(const CurrencyWidget&) = delete;
    CurrencyWidget& operator=(const CurrencyWidget&) = delete;

    // Finds the child view of every kind (null where the layout has none),
    // then schedules a refresh.
    virtual void bindCurrencyViews();
    void setPlayerSlot(uint32_t slot);
    // A fresh entry for the kind (replacing one), then the amounts read.
    void setCurrency(uint32_t kind, bool visible);
    // Every entry hidden; amounts and animation state stay.
    void hideAll();
    // The screens' model change: the amounts read again.
    void onModelUpdated();

    // The local player's statistic of every entry's kind, and a refresh
    // scheduled; nothing without the player's actor.
    void readAmounts();
    // One refresh at the next composite update, however often asked.
    void scheduleRefresh();
    // The views brought in line with the entries, in kind order.
    void refresh();

    uint32_t playerSlot() const { return mPlayerSlot; }
    bool isRefreshScheduled() const { return mbRefreshScheduled; }
    const std::map<uint32_t, Entry>& entries() const { return mEntries; }
    Kiv::UI::ControllerView* currencyView(uint32_t kind) const;
    uint32_t refreshes() const { return mRefreshes; }

protected:
    void onAfterReload() override { bindCurrencyViews(); }

private:
    static void onModelUpdatedEvent(void* self);
    static void onRefreshDue(void* self, void* argument);

    uint32_t mPlayerSlot = kNoSlot;
    std::map<uint32_t, Entry> mEntries;
    std::map<uint32_t, Kiv::UI::ControllerView*> mViews;
    bool mbRefreshScheduled = false;
    uint32_t mRefreshes = 0;
};

} // namespace Kiv::Solvane
