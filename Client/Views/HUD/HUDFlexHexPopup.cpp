/*
 * Presents the flex and hex pair that local player 0 is offered through a buff and passes a
 * confirmation on to a callback. update() polls the buff: while it carries two usable keys, the
 * texts are refilled from the reward definitions, and the first such frame also shows the view and
 * plays its fade. When the offer is gone, the view is hidden and mbShown cleared, which closes the
 * gate in onConfirmClicked() and lets the next offer fade in again. The callback has to be set for
 * a click to have an effect.
 */
#include "Client/Views/HUD/HUDFlexHexPopup.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

namespace {

// Per side: the value names and the fallback texts.
struct SideNames {
    const char* mpIcon;
    const char* mpTitle;
    const char* mpDescription;
    const char* mpFallbackTitle;
    const char* mpFallbackDescription;
};
// Indexed by Side, so the flex row must stay at 0 and the hex row at 1. The first three names of a
// row must match the value names in the markup.
constexpr SideNames kSides[2] = {
    {"FlexIcon", "FlexTitle", "FlexDesc", "Flex", "Flex Description"},
    {"HexIcon", "HexTitle", "HexDesc", "Hex", "Hex Description"},
};

bool isSet(const char* text) { return text && text[0] != '\0'; }

// The offer local player 0 bears: false without the actor, its buffs, the
// buff or either key.
bool readOffer(uint32_t& flexKey, uint32_t& hexKey)
{
    G::CActor* player = G::ActorHelpers::getLocalPlayerActor(0);
    G::CBuffSet* buffs = player ? G::findBuffSet(player) : nullptr;
    uint64_t id = 0;
    // hasBuff() also gives the net id of the buff it found, and that id leads to the buff itself,
    // whose parameters hold the keys.
    if (!buffs || !buffs->hasBuff(HUDFlexHexPopup::kShowButtonBuff, &id))
        return false;
    const G::CBuff* buff = buffs->findByNetId(id);
    if (!buff)
        return false;
    flexKey = uint32_t(buff->getIntParam3());
    hexKey = uint32_t(buff->getIntParam4());
    // The keys are written even when the answer is false, for example with one key set and the
    // other 0, so callers must check the result before using them.
    return flexKey != 0 && hexKey != 0;
}

} // namespace

HUDFlexHexPopup::HUDFlexHexPopup() : HUDWidget(0xFFC040C0u, 900, 300)
{
    // A bench without the markup system keeps the bare popup.
    if (Kiv::UI::UIMLDocumentManager::get())
        Kiv::UI::ViewController::setLayout(kLayout);
    C::LayoutNode* view = getView();
    if (view) {
        view->setSize(900.0f, 300.0f);
        hostCentredView(*view);
        // The fade plays on the markup's first child when there is one, otherwise on the view
        // itself. Without a view mpRoot stays null and update() skips the animation.
        mpRoot = view->mpFirstChild ? view->mpFirstChild : view;
        view->addListener(C::eventIdFromName(kPrevClicked), C::EventHandler::member<&HUDFlexHexPopup::onPrevClicked>(this));
        view->addListener(C::eventIdFromName(kNextClicked), C::EventHandler::member<&HUDFlexHexPopup::onNextClicked>(this));
        view->addListener(C::eventIdFromName(kConfirmClicked),
                          C::EventHandler::member<&HUDFlexHexPopup::onConfirmClicked>(this));
        // The popup starts hidden and without focus, matching mbShown being false; the first
        // update() that finds an offer turns both on.
        view->setFlag(C::kNodeVisible, false);
        C::registerFocusEngine(view->getFocusEngine(), false);
        view->setFlag(C::kNodeHittable, true);
    }
}

HUDFlexHexPopup::~HUDFlexHexPopup() = default;

// Shares one slot with setConfirmCallback(), so the later call wins. The owner is kept as a raw
// pointer and must outlive the callback or be cleared with a null callback, after which clicks do
// nothing.
void HUDFlexHexPopup::setPressCallback(void* owner, PressCallback callback)
{
    if (!callback) {
        mConfirmCallback = nullptr;
        return;
    }
    mConfirmCallback = [owner, callback](C::Event&, HUDFlexHexPopup&) { callback(owner); };
}

