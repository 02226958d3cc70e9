/*
 * Runs the save slot screen: the controller reads the slot summaries and decides what each slot
 * shows, and the view writes that into the layout and turns clicks back into slot numbers. A
 * reload raises the busy overlay, marks the slots empty and schedules the refresh that fills them
 * and lowers the overlay. A delete passes through two confirmations, with a queued view step after
 * each, before it reaches the controller. Popup answers, queued steps and scheduled calls hold
 * plain pointers, so the destructors cancel what is queued and popup answers first check that
 * their view is alive.
 */
#include "Client/Views/SaveSlots/SaveSlotsMC.h"

#include "Client/App/HostHooks.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/SaveSlots/SaveSummary.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/ScrollArea.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/StringValueElement.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

constexpr uint32_t kConsoleBarName = Kiv::Base::hashFnv1a("ConsoleBar");
const uint32_t kSlotClickedEvent = C::eventIdFromName("OnSlotButtonClicked");
const uint32_t kDeleteClickedEvent = C::eventIdFromName("OnSlotDeleteButtonClicked");
const uint32_t kExitEvent = C::eventIdFromName("OnExit");
const uint32_t kBackEvent = C::eventIdFromName("OnBackButtonClicked");

std::string localizedUtf8(uint32_t id) { return Kiv::Base::getLocalizedText(id).str(); }

std::string slotName(uint32_t slot) { return "SaveSlot_" + std::to_string(slot); }

// The user pointer is stored as it is, so a function that uses it must first find out whether the
// object still exists.
Kiv::UI::PopupCallback callbackOf(void (*function)(void*), void* user)
{
    Kiv::UI::PopupCallback callback;
    callback.mpFunction = function;
    callback.mpUser = user;
    return callback;
}

void nameTopPopup(Kiv::UI::Popup* popup, const char* name)
{
    // Callers hand over the result of showChoice() unchecked, so null is passed over here.
    if (!popup)
        return;
    popup->setId(Kiv::Base::hashFnv1a(name));
    popup->setIdentifier(name);
}

void hideBusyOverlay()
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->hideBusy();
}

// The views alive now: a popup's answer reaches its view only while the
// view lives (a screen may go while its confirmation is still open).
std::vector<const SaveSlotsVC*> gLiveViews;

// Only addresses are compared and the pointer is never followed, so it may be asked about a view
// that has already been destroyed.
bool isLive(const void* view) { return std::find(gLiveViews.begin(), gLiveViews.end(), view) != gLiveViews.end(); }

void showBusyOverlay()
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->showBusy(localizedUtf8(SaveSlotsVC::kBusyText));
}

} // namespace

// The view's steps that wait for the next scene-graph update: the second
// confirmation (after the first popup has gone) and the delete it asks for.
class SaveSlotsViewStep final : public C::Updater {
public:
    SaveSlotsViewStep(SaveSlotsVC* view, bool deleting) : mpView(view), mbDeleting(deleting) {}
    bool step() override
    {
        if (mbDeleting)
            mpView->runPendingDelete();
        else
            mpView->showDoubleConfirm();
        return true;
    }
    // The view's destructor cancels its updaters by this target, which keeps a queued step from
    // running on a destroyed view.
    const void* target() const override { return mpView; }

private:
    SaveSlotsVC* mpView;
    bool mbDeleting;
};

SaveSlotsVC::SaveSlotsVC()
{
    // Entered here and removed in the destructor, so the list matches the views' lifetimes; the
    // popup callbacks depend on it.
    gLiveViews.push_back(this);
    setLayout(kLayoutPath);
    mSlotNumbers.fill(-1);
    findElements();
    if (C::LayoutNode* view = getView()) {
        view->addListener(kSlotClickedEvent, C::EventHandler::member<&SaveSlotsVC::onSlotButtonClicked>(this), 0);
        view->addListener(kDeleteClickedEvent, C::EventHandler::member<&SaveSlotsVC::onSlotDeleteButtonClicked>(this),
                          0);
        view->addListener(kExitEvent, C::EventHandler::member<&SaveSlotsVC::onExit>(this), 0);
        view->addListener(kBackEvent, C::EventHandler::member<&SaveSlotsVC::onExit>(this), 0);
    }
}

