/*
 * Turns a biome's design record into the list of challenges the options screen offers and starts
 * the one the player picks. open() resolves the references, works out each entry's state from the
 * player's info and hands a page to the view; a selection comes back as a slot index into the same
 * list. The view is owned through the base and holds a pointer back to this object.
 */
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"

#include "Client/Views/ArenaMode/ArenaModeOptionsVC.h"
#include "Common/Actions/ArenaActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

// The state of a challenge for the player's info: completed once the
// completion attribute reached 1 (truncated), locked whenever the player
// cannot pay, whatever was completed before.
uint32_t challengeState(const CPlayerInfo& info, const ArenaChallengeEntry& entry)
{
    // The attribute is a float, so 0.9 still counts as no completion and 1.0 as one.
    const int32_t completions = truncateToInt(ActorAttributes::getValue(&info, entry.mCompletionAttribute, 1, 0.0f));
    uint32_t state = completions >= 1 ? ArenaChallengeEntry::kCompleted : ArenaChallengeEntry::kAvailable;
    // A balance equal to the cost is enough: with a cost of 50, a balance of 50 leaves the state
    // alone and 49 locks the entry.
    if (entry.mCostCurrency != ArenaModeOptionsMC::kNoCost &&
        PlayerInfo::statValue(info, entry.mCostCurrency) < entry.mCost)
        state = ArenaChallengeEntry::kLocked;
    return state;
}

} // namespace

ArenaModeOptionsMC::ArenaModeOptionsMC()
{
    auto view = std::make_unique<ArenaModeOptionsVC>();
    // The plain pointer is taken before the move, which leaves the local unique_ptr empty.
    mpView = view.get();
    setViewController(std::move(view));
    mpView->setOwner(this);
}

// The view still exists at this point, so its pointer back is cleared before this object is gone.
ArenaModeOptionsMC::~ArenaModeOptionsMC() { mpView->setOwner(nullptr); }

C::LayoutNode* ArenaModeOptionsMC::viewNode() const { return mpView->getView(); }

void ArenaModeOptionsMC::open(uint32_t biomeKey)
{
    const DesignRecord biome = ArenaRecords::find(biomeKey, DesignTypes::gArenaBiome);
    if (!biome.isValid())
        return;
    // The theme is optional: without a name, or with one that has no record, the challenges are
    // still listed.
    if (const char* theme = biome.readText(ArenaBiomeLayout::kThemeName); theme && *theme) {
        const DesignRecord record = ArenaRecords::findNamed(theme, DesignTypes::gArenaBiomeTheme);
        if (record.isValid())
            mpView->applyTheme(record);
    }
    Kiv::Gameplay::CActor* player = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    const CPlayerInfo* info = player ? PlayerInfo::find(player) : nullptr;

    // A second open shows the new biome alone.
    mEntries.clear();
    // The record gives no count, so the loop runs until the first index without a reference name.
    for (uint32_t i = 0;; ++i) {
        const char* name = ArenaRecords::referenceName(biome, ArenaBiomeLayout::kChallenges, i);
        if (!name)
            break;
        const uint32_t id = hashFnv1a(name);
        const DesignRecord challenge = ArenaRecords::find(id, DesignTypes::gArenaChallenge);
        // A reference without a record is skipped and leaves no gap: if the second of three is
        // missing, the third becomes entry 1. Slots therefore index mEntries and not the biome's
        // references.
        if (!challenge.isValid())
            continue;
        ArenaChallengeEntry entry;
        entry.mBiome = challenge.readU32(ArenaChallengeLayout::kBiome);
        entry.mChallengeId = id;
        entry.mTitle = Kiv::Base::getLocalizedText(hashFnv1a(challenge.readText(ArenaChallengeLayout::kTitle)));
        entry.mDifficulty = challenge.readU32(ArenaChallengeLayout::kDifficulty);
        entry.mbHasBoss = challenge.readBool(ArenaChallengeLayout::kHasBoss);
        entry.mCostCurrency = challenge.readU32(ArenaChallengeLayout::kCostCurrency);
        entry.mCost = challenge.readI32(ArenaChallengeLayout::kCost);
        // With info the state is computed from completions and balance. Without it only free
        // challenges become available, and the others keep the entry's initial state.
        if (info) {
            entry.mCompletionAttribute = challenge.readU32(ArenaChallengeLayout::kCompletionAttribute);
            entry.mState = challengeState(*info, entry);
        } else if (entry.mCostCurrency == kNoCost) {
            // Without the player's info nothing was completed, and what
            // costs something cannot be paid.
            entry.mState = ArenaChallengeEntry::kAvailable;
        }
        mEntries.push_back(std::move(entry));
    }
    if (!info && !mEntries.empty())
        KIV_LOG(Kiv::Base::kLogWarning, "[ArenaModeOptionsMC] The local player has no player info: challenges not "
                                        "completed, and locked where they cost something.");
    if (mEntries.empty())
        return;
    const size_t shown = std::min<size_t>(mPageSize, mEntries.size());
    // The page is a copy that starts at entry 0, so a slot on it has the same index in mEntries,
    // as selectChallenge expects. With fewer entries than the page size, all of them are copied.
    const std::vector<ArenaChallengeEntry> page(mEntries.begin(), mEntries.begin() + std::ptrdiff_t(shown));
    mbHasNextPage = false;
    const bool localCoop = SessionHelpers::isLocalCoop();
    mpView->showChallenges(page, localCoop, false, mbHasNextPage);
}

void ArenaModeOptionsMC::selectChallenge(uint32_t slotIndex)
{
    // A slot with no entry behind it is ignored and the earlier selection stays.
    if (slotIndex >= mEntries.size())
        return;
    mSelectedIndex = slotIndex;
    startSelectedChallenge();
}

void ArenaModeOptionsMC::startSelectedChallenge()
{
    // Checked again here because this can be reached without selectChallenge, and the list may
    // have been refilled since the index was stored.
    if (mSelectedIndex >= mEntries.size())
        return;
    // The biome's apply closes this screen: nothing of it is read after.
    const ArenaChallengeEntry& entry = mEntries[mSelectedIndex];
    const uint32_t challenge = entry.mChallengeId;
    const auto biome = static_cast<uint8_t>(entry.mBiome);
    // The challenge is selected before the biome is requested, since applying the biome closes
    // this screen. Both actions use the local copies and not the entry.
    ActionSelectArenaChallenge(challenge).execute(false);
    ActionRequestArenaBiome(biome).execute(false);
}

void ArenaModeOptionsMC::close()
{
    // Closing is only a request: a dismiss event is sent from the view's node for the navigation
    // to act on. Without a node there is nothing to dismiss.
    if (C::LayoutNode* node = mpView->getView()) {
        C::Event dismiss(C::EVENT_DISMISS_NAVIGATION, node);
        node->sendEvent(dismiss, false);
    }
}

} // namespace Kiv::Solvane
