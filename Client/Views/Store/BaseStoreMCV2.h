#pragma once
// The store screens' model controller: the rewards screen and the in-run
// shop are two final classes of this template (RewardsMC, StoreMC). It owns
// its store view, takes an offer for a hero (setOffer) and turns it with the
// hero's current state into the item list the view shows (updateVCData):
// packs with their contents, owned levels, locks with their unlock
// currencies, prices against the coin balance, the sort, the zoom into a
// pack and the header. The same offer and hero state build equal lists.
// Frame thread only.
//
// The member definitions live in BaseStoreMCV2_inl.h, compiled once for
// the store view in BaseStoreMCV2.cpp.
#include "Client/Views/Store/BaseStoreVCV2.h"
#include "Client/Views/Store/RewardCeremonyEntry.h"
#include "Client/Views/Store/StoreItemData.h"
#include "Client/Views/Store/StoreOffer.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

template <class TView>
class BaseStoreMCV2 : public Kiv::UI::ScreenModelController, public BaseStoreVCV2::Owner {
public:
    // The packs a player may drill into (mZoomInType), none being 0.
    static constexpr uint32_t kZoomNone = 0;
    static constexpr uint32_t kZoomEnhancementPack = 9;
    static constexpr uint32_t kZoomUpgradePack = 11;
    // The item kinds the builder tells apart.
    static constexpr int32_t kKindUpgradeable = 7;
    static constexpr int32_t kKindEnhancementPack = 9;
    static constexpr int32_t kKindUpgradeItem = 10;
    static constexpr int32_t kKindUpgradePack = 11;
    // The builder modes of the StoreItemData constructor.
    static constexpr int32_t kBuildMain = 0;
    static constexpr int32_t kBuildEnhancement = 5;
    static constexpr int32_t kBuildUpgrade = 10;
    // The unlock slot types of the upgrade area and the top level; the
    // enhancement area's follows its last definition's category.
    static constexpr int32_t kSlotTypeUpgrades = 2;
    static constexpr int32_t kSlotTypeMain = 4;
    // The text of a lock that costs one of the four currencies; "[VAR0]"
    // becomes the amount.
    static constexpr uint32_t kRequirementText = 0xe1d887d7u;
    static constexpr const char* kLockedText = "LOCKED";
    // The view's zoom modes: the full list, an upgrade pack, an enhancement
    // pack.
    static constexpr int32_t kZoomModeFull = 0;
    static constexpr int32_t kZoomModeUpgradePack = 1;
    static constexpr int32_t kZoomModeEnhancementPack = 2;
    // The profile's first-time bit that a purchase in the first-time state
    // sets.
    static constexpr int32_t kFirstTimePurchasedFlag = 4;

    // What the in-game view wires: called with the object and this
    // controller when the screen closes, and when the player asks for the
    // run's details.
    struct Callback {
        void (*mpFunction)(void* object, BaseStoreMCV2* controller) = nullptr;
        void* mpObject = nullptr;
    };

    // The hero's reward that an offered definition upgrades, and its level.
    struct OwnedReward {
        const void* mpReward = nullptr;
        int32_t mStackCount = 0;
    };

    // The view of the screen type; prices are copied into the items when
    // `chargePrices` is set, else every price is 0. No offer, no zoom.
    BaseStoreMCV2(int32_t screenType, bool chargePrices);
    ~BaseStoreMCV2() override;

    // Takes the offer for the hero (null: the local player of slot 0 stands
    // in wherever a hero is needed) and rebuilds the view. Ids that name no
    // store definition are skipped; the others close up in slot order.
    void setOffer(uint64_t userData, Kiv::Gameplay::CActor* hero, const StoreOffer& offer);
    // Rebuilds the items from the stored definitions and the hero's current
    // state and hands them with the header to the view; the cards are
    // reset, then fade in with item 0 selected.
    void updateVCData();

    // The first buff of the hero whose reward lists one of the definition's
    // granted ids, the ids taken in list order and the buffs in order; none
    // for a definition without granted ids or a hero without such a buff.
    OwnedReward findOwnedReward(const void* definition);
    // The lock text of an unlock slot type for the current mode: the
    // requirement text with the amount for currencies 2, 3, 14 and 18, else
    // "LOCKED" (also for a slot type without an entry).
    Kiv::Base::WString lockedLabel(int32_t slotType) const;
    // The icon of the slot type's unlock currency; empty for any other
    // currency and for a slot type without an entry.
    std::string currencyIcon(int32_t slotType) const;

