/*
 * Shows the popup's texts and buttons and passes its events to the owner. The text and button
 * members start hidden, and the set calls fill them and decide whether they show. The nodes' own
 * visibility is the record of which answers are offered: the close button, the preferred focus and
 * the owner's choice of callback read it through isYesVisible() and isNoVisible().
 */
#include "Client/Views/Popups/SimplePopupVC.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::WString;

namespace {

// A button missing from the layout counts as hidden.
bool isShownNode(const C::Node* node) { return node && node->isVisible(); }

// Needs a node; updatePreferredFocus() checks each button before calling.
void setPrefersFocus(C::Node* node, bool on) { node->setByteFlag(C::kNodePrefersFocus, on); }

// A text into a label member, shown exactly when it is not empty.
void showText(C::LayoutNode* member, const WString& text)
{
    if (!member)
        return;
    // A member of another type gets no text but is still shown or hidden by it.
    if (auto* label = dynamic_cast<Kiv::UI::Label*>(member))
        label->setText(text, true);
    Kiv::UI::setNodeVisible(member, text.length() != 0);
}

// A label into a button member (an empty one hides the caption), and the
// button shown exactly when asked.
void showButton(C::LayoutNode* member, const WString& label, bool shown)
{
    if (!member)
        return;
    if (auto* button = dynamic_cast<Kiv::UI::PushButton*>(member)) {
        button->setText(label);
        // The layout's own children of the button (its face) stay below
        // the caption.
        button->mCaption.bringToFront();
    }
    Kiv::UI::setNodeVisible(member, shown);
}

} // namespace

SimplePopupVC::SimplePopupVC()
{
    setLayout(kLayoutPath);
    bindElements();
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(C::eventIdFromName(kYesClicked), C::EventHandler::member<&SimplePopupVC::onYesEvent>(this));
        view->addListener(C::eventIdFromName(kNoClicked), C::EventHandler::member<&SimplePopupVC::onNoEvent>(this));
        view->addListener(C::eventIdFromName(kCloseClicked), C::EventHandler::member<&SimplePopupVC::onCloseEvent>(this));
        view->addListener(C::eventIdFromName(kContentButtonClicked),
                          C::EventHandler::member<&SimplePopupVC::onContentButtonEvent>(this));
        // The manager's closing of the popup takes the same path as the close button.
        view->addListener(Kiv::UI::EVENT_POPUP_CLOSED, C::EventHandler::member<&SimplePopupVC::onCloseEvent>(this));
    }
}

SimplePopupVC::~SimplePopupVC() = default;

void SimplePopupVC::bindElements()
{
    mpYesButton = findNamedNode(kYesButtonName);
    mpNoButton = findNamedNode(kNoButtonName);
    mpTitle = findNamedNode(kTitleName);
    mpContent = findNamedNode(kContentName);
    mpCloseButton = findNamedNode(kCloseButtonName);
    mpContentButton = findNamedNode(kContentButtonName);
    // Hidden until set, so a button the opener never configures does not appear with the layout's
    // defaults.
    for (C::LayoutNode* member : {mpYesButton, mpNoButton, mpTitle, mpContent, mpCloseButton, mpContentButton}) {
        if (member)
            Kiv::UI::setNodeVisible(member, false);
    }
    // The console bar prompts the answer and the way back.
    mpConsoleBar = ConsoleBarElement::findIn(*this, kConsoleBarName);
    if (mpConsoleBar)
        ConsoleBarElement::showOkAndBack(mpConsoleBar, true);
    mBindings.activate(this);
}

void SimplePopupVC::onAfterReload() { bindElements(); }

void SimplePopupVC::setTitle(const WString& text) { showText(mpTitle, text); }

void SimplePopupVC::setContent(const WString& text) { showText(mpContent, text); }

void SimplePopupVC::setYesButton(const WString& label, bool shown)
{
    // The button comes first, since both updates read its visibility and would otherwise act on
    // the old state.
    showButton(mpYesButton, label, shown);
    updateCloseButton();
    updatePreferredFocus();
}

void SimplePopupVC::setNoButton(const WString& label, bool shown)
{
    showButton(mpNoButton, label, shown);
    updateCloseButton();
    updatePreferredFocus();
}

void SimplePopupVC::setContentButton(const WString& label, bool shown) { showButton(mpContentButton, label, shown); }

void SimplePopupVC::setCloseAllowed(bool allowed)
{
    mbCloseAllowed = allowed;
    updateCloseButton();
}

void SimplePopupVC::setDefaultButton(int32_t index)
{
    mDefaultButton = index;
    updatePreferredFocus();
}

bool SimplePopupVC::isYesVisible() const { return isShownNode(mpYesButton); }

bool SimplePopupVC::isNoVisible() const { return isShownNode(mpNoButton); }

// Runs after each change to an answer button or to mbCloseAllowed, so the close button may be
// allowed before the answers are set: it stays hidden while both are hidden, and appears when
// setYesButton() shows the first one. With neither answer showing, an allowed close button is left
// as it is.
void SimplePopupVC::updateCloseButton()
{
    if (!mpCloseButton)
        return;
    if (!mbCloseAllowed)
        Kiv::UI::setNodeVisible(mpCloseButton, false);
    else if (isYesVisible() || isNoVisible())
        Kiv::UI::setNodeVisible(mpCloseButton, true);
}

// Exactly one visible answer takes the focus preference, whatever the default index. When the
// layout has both buttons and both or neither show, mDefaultButton decides: 0 gives it to yes, 1
// to no, and another index to neither.
void SimplePopupVC::updatePreferredFocus()
{
    const bool yes = isYesVisible();
    const bool no = isNoVisible();
    if (mpYesButton) {
        if ((!mpNoButton && yes) || (yes != no)) {
            setPrefersFocus(mpYesButton, yes);
            if (mpNoButton)
                setPrefersFocus(mpNoButton, no);
        } else {
            setPrefersFocus(mpYesButton, mDefaultButton == 0);
            if (mpNoButton)
                setPrefersFocus(mpNoButton, mDefaultButton == 1);
        }
    } else if (mpNoButton) {
        // A layout without a yes button: no is preferred when it shows or is the default.
        setPrefersFocus(mpNoButton, no || mDefaultButton == 1);
    }
}

void SimplePopupVC::onYesEvent(C::Event&, uint64_t)
{
    // The model clears the owner in its destructor, and events arriving after that are dropped.
    if (mpOwner)
        mpOwner->onYesClicked();
}

void SimplePopupVC::onNoEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onNoClicked();
}

void SimplePopupVC::onCloseEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onCloseClicked();
}

void SimplePopupVC::onContentButtonEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onContentButtonClicked();
}

} // namespace Kiv::Solvane
