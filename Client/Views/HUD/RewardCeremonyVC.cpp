/*
 * Plays a reward ceremony on an overlay. Each show method turns its source into entries of icon
 * and caption, and showEntries writes them into the layout's numbered elements and opens the
 * overlay. From there events and timed actions carry control: the entries fade in, fly to the
 * corners of the players they belong to, the overlay closes, and onCeremonyDone hides it and tells
 * the HUD. The kind set by the show method picks the opening animation, the sound, the portrait
 * event and the HUD element closed at the end.
 */
#include "Client/Views/HUD/RewardCeremonyVC.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/SoundActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/FloatValueElement.h"
#include "KivUIML/Elements/StringValueElement.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::String;
using Kiv::Base::WString;

namespace {

bool isSet(const char* text) { return text && text[0] != '\0'; }

// The format takes one unsigned number and the name is cut at 31 characters: "Entry_%u" with 3
// gives the hash of "Entry_3".
uint32_t indexedHash(const char* format, uint32_t index)
{
    char name[32];
    std::snprintf(name, sizeof(name), format, unsigned(index));
    return hashFnv1a(name);
}

// The local player slot of the actor, 0 for nobody's or another's.
int32_t slotOf(const G::CActor* actor)
{
    // Nobody's actor shares 0 with local slot 0, so its entry flies to the same corner as that
    // player's.
    const uint8_t slot = G::ActorHelpers::getLocalSlotOfActor(actor);
    return slot == G::ActorHelpers::kNoSlot ? 0 : int32_t(slot);
}

// The caption of a boss's reward: read the first time it is asked for.
const WString& bossRewardCaption()
{
    static const WString caption = Kiv::Base::getLocalizedText(RewardCeremonyVC::kBossRewardCaptionText);
    return caption;
}

// The localised display name of the boss whose name hashes to the key;
// false when the table has none.
bool findBossName(uint32_t key, WString& out)
{
    const DesignRecord table =
        ArchetypeParts::findRecord(kBossNameTableSymbol, DesignTypes::gFixedRewardCeremony.value);
    const uint32_t count = table.listCount(FixedRewardCeremonyLayout::kItems);
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord item(table.listAt(FixedRewardCeremonyLayout::kItems, i), RewardCeremonyItemLayout::kSize);
        const char* name = item.readText(RewardCeremonyItemLayout::kFirst);
        // The caller has only the hash of the boss's name, so each name in the table is hashed and
        // compared.
        if (!isSet(name) || hashFnv1a(name) != key)
            continue;
        const char* displayName = item.readText(RewardCeremonyItemLayout::kThird);
        // The first match decides: without a display name the search ends here, and the caller
        // falls back to the title without a name.
        if (!isSet(displayName))
            return false;
        out = Kiv::Base::getLocalizedText(hashFnv1a(displayName));
        return true;
    }
    return false;
}

String iconOf(const char* atlas, const char* image) { return String(atlas) + ":" + image; }

// An entry counts as visible when it and every node above it up to the
// view are: an entry inside a hidden anchor is not shown.
bool isShownIn(const C::Node* node, const C::Node* view)
{
    // The view's own visibility is not tested. A node that is not below the view runs out of
    // parents, ends as null and counts as not shown.
    for (; node && node != view; node = node->mpParent)
        if (!node->isVisible())
            return false;
    return node != nullptr;
}

} // namespace

RewardCeremonyVC::RewardCeremonyVC() : HUDWidget(0x40FFD040u, 64, 64)
{
    // A bench without the markup system keeps the bare node.
    if (Kiv::UI::UIMLDocumentManager::get())
        Kiv::UI::ViewController::setLayout(kLayout);
    C::LayoutNode* view = getView();
    if (view) {
        // The overlay covers whatever size the HUD gives the ceremony.
        hostCentredView(*view);
        // Visible and active go together: setOverlayShown changes both, and isOverlayShown asks
        // for both.
        view->setFlag(C::kNodeVisible, false);
        view->setFlag(C::kNodeActive, false);
        // The layout's opening and closing animations raise these two events. Where an animation
        // cannot play, the code calls the same handler directly, so both ways go through one path.
        view->addListener(C::eventIdFromName(kEventFadeInEntries),
                          C::EventHandler::member<&RewardCeremonyVC::onFadeInEntries>(this));
        view->addListener(C::eventIdFromName(kEventDone), C::EventHandler::member<&RewardCeremonyVC::onCeremonyDone>(this));
    }
    playOnOverlay(hashFnv1a("Reset"));
    // Needs the layout loaded, since elements and tuning values are looked up in it.
    collectElements();
}

