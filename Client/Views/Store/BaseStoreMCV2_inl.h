/*
 * Runs a store or reward-choice screen: it turns an offer into item cards, shows them through a
 * view of type TView and carries out what the player confirms. setOffer resolves the offer into
 * definition lists, updateVCData builds mItems from them, and chooseZoom picks whether the view
 * shows mItems or the contents of one pack. confirmItem then either opens a pack or grants the
 * item, marks it as taken and finishes or asks for a second pick. mbChargePrices splits the
 * behaviour: with prices the screen stays open after a purchase, without them a completed choice
 * dismisses it. mZoomInType and mbDoubleSelectDone carry the open pack and the double selection
 * from one call to the next.
 */
#pragma once
// The member definitions of BaseStoreMCV2; included by BaseStoreMCV2.cpp
// only, which compiles them for the store view.
#include "Client/App/HostHooks.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/Store/BaseStoreMCV2.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/DesignData/StoreDefinitionLayout.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace Kiv::Solvane {

namespace StoreBuild {

// An unlock entry before the lookup: no amount, no currency. A slot type
// without an entry keeps it.
inline RewardHelpers::SlotUnlockEntry unlockEntryOf(int32_t slotType)
{
    // Kind 21 has no case in currencyIconOf, so a slot type the lookup leaves untouched ends up
    // with the plain locked text and no icon.
    RewardHelpers::SlotUnlockEntry entry{0, 21};
    RewardHelpers::slotUnlockEntry(GameModeHelpers::modeKind(), slotType, entry);
    return entry;
}

// A null result also has a meaning for the label: lockedLabel then shows the general locked text
// instead of a requirement with an amount.
inline const char* currencyIconOf(int32_t currency)
{
    switch (currency) {
    case 2: return "build://Icons:ShadowTokens";
    case 3: return "build://Icons:ShimmeringBlade";
    case 14: return "build://Icons:AstralHearts";
    case 18: return "build://Icons:GauntletFavor";
    default: return nullptr;
    }
}

// The category name table; empty when the data has none.
inline DesignRecord nameTable()
{
    return ArchetypeParts::findRecord(StoreNameTableLayout::kSymbol, DesignTypes::gEnhancementCategoryManifest.value);
}

// The localised name of the definition's category in the name table; the
// empty text for a category outside the table or an entry without a key.
inline Kiv::Base::WString displayNameOf(const DesignRecord& table, const RewardDefinitionView& definition)
{
    // The cast folds two range checks into one: a negative category such as -1 becomes 4294967295
    // and fails the comparison with the entry count, so it is never used as an index.
    const auto category = static_cast<uint32_t>(definition.element());
    uint32_t id = 0;
    if (category < table.listCount(StoreNameTableLayout::kEntries)) {
        const DesignRecord entry(table.listAt(StoreNameTableLayout::kEntries, category), StoreNameEntryLayout::kSize);
        const char* key = entry.readText(StoreNameEntryLayout::kNameKey);
        if (key && *key)
            id = Kiv::Base::hashFnv1a(key);
    }
    return Kiv::Base::getLocalizedText(id);
}

inline int32_t maxLevelOf(const RewardDefinitionView& definition)
{
    return definition.record().readI32(PurchaseLayout::kRewardMaxLevel);
}

inline int32_t basePriceOf(const RewardDefinitionView& definition)
{
    return definition.record().readI32(RewardLayout::kBasePrice);
}

// Enhancement packs first, upgrade packs second, everything else after.
inline int32_t storeItemRank(const StoreItemData& item)
{
    if (item.mKind == 9)
        return 0;
    if (item.mKind == 11)
        return 1;
    return 2;
}

// Orders by rank; items of equal rank keep their order.
inline void sortByRank(Kiv::Base::Array<StoreItemData>& items)
{
    // A stable insertion sort: the strict comparison stops at an equal rank, and the rotation
    // moves item i down to its place while the items between shift up by one. Ranks 2, 1, 0, 1
    // become 1, 2, 0, 1, then 0, 1, 2, 1, then 0, 1, 1, 2.
    for (uint32_t i = 1; i < items.count(); ++i) {
        const int32_t rank = storeItemRank(items[i]);
        uint32_t at = i;
        while (at > 0 && storeItemRank(items[at - 1]) > rank)
            --at;
        if (at != i)
            std::rotate(items.begin() + at, items.begin() + i, items.begin() + i + 1);
    }
}

} // namespace StoreBuild

