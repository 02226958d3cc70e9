/*
 * Turns arena challenge data into widget values and passes taps back to the screen's owner.
 * Construction loads the layout before anything is looked up in it, then sets up the console bar,
 * the binding list and the button listeners. After that applyTheme and showChallenges push data
 * in, each finding the widgets afresh by slot number. A release on a card travels through
 * onWidgetReleased to onChallengeClicked, where mbEnabled decides whether the owner hears of it.
 * That array is rewritten by hideWidget and showChallenges, so it follows what is on screen.
 */
#include "Client/Views/ArenaMode/ArenaModeOptionsVC.h"

#include "Client/Helpers/TextTokens.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/CoreTypes.h"

#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

// The position in this array is the slot number used throughout, and the number ending each name
// matches it.
constexpr const char* kWidgetNames[ArenaModeOptionsVC::kMaxWidgets] = {"ChallengeWidget_0", "ChallengeWidget_1",
                                                                      "ChallengeWidget_2"};

// The constructor and the destructor both take their ids from these three helpers, so a listener
// is removed under the same id it was added with.
uint32_t closeClicked() { return C::eventIdFromName("OnCloseClicked"); }
uint32_t prevClicked() { return C::eventIdFromName("OnPrevClicked"); }
uint32_t nextClicked() { return C::eventIdFromName("OnNextClicked"); }

// A value reaches a view only while it shows its document.
void setBool(Kiv::UI::ViewController& view, const char* name, bool value)
{
    if (view.document())
        view.setValue(name, &value, Kiv::RTTI::typeOf<bool>());
}

void setInt(Kiv::UI::ViewController& view, const char* name, int32_t value)
{
    if (view.document())
        view.setValue(name, &value, Kiv::RTTI::typeOf<int32_t>());
}

void setText(Kiv::UI::ViewController& view, const char* name, const std::string& text)
{
    if (view.document())
        view.setStringValue(name, text.c_str());
}

// "atlas:image" of two texts of a theme (a missing text reads empty).
std::string imagePair(const DesignRecord& theme, uint32_t atlasOffset, uint32_t imageOffset)
{
    // Either text may be null, and std::string cannot be built from null. The colon is written
    // regardless, so a theme with only the image "b" gives ":b".
    const char* atlas = theme.readText(atlasOffset);
    const char* image = theme.readText(imageOffset);
    return std::string(atlas ? atlas : "") + ":" + (image ? image : "");
}

} // namespace

ArenaModeOptionsVC::ArenaModeOptionsVC()
{
    // The layout has to be set first: the bar lookup and the view node used below both come from
    // it.
    setLayout(kLayoutPath);
    bindChallengeWidgets();
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(closeClicked(), C::EventHandler::member<&ArenaModeOptionsVC::onClose>(this));
        view->addListener(prevClicked(), C::EventHandler::member<&ArenaModeOptionsVC::onPrev>(this));
        view->addListener(nextClicked(), C::EventHandler::member<&ArenaModeOptionsVC::onNext>(this));
    }
}

ArenaModeOptionsVC::~ArenaModeOptionsVC()
{
    // Hiding also unregisters each widget's focus engine, which showChallenges may have
    // registered.
    for (uint32_t slot = 0; slot < kMaxWidgets; ++slot)
        hideWidget(slot);
    if (C::LayoutNode* view = getView()) {
        view->removeListeners(closeClicked(), this);
        view->removeListeners(prevClicked(), this);
        view->removeListeners(nextClicked(), this);
    }
}