RewardCeremonyVC::~RewardCeremonyVC()
{
    // The wait started by onFadeInEntries runs on the view and carries a bare pointer to this
    // object, so it must not fire after the object is gone.
    if (C::LayoutNode* view = getView())
        view->stopAllActions();
}

// The layout must number its elements from 0 without gaps. A missing element is skipped and the
// later ones move down an index, while pushEntry builds element names from that index.
void RewardCeremonyVC::collectElements()
{
    mEntries.clear();
    mAnchors.clear();
    Kiv::UI::ControllerView* view = getView();
    if (view) {
        for (uint32_t i = 0; i < kMaxEntries; ++i) {
            if (C::LayoutNode* entry = view->existingMember(indexedHash("Entry_%u", i)))
                mEntries.add(entry);
            if (C::LayoutNode* anchor = view->existingMember(indexedHash("An_%u", i)))
                mAnchors.add(anchor);
        }
    }
    // The order must match kTuningValues. A value the layout does not have leaves the member as it
    // was.
    float* tuning[6] = {&mEntryFadeDuration,    &mEntryDelayStep,        &mPortraitDelayStep,
                        &mPortraitMoveDuration, &mPortraitFadeDuration, &mPortraitEndScale};
    for (uint32_t i = 0; i < 6; ++i)
        layoutFloat(kTuningValues[i], *tuning[i]);
    // The current sound is its own fallback; layoutString copies it into the result before the
    // assignment replaces it.
    mCeremonySound = layoutString(kCeremonySoundValue, mCeremonySound.c_str());
    mRewardSound = layoutString(kRewardSoundValue, mRewardSound.c_str());
}

// Claims the ceremony: after a true answer further calls are refused until onCeremonyDone clears
// the flag. With nothing to show, neither the flag nor the kind changes.
bool RewardCeremonyVC::begin(int32_t kind, bool anything)
{
    if (mbRunning || !anything)
        return false;
    mbRunning = true;
    mKind = kind;
    return true;
}

// Leaves the header alone, unlike the other show methods. The caller's entries may name an actor,
// which decides the corner each one flies to.
bool RewardCeremonyVC::showRewards(const Kiv::Base::Array<Entry>& entries)
{
    mKind = kKindReward;
    if (entries.empty())
        return false;
    showEntries(entries);
    return true;
}

bool RewardCeremonyVC::showBossOrPortalRewards(const RewardCeremonyRecord& record)
{
    Kiv::Base::Array<Entry> entries;
    // The value is tried as a reward definition first and as the hash of a boss name second. A
    // valid definition settles it as a portal: if its icon or title is missing, the answer is
    // false and the boss path is not tried.
    const uint32_t key = record.mCeremonyValue;
    // A portal's reward is a "Reward" definition: its icon and its title id
    // make the one entry.
    const RewardDefinitionView portal = RewardDefinitionView::find(key);
    if (portal.isValid()) {
        mKind = kKindPortal;
        if (!isSet(portal.iconAtlas()) || !isSet(portal.iconFrame()) || !isSet(portal.titleId()))
            return false;
        Entry* entry = entries.add();
        entry->mIcon = iconOf(portal.iconAtlas(), portal.iconFrame());
        entry->mCaption = Kiv::Base::getLocalizedText(hashFnv1a(portal.titleId()));
        setHeader(layoutString(kPortalHeaderValue, kDefaultHeaderImage),
                  Kiv::Base::getLocalizedText(kPortalTitleText));
        showEntries(entries);
        return true;
    }

    mKind = kKindBoss;
    WString title;
    WString name;
    if (findBossName(key, name)) {
        title = Kiv::Base::getLocalizedText(kBossTitleText);
        // The name takes the place of the marker: a title "[VAR1] falls" with the name "Ogre"
        // becomes "Ogre falls".
        title.replaceFirst(0, WString("[VAR1]"), name);
    } else {
        title = Kiv::Base::getLocalizedText(kBossTitleNoNameText);
    }
    const uint32_t rewards[3] = {record.mArtifactA, record.mArtifactB, record.mArtifactC};
    for (uint32_t reward : rewards) {
        const RewardDefinitionView definition = RewardDefinitionView::find(reward);
        // A reward that is unknown or has no icon is left out and the others still show.
        if (!definition.isValid() || !isSet(definition.iconAtlas()) || !isSet(definition.iconFrame()))
            continue;
        Entry* entry = entries.add();
        entry->mIcon = iconOf(definition.iconAtlas(), definition.iconFrame());
        entry->mCaption = bossRewardCaption();
    }
    for (uint32_t i = 0; i < kCurrencyAmounts; ++i) {
        // Read as signed 16 bits: 250 gives an entry with the caption "250", while 0xFFFF would
        // read as -1 and be left out like 0.
        const int16_t amount = int16_t(record.mCounters[i]);
        if (amount <= 0)
            continue;
        Entry* entry = entries.add();
        std::string icon;
        formatSymbolPair(uint32_t(kCurrencyTypes[i]), icon);
        entry->mIcon = icon;
        entry->mCaption = WString::fromInt(amount);
    }
    // Checked before the header is written, so a boss without rewards leaves the overlay
    // unchanged; the kind has already been set.
    if (entries.empty())
        return false;
    setHeader(layoutString(kBossHeaderValue, kDefaultHeaderImage), title);
    showEntries(entries);
    return true;
}