template <class TView>
BaseStoreMCV2<TView>::BaseStoreMCV2(int32_t screenType, bool chargePrices) : mbChargePrices(chargePrices ? 1 : 0)
{
    // Ownership of the view goes to setViewController below; mpView is a plain pointer kept for
    // calls on the concrete TView type, so it must be taken before the move empties the unique
    // pointer.
    auto view = std::make_unique<TView>(screenType, nullptr, nullptr);
    mpView = view.get();
    mpView->setOwner(this);
    setViewController(std::move(view));
    // The bus keeps a pointer to this controller and hands it back to the handler as self. The
    // destructor must therefore unsubscribe, or a later event would reach a destroyed object.
    Kiv::Base::gGameEventBus.subscribe(this, Kiv::Base::hashFnv1a("gameEvent_onDoubleSelectSuccessful"),
                                       &BaseStoreMCV2::onDoubleSelectSuccessful, 0, "BaseStoreMCV2",
                                       "gameEvent_onDoubleSelectSuccessful");
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenEnter"), screenName());
}

template <class TView>
BaseStoreMCV2<TView>::~BaseStoreMCV2()
{
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenClosed"), screenName());
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
}

template <class TView>
bool BaseStoreMCV2<TView>::isVisible() const
{
    // A dormant controller counts as not visible even while its view is shown. The double
    // selection handler relies on this to ignore events when this store is not the active one.
    return mpView->isShown() && !mbDormant;
}

// The second half of a double selection. confirmItem asked for another offer after the first pick;
// this event sets the flag that lets the next confirmed pick complete. The banner, shown for a
// nonzero argument, uses the offer kind that confirmItem stored in mDoubleSelectKind.
template <class TView>
void BaseStoreMCV2<TView>::onDoubleSelectSuccessful(void* self, int32_t argument)
{
    auto* controller = static_cast<BaseStoreMCV2*>(self);
    if (!controller->isVisible())
        return;
    controller->mbDoubleSelectDone = true;
    if (argument != 0)
        controller->mpView->showDoubleSelectBanner(controller->mDoubleSelectKind);
}

// Empty here. setOffer calls it once the definition lists and lock flags are filled but before
// updateVCData, so a change made to them at this point still reaches the built items.
template <class TView>
void BaseStoreMCV2<TView>::onOfferSet(const StoreOffer&)
{
}

// Empty here. updateVCData calls it with the finished top-level list, before the price check and
// the sort, so items changed or added at this point are still priced against the balance and
// ranked.
template <class TView>
void BaseStoreMCV2<TView>::onItemsBuilt(Kiv::Base::Array<StoreItemData>&)
{
}

template <class TView>
Kiv::Gameplay::CActor* BaseStoreMCV2<TView>::hero()
{
    Kiv::Gameplay::Component* object = mHero.target() ? mHero.resolve() : nullptr;
    return object ? Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(object) : nullptr;
}

// Prefers the hero given with the offer and falls back to the local player's actor when that
// reference is unset or no longer resolves. The result can still be null, so callers check it, and
// they ask again for each operation rather than keep the pointer.
template <class TView>
Kiv::Gameplay::CActor* BaseStoreMCV2<TView>::resolveHero()
{
    if (Kiv::Gameplay::CActor* live = hero())
        return live;
    return Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0, true);
}

