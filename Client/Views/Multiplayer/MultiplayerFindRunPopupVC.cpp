/*
 * Shows the search popup's layout, keeps the elapsed counter and hands close and cancel clicks to
 * the model controller. The controller's tick calls advanceElapsed, and the constructor makes the
 * first call itself so that the label starts at 0. The label is looked up again after a reload,
 * while the counter keeps its value.
 */
#include "Client/Views/Multiplayer/MultiplayerFindRunPopupVC.h"

#include "Client/App/HostHooks.h"
#include "Client/Views/Multiplayer/MultiplayerFindRunPopupMC.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Label.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

MultiplayerFindRunPopupVC::MultiplayerFindRunPopupVC(MultiplayerFindRunPopupMC* model) : mpModel(model)
{
    setLayout(kLayoutPath);
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(C::eventIdFromName(kCloseRequested),
                          C::EventHandler::member<&MultiplayerFindRunPopupVC::onCloseClicked>(this));
        view->addListener(C::eventIdFromName(kCancelClicked),
                          C::EventHandler::member<&MultiplayerFindRunPopupVC::onCancelClicked>(this));
    }
    mpElapsedLabel = dynamic_cast<Kiv::UI::Label*>(findInstanceNode("ElapsedLabel"));
    if (mpElapsedLabel)
        advanceElapsed();
}

MultiplayerFindRunPopupVC::~MultiplayerFindRunPopupVC() = default;

void MultiplayerFindRunPopupVC::onAfterReload()
{
    // Does not advance the counter, so a reload adds no second; the label found here gets its text
    // on the next advance.
    mpElapsedLabel = dynamic_cast<Kiv::UI::Label*>(findInstanceNode("ElapsedLabel"));
}

void MultiplayerFindRunPopupVC::advanceElapsed()
{
    // Without a label the count stands still too.
    if (!mpElapsedLabel)
        return;
    char text[1024];
    // The format drops trailing decimals: 0 gives "0" and 75 gives "75".
    std::snprintf(text, sizeof(text), "%.3g", double(mCounter));
    mpElapsedLabel->setText(Kiv::Base::WString(text), true);
    traceLine("lobby find-run counter %s", text);
    mCounter += 1.0f;
}

void MultiplayerFindRunPopupVC::onCloseClicked(C::Event&, uint64_t)
{
    if (mpModel)
        mpModel->dismiss();
}

void MultiplayerFindRunPopupVC::onCancelClicked(C::Event&, uint64_t)
{
    if (mpModel)
        mpModel->cancelSearch();
}

} // namespace Kiv::Solvane