bool RewardCeremonyVC::showNarrativeRewards(const DesignRecord& record)
{
    mKind = kKindNarrative;
    Kiv::Base::Array<Entry> entries;
    const uint32_t count = record.listCount(FixedRewardCeremonyLayout::kItems);
    // Stops at the number of entry elements, so a narrative scene never needs the overflow tile. A
    // layout without elements yields no entries, and the answer is false.
    for (uint32_t i = 0; i < count && entries.count() < mEntries.count(); ++i) {
        const DesignRecord item(record.listAt(FixedRewardCeremonyLayout::kItems, i), RewardCeremonyItemLayout::kSize);
        const char* atlas = item.readText(RewardCeremonyItemLayout::kFirst);
        const char* image = item.readText(RewardCeremonyItemLayout::kSecond);
        const char* caption = item.readText(RewardCeremonyItemLayout::kThird);
        // One incomplete item cancels the whole ceremony, where the boss path only leaves the item
        // out. Nothing has been written to the layout yet.
        if (!isSet(atlas) || !isSet(image) || !isSet(caption))
            return false;
        Entry* entry = entries.add();
        entry->mIcon = iconOf(atlas, image);
        entry->mCaption = Kiv::Base::getLocalizedText(hashFnv1a(caption));
    }
    const char* titleId = record.readText(FixedRewardCeremonyLayout::kTitleId);
    if (!isSet(titleId) || entries.empty())
        return false;
    setHeader(layoutString(kPortalHeaderValue, kDefaultHeaderImage), Kiv::Base::getLocalizedText(hashFnv1a(titleId)));
    showEntries(entries);
    return true;
}

uint32_t RewardCeremonyVC::portraitEventId(int32_t kind)
{
    // Indexed by kind, so the order must follow the kKind values. A kind outside 0..3 gets the
    // general portrait event.
    static const char* const names[4] = {kEventPortraitReward, kEventPortraitBoss, kEventPortraitNarrative,
                                         kEventPortraitPortal};
    return C::eventIdFromName(kind >= 0 && kind < 4 ? names[kind] : kEventPortrait);
}