// Replaces the whole offer and rebuilds the screen from it. A null hero is accepted: the reference
// is cleared and resolveHero falls back to the local player.
template <class TView>
void BaseStoreMCV2<TView>::setOffer(uint64_t userData, Kiv::Gameplay::CActor* hero, const StoreOffer& offer)
{
    mpUserData = userData;
    if (hero)
        mHero.set(hero);
    else
        mHero.reset();
    mpView->setHero(hero);

    // The lists are replaced; their storage is kept for the next offer.
    mMainDefinitions.clear();
    mEnhancementDefinitions.clear();
    mUpgradeDefinitions.clear();
    mOfferFlags.clear();
    for (uint32_t slot = 0; slot < ActionRewards::kSlots; ++slot) {
        if (const void* definition = RewardDefinitionView::find(offer.mRewards[slot]).data()) {
            mMainDefinitions.add(definition);
            // The mask holds slot 0 in its highest bit: with four slots, a value of 8 marks slot 0
            // and a value of 1 marks slot 3. The flag is added only together with a found
            // definition, so mOfferFlags runs parallel to mMainDefinitions and not to the offer's
            // slots; an unknown reward in slot 0 moves both lists up by one.
            mOfferFlags.add(uint8_t((offer.mDoubledSlots >> (3 - slot)) & 1));
        }
        if (const void* definition = RewardDefinitionView::find(offer.mPowerChoices[slot]).data())
            mEnhancementDefinitions.add(definition);
        if (const void* definition = RewardDefinitionView::find(offer.mUpgradeChoices[slot]).data())
            mUpgradeDefinitions.add(definition);
    }

    // These flags lock the last item of a list, not a fixed slot. updateVCData applies them while
    // the items are still in offer order.
    mbLockLastMain = offer.mRewardsSlotLocked;
    mbEnhancementMinLevelTwo = offer.mTwoLevels;
    mbLockLastEnhancement = offer.mPowerChoicesSlotLocked;
    mbLockLastUpgrade = offer.mUpgradeChoicesSlotLocked;

    onOfferSet(offer);
    updateVCData();
}

// Finds the reward the hero already holds that shares a granted tag with the wanted definition, so
// the match may be a different reward than the one offered. Tags are tried in the definition's
// order and the first matching buff wins; its stack count serves as the current level. No hero, no
// buff set, no tags or no match gives an empty result, which callers recognise by a null mpReward.
template <class TView>
typename BaseStoreMCV2<TView>::OwnedReward BaseStoreMCV2<TView>::findOwnedReward(const void* definition)
{
    Kiv::Gameplay::CActor* hero = resolveHero();
    const auto* buffs = hero ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(hero) : nullptr;
    const RewardDefinitionView wanted(definition);
    const uint32_t ids = wanted.tagCount(RewardDefinitionView::kGrantedTags);
    if (!buffs || ids == 0)
        return {};
    for (uint32_t i = 0; i < ids; ++i) {
        const int32_t id = wanted.tagAt(RewardDefinitionView::kGrantedTags, i);
        for (const Kiv::Gameplay::CBuff* buff = buffs->mpFirst; buff; buff = buff->mpNext) {
            // Only the buffs a reward granted (the power mark, as the run
            // details read them): the hero's other buffs control no reward,
            // and asking for theirs logs two warnings a buff at every open.
            if (!(Kiv::Gameplay::getWorldFlags(buff) & BuffKind::kPowerBuff))
                continue;
            const RewardDefinitionView reward = RewardHelpers::rewardOfControlBuff(buff);
            if (reward.isValid() && reward.listsTag(RewardDefinitionView::kGrantedTags, id))
                return {reward.data(), int32_t(buff->getStackCount())};
        }
    }
    return {};
}

template <class TView>
Kiv::Base::WString BaseStoreMCV2<TView>::lockedLabel(int32_t slotType) const
{
    const RewardHelpers::SlotUnlockEntry entry = StoreBuild::unlockEntryOf(slotType);
    // Only a currency with an icon gets the requirement text, in which the first [VAR0] is
    // replaced by the threshold: a threshold of 5 puts "5" in its place.
    if (!StoreBuild::currencyIconOf(entry.mMaterialKind))
        return Kiv::Base::WString(kLockedText);
    Kiv::Base::WString text = Kiv::Base::getLocalizedText(kRequirementText);
    text.replaceFirst(0, Kiv::Base::WString("[VAR0]"), Kiv::Base::WString::fromInt(entry.mThreshold));
    return text;
}

template <class TView>
std::string BaseStoreMCV2<TView>::currencyIcon(int32_t slotType) const
{
    const char* icon = StoreBuild::currencyIconOf(StoreBuild::unlockEntryOf(slotType).mMaterialKind);
    return icon ? icon : "";
}

template <class TView>
void BaseStoreMCV2<TView>::lockItem(StoreItemData& item, int32_t slotType) const
{
    item.mbGated = 1;
    item.mGateText = lockedLabel(slotType);
    item.mGateIcon = currencyIcon(slotType);
    // The price checks combine the old value with the new result, so an item disabled here stays
    // disabled however many coins the hero has.
    item.mbEnabled = 0;
}

