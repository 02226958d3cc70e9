/*
 * Shows both saves of the current slot and hands the player's choice to
 * ProgressionModel::resolveConflict, true for the local save and false for the cloud one. The
 * model reads the slot in refresh and pushes each copy to the view; clicks return through the
 * owner pointer to keepLocal or keepRemote. A layout reload runs the same fill again.
 */
#include "Client/Views/ResolveConflict/ResolveConflictMC.h"

#include "Client/Models/ProgressionModel.h"
#include "Client/Views/SaveSlots/SaveSummary.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

const uint32_t kLocalEvent = C::eventIdFromName("OnLocalClicked");
const uint32_t kRemoteEvent = C::eventIdFromName("OnRemoteClicked");

} // namespace

ResolveConflictVC::ResolveConflictVC()
{
    setLayout(kLayoutPath);
    applyFixedProperties();
    if (C::LayoutNode* view = getView()) {
        view->addListener(kLocalEvent, C::EventHandler::member<&ResolveConflictVC::onLocal>(this), 0);
        view->addListener(kRemoteEvent, C::EventHandler::member<&ResolveConflictVC::onRemote>(this), 0);
    }
}

// Called from the constructor and again after a reload, because a newly loaded document has to be
// given these values too.
void ResolveConflictVC::applyFixedProperties()
{
    if (!document())
        return;
    // setValue takes an address and a type descriptor, so the constants need named variables whose
    // types match the typeOf argument.
    const bool shown = true;
    const bool hidden = false;
    setValue("ShowDefaultRemoteButton", &shown, Kiv::RTTI::typeOf<bool>());
    setValue("ShowGenericRemoteButton", &hidden, Kiv::RTTI::typeOf<bool>());
    const Kiv::Base::WString remote = Kiv::Base::getLocalizedText(kRemoteText);
    const Kiv::Base::WString title = Kiv::Base::getLocalizedText(kTitleText);
    setValue("RemoteLabel", &remote, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    setValue("ResolveConflictTitle", &title, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

void ResolveConflictVC::showLocal(const ProgressionDocument& document)
{
    SaveSummary::populate(this, &document, "Local");
}

void ResolveConflictVC::showRemote(const ProgressionDocument& document)
{
    SaveSummary::populate(this, &document, "Remote");
    // The same save also goes to the generic block, so its fields are filled although
    // applyFixedProperties hides that block.
    SaveSummary::populate(this, &document, "RemoteGeneric");
}

void ResolveConflictVC::onAfterReload()
{
    applyFixedProperties();
    if (mpOwner)
        mpOwner->refresh();
}

void ResolveConflictVC::onLocal(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->keepLocal();
}

void ResolveConflictVC::onRemote(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->keepRemote();
}

ResolveConflictMC::ResolveConflictMC()
{
    auto view = std::make_unique<ResolveConflictVC>();
    mpView = view.get();
    setViewController(std::move(view));
    mpView->setOwner(this);
    publishScreenEnter(kAnalyticsName);
    // The first fill is started here because the view's constructor sets only the fixed properties
    // and never asks an owner for the saves.
    refresh();
}

ResolveConflictMC::~ResolveConflictMC()
{
    publishScreenClosed(kAnalyticsName);
    if (mpView)
        mpView->setOwner(nullptr);
}

void ResolveConflictMC::refresh()
{
    // The summary is a local, so the documents handed to the view by reference last only for this
    // call. A copy that is absent is skipped, which leaves its side of the view as it was and does
    // not blank it.
    const SlotSummary slot = ProgressionModel::slotSummary(ProgressionModel::currentSlot());
    if (slot.mbHasLocal)
        mpView->showLocal(slot.mLocal);
    if (slot.mbHasCloud)
        mpView->showRemote(slot.mCloud);
}

void ResolveConflictMC::close()
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        if (C::LayoutNode* node = mpView->getView())
            popups->dismissPopup(node);
}

void ResolveConflictMC::keepLocal()
{
    // The choice is made before closing, so it stands even when close finds no popup manager or no
    // view node.
    ProgressionModel::resolveConflict(true);
    close();
}

void ResolveConflictMC::keepRemote()
{
    ProgressionModel::resolveConflict(false);
    close();
}

} // namespace Kiv::Solvane