void RewardCeremonyVC::showEntries(const Kiv::Base::Array<Entry>& entries)
{
    mEntrySlots.clear();
    mShown.clear();
    const uint32_t elements = mEntries.count();
    uint32_t filled = 0;
    for (const Entry& entry : entries) {
        if (filled >= elements)
            break;
        // Kept at the same index as the entry's element, so that animatePortraits can find the
        // player for each element.
        mEntrySlots.add(slotOf(entry.mpActor));
        pushEntry(filled, entry.mIcon, entry.mCaption);
        ++filled;
    }
    if (entries.count() > elements && elements > 0) {
        char extra[24];
        std::snprintf(extra, sizeof(extra), "+%d", int(entries.count()) - 9);
        pushEntry(elements - 1, kExtraIcon, WString(extra));
    }
    playOnOverlay(hashFnv1a("Reset"));
    setOverlayShown(true);
    mbRunning = true;
    for (uint32_t i = 0; i < mAnchors.count(); ++i) {
        // With 3 entries, anchors 0..2 are shown and the rest hidden. The later steps rely on
        // this: the fade-in skips entries inside hidden anchors, and the flight skips hidden
        // anchors themselves.
        const bool shown = i < filled;
        mAnchors[i]->setFlag(C::kNodeVisible, shown);
        C::registerFocusEngine(mAnchors[i]->getFocusEngine(), shown);
    }
    if (C::LayoutNode* view = getView())
        view->invalidateLayout(true);
    // Without its opening animation nothing would raise the fade-in: the
    // entries then fade in at once.
    if (!playOnOverlay(mKind == kKindReward ? kOpenRewardAnimation : hashFnv1a("Start"))) {
        C::Event event(C::eventIdFromName(kEventFadeInEntries));
        onFadeInEntries(event, 0);
    }
}

void RewardCeremonyVC::pushEntry(uint32_t index, const String& icon, const WString& caption)
{
    // Replaces an entry already shown, as when showEntries turns its last element into the
    // overflow tile. Any other index must be the next free one, because add appends.
    if (index < mShown.count()) {
        mShown[index].mIcon = icon;
        mShown[index].mCaption = caption;
    } else {
        Entry* shown = mShown.add();
        shown->mIcon = icon;
        shown->mCaption = caption;
    }
    // Without a layout the entry is still kept in mShown; there is just no element to write to.
    if (!document())
        return;
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "Entry_%u/", unsigned(index));
    // The path names a value inside the element, such as "Entry_2/IconImage". The type passed must
    // be that of the object pointed to.
    setValue(String(prefix) + "IconImage", &icon, R::typeOf<String>());
    setValue(String(prefix) + "BottomText", &caption, R::typeOf<WString>());
}

void RewardCeremonyVC::setHeader(const String& image, const WString& text)
{
    mHeaderImage = image;
    mHeaderText = text;
    if (!document())
        return;
    setValue("HeaderImage", &mHeaderImage, R::typeOf<String>());
    setValue("HeaderText", &mHeaderText, R::typeOf<WString>());
}

void RewardCeremonyVC::onFadeInEntries(C::Event&, uint64_t)
{
    float lastDelay = 0.0f;
    bool any = false;
    const C::LayoutNode* view = getView();
    for (uint32_t i = 0; i < mEntries.count(); ++i) {
        C::LayoutNode* entry = mEntries[i];
        if (!isShownIn(entry, view))
            continue;
        // The entries start one after another: with a step of 0.1 s, element 3 waits 0.3 s.
        const float delay = mEntryDelayStep * float(i);
        const uint32_t shownAnimation = kEntryShownAnimation;
        C::Action* steps[3] = {C::DelayAction::create(delay), C::FadeInAction::create(nullptr, mEntryFadeDuration),
                               playActionOnNode(entry, &shownAnimation)};
        // The shown animation is optional. When the layout has none its step is null, and the
        // sequence is made of the first two only.
        entry->runAction(C::makeSequenceFromArray(C::SequenceAction::create(), steps, steps[2] ? 3 : 2));
        lastDelay = delay;
        any = true;
    }
    // A little shorter than the full fade: with a last delay of 0.3 s and a fade of 0.5 s the wait
    // is 0.27 + 0.5 = 0.77 s, so the portraits begin 0.03 s before the last entry has faded in.
    // With no entry shown the next step follows without a wait.
    const float wait = any ? 0.9f * lastDelay + mEntryFadeDuration : 0.0f;
    if (C::LayoutNode* overlay = getView())
        overlay->runAction(C::makeSequence(C::SequenceAction::create(),
                                        {C::DelayAction::create(wait),
                                         C::CallbackAction::create(this, &RewardCeremonyVC::onFadeInDone, nullptr)}));
    else
        animatePortraits();
}