// Rebuilds all items from the stored definitions and refreshes the view. The order matters: the
// enhancement and upgrade areas come first because the packs at the top level take their contents,
// locks are applied before the sort can change which item is last, and the zoom is chosen after
// the sort.
template <class TView>
void BaseStoreMCV2<TView>::updateVCData()
{
    Kiv::Gameplay::CActor* hero = resolveHero();
    const DesignRecord names = StoreBuild::nameTable();
    mItems.clear();
    mEnhancementItems.clear();
    mUpgradeItems.clear();

    // The enhancement area, each at the hero's next level within its bounds.
    for (const void* definition : mEnhancementDefinitions) {
        const RewardDefinitionView view(definition);
        const OwnedReward owned = findOwnedReward(definition);
        const int32_t maxLevel = StoreBuild::maxLevelOf(view);
        const int32_t minLevel = mbEnhancementMinLevelTwo ? 2 : 1;
        const int32_t next = owned.mpReward ? std::min(maxLevel, owned.mStackCount + 1) : 0;
        // The maximum is applied last and so beats the minimum. With a maximum of 4, a hero at 2
        // stacks gets level 3 and one at 4 stacks stays at 4. An unowned reward has next 0 and
        // takes the minimum, 2 for a two-level offer, but a maximum of 1 still lowers that to 1.
        const int32_t level = std::min(std::max(minLevel, next), maxLevel);
        StoreItemData* item = mEnhancementItems.add();
        if (!item)
            break;
        *item = StoreItemData(definition, StoreBuild::displayNameOf(names, view), hero, kBuildEnhancement, level);
        // The linked entry is the reward the hero holds now; compareItem needs it to build the
        // second card and leaves the comparison when it is null.
        if (owned.mpReward)
            item->mpLinkedEntry = owned.mpReward;
    }
    if (mbLockLastEnhancement && !mEnhancementItems.empty()) {
        StoreItemData& last = mEnhancementItems[mEnhancementItems.count() - 1];
        lockItem(last, RewardHelpers::slotTypeOfElement(RewardDefinitionView(last.mpReward).element()));
    }

    // The upgrade area.
    for (const void* definition : mUpgradeDefinitions) {
        StoreItemData* item = mUpgradeItems.add();
        if (!item)
            break;
        *item = StoreItemData(definition, StoreBuild::displayNameOf(names, RewardDefinitionView(definition)), hero,
                              kBuildUpgrade, 0);
        item->mKind = kKindUpgradeItem;
    }
    if (mbLockLastUpgrade && !mUpgradeItems.empty())
        lockItem(mUpgradeItems[mUpgradeItems.count() - 1], kSlotTypeUpgrades);

    // The top level; the packs take the areas' items.
    bool onlyPacks = true;
    for (uint32_t i = 0; i < mMainDefinitions.count(); ++i) {
        const void* definition = mMainDefinitions[i];
        const RewardDefinitionView view(definition);
        const uint8_t flag = i < mOfferFlags.count() ? mOfferFlags[i] : 0;
        const int32_t kind = view.kind();
        const bool enhancementPack = kind == kKindEnhancementPack;
        // The pack borrows the category text of its first content item. It has to be read before
        // the contents are handed over and cleared further down.
        const Kiv::Base::WString name = enhancementPack && !mEnhancementItems.empty()
                                            ? mEnhancementItems[0].mCategoryText
                                            : Kiv::Base::WString();
        StoreItemData* item = mItems.add();
        if (!item)
            break;
        *item = StoreItemData(definition, name, hero, kBuildMain, 0);
        // The stored price is the base price; effectivePrice is applied later, at each comparison
        // with the balance and again at payment.
        const int32_t price = mbChargePrices ? StoreBuild::basePriceOf(view) : 0;
        item->mPrice = price;
        if (kind == kKindUpgradeable) {
            const OwnedReward owned = findOwnedReward(definition);
            if (owned.mpReward) {
                // An owned reward is offered one level higher, capped at its maximum: 1 stack with
                // a maximum of 3 gives level 2, and 3 stacks stay at 3. The description is rebuilt
                // because the item was constructed with level 0.
                item->mLevel = std::min(StoreBuild::maxLevelOf(view), owned.mStackCount + 1);
                item->rebuildDescription(definition, hero, item->mLevel);
                item->mpLinkedEntry = owned.mpReward;
            }
        } else if (enhancementPack || kind == kKindUpgradePack) {
            // The contents take the pack's price and double selection flag before they are
            // assigned, so a pick made inside the pack behaves as part of the pack. Clearing the
            // area afterwards means a second pack of the same kind would get an empty list, and it
            // lets the check below recognise items no pack took.
            Kiv::Base::Array<StoreItemData>& contents = enhancementPack ? mEnhancementItems : mUpgradeItems;
            item->mbListFlag = flag;
            for (StoreItemData& child : contents) {
                child.mPrice = price;
                child.mbListFlag = flag;
            }
            StoreItemData::assignList(item->mChildren, contents);
            contents.clear();
        }
        onlyPacks = onlyPacks && (enhancementPack || kind == kKindUpgradePack);
    }
    if (mbLockLastMain && !mItems.empty())
        lockItem(mItems[mItems.count() - 1], kSlotTypeMain);

    // Whatever is still in an area belongs to no pack. It is logged and then dropped, so it cannot
    // be shown or chosen.
    for (const StoreItemData& item : mEnhancementItems)
        KIV_LOG(Kiv::Base::kLogError,
                "[BaseStoreMCV2::updateVCData] Unexpected data in enhancement area: %s, are we missing a pack?",
                item.mTitleId.c_str());
    for (const StoreItemData& item : mUpgradeItems)
        KIV_LOG(Kiv::Base::kLogError,
                "[BaseStoreMCV2::updateVCData] Unexpected data in upgrade area: %s, are we missing a pack?",
                item.mTitleId.c_str());
    mEnhancementItems.clear();
    mUpgradeItems.clear();

    onItemsBuilt(mItems);

    // The price check: top-level items only, against the coin balance.
    Kiv::Gameplay::CActor* payer = resolveHero();
    // Without an actor the balance counts as 0, which disables items with an effective price above
    // 0.
    const int32_t balance = payer ? PlayerInfo::coinBalance(payer) : 0;
    for (StoreItemData& item : mItems)
        item.mbEnabled = item.mbEnabled && effectivePrice(item.mPrice) <= balance ? 1 : 0;

    StoreBuild::sortByRank(mItems);

    int32_t zoomMode = kZoomModeFull;
    // The reference points into mItems, either to the list itself or to the children of one item.
    // Adding, sorting or clearing has to be finished before this call, or the reference would no
    // longer name the chosen contents.
    const Kiv::Base::Array<StoreItemData>& shown = chooseZoom(onlyPacks, zoomMode);
    mpView->setZoomMode(zoomMode);
    mpView->setItems(shown);
    // The cards' reset stops every action they run, so it goes before their
    // fade-in, which would otherwise end the moment it starts.
    mpView->resetItemAnimations();
    mpView->openAnimation();

    // The header.
    Kiv::Gameplay::CActor* shownHero = resolveHero();
    const uint32_t characterId = shownHero ? shownHero->mDefinitionId : 0;
    mpView->setHeroPortrait(characterId);
    mpView->setFirstTime(GameModeHelpers::isTutorialMode() &&
                         !Flags::test(ProgressionModel::currentGameState().mLifetime, kFirstTimePurchasedFlag));
    mpView->setRerollCount(shownHero ? PlayerInfo::luckyDiceBalance(shownHero) : 0);
    traceItems(shown, zoomMode, characterId);
}