void HUDFlexHexPopup::update()
{
    uint32_t flexKey = 0;
    uint32_t hexKey = 0;
    if (!readOffer(flexKey, hexKey)) {
        setViewShown(false);
        mbShown = false;
        return;
    }
    // Done before the mbShown test so that it runs each frame of an offer, and so that a popup
    // about to appear already has its texts.
    setChoices(flexKey, hexKey);
    if (mbShown)
        return;
    // Marks the change from hidden to shown: the count and the fade below happen once per
    // appearance. Keys that change while the popup is up only replace the texts.
    mbShown = true;
    setViewShown(true);
    ++mShowCount;
    if (mpRoot) {
        // Ends whatever still runs on the root, so that the new fade does not compete with it.
        mpRoot->stopAllActions();
        const uint32_t fadeIn = hashFnv1a(kFadeIn);
        playAction(mpRoot, &fadeIn, false);
    }
}

void HUDFlexHexPopup::setChoices(uint32_t flexKey, uint32_t hexKey)
{
    mFlexId = flexKey;
    mHexId = hexKey;
    fillChoice(kFlex, flexKey);
    fillChoice(kHex, hexKey);
    mbPrevEnabled = false;
    mbNextEnabled = false;
    pushBool("PrevEnabled", false);
    pushBool("NextEnabled", false);
}

void HUDFlexHexPopup::fillChoice(Side side, uint32_t key)
{
    const SideNames& names = kSides[side];
    Choice& shown = mShown[side];
    // Each fill starts from the fallbacks, so nothing of an earlier key remains in mShown when a
    // definition is missing or lacks a title or description.
    shown.mIcon.clear();
    shown.mTitle = WString(names.mpFallbackTitle);
    shown.mDescription = WString(names.mpFallbackDescription);
    const RewardDefinitionView definition = RewardDefinitionView::find(key);
    if (definition.isValid()) {
        // The icon needs both parts: atlas "A" and frame "B" give "A:B", while one part alone
        // gives no icon.
        if (isSet(definition.iconAtlas()) && isSet(definition.iconFrame())) {
            shown.mIcon = std::string(definition.iconAtlas()) + ":" + definition.iconFrame();
            pushString(names.mpIcon, shown.mIcon);
        }
        if (isSet(definition.titleId()))
            shown.mTitle = Kiv::Base::getLocalizedText(hashFnv1a(definition.titleId()));
        if (isSet(definition.descriptionId())) {
            shown.mDescription = Kiv::Base::getLocalizedText(hashFnv1a(definition.descriptionId()));
            const void* const* variables = definition.displayVariables();
            // Only a description with at least one display variable has its tokens expanded, with
            // local player 0 as the actor; otherwise the localized text is used as it is.
            if (variables && variables[0])
                shown.mDescription = expandTextTokens(shown.mDescription, variables,
                                                      G::ActorHelpers::getLocalPlayerActor(0), definition.name(),
                                                      uint32_t(definition.kind()), 0, WString(), 1);
        }
    }
    pushText(names.mpTitle, shown.mTitle);
    pushText(names.mpDescription, shown.mDescription);
}

void HUDFlexHexPopup::onConfirmClicked(C::Event& event, uint64_t)
{
    if (!mbShown || !mConfirmCallback)
        return;
    G::CActor* clicker = G::ActorHelpers::getPlayerActorForEvent(event);
    G::CActor* first = G::ActorHelpers::getLocalPlayerActor(0);
    // The null test is needed beside the comparison: with neither a clicking player nor a local
    // player 0, both pointers are null and would compare equal.
    if (!clicker || clicker != first)
        return;
    // Confirming does not hide the popup by itself; update() does that once the offer is gone.
    mConfirmCallback(event, *this);
}

// One pair is offered: Prev and Next have nothing to move to.
void HUDFlexHexPopup::onPrevClicked(C::Event&, uint64_t) {}
void HUDFlexHexPopup::onNextClicked(C::Event&, uint64_t) {}

void HUDFlexHexPopup::pushString(const char* name, const std::string& text)
{
    if (document())
        setStringValue(name, text.c_str());
}

void HUDFlexHexPopup::pushText(const char* name, const WString& text)
{
    // The value goes over as an untyped address, so the type given beside it has to be the real
    // type of the text.
    if (document())
        setValue(name, &text, R::typeOf<WString>());
}

void HUDFlexHexPopup::pushBool(const char* name, bool value)
{
    if (document())
        setValue(name, &value, R::typeOf<bool>());
}

void HUDFlexHexPopup::setViewShown(bool shown)
{
    C::LayoutNode* view = getView();
    if (!view)
        return;
    // Visibility, focus and hit testing change together, so that a hidden popup neither holds the
    // focus nor catches clicks.
    view->setFlag(C::kNodeVisible, shown);
    C::registerFocusEngine(view->getFocusEngine(), shown);
    view->setFlag(C::kNodeHittable, shown);
}

} // namespace Kiv::Solvane