void RewardCeremonyVC::animatePortraits()
{
    C::LayoutNode* view = getView();
    const String& sound = mKind == kKindReward ? mRewardSound : mCeremonySound;
    if (view && !sound.empty())
        view->runAction(C::PlaySoundAction::create(sound.c_str(), false, false, false, 1.0f));

    // Unless the layout gives its own delay, the portrait event is sent when the entry reaches its
    // corner.
    float eventDelay = mPortraitMoveDuration;
    layoutFloat(kPortraitDelayValue, eventDelay);
    const uint32_t eventId = portraitEventId(mKind);
    float lastDelay = 0.0f;
    bool any = false;
    for (uint32_t i = 0; i < mEntries.count() && i < mAnchors.count(); ++i) {
        if (!mAnchors[i]->isVisible())
            continue;
        C::LayoutNode* entry = mEntries[i];
        // An element without a recorded slot counts as slot 0.
        const int32_t slot = i < mEntrySlots.count() ? mEntrySlots[i] : 0;
        const float delay = mPortraitDelayStep * float(i);
        // Worked out now, while the entry still sits in its anchor, and not when its delay is
        // over.
        const Kiv::Math::Vector2 target = flyTarget(entry, slot);
        const uint32_t flyAnimation = kEntryFlyAnimation;
        C::Action* steps[6] = {};
        uint32_t count = 0;
        steps[count++] = C::DelayAction::create(delay);
        if (C::Action* fly = playActionOnNode(entry, &flyAnimation))
            steps[count++] = fly;
        // Move, fade, shrink and the delayed event run side by side, and the sequence goes on when
        // the longest of them has ended. The event carries the slot, so its listener can tell
        // whose portrait was reached.
        steps[count++] = C::makeSpawn(
            C::SpawnAction::create(),
            {C::MoveToAction::create(nullptr, target.x, target.y, mPortraitMoveDuration),
             C::FadeOutAction::create(nullptr, mPortraitFadeDuration),
             C::ScaleToAction::create(nullptr, mPortraitEndScale, mPortraitEndScale, mPortraitMoveDuration),
             C::makeSequence(C::SequenceAction::create(),
                             {C::DelayAction::create(eventDelay), C::SendEventAction::create(eventId, slot)})});
        // Zero durations put the faded-out entry back at full size and at its anchor's origin at
        // once, ready for the next ceremony. Opacity is not restored here; the next fade-in does
        // that.
        steps[count++] = C::ScaleToAction::create(nullptr, 1.0f, 1.0f, 0.0f);
        steps[count++] = C::MoveToAction::create(nullptr, 0.0f, 0.0f, 0.0f);
        entry->runAction(C::makeSequenceFromArray(C::SequenceAction::create(), steps, count));
        lastDelay = delay;
        any = true;
    }
    // The time until the last entry lands: three entries with a step of 0.2 s and a move of 0.6 s
    // give 0.4 + 0.6 = 1.0 s.
    const float wait = any ? lastDelay + mPortraitMoveDuration : 0.0f;
    // The closing wait runs on the overlay element, or on the view if the layout has no such
    // element. With neither there is nothing to run an action on, so the ceremony ends at once.
    C::Node* overlay = overlayElement();
    if (!overlay)
        overlay = view;
    if (!overlay) {
        C::Event event(C::eventIdFromName(kEventDone));
        onCeremonyDone(event, 0);
        return;
    }
    // Without its closing animation the overlay closes when the animation
    // would have begun, so the last portrait still flies.
    overlay->runAction(C::makeSequence(C::SequenceAction::create(),
                                       {C::DelayAction::create(wait),
                                        C::CallbackAction::create(this, &RewardCeremonyVC::onCloseDelayDone, nullptr)}));
}

// Callback actions take a plain function, so the object comes back through the pointer given at
// creation.
void RewardCeremonyVC::onFadeInDone(void* self, void*, C::Node*, C::CallbackAction*)
{
    static_cast<RewardCeremonyVC*>(self)->animatePortraits();
}

void RewardCeremonyVC::onCloseDelayDone(void* self, void*, C::Node*, C::CallbackAction*)
{
    auto* ceremony = static_cast<RewardCeremonyVC*>(self);
    // When the closing animation plays, it must raise the done event itself: nothing else here
    // ends the ceremony, and without the event the overlay would stay up and begin would keep
    // refusing.
    if (ceremony->playOnOverlay(kCloseAnimation))
        return;
    C::Event event(C::eventIdFromName(kEventDone));
    ceremony->onCeremonyDone(event, 0);
}