namespace StoreBuild {

// What confirming an item of a kind grants: the claim type and the reward
// kind it is claimed as (type 0: nothing), and whether it leaves a notice.
struct Grant {
    uint8_t mType = 0;
    int32_t mKind = 0;
    // Whether the item's amount is sent as the claim's value; without it the value is 0.
    bool mbQuantity = false;
    bool mbNotice = false;
};

inline Grant grantOfKind(int32_t kind)
{
    // Several item kinds share one claim: 5, 6 and 8 are all claimed as kind 5, and 12, 16 and 17
    // as kind 12. The packs, 9 and 11, have no entry, since confirmItem opens a pack instead of
    // granting it.
    switch (kind) {
    case 1: return {12, 1, true, false};
    case 2: return {13, 2, false, false};
    case 3: return {9, 3, true, false};
    case 4: return {10, 4, true, false};
    case 13: return {11, 13, true, false};
    case 5: case 6: case 8: return {3, 5, false, true};
    case 7: return {7, 7, false, true};
    case 10: return {4, 10, false, true};
    case 12: case 16: case 17: return {14, 12, false, true};
    default: return {};
    }
}

// The offer kind a double selection asks for after its first pick.
inline uint8_t doubleSelectKindOf(int32_t kind)
{
    switch (kind) {
    case 5: case 6: case 9: return 2;
    case 10: case 11: return 5;
    default: return 17;
    }
}

// The kinds picked from inside a pack. They are not charged in confirmItem, because the price is
// taken when the pack itself is confirmed.
inline bool isPackPick(int32_t kind) { return kind == 5 || kind == 10; }

} // namespace StoreBuild

