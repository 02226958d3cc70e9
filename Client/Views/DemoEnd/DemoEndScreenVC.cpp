/*
 * Links the demo end screen's layout to its listener. Four named layout events reach one handler,
 * which switches on the index each was registered with, and state goes back to the layout as named
 * values on the document. A click on either button is passed to the listener, which decides what
 * it means; with no listener it goes no further.
 */
#include "Client/Views/DemoEnd/DemoEndScreenVC.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/CoreTypes.h"

#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

constexpr uint32_t kClosingAnimation = 0x877ae1d6u;
static_assert(kClosingAnimation == Kiv::Base::hashFnv1a("TransitionOut"));

// The order must match kHandlerNames: the constructor registers each name with its index, so
// OnEnableButtons at index 2 arrives as kEnable.
enum Handler : uint64_t { kClose, kWishlist, kEnable, kDisable };
constexpr const char* kHandlerNames[] = {"OnCloseClicked", "OnWishlistClicked", "OnEnableButtons",
                                         "OnDisableButtons"};

} // namespace

DemoEndScreenVC::DemoEndScreenVC()
{
    setLayout(kLayoutPath);
    // No countdown before the first death.
    put("CountdownVisible", false);
    if (C::LayoutNode* view = getView())
        for (uint64_t i = 0; i < 4; ++i)
            view->addListener(C::eventIdFromName(kHandlerNames[i]),
                              C::EventHandler::member<&DemoEndScreenVC::onHandler>(this), i);
}

DemoEndScreenVC::~DemoEndScreenVC()
{
    // The handlers were bound to this object, so they have to leave the node before it is gone.
    if (C::LayoutNode* view = getView())
        for (const char* name : kHandlerNames)
            view->removeListeners(C::eventIdFromName(name), this);
}

template <class T>
void DemoEndScreenVC::put(const char* name, const T& value)
{
    if (document())
        setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void DemoEndScreenVC::onHandler(C::Event&, uint64_t handler)
{
    switch (handler) {
    case kClose:
        // Goes off before the listener is called, so the view is not touched after a request that
        // may close the screen.
        put("HomeLairButtonEnabled", false);
        if (mpListener)
            mpListener->requestClose();
        break;
    case kWishlist:
        if (mpListener)
            mpListener->openStorePage();
        break;
    case kEnable:
        put("WishlistButtonEnabled", true);
        put("HomeLairButtonEnabled", true);
        if (C::LayoutNode* button = findNamedNode(Kiv::Base::hashFnv1a("WishlistButton")))
            C::setHoverNode(button, C::kPointerFocusClick);
        break;
    default:
        put("WishlistButtonEnabled", false);
        put("HomeLairButtonEnabled", false);
        break;
    }
}

void DemoEndScreenVC::startCountdown(int32_t seconds)
{
    put("CountdownVisible", true);
    setCountdown(seconds);
}

void DemoEndScreenVC::setCountdown(int32_t seconds)
{
    std::string text;
    Kiv::Base::getLocalizedText(kCountdownTextId).toString(text);
    const size_t at = text.find("[VAR1]");
    // Six is the length of "[VAR1]". Only the first marker is replaced: with 30, "[VAR1] s"
    // becomes "30 s". A text without it is shown unchanged.
    if (at != std::string::npos)
        text.replace(at, 6, std::to_string(seconds));
    put("CountdownText", Kiv::Base::String(text.c_str()));
}

void DemoEndScreenVC::hideCountdown()
{
    put("CountdownVisible", false);
    if (getView())
        playAction(getView(), &kClosingAnimation, true);
}

} // namespace Kiv::Solvane