Kiv::Math::Vector2 RewardCeremonyVC::flyTarget(C::Node* entry, int32_t slot) const
{
    uint32_t self = C::ALIGN_LEFT;
    uint32_t corner = C::ALIGN_TOP_LEFT;
    // Slots 1, 2 and 3 are top right, bottom left and bottom right; 0 and any other value mean top
    // left. The entry's own anchor follows the side, so a right-hand entry is placed by its right
    // edge.
    switch (slot) {
    case 1: self = C::ALIGN_RIGHT; corner = C::ALIGN_TOP_RIGHT; break;
    case 2: self = C::ALIGN_LEFT; corner = C::ALIGN_BOTTOM_LEFT; break;
    case 3: self = C::ALIGN_RIGHT; corner = C::ALIGN_BOTTOM_RIGHT; break;
    default: break;
    }
    C::LayoutNode* view = getView();
    if (!entry || !view)
        return {0.0f, 0.0f};
    Kiv::Math::Vector2 previous{0.0f, 0.0f};
    // alignTo moves the entry for real. Its result is kept as the target and the position it
    // stored in previous is put back; otherwise the flight would start at its end.
    const Kiv::Math::Vector2 target = entry->alignTo(self, view, corner, 0.0f, 0.0f, &previous);
    entry->setPosition(previous);
    return target;
}

void RewardCeremonyVC::onCeremonyDone(C::Event&, uint64_t)
{
    // The kind indexes the table of element ids, so a kind outside 0..3 closes no HUD element but
    // still ends the ceremony.
    if (mKind >= 0 && mKind < 4)
        ActionCloseHUDElement(kCloseElementIds[mKind], ActorRef()).execute(false);
    setOverlayShown(false);
    mbRunning = false;
    // The HUD listens on this node.
    C::Event done(C::eventIdFromName(kEventDone));
    // Sent last, when the overlay is hidden and the running flag cleared, so a listener that
    // answers by starting another ceremony is not refused by begin.
    sendEvent(done, false);
}

bool RewardCeremonyVC::isOverlayShown() const
{
    const C::LayoutNode* view = getView();
    return view && view->isVisible() && view->isActive();
}

void RewardCeremonyVC::setOverlayShown(bool shown)
{
    C::LayoutNode* view = getView();
    if (!view)
        return;
    view->setFlag(C::kNodeVisible, shown);
    view->setFlag(C::kNodeActive, shown);
    // The focus engine is entered and withdrawn along with the overlay's visibility, as
    // showEntries does for each anchor.
    C::registerFocusEngine(view->getFocusEngine(), shown);
}

String RewardCeremonyVC::layoutString(uint32_t nameHash, const char* fallback) const
{
    // A missing layout, a missing resource and a resource of another type all end as null in the
    // cast, so each gives the fallback.
    const auto* value = dynamic_cast<const Kiv::UI::StringValueElement*>(document() ? findResource(nameHash) : nullptr);
    return value ? String(value->mValue) : String(fallback ? fallback : "");
}

// On false the output is untouched, so callers put their default in it first, as animatePortraits
// does with the event delay.
bool RewardCeremonyVC::layoutFloat(uint32_t nameHash, float& out) const
{
    const auto* value = dynamic_cast<const Kiv::UI::FloatValueElement*>(document() ? findResource(nameHash) : nullptr);
    if (!value)
        return false;
    out = value->mValue;
    return true;
}

C::LayoutNode* RewardCeremonyVC::overlayElement() const
{
    const Kiv::UI::ControllerView* view = getView();
    return view ? view->existingMember(kOverlayElement) : nullptr;
}

// False when the layout has no overlay element or the animation does not start. Opening and
// closing use that answer to carry out the animation's step themselves; the calls for "Reset"
// ignore it.
bool RewardCeremonyVC::playOnOverlay(uint32_t animation)
{
    C::LayoutNode* overlay = overlayElement();
    return overlay && playAction(overlay, &animation, false);
}

} // namespace Kiv::Solvane