// Tells whether leaving would give up a choice. With free rewards the player stays as long as
// there are items. In the priced store the player may leave, except while the view shows the
// contents of a pack, judged by the kind of its first item.
template <class TView>
bool BaseStoreMCV2<TView>::mustStay() const
{
    if (mItems.empty())
        return false;
    if (!mbChargePrices)
        return true;
    const Kiv::Base::Array<StoreItemData>& shown = mpView->items();
    return !shown.empty() && StoreBuild::isPackPick(shown[0].mKind);
}

// The player's request to leave, refused while mustStay holds. confirmItem calls dismiss directly,
// since after a completed free choice the item list is still not empty and this check would keep
// the screen open.
template <class TView>
void BaseStoreMCV2<TView>::close()
{
    if (!mustStay())
        dismiss();
}

template <class TView>
void BaseStoreMCV2<TView>::dismiss()
{
    mpView->hide();
    if (Kiv::Composite::Node* node = mpView->getView()) {
        Kiv::Composite::Event event(Kiv::Composite::EVENT_DISMISS_NAVIGATION, node);
        node->sendEvent(event, true);
    }
    // Double selection and zoom are reset before the close callback runs, so the receiver finds
    // the controller ready for a new offer.
    mbDoubleSelectDone = false;
    mZoomInType = kZoomNone;
    if (mOnClose.mpFunction)
        mOnClose.mpFunction(mOnClose.mpObject, this);
}

template <class TView>
void BaseStoreMCV2<TView>::markActive()
{
    if (Kiv::Gameplay::CActor* actor = resolveHero())
        ActionNotifyPlayerActivity(ActorRef(actor)).execute(false);
}

// Works as a toggle: a call while comparing ends the comparison, and so does an item that replaces
// nothing. Otherwise the held reward is built as a second item next to the offered one.
template <class TView>
void BaseStoreMCV2<TView>::compareItem(const StoreItemData& item)
{
    if (mpView->isComparing() || !item.mpLinkedEntry) {
        mpView->leaveCompare();
        return;
    }
    markActive();
    const RewardDefinitionView replaced(item.mpLinkedEntry);
    StoreItemData current(item.mpLinkedEntry, StoreBuild::displayNameOf(StoreBuild::nameTable(), replaced),
                          resolveHero(), kBuildMain, 0);
    // The held reward is there to look at: confirmItem returns at once for an item that is not
    // enabled.
    current.mbEnabled = 0;
    mpView->enterCompare(item, current);
}

// Asks for a new offer of the given kind against one reroll. The request is dropped without an
// actor, for a player who does not own the screen, or with a balance below 1, which also plays a
// sound. The item lists are not touched here; they change when updateVCData next runs.
template <class TView>
void BaseStoreMCV2<TView>::reroll(uint8_t kind)
{
    Kiv::Gameplay::CActor* actor = resolveHero();
    if (!actor)
        return;
    // Only the player who owns the screen rerolls.
    const InputMap* input = InputMap::get();
    // Without an input map, or with no context slot, there is no owner to compare with and the
    // reroll is let through.
    const uint8_t owner = input ? input->topContextSlot() : InputMap::kNoContext;
    if (owner != InputMap::kNoContext && Kiv::Gameplay::ActorHelpers::getLocalSlotOfActor(actor) != owner) {
        traceLine("store %s reroll kind %u: the screen belongs to slot %u", screenName(),
                  unsigned(kind), unsigned(owner));
        return;
    }
    if (PlayerInfo::luckyDiceBalance(actor) < 1) {
        if (Kiv::Composite::AudioEngine* engine = Kiv::Composite::getAudioEngine())
            engine->playEvent(kInsufficientFundsSound, false, 1.0f);
        traceLine("store %s reroll kind %u: no rerolls left, %s", screenName(),
                  unsigned(kind), kInsufficientFundsSound);
        return;
    }
    mpView->resetItemAnimations();
    ActionRerollRewards(ActorRef(actor), kind, 0).execute(false);
    traceLine("store %s reroll kind %u: regenerate, spending a reroll", screenName(),
              unsigned(kind));
}

