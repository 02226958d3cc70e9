#pragma once
// The reward ceremony overlay: up to ten entries (an icon and a caption)
// under a header image and title fade in one after the other, then each
// entry flies to the screen corner of the local player it belongs to and
// raises its portrait event ("OnAnimatePortraitReward",
// "OnAnimatePortraitBoss", "OnAnimatePortraitNarrative",
// "OnAnimatePortraitPortal" by kind, else "OnAnimatePortrait") with the
// player's slot as the value; the closing animation ends it, and the close
// tells the game through ActionCloseHUDElement and raises
// "OnRewardCeremonyDone" on this node.
//
// The ceremony is the HUD's node (the HUD's element mask shows and hides
// it), placed by its centre; the overlay is its markup view, covering the
// node at whatever size the HUD gives it, made visible by a show and hidden
// by the close. The layout's elements, animations and tuning values are read
// when they exist and skipped when they do not. Frame thread only.
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {
class CallbackAction;
class Event;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class DesignRecord;
struct RewardCeremonyRecord;

class RewardCeremonyVC : public HUDWidget, public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayout = "build://UI/Layouts/RewardCeremony/RewardCeremony.xaml";
    static constexpr const char* kEventDone = "OnRewardCeremonyDone";
    static constexpr const char* kEventFadeInEntries = "OnFadeInEntries";
    static constexpr const char* kEventPortraitReward = "OnAnimatePortraitReward";
    static constexpr const char* kEventPortraitBoss = "OnAnimatePortraitBoss";
    static constexpr const char* kEventPortraitNarrative = "OnAnimatePortraitNarrative";
    static constexpr const char* kEventPortraitPortal = "OnAnimatePortraitPortal";
    static constexpr const char* kEventPortrait = "OnAnimatePortrait";
    static constexpr const char* kExtraIcon = "MenuImages:NoticeIcon_Extra";
    static constexpr const char* kDefaultHeaderImage = "HudImages:HUD_BannerZone_Boss";

    static constexpr uint32_t kMaxEntries = 10;
    static constexpr uint32_t kCurrencyAmounts = 19;
    // The element the overlay's animations play on, and its animations.
    static constexpr uint32_t kOverlayElement = 0xB2E5D551u;
    static constexpr uint32_t kOpenRewardAnimation = 0xF3652E3Du;
    static constexpr uint32_t kCloseAnimation = 0xDEA23AA2u;
    // Each entry's own animations: after its fade-in, before its flight.
    static constexpr uint32_t kEntryShownAnimation = 0xCA667674u;
    static constexpr uint32_t kEntryFlyAnimation = 0xFFE4A045u;
    // Layout values: the six tuning values in member order, the two sounds,
    // the boss and the portal header images and the portrait event delay.
    static constexpr uint32_t kTuningValues[6] = {0x4346AD83u, 0x647F8396u, 0x26B5E641u,
                                                  0xDD0BBDE6u, 0xDA47A6AEu, 0xBFFA2D1Du};
    static constexpr uint32_t kCeremonySoundValue = 0x130CFF63u;
    static constexpr uint32_t kRewardSoundValue = 0x6D1F120Eu;
    static constexpr uint32_t kBossHeaderValue = 0x92CCF716u;
    static constexpr uint32_t kPortalHeaderValue = 0xC35DB4ADu;
    static constexpr uint32_t kPortraitDelayValue = 0x125D5BF2u;
    // Localised texts: the boss title with "[VAR1]", the boss title without a
    // name, the portal title and the caption of a boss's reward.
    static constexpr uint32_t kBossTitleText = 0xF2C8DEEDu;
    static constexpr uint32_t kBossTitleNoNameText = 0xEC6007FBu;
    static constexpr uint32_t kPortalTitleText = 0xA5AB9EA6u;
    static constexpr uint32_t kBossRewardCaptionText = 0xEA17D990u;

    enum Kind : int32_t { kKindReward = 0, kKindBoss = 1, kKindNarrative = 2, kKindPortal = 3 };
    // The HUD element each kind closes.
    static constexpr uint32_t kCloseElementIds[4] = {30, 29, 31, 30};
    // The currency type of each amount of a boss reward, in record order.
    static constexpr int32_t kCurrencyTypes[kCurrencyAmounts] = {15, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                                                 19, 9, 10, 11, 12, 13, 20, 14, 18};

    // One entry to show: whose it is (null: nobody's), its icon ("atlas:image")
    // and its caption.
    struct Entry {
        Kiv::Gameplay::CActor* mpActor = nullptr;
        Kiv::Base::String mIcon;
        Kiv::Base::WString mCaption;
    };

    // Hidden; loads the layout, resets the overlay and collects its elements.
    RewardCeremonyVC();
    ~RewardCeremonyVC() override;

    // Empties and refills the entry and anchor lists from the layout and
    // reads the layout's tuning values and sound names.
    void collectElements();

    // Kind 0: the entries as they are. False for an empty list.
    bool showRewards(const Kiv::Base::Array<Entry>& entries);
    // The record's key names a portal reward definition (kind 3) or, when no
    // definition has it, a boss (kind 1) whose rewards and currency amounts
    // the record lists. False when nothing is to be shown.
    bool showBossOrPortalRewards(const RewardCeremonyRecord& record);
    // Kind 2: a FixedRewardCeremony record's title and items. False for an
    // empty title, an item with an empty text or nothing to show.
    bool showNarrativeRewards(const DesignRecord& record);
    // The UI event id of the kind's portrait event.
    static uint32_t portraitEventId(int32_t kind);

    // The starts the HUD's ceremony mode calls, without content: each
    // accepts when given something and the ceremony is not running, and
    // marks the kind (rewards as a boss's, narrative, a list of entries);
    // the overlay stays hidden.
    bool startWithRewards(uint32_t count) { return begin(kKindBoss, count != 0); }
    bool startWithNarrativeReward(uint32_t rewardId) { return begin(kKindNarrative, rewardId != 0); }
    bool startWithEntries(uint32_t count) { return begin(kKindReward, count != 0); }

    uint32_t getKind() const { return uint32_t(mKind); }
    // From a show (or start) to the close.
    bool isRunning() const { return mbRunning; }

    // The opening animation's event: the visible entries fade in one after
    // the other, then the portraits fly.
    void onFadeInEntries(Kiv::Composite::Event& event, uint64_t userValue);
    // The sound, then each shown entry's flight and portrait event, then the
    // closing animation.
    void animatePortraits();
    // The closing animation's event: the close action, the overlay hidden.
    void onCeremonyDone(Kiv::Composite::Event& event, uint64_t userValue);

    // What was shown last, for the HUD and its tests.
    const Kiv::Base::Array<Kiv::Composite::LayoutNode*>& entryElements() const { return mEntries; }
    const Kiv::Base::Array<Kiv::Composite::LayoutNode*>& anchorElements() const { return mAnchors; }
    const Kiv::Base::Array<int32_t>& entrySlots() const { return mEntrySlots; }
    const Kiv::Base::Array<Entry>& shownEntries() const { return mShown; }
    const Kiv::Base::String& headerImage() const { return mHeaderImage; }
    const Kiv::Base::WString& headerText() const { return mHeaderText; }
    bool isOverlayShown() const;
    // The flight target of an entry of that slot, in the entry's parent's
    // units.
    Kiv::Math::Vector2 flyTarget(Kiv::Composite::Node* entry, int32_t slot) const;
    float entryFadeDuration() const { return mEntryFadeDuration; }
    float entryDelayStep() const { return mEntryDelayStep; }
    float portraitDelayStep() const { return mPortraitDelayStep; }
    float portraitMoveDuration() const { return mPortraitMoveDuration; }
    float portraitFadeDuration() const { return mPortraitFadeDuration; }
    float portraitEndScale() const { return mPortraitEndScale; }
    const Kiv::Base::String& ceremonySound() const { return mCeremonySound; }
    const Kiv::Base::String& rewardSound() const { return mRewardSound; }

protected:
    void onAfterReload() override { collectElements(); }

private:
    bool begin(int32_t kind, bool anything);
    void showEntries(const Kiv::Base::Array<Entry>& entries);
    void setHeader(const Kiv::Base::String& image, const Kiv::Base::WString& text);
    void setOverlayShown(bool shown);
    // The layout's string value of the name hash, or the fallback.
    Kiv::Base::String layoutString(uint32_t nameHash, const char* fallback) const;
    bool layoutFloat(uint32_t nameHash, float& out) const;
    Kiv::Composite::LayoutNode* overlayElement() const;
    bool playOnOverlay(uint32_t animation);
    void pushEntry(uint32_t index, const Kiv::Base::String& icon, const Kiv::Base::WString& caption);
    static void onFadeInDone(void* self, void* data, Kiv::Composite::Node* node, Kiv::Composite::CallbackAction* action);
    static void onCloseDelayDone(void* self, void* data, Kiv::Composite::Node* node,
                                 Kiv::Composite::CallbackAction* action);

    Kiv::Base::Array<Kiv::Composite::LayoutNode*> mEntries;
    Kiv::Base::Array<int32_t> mEntrySlots;
    Kiv::Base::Array<Kiv::Composite::LayoutNode*> mAnchors;
    float mEntryFadeDuration = 0.25f;
    float mEntryDelayStep = 0.1f;
    float mPortraitDelayStep = 0.1f;
    float mPortraitMoveDuration = 0.35f;
    float mPortraitFadeDuration = 0.25f;
    float mPortraitEndScale = 0.1f;
    int32_t mKind = kKindReward;
    Kiv::Base::String mCeremonySound;
    Kiv::Base::String mRewardSound;

    bool mbRunning = false;
    Kiv::Base::Array<Entry> mShown;
    Kiv::Base::String mHeaderImage;
    Kiv::Base::WString mHeaderText;
};

} // namespace Kiv::Solvane