    TView* view() const { return mpView; }
    // The offer's hero while it lives; a stale handle is reset and null
    // answered (no stand-in).
    Kiv::Gameplay::CActor* hero();
    const Kiv::Base::Array<StoreItemData>& items() const { return mItems; }
    uint64_t userData() const { return mpUserData; }
    bool chargesPrices() const { return mbChargePrices != 0; }
    // The analytics screen name, raised at construction and destruction.
    const char* screenName() const { return mbChargePrices ? "Store" : "Rewards"; }
    // The pack the player drilled into, kept across rebuilds while it is
    // still offered; the selection handling sets and clears it.
    uint32_t zoomInType() const { return mZoomInType; }
    void setZoomInType(uint32_t type) { mZoomInType = type; }
    void setCloseCallback(const Callback& callback) { mOnClose = callback; }
    void setDetailsCallback(const Callback& callback) { mOnDetails = callback; }
    const Callback& closeCallback() const { return mOnClose; }
    const Callback& detailsCallback() const { return mOnDetails; }
    // Set while the screen is only warmed up (not opened yet).
    void setDormant(bool dormant) { mbDormant = dormant; }
    bool isDormant() const { return mbDormant; }
    // The ceremony entries of the items taken since the last call; the
    // list is handed over and emptied.
    std::vector<RewardCeremonyEntry> takeCeremonyEntries() { return std::exchange(mCeremonyEntries, {}); }
    void addCeremonyEntry(RewardCeremonyEntry entry) { mCeremonyEntries.push_back(std::move(entry)); }

    // Whether a close request is refused: never without items; the rewards
    // screen always while it lists items; the shop only while the view's
    // first item is a pack's pick (kinds 5 and 10).
    bool mustStay() const;
    // Unless the screen must stay: the view hides and asks its navigation
    // to dismiss it, the double selection and the zoom end, and the close
    // callback runs.
    void close() override;
    // Tells the game the offer's hero (else the local player of slot 0) is
    // active.
    void markActive() override;
    // A reroll of the offer kind: nothing without a hero or when the top
    // input context belongs to another local slot than the hero's; with no
    // rerolls left only the insufficient-funds sound plays; else the view's
    // cards reset and the game regenerates the offer, spending a reroll.
    void reroll(uint8_t kind) override;
    static constexpr const char* kInsufficientFundsSound = "event:/UI/UI_BreakShop_InsufficentFunds";
    // The player's confirmation of an item: nothing without a hero or for
    // an unavailable item. The shop charges the item's price first (picks
    // of packs are free; a failed payment changes nothing). A pack zooms
    // the view into its contents; the other kinds are granted by kind and
    // the item is marked taken. A completed choice tells the game a reward
    // was obtained and closes the rewards screen; the first pick of a
    // double selection asks for a free second offer instead.
    void confirmItem(const StoreItemData& item) override;
    // The item against the definition it replaces: while the view compares
    // already, or for an item that replaces nothing, the view leaves the
    // compare panel. Otherwise the hero is marked active and the view
    // compares the item with a record of the replaced definition (its
    // category's name from the name table, not available).
    void compareItem(const StoreItemData& item) override;
    // The second pick of a double selection is under way: set when the game
    // reports the double selection's new offer while the screen is visible.
    bool isDoubleSelectDone() const { return mbDoubleSelectDone; }
    // Shown and opened (not only warmed up).
    bool isVisible() const;
    uint8_t doubleSelectKind() const { return mDoubleSelectKind; }

protected:
    // The instance's part of setOffer, before the build.
    virtual void onOfferSet(const StoreOffer& offer);
    // The instance's part of the build, after the lock step and before the
    // price check, on the items in build order.
    virtual void onItemsBuilt(Kiv::Base::Array<StoreItemData>& items);

private:
    // The offer's hero while it lives, else (the handle reset) the local
    // player of slot 0, logged when there is none.
    Kiv::Gameplay::CActor* resolveHero();
    void lockItem(StoreItemData& item, int32_t slotType) const;
    // The items the view shows and how; resets a zoom that no longer fits.
    const Kiv::Base::Array<StoreItemData>& chooseZoom(bool onlyPacks, int32_t& zoomMode);
    // With a host trace: the list the view was handed, one line per build.
    void traceItems(const Kiv::Base::Array<StoreItemData>& shown, int32_t zoomMode, uint32_t heroId) const;
    static void onDoubleSelectSuccessful(void* self, int32_t argument);
    // Hides the view, asks its navigation to dismiss it, ends the double
    // selection and the zoom and runs the close callback.
    void dismiss();

    Kiv::Gameplay::WeakHandle mHero;
    // Opaque, from the offer (its roll id).
    uint64_t mpUserData = 0;
    Callback mOnClose;
    Callback mOnDetails;
    Kiv::Base::Array<const void*> mMainDefinitions;
    Kiv::Base::Array<const void*> mEnhancementDefinitions;
    Kiv::Base::Array<const void*> mUpgradeDefinitions;
    Kiv::Base::Array<uint8_t> mOfferFlags;
    Kiv::Base::Array<StoreItemData> mItems;
    // The build's scratch lists, kept for their storage.
    Kiv::Base::Array<StoreItemData> mEnhancementItems;
    Kiv::Base::Array<StoreItemData> mUpgradeItems;
    TView* mpView = nullptr;
    uint8_t mbChargePrices = 0;
    uint8_t mbLockLastMain = 0;
    uint8_t mbEnhancementMinLevelTwo = 0;
    uint8_t mbLockLastEnhancement = 0;
    uint8_t mbLockLastUpgrade = 0;
    uint32_t mZoomInType = kZoomNone;
    bool mbDormant = false;
    bool mbDoubleSelectDone = false;
    uint8_t mDoubleSelectKind = 0;
    std::vector<RewardCeremonyEntry> mCeremonyEntries;
};

extern template class BaseStoreMCV2<BaseStoreVCV2>;

} // namespace Kiv::Solvane