// Carries out a choice in stages: payment, then either opening a pack or claiming the reward, then
// marking it as taken, then completion or the request for a second pick. An item that is disabled,
// locked or not affordable stops before anything is spent.
template <class TView>
void BaseStoreMCV2<TView>::confirmItem(const StoreItemData& chosen)
{
    Kiv::Gameplay::CActor* actor = resolveHero();
    if (!actor || !chosen.mbEnabled)
        return;
    // A copy: the item lists below change while the choice is carried out.
    const StoreItemData item = chosen;
    const int32_t kind = item.mKind;
    const bool doubled = item.mbListFlag != 0;
    const int32_t price = effectivePrice(item.mPrice);
    markActive();
    // A failed payment ends the call before zoom state or items change. The lower bound of 0
    // matters because of the unsigned conversion: a price of -5 would otherwise turn into
    // 4294967291 coins.
    if (mbChargePrices && !StoreBuild::isPackPick(kind) && !PlayerInfo::trySpendCoins(actor, uint32_t(std::max(price, 0))))
        return;
    mZoomInType = kZoomNone;
    // An ordinary item completes at once. A doubled one completes on the second pick, after
    // onDoubleSelectSuccessful has set the flag.
    const bool completes = !doubled || mbDoubleSelectDone;
    if (kind == kKindEnhancementPack || kind == kKindUpgradePack) {
        // Remembering the pack kind lets chooseZoom return to the same pack when the items are
        // rebuilt, for example with a new offer, instead of falling back to the full list.
        mZoomInType = uint32_t(kind);
        mpView->setZoomMode(kind == kKindEnhancementPack ? kZoomModeEnhancementPack : kZoomModeUpgradePack);
        mpView->setItems(item.mChildren);
        traceLine("store %s confirm %s kind %d: zoom into the pack", screenName(),
                  item.mSymbol.c_str(), int(kind));
        return;
    }
    const StoreBuild::Grant grant = StoreBuild::grantOfKind(kind);
    if (grant.mType == 0) {
        traceLine("store %s confirm %s kind %d: nothing for this kind", screenName(),
                  item.mSymbol.c_str(), int(kind));
        return;
    }
    const auto rewardId = int32_t(Kiv::Base::hashFnv1a(item.mSymbol.c_str()));
    const int32_t value = grant.mbQuantity ? int32_t(int16_t(item.mAmount)) : 0;
    ActionClaimReward(ActorRef(actor), grant.mType, grant.mKind, rewardId, value).execute(false);
    traceLine("store %s confirm %s kind %d: grant type %u kind %d id %08x value %d", screenName(),
              item.mSymbol.c_str(), int(kind), unsigned(grant.mType), int(grant.mKind), unsigned(rewardId), int(value));
    // The id goes through uint32_t before it is widened. A hash with its top bit set is negative
    // as int32_t, and widening it directly would fill the upper half: 0x80000000 would become
    // 0xFFFFFFFF80000000.
    if (grant.mbNotice)
        addCeremonyEntry({uint64_t(uint32_t(rewardId)), item.mIcon, item.mTitle});

    // The choice is marked taken in the list. Item ids come from the title
    // keys, which two items may share (or both lack): the definition must
    // match as well, or another item would be taken in its place.
    const auto same = [&item](const StoreItemData& listed) {
        return listed.mId == item.mId && listed.mpReward == item.mpReward;
    };
    // Decides what is used up. A pick that completes a pack takes the whole pack, handled in the
    // other branch. An ordinary item, or the first pick of a doubled pack, takes just itself: a
    // child is disabled while its pack stays available for the second pick.
    if (!StoreBuild::isPackPick(kind) || (doubled && !mbDoubleSelectDone)) {
        for (StoreItemData& listed : mItems) {
            if (same(listed)) {
                listed.mbEnabled = 0;
                listed.mbPurchased = 1;
                break;
            }
            bool found = false;
            for (StoreItemData& child : listed.mChildren)
                if (same(child)) {
                    child.mbEnabled = 0;
                    found = true;
                    break;
                }
            if (found)
                break;
        }
    } else {
        const int32_t packKind = kind == 5 ? kKindEnhancementPack : kKindUpgradePack;
        for (StoreItemData& listed : mItems)
            if (listed.mKind == packKind) {
                listed.mbEnabled = 0;
                listed.mbPurchased = 1;
                break;
            }
    }

    if (mbChargePrices) {
        // The purchase record, then what the rest costs against the coins left.
        ActionClaimReward(ActorRef(actor), 1, kind, 0, int32_t(int16_t(item.mAmount))).execute(false);
        // The balance is read after the payment, so items the remaining coins no longer cover are
        // disabled: with 100 coins, paying 60 leaves 40 and disables an item at 50. Items already
        // disabled are not enabled again.
        const int32_t balance = PlayerInfo::coinBalance(actor);
        for (StoreItemData& listed : mItems)
            listed.mbEnabled = listed.mbEnabled && effectivePrice(listed.mPrice) <= balance ? 1 : 0;
        Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_CurrencyModelUpdated"));
    }

    // In the priced store a completed purchase returns from a pack to the full list. An incomplete
    // one stores the offer kind, which the banner later needs, and requests the second offer; the
    // last argument of 1 sets this request apart from the paid one in reroll.
    if (completes) {
        if (mbChargePrices) {
            mpView->setZoomMode(kZoomModeFull);
            mpView->setItems(mItems);
        }
    } else {
        mDoubleSelectKind = StoreBuild::doubleSelectKindOf(kind);
        ActionRerollRewards(ActorRef(actor), mDoubleSelectKind, 1).execute(false);
        traceLine("store %s double selection: offer kind %u asked for free", screenName(),
                  unsigned(mDoubleSelectKind));
    }

    if (completes) {
        ActionRewardObtained(ActorRef(actor)).execute(false);
        // The rewards screen closes on a completed choice; the shop stays.
        if (!mbChargePrices)
            dismiss();
    }
}

