/*
 * Connects the popup's layout events to its model and watches the text of the PIN field. Each edit
 * stores the upper-cased text as the last entered PIN and submits it without a press of Join once
 * it is complete. The Join handler sends the same stored string, so both paths meet in the model's
 * submitPin. After a layout reload, rebind repeats the element lookup and the initial button
 * state.
 */
#include "Client/Views/Multiplayer/MultiplayerPINPopupVC.h"

#include "Client/Views/Multiplayer/MultiplayerPINPopupMC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/TextField.h"
#include "KivComposite/Events/UIEvents.h"

#include <cctype>
#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

MultiplayerPINPopupVC::MultiplayerPINPopupVC(MultiplayerPINPopupMC* model) : mpModel(model)
{
    setLayout(kLayoutPath);
    findElements();
    if (C::LayoutNode* view = getView()) {
        // Touches on the popup's empty areas stop here.
        view->setFlag(C::kNodeHittable, true);
        view->addListener(C::eventIdFromName(kJoinClicked),
                          C::EventHandler::member<&MultiplayerPINPopupVC::onJoinClicked>(this));
        view->addListener(C::eventIdFromName(kCloseRequested),
                          C::EventHandler::member<&MultiplayerPINPopupVC::onCloseClicked>(this));
        view->addListener(C::eventIdFromName(kPinChanged),
                          C::EventHandler::member<&MultiplayerPINPopupVC::onPinChangedEvent>(this));
        view->addListener(Kiv::UI::EVENT_TEXT_RETURN,
                          C::EventHandler::member<&MultiplayerPINPopupVC::onTextReturn>(this));
    }
    if (mpJoinButton)
        mpJoinButton->setEnabled(false);
    if (mpPinField)
        mpPinField->setPlaceholder(Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a("UI_PIN_PLACEHOLDER")));
}

MultiplayerPINPopupVC::~MultiplayerPINPopupVC() = default;

void MultiplayerPINPopupVC::findElements()
{
    C::Node* view = getView();
    // The casts give null for an element that is missing or of another type, so both pointers are
    // tested before each use.
    mpPinField = dynamic_cast<Kiv::UI::TextField*>(triggerNamed(view, "PinCode"));
    mpJoinButton = dynamic_cast<Kiv::UI::Button*>(triggerNamed(view, "JoinButton"));
}

void MultiplayerPINPopupVC::rebind()
{
    findElements();
    if (mpJoinButton)
        mpJoinButton->setEnabled(false);
    if (mpPinField)
        mpPinField->beginEditing();
}

void MultiplayerPINPopupVC::onPinChanged()
{
    if (!mpPinField)
        return;
    std::string pin = mpPinField->text().str();
    // "ab12cd" becomes "AB12CD"; digits and bytes outside a to z stay as they are.
    for (char& byte : pin)
        if (byte >= 'a' && byte <= 'z')
            byte = char(std::toupper(static_cast<unsigned char>(byte)));
    // The comparison follows the upper-casing, so a change of case alone ends here: with "AB12CD"
    // stored, "ab12cd" is not submitted again.
    if (pin == MultiplayerPINPopupMC::lastEnteredPin())
        return;
    // Stored before the length test, so a partial PIN is kept too and can be shown when the popup
    // opens again.
    MultiplayerPINPopupMC::setLastEnteredPin(pin);
    KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerPINPopupVC: pin \"%s\"", pin.c_str());
    if (pin.size() != MultiplayerPINPopupMC::kPinLength)
        return;
    if (mpJoinButton)
        mpJoinButton->setEnabled(true);
    // Kept as the last step, because submitPin dismisses the popup this view belongs to.
    if (mpModel)
        mpModel->submitPin(MultiplayerPINPopupMC::lastEnteredPin());
}

void MultiplayerPINPopupVC::onJoinClicked(C::Event&, uint64_t)
{
    // The length is not tested here: submitPin publishes six bytes only and dismisses the popup
    // for any length.
    if (mpModel && mpPinField)
        mpModel->submitPin(MultiplayerPINPopupMC::lastEnteredPin());
}

void MultiplayerPINPopupVC::onCloseClicked(C::Event&, uint64_t)
{
    if (mpModel)
        mpModel->close();
}

void MultiplayerPINPopupVC::onPinChangedEvent(C::Event&, uint64_t) { onPinChanged(); }

void MultiplayerPINPopupVC::onTextReturn(C::Event&, uint64_t)
{
    if (mpPinField)
        mpPinField->endEditing();
}

} // namespace Kiv::Solvane
