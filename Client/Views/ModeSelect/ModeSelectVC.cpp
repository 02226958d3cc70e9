/*
 * Loads the mode selection layout, routes its markup events to the listener and fills in the
 * localised texts. The constructor registers the handlers once on the view's node, while
 * bindDocument sets up what depends on the loaded document and so runs again after a reload. The
 * listener is still null during construction, so clicks do nothing until setListener has been
 * called.
 */
#include "Client/Views/ModeSelect/ModeSelectVC.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

namespace {

struct PushedText {
    const char* mpName;
    uint32_t mTextId;
};
constexpr PushedText kTexts[] = {
    {"StoryModeButton/Button/ButtonText", ModeSelectVC::kStoryButtonText},
    {"StoryModeDescriptionText", ModeSelectVC::kStoryDescriptionText},
    {"ChallengeModeButton/Button/ButtonText", ModeSelectVC::kChallengeButtonText},
    {"ChallengeModeDescriptionText", ModeSelectVC::kChallengeDescriptionText},
};

} // namespace

ModeSelectVC::ModeSelectVC()
{
    setLayout(kLayoutPath);
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(C::eventIdFromName(kChallengeClicked),
                          C::EventHandler::member<&ModeSelectVC::onChallengeClicked>(this));
        view->addListener(C::eventIdFromName(kStoryClicked), C::EventHandler::member<&ModeSelectVC::onStoryClicked>(this));
        view->addListener(C::eventIdFromName(kCloseRequested), C::EventHandler::member<&ModeSelectVC::onCloseClicked>(this));
    }
    bindDocument();
}

ModeSelectVC::~ModeSelectVC() = default;

void ModeSelectVC::bindDocument()
{
    // Looked up anew on each bind, so the pointer is replaced, or becomes null, instead of being
    // kept from the earlier document.
    mpConsoleBar = ConsoleBarElement::findIn(*this, hashFnv1a(kConsoleBarName));
    if (mpConsoleBar) {
        ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(hashFnv1a("UI_SELECT")));
        ConsoleBarElement::showOkAndBack(mpConsoleBar, true);
    }
    mBindings.activate(this);
    // The console bar and the bindings are handled before this check; without a document just the
    // texts are skipped.
    if (!document())
        return;
    for (const PushedText& text : kTexts) {
        const WString value = Kiv::Base::getLocalizedText(text.mTextId);
        // The value goes in by address, so the type descriptor has to name the very type behind
        // that pointer.
        setValue(text.mpName, &value, Kiv::RTTI::typeOf<WString>());
    }
}

void ModeSelectVC::onAfterReload()
{
    // Binding comes first, so the listener refreshes its values on a view that is set up again.
    bindDocument();
    if (mpListener)
        mpListener->refreshValues();
}

void ModeSelectVC::onChallengeClicked(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->onChallengeModeClicked();
}

void ModeSelectVC::onStoryClicked(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->onStoryModeClicked();
}

void ModeSelectVC::onCloseClicked(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->onCloseRequested();
}

} // namespace Kiv::Solvane