template <class TView>
void BaseStoreMCV2<TView>::traceItems(const Kiv::Base::Array<StoreItemData>& shown, int32_t zoomMode,
                                      uint32_t heroId) const
{
    // Leaves before the text is put together, so building the line costs nothing when the host
    // takes no trace.
    if (!getHostHooks().mpTrace)
        return;
    std::string line;
    for (const StoreItemData& item : shown) {
        line += " [" + (item.mSymbol.empty() ? std::string("-") : item.mSymbol) + " kind " +
                std::to_string(item.mKind) + " price " + std::to_string(item.mPrice) +
                (item.mbEnabled ? "" : " disabled") + (item.mbGated ? " locked" : "") + "]";
    }
    traceLine("store %s offer %llu hero %08x zoom %d items %u:%s", screenName(),
              static_cast<unsigned long long>(mpUserData), heroId, int(zoomMode), unsigned(shown.count()),
              line.c_str());
}

// Chooses the list to show and sets zoomMode to match. A single pack on its own is opened
// directly; otherwise the pack kind remembered in mZoomInType is looked up. The returned reference
// stays tied to mItems.
template <class TView>
const Kiv::Base::Array<StoreItemData>& BaseStoreMCV2<TView>::chooseZoom(bool onlyPacks, int32_t& zoomMode)
{
    auto zoomInto = [&zoomMode](const StoreItemData& pack) -> const Kiv::Base::Array<StoreItemData>& {
        zoomMode = pack.mKind == kKindEnhancementPack ? kZoomModeEnhancementPack
                   : pack.mKind == kKindUpgradePack   ? kZoomModeUpgradePack
                                                      : kZoomModeFull;
        return pack.mChildren;
    };
    zoomMode = kZoomModeFull;
    if (onlyPacks && mItems.count() == 1 && !mItems[0].mChildren.empty())
        return zoomInto(mItems[0]);
    if (mZoomInType != kZoomNone) {
        for (const StoreItemData& item : mItems) {
            if (uint32_t(item.mKind) != mZoomInType)
                continue;
            if (!item.mChildren.empty())
                return zoomInto(item);
            // Only the first item of the remembered kind is considered. If it is empty, or no such
            // item exists, the remembered kind is cleared so that later rebuilds show the full
            // list without logging again.
            break;
        }
        KIV_LOG(Kiv::Base::kLogError, "Couldn't find valid zoom in type, defaulting to full view.");
        mZoomInType = kZoomNone;
    }
    return mItems;
}

} // namespace Kiv::Solvane