SaveSlotsVC::~SaveSlotsVC()
{
    // A step still queued would call into this view, and a popup still open may answer later: the
    // first is cancelled here, the second is turned away once the view is off the list.
    C::cancelUpdatersFor(this);
    gLiveViews.erase(std::remove(gLiveViews.begin(), gLiveViews.end(), this), gLiveViews.end());
}

void SaveSlotsVC::findElements()
{
    // Cleared before the document check, so that with no layout the count is 0 and the lookups
    // find nothing instead of nodes of an earlier instance.
    mSlotElements.fill(nullptr);
    mSlotButtons.fill(nullptr);
    mDeleteButtons.fill(nullptr);
    mSlotNumbers.fill(-1);
    mSlotCount = 0;
    mpScrollView = nullptr;
    if (!document())
        return;
    for (uint32_t slot = 0; slot < kSlotElementCount; ++slot) {
        const std::string name = slotName(slot);
        C::Node* element = findInstanceNode(name.c_str());
        if (!element)
            continue;
        // The arrays are filled in the order the elements are found, and mSlotNumbers keeps the
        // number from the element's name; a name the layout lacks takes no entry.
        const uint32_t index = mSlotCount++;
        mSlotElements[index] = element;
        mSlotNumbers[index] = int32_t(slot);
        mSlotButtons[index] = findInstanceNode((name + "/SaveSlotButton").c_str());
        mDeleteButtons[index] = findInstanceNode((name + "/DeleteSlotButton").c_str());
        // Either button may be missing from the layout; its entry then stays null and gets no
        // listener.
        for (C::Node* button : {mSlotButtons[index], mDeleteButtons[index]})
            if (button)
                button->addListener(Kiv::UI::EVENT_HOVER_CHANGED,
                                    C::EventHandler::member<&SaveSlotsVC::onSlotHoverChanged>(this), 0);
    }
    // Null when the node is missing or is no scroll area; the hover handler then leaves the
    // scrolling out.
    mpScrollView = dynamic_cast<Kiv::UI::ScrollArea*>(findInstanceNode("SaveSlotsScrollView"));
    mpConsoleBar = ConsoleBarElement::findIn(*this, kConsoleBarName);
    if (mpConsoleBar) {
        ConsoleBarElement::setOkVisible(mpConsoleBar, true);
        ConsoleBarElement::setBackVisible(mpConsoleBar, true);
        ConsoleBarElement::setTopButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(kSelectText));
    }
    // New elements hold no slot values yet, so the owner fills them again. During the view's
    // constructor no owner is set, and the controller queues the first reload itself.
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->reload();
    activate(this);
}

C::Node* SaveSlotsVC::slotButton(int32_t slot) const
{
    // The search stops at mSlotCount, so the -1 in unused entries is never matched and asking for
    // slot -1 gives null.
    for (uint32_t i = 0; i < mSlotCount; ++i)
        if (mSlotNumbers[i] == slot)
            return mSlotButtons[i];
    return nullptr;
}

C::Node* SaveSlotsVC::deleteButton(int32_t slot) const
{
    for (uint32_t i = 0; i < mSlotCount; ++i)
        if (mSlotNumbers[i] == slot)
            return mDeleteButtons[i];
    return nullptr;
}

// Empty when no layout is loaded, when the resource is missing or when it is not a string value.
// The text is copied, so it does not depend on the resource afterwards.
std::string SaveSlotsVC::styleText(uint32_t nameHash) const
{
    const auto* value = dynamic_cast<const Kiv::UI::StringValueElement*>(document() ? findResource(nameHash) : nullptr);
    return value ? std::string(value->mValue.c_str()) : std::string();
}