void ArenaModeOptionsVC::bindChallengeWidgets()
{
    // The bar is optional: without a document, or without a bar in it, only its setup is skipped
    // and the bindings still start.
    if (C::Node* bar = document() ? ConsoleBarElement::findIn(*this, hashFnv1a(kConsoleBarName)) : nullptr) {
        ConsoleBarElement::setLeftButtonVisible(bar, false);
        ConsoleBarElement::setOkVisible(bar, true);
        ConsoleBarElement::setBackVisible(bar, true);
        ConsoleBarElement::setTopButtonVisible(bar, false);
        ConsoleBarElement::setButtonText(bar, Kiv::Base::getLocalizedText(kSelectText));
    }
    // Activated before the refresh, which reads the two gamepad states from this list.
    mBindings.activate(this);
    refreshGamepadVisibility();
}

C::LayoutNode* ArenaModeOptionsVC::widgetNode(uint32_t slot) const
{
    if (slot >= kMaxWidgets || !document())
        return nullptr;
    // A name the layout lacks and a node of another type both end as null through the cast.
    return dynamic_cast<C::LayoutNode*>(findInstanceNode(kWidgetNames[slot]));
}

Kiv::UI::ViewController* ArenaModeOptionsVC::widget(uint32_t slot) const
{
    // A null node passes through dynamic_cast as null, so a bad slot or an unloaded document needs
    // no test of its own here.
    auto* view = dynamic_cast<Kiv::UI::ControllerView*>(widgetNode(slot));
    return view ? view->controller() : nullptr;
}

uint32_t ArenaModeOptionsVC::widgetCount() const
{
    // The widgets are the first names the layout holds, in order.
    uint32_t count = 0;
    // Counting stops at the first gap: a layout with widgets 0 and 2 but no 1 counts 1. Callers
    // rely on this, as widget(slot) is not null for each slot below the count.
    while (count < kMaxWidgets && widget(count))
        ++count;
    return count;
}

void ArenaModeOptionsVC::hideWidget(uint32_t slot)
{
    // Cleared before the node lookup, so the slot stops taking clicks even when the layout no
    // longer holds its widget.
    mbEnabled[slot] = false;
    C::LayoutNode* node = widgetNode(slot);
    if (!node)
        return;
    if (node->hasFlag(C::kNodeActive))
        node->setFlag(C::kNodeActive, false);
    // The counterpart of the registration in showChallenges; a widget that is hidden gives up its
    // focus engine as well.
    if (C::FocusEngine* engine = node->getFocusEngine())
        C::registerFocusEngine(engine, false);
}

void ArenaModeOptionsVC::applyTheme(const DesignRecord& theme)
{
    const uint32_t count = widgetCount();
    if (count == 0)
        return;
    namespace L = ArenaBiomeThemeLayout;
    const std::string header = imagePair(theme, L::kHeaderAtlas, L::kHeaderImage);
    const std::string inner = imagePair(theme, L::kInnerAtlas, L::kInnerImage);
    const std::string background = imagePair(theme, L::kBackgroundAtlas, L::kBackgroundImage);
    for (uint32_t slot = 0; slot < count; ++slot) {
        // Dereferenced without a test because widgetCount has just found this slot's view.
        Kiv::UI::ViewController& view = *widget(slot);
        setText(view, "Background", background);
        setText(view, "ChallengeHeader", header);
        setText(view, "ChallengeInnerBackground", inner);
        // The surround reuses the header's image; the theme is read for three pairs, not four.
        setText(view, "ChallengeSurround", header);
    }
}

