/*
 * Shows the current slot's statistics by pushing a save document into the view. The controller
 * builds the view, becomes its owner and fills it once; a re-instantiated layout comes back
 * through the owner pointer to refresh(). Without a document the view becomes a flat rectangle and
 * refresh() does nothing.
 */
#include "Client/Views/Stats/StatsMC.h"

#include "Client/Models/ProgressionModel.h"
#include "Client/Views/SaveSlots/SaveSummary.h"
#include "Client/Views/Screens/FlatScreenView.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <memory>

namespace Kiv::Solvane {

StatsVC::StatsVC()
{
    if (Kiv::UI::UIMLDocumentManager::get())
        setLayout(kLayoutPath);
    if (!document())
        return;
    getView()->setLayoutFlags(kLayoutFlags);
    // Only a scroller the layout built: asking for a missing member makes one.
    Kiv::Composite::LayoutNode* scroller = getView()->existingMember(kScrollerName);
    if (!scroller) {
        KIV_LOG(Kiv::Base::kLogWarning, "[StatsVC] %s has no \"StatsScroller\": no focus navigation", kLayoutPath);
        return;
    }
    if (Kiv::Composite::FocusEngine* engine = Kiv::Composite::createFocusEngine(kFocusEngineType))
        scroller->setFocusEngine(engine);
}

void StatsVC::onAfterReload()
{
    // There is no owner while the view is being constructed or once the controller is being
    // destroyed.
    if (mpOwner)
        mpOwner->refresh();
}

StatsMC::StatsMC()
{
    auto view = std::make_unique<StatsVC>();
    mpView = view.get();
    mpView->setOwner(this);
    if (!mpView->document())
        fillFlatScreenView(*mpView, kColour);
    setViewController(std::move(view));
    refresh();
}

StatsMC::~StatsMC()
{
    // The base class holds the view, which outlives this body, so the link back is cut first.
    if (mpView)
        mpView->setOwner(nullptr);
    mpView = nullptr;
}

void StatsMC::refresh()
{
    if (!mpView || !mpView->document())
        return;
    // The slot's saved copy for its time, device and handle, with the state
    // the game holds now.
    const SlotSummary slot = ProgressionModel::slotSummary(ProgressionModel::currentSlot());
    // The cloud copy stands in when the slot has no local save.
    ProgressionDocument document = slot.mbHasLocal ? slot.mLocal : slot.mCloud;
    document.mState.assign(ProgressionModel::currentGameState());
    SaveSummary::populate(mpView, &document, "");
}

} // namespace Kiv::Solvane