void SaveSlotsVC::setSlotValue(int32_t slot, const char* name, const void* value, const Kiv::RTTI::ITypeInfo* type)
{
    // The value is addressed by a path under the slot's element: slot 2 and "CanLoad" give
    // "SaveSlot_2/CanLoad".
    setValue((slotName(uint32_t(slot)) + "/" + name).c_str(), value, type);
}

// The parameter hides the document() method, hence this->document() in the check. The conflict
// values are not written here: reload() sets them through showUnavailable() before it schedules
// the refresh that leads here.
void SaveSlotsVC::showSave(int32_t slot, const ProgressionDocument& document, bool isCurrent)
{
    // Only slot positions the layout holds, and only while it is loaded.
    if (slot < 0 || uint32_t(slot) >= mSlotCount || !mSlotElements[uint32_t(slot)] || !this->document())
        return;
    SaveSummary::populate(this, &document, slotName(uint32_t(slot)).c_str());
    // Values are handed over by address, so even the constants need named variables of exactly the
    // type passed along.
    const bool yes = true;
    const bool no = false;
    const bool notCurrent = !isCurrent;
    const Kiv::Base::String style(styleText(isCurrent ? kCurrentStyle : kOtherStyle).c_str());
    const Kiv::Base::WString label = Kiv::Base::getLocalizedText(
        Kiv::Base::hashFnv1a(isCurrent ? "SAVE_SLOT_BUTTON_CURRENT" : "SAVE_SLOT_BUTTON_LOAD"));
    setSlotValue(slot, "CanLoad", &yes, Kiv::RTTI::typeOf<bool>());
    setSlotValue(slot, "CannotLoad", &no, Kiv::RTTI::typeOf<bool>());
    setSlotValue(slot, "IsCurrent", &isCurrent, Kiv::RTTI::typeOf<bool>());
    setSlotValue(slot, "DisableWhenCurrent", &notCurrent, Kiv::RTTI::typeOf<bool>());
    setSlotValue(slot, "SaveButtonStyle", &style, Kiv::RTTI::typeOf<Kiv::Base::String>());
    setSlotValue(slot, "SaveSlotButtonString", &label, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

// Serves two cases that cannot be loaded: a slot with no save, which offers to create one, and a
// slot whose local and cloud copies conflict. They differ in the conflict values, the style and
// the button's label.
void SaveSlotsVC::showUnavailable(int32_t slot, bool hasConflict)
{
    if (slot < 0 || uint32_t(slot) >= mSlotCount || !mSlotElements[uint32_t(slot)] || !this->document())
        return;
    const bool yes = true;
    const bool no = false;
    const bool noConflict = !hasConflict;
    const Kiv::Base::WString conflictLabel = Kiv::Base::getLocalizedText(kConflictLabelText);
    const Kiv::Base::String style(styleText(hasConflict ? kConflictStyle : kEmptyStyle).c_str());
    const Kiv::Base::WString label = Kiv::Base::getLocalizedText(
        Kiv::Base::hashFnv1a(hasConflict ? "SAVE_SLOT_BUTTON_CONFLICT" : "SAVE_SLOT_BUTTON_CREATE"));
    setSlotValue(slot, "CanLoad", &no, Kiv::RTTI::typeOf<bool>());
    setSlotValue(slot, "CannotLoad", &yes, Kiv::RTTI::typeOf<bool>());
    setSlotValue(slot, "IsCurrent", &no, Kiv::RTTI::typeOf<bool>());
    setSlotValue(slot, "HasConflict", &hasConflict, Kiv::RTTI::typeOf<bool>());
    setSlotValue(slot, "NoConflict", &noConflict, Kiv::RTTI::typeOf<bool>());
    setSlotValue(slot, "CloudConflictLabel", &conflictLabel, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    setSlotValue(slot, "SaveButtonStyle", &style, Kiv::RTTI::typeOf<Kiv::Base::String>());
    setSlotValue(slot, "SaveSlotButtonString", &label, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

void SaveSlotsVC::playLayoutAction(uint32_t nameHash)
{
    if (C::LayoutNode* view = document() ? getView() : nullptr)
        playAction(view, &nameHash, false);
}

int32_t SaveSlotsVC::slotOfEvent(const C::Event& event) const
{
    // The buttons are numbered by their slot; the event may come from a
    // node inside the button.
    for (const C::Node* node = event.mpTarget; node; node = node->mpParent)
        for (uint32_t i = 0; i < mSlotCount; ++i)
            if (node == mSlotButtons[i] || node == mDeleteButtons[i])
                return mSlotNumbers[i];
    // The event came from outside the known slot buttons; callers take a negative number as no
    // slot. Buttons that are missing never match, since the walk visits only nodes that exist.
    return -1;
}

void SaveSlotsVC::onSlotButtonClicked(C::Event& event, uint64_t)
{
    // Clicks are dropped once the owner is leaving, so a second click cannot start another load
    // during the change of screen.
    if (!ScreenViewBase::mpOwner || ScreenViewBase::mpOwner->isClosing())
        return;
    const int32_t slot = slotOfEvent(event);
    if (slot >= 0)
        ScreenViewBase::mpOwner->loadSlot(slot);
}

void SaveSlotsVC::onSlotDeleteButtonClicked(C::Event& event, uint64_t)
{
    if (!ScreenViewBase::mpOwner || ScreenViewBase::mpOwner->isClosing())
        return;
    const int32_t slot = slotOfEvent(event);
    if (slot < 0)
        return;
    // Kept in the view because the popup callbacks carry only the view pointer; it has to last
    // through both confirmations until runPendingDelete() uses it. A new delete click overwrites
    // it.
    mPendingDeleteSlot = slot;
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    // Only the first answer has a callback here; the other ways out do nothing, as no overlay has
    // been raised yet.
    Kiv::UI::Popup* popup = popups->showChoice(
        "", localizedUtf8(kFirstConfirmText), localizedUtf8(Kiv::Base::hashFnv1a("GENERIC_CONFIRM")),
        localizedUtf8(Kiv::Base::hashFnv1a("GENERIC_CANCEL")), callbackOf(&SaveSlotsVC::onResetConfirmed, this),
        Kiv::UI::PopupCallback(), Kiv::UI::PopupCallback());
    nameTopPopup(popup, kFirstConfirmPopup);
}

void SaveSlotsVC::onResetConfirmed(void* self)
{
    // The check has to come before the pointer is used as a view, as the popup may outlive the
    // screen.
    if (!isLive(self))
        return;
    // Covers the gap until the queued step opens the second popup, so the slots take no clicks
    // between the two.
    showBusyOverlay();
    C::registerUpdater(new SaveSlotsViewStep(static_cast<SaveSlotsVC*>(self), false));
}

// The user pointer is ignored, so this needs no check that the view is alive.
void SaveSlotsVC::hideBusy(void*) { hideBusyOverlay(); }

void SaveSlotsVC::onDeleteChosen(void* self)
{
    // With the view gone there is nothing to delete from, but the overlay is shared by the screens
    // and must still come down.
    if (!isLive(self)) {
        hideBusyOverlay();
        return;
    }
    // Busy again until the delete's reload (or the close) hides it.
    showBusyOverlay();
    C::registerUpdater(new SaveSlotsViewStep(static_cast<SaveSlotsVC*>(self), true));
}

void SaveSlotsVC::showDoubleConfirm()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    // The overlay covered the frames until this popup; it stays above every
    // popup and takes their input, so left up it would keep the player from
    // answering.
    popups->hideBusy();
    // Here the deleting answer is the second button.
    Kiv::UI::Popup* popup = popups->showChoice(
        "", localizedUtf8(kSecondConfirmText), localizedUtf8(kKeepText), localizedUtf8(kDeleteText),
        callbackOf(&SaveSlotsVC::hideBusy, this), callbackOf(&SaveSlotsVC::onDeleteChosen, this),
        callbackOf(&SaveSlotsVC::hideBusy, this));
    nameTopPopup(popup, kSecondConfirmPopup);
}

void SaveSlotsVC::runPendingDelete()
{
    // The controller clears the owner when it goes, and the delete is then dropped.
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->deleteSlot(mPendingDeleteSlot);
    // Forgotten after use, so a later step cannot repeat the delete on the old slot.
    mPendingDeleteSlot = -1;
}

void SaveSlotsVC::onSlotHoverChanged(C::Event& event, uint64_t)
{
    // Only a hover change with this value moves the list; others leave the scroll position alone.
    if (event.mValue != kDirectionalHover || !mpScrollView)
        return;
    const int32_t slot = slotOfEvent(event);
    const int32_t slotCount = int32_t(ProgressionModel::slotCount());
    // The test for a slot count of zero also guards the division below.
    if (slot < 0 || slot > slotCount || uint32_t(slot) >= mSlotCount || slotCount <= 0)
        return;
    const float contentWidth = mpScrollView->contentSize().x;
    const float width = mpScrollView->getSize().x;
    // The slot's share of the content width, held within the scrollable range. With content 1200
    // wide, a view of 800 and 4 slots, slot 1 scrolls to 300, while slot 2 would need 600 and
    // stops at 400. Content narrower than the view gives a range of 0, so nothing moves.
    const float offset = std::min(std::max(contentWidth - width, 0.0f), contentWidth * float(slot) / float(slotCount));
    // The offset is negated because the content moves left to bring later slots into view.
    mpScrollView->scrollTo(nullptr, Kiv::Math::Vector2{-offset, 0.0f}, kScrollSeconds);
    traceLine("save slots focus on slot %d: scroll to %.1f of %.1f", int(slot), double(offset),
              double(std::max(contentWidth - width, 0.0f)));
}

void SaveSlotsVC::onExit(C::Event&, uint64_t)
{
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->close();
}

SaveSlotsMC::SaveSlotsMC()
{
    auto view = std::make_unique<SaveSlotsVC>();
    // The pointer is taken before ownership moves to setViewController(); mpView only borrows the
    // view.
    mpView = view.get();
    setViewController(std::move(view));
    mpView->setOwner(this);
    // The first fill is queued rather than run here, so it happens after construction has
    // finished.
    C::registerUpdater(new C::OnceUpdater<SaveSlotsMC, &SaveSlotsMC::reload>(this));
    publishScreenEnter(kAnalyticsName);
}

SaveSlotsMC::~SaveSlotsMC()
{
    // The queued first reload and the scheduled refresh both hold this controller as a plain
    // pointer, so both must be cancelled before it goes.
    C::cancelUpdatersFor(this);
    C::Scheduler::cancel(C::Callable::fromFunction(&SaveSlotsMC::onRefreshDue, this));
    publishScreenClosed(kAnalyticsName);
    // The view's handlers test their owner for null, so from here on they do nothing.
    if (mpView)
        mpView->setOwner(nullptr);
}

void SaveSlotsMC::reload()
{
    showBusyOverlay();
    // Clears what an earlier fill left, conflict marks included. Slots the layout has no element
    // for are passed over by the view's own range check.
    for (uint32_t slot = 0; slot < ProgressionModel::slotCount(); ++slot)
        mpView->showUnavailable(int32_t(slot), false);
    // Scheduled with no delay instead of called, so the overlay and the cleared slots are in place
    // before the summaries are read.
    C::Scheduler::schedule(C::Callable::fromFunction(&SaveSlotsMC::onRefreshDue, this), nullptr, false, 0.0f);
}

void SaveSlotsMC::onRefreshDue(void* self, void*) { static_cast<SaveSlotsMC*>(self)->refresh(); }

void SaveSlotsMC::refresh()
{
    const uint32_t current = ProgressionModel::currentSlot();
    std::string shown;
    for (uint32_t slot = 0; slot < ProgressionModel::slotCount(); ++slot) {
        const SlotSummary copies = ProgressionModel::slotSummary(slot);
        const bool isCurrent = slot == current;
        // Only the trace line uses this text; what the slot shows is decided by the calls below.
        const char* state = isCurrent ? "CanLoad current" : "CanLoad";
        // With both copies present a conflict comes before any comparison of age, and the slot
        // cannot be loaded. Otherwise the newer copy is shown: local 200 against cloud 150 shows
        // the local one, and equal timestamps show the cloud one.
        if (copies.mbHasLocal && copies.mbHasCloud) {
            if (copies.mbConflict) {
                mpView->showUnavailable(int32_t(slot), true);
                state = "CannotLoad conflict";
            } else if (copies.mLocal.mTimestamp > copies.mCloud.mTimestamp) {
                mpView->showSave(int32_t(slot), copies.mLocal, isCurrent);
            } else {
                mpView->showSave(int32_t(slot), copies.mCloud, isCurrent);
            }
        } else if (copies.mbHasLocal) {
            mpView->showSave(int32_t(slot), copies.mLocal, isCurrent);
        } else if (copies.mbHasCloud) {
            mpView->showSave(int32_t(slot), copies.mCloud, isCurrent);
        } else {
            mpView->showUnavailable(int32_t(slot), false);
            state = "CannotLoad empty";
        }
        // Builds a list such as "0 CanLoad current, 1 CannotLoad empty"; the separator is left out
        // before slot 0.
        shown += (slot ? ", " : "") + std::to_string(slot) + " " + state;
    }
    traceLine("save slots shown: %s", shown.c_str());
    // Ends the busy state that reload() began, after the last slot has its values.
    hideBusyOverlay();
    mpView->playLayoutAction(SaveSlotsVC::kRefreshedAction);
}

void SaveSlotsMC::loadSlot(int32_t slot)
{
    // Closing comes first, so the screen already counts as leaving when the load starts.
    close();
    ProgressionModel::loadSlot(uint32_t(slot), true);
}

void SaveSlotsMC::deleteSlot(int32_t slot)
{
    ProgressionModel::deleteSlot(uint32_t(slot));
    // Looks for another slot to go on with: the lowest-numbered one that has a local or a cloud
    // copy. After deleting slot 1 with saves in 0 and 2, slot 0 is loaded and the screen stays
    // open with its slots filled again.
    for (uint32_t other = 0; other < ProgressionModel::slotCount(); ++other) {
        if (int32_t(other) == slot)
            continue;
        const SlotSummary copies = ProgressionModel::slotSummary(other);
        if (copies.mbHasLocal || copies.mbHasCloud) {
            ProgressionModel::loadSlot(other, false);
            mpView->playLayoutAction(SaveSlotsVC::kDeletedAction);
            // The refresh this schedules also takes down the overlay raised when the delete was
            // chosen.
            reload();
            return;
        }
    }
    // No other slot holds a save, so the screen is left and slot 0 is loaded.
    close();
    ProgressionModel::loadSlot(0, false);
    // No reload runs on this path, so the overlay has to be hidden here.
    hideBusyOverlay();
}

void SaveSlotsMC::close()
{
    // Set before the screen request, so that slot clicks arriving while the main menu is on its
    // way are ignored.
    mbClosing = true;
    if (C::LayoutNode* node = mpView->getView())
        requestScreen(node, OutOfGameScreen::MainMenu, nullptr);
}

} // namespace Kiv::Solvane