void ArenaModeOptionsVC::showChallenges(const std::vector<ArenaChallengeEntry>& page, bool isLocalCoop,
                                        bool prevEnabled, bool nextEnabled)
{
    const uint32_t count = widgetCount();
    // Runs over all the slots, not just count, so that flags left from an earlier page are cleared
    // too.
    for (uint32_t slot = 0; slot < kMaxWidgets; ++slot)
        hideWidget(slot);
    // The return comes before the screen values are set, so after an empty page PrevEnabled,
    // NextEnabled and IsLocalCoop keep what they had.
    if (page.empty())
        return;
    // Bounded by both sizes: two entries on three widgets fill slots 0 and 1 and leave slot 2
    // hidden, while entries beyond the widgets are dropped.
    for (uint32_t slot = 0; slot < count && slot < page.size(); ++slot) {
        const ArenaChallengeEntry& entry = page[slot];
        C::LayoutNode* node = widgetNode(slot);
        Kiv::UI::ViewController& view = *widget(slot);
        node->setFlag(C::kNodeActive, true);
        if (C::FocusEngine* engine = node->getFocusEngine())
            C::registerFocusEngine(engine, true);

        Kiv::Base::WString title = entry.mTitle;
        // An untitled challenge shows its id instead, so id 12 reads "12".
        if (title.isEmpty())
            title.format("%u", entry.mChallengeId);
        if (view.document())
            view.setValue("ChallengeTitle", &title, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        // Difficulty 0 takes the first image and 3 the last; from 4 up an empty text is sent
        // instead of reading past the array.
        setText(view, "DiffImage", entry.mDifficulty < 4 ? kDifficultyImages[entry.mDifficulty] : "");
        setBool(view, "ChallengeHasBoss", entry.mbHasBoss);
        // Set for each shown entry and taken back below for a locked one. A completed entry
        // therefore stays enabled and its tap still reaches the owner.
        mbEnabled[slot] = true;
        const bool locked = entry.mState == ArenaChallengeEntry::kLocked;
        setBool(view, "Complete", entry.mState == ArenaChallengeEntry::kCompleted);
        setBool(view, "Locked", locked);
        // Icon and cost are written for locked entries only; in the other states the widget keeps
        // its earlier values for them.
        if (locked) {
            std::string icon;
            formatSymbolPair(entry.mCostCurrency, icon);
            setText(view, "ChallengeCostIcon", icon);
            setInt(view, "ChallengeCost", entry.mCost);
            mbEnabled[slot] = false;
        }
        // The card takes the taps on it: without it the screen's view, the
        // hit beneath, would take them and the card would hear nothing.
        node->setFlag(C::kNodeHittable, true);
        for (uint32_t id : {Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, Kiv::UI::EVENT_TOUCH_RELEASED}) {
            // Removed before being added, because showChallenges can run many times on the same
            // node and one tap would otherwise be handled more than once. The slot travels as the
            // listener's user value.
            node->removeListeners(id, this);
            node->addListener(id, C::EventHandler::member<&ArenaModeOptionsVC::onWidgetReleased>(this), slot);
        }
    }
    setBool(*this, "PrevEnabled", prevEnabled);
    setBool(*this, "NextEnabled", nextEnabled);
    setBool(*this, "IsLocalCoop", isLocalCoop);
}

void ArenaModeOptionsVC::refreshGamepadVisibility()
{
    // These starting values stand for "no gamepad" and are what the view gets if the list does not
    // fill them in.
    bool visible = false;
    bool hidden = true;
    mBindings.getState("Gamepad_Visible", visible);
    mBindings.getState("Gamepad_Hidden", hidden);
    setBool(*this, "Gamepad_Visible", visible);
    setBool(*this, "Gamepad_Hidden", hidden);
}

void ArenaModeOptionsVC::onChallengeClicked(uint32_t slot)
{
    // The enabled test also rejects slots out of range, so any slot number may be passed in.
    if (mpOwner && isWidgetEnabled(slot))
        mpOwner->selectChallenge(slot);
}

void ArenaModeOptionsVC::onWidgetReleased(C::Event&, uint64_t slot) { onChallengeClicked(uint32_t(slot)); }

void ArenaModeOptionsVC::onClose(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->close();
}

void ArenaModeOptionsVC::onPrev(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->previousPage();
}

void ArenaModeOptionsVC::onNext(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->nextPage();
}

// The kind itself is ignored, since the refresh reads both states again.
void ArenaModeOptionsVC::Bindings::onDeviceKindChanged(uint16_t) { mpView->refreshGamepadVisibility(); }

} // namespace Kiv::Solvane
