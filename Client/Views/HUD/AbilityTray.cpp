/*
 * Builds four button controllers, puts each one's view in a draggable container and places those
 * containers against the tray's bottom-right corner. A command by slot index goes to the matching
 * controller or its view, and layoutButtons sets sizes and positions for the whole group. A bus
 * event flips the edit mode, and applyEditMode both switches dragging and writes the container
 * offsets to the settings. The constructor has to restore the saved offsets before its first
 * applyEditMode call, which would otherwise store unrestored ones.
 */
#include "Client/Views/HUD/AbilityTray.h"

#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/Views/HUD/VirtualJoystick.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivUI/Controls/DraggableNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// Indexed by tray slot, and used both as the settings key of a saved position and as the label in
// the trace line. Renaming an entry makes the tray look for the position under a new key.
constexpr const char* kSlotNames[AbilityTray::kButtons] = {"primary", "special", "tool", "dash"};
constexpr int32_t kTabletIdiom = 1;
constexpr uint32_t kBottomRight = C::kAnchorRight | C::kAnchorBottom;
constexpr uint32_t kMiddleLeft = C::kAnchorLeft | C::kAnchorMiddle;
constexpr uint32_t kMiddleRight = C::kAnchorRight | C::kAnchorMiddle;
// The HUD mask's bits of the four slots, by slot.
constexpr uint8_t kShownBits[AbilityTray::kButtons] = {1u << 2, 1u << 3, 1u << 5, 1u << 4};

} // namespace

AbilityTray::AbilityTray()
{
    setAnchor({1.0f, 1.0f});
    setLayoutFlags(kLayoutFlags);
    for (uint32_t slot = 0; slot < kButtons; ++slot) {
        mButtons[slot] = new AbilityButtonMC();
        mButtons[slot]->setSlot(slot);
    }
    // Runs after the loop above because every container takes its content from a finished
    // controller.
    for (uint32_t slot = 0; slot < kButtons; ++slot) {
        auto* container = new Kiv::UI::DraggableNode();
        C::Node* node = container;
        node->setFlag(C::kNodeOwnedByParent, true);
        // A button view stays hidden until its first state, and a container
        // skips hidden content when it arranges: the view is placed while
        // hidden as well, so that it shows where its container is.
        mButtons[slot]->getView()->setLayoutOption(true);
        container->setContent(mButtons[slot]->getView());
        addChild(container, true);
        const std::pair<float, float> saved = ClientSettings::touchControlPosition(kSlotNames[slot]);
        container->setOffset({saved.first, saved.second});
        mContainers[slot] = container;
    }
    // With the edit mode off this also writes the offsets just restored back to the settings. It
    // dereferences all four containers, so it has to follow the loop.
    applyEditMode();
    layoutButtons();
    Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a(kMoveControlsEvent), &AbilityTray::onMoveControls,
                                         0, kSubscriberName, kMoveControlsEvent);
}

AbilityTray::~AbilityTray()
{
    // The containers may be gone already (released with the tree before
    // the tray): they are not touched here. The buttons' views leave their
    // containers as they go.
    for (AbilityButtonMC*& button : mButtons) {
        delete button;
        button = nullptr;
    }
    // The bus holds a raw pointer to the tray, so the subscription must end with it.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
}

// The subscriber is the pointer given to subscribe in the constructor. One event turns the edit
// mode on, the next turns it off.
void AbilityTray::onMoveControls(void* subscriber)
{
    auto* tray = static_cast<AbilityTray*>(subscriber);
    tray->setEditMode(!tray->mbEditMode);
}

void AbilityTray::setEditMode(bool on)
{
    mbEditMode = on;
    applyEditMode();
}

// Positions are written only on the path where dragging is off, so offsets changed during a drag
// session reach the settings when the session ends. Calling it with the mode already off writes
// the current offsets again.
void AbilityTray::applyEditMode()
{
    for (Kiv::UI::DraggableNode* container : mContainers)
        container->setDraggable(mbEditMode);
    if (mbEditMode)
        return;
    for (uint32_t slot = 0; slot < kButtons; ++slot) {
        const Kiv::Math::Vector2 offset = mContainers[slot]->offset();
        ClientSettings::setTouchControlPosition(kSlotNames[slot], {offset.x, offset.y});
    }
}

void AbilityTray::arrangeChildren() { layoutButtons(); }

void AbilityTray::invalidateLayout(bool force) { C::Node::invalidateLayout(force); }

// Sizes come first, then the containers, then the aim sticks and their cancel zones, and last the
// tray's own measure, since each stage reads what the one before it set. It runs on every arrange
// and after each setSlotEnabled call.
void AbilityTray::layoutButtons()
{
    const bool tablet = StartupSettings::uiIdiom() == kTabletIdiom;
    const float factor = tablet ? 0.85f : 1.0f;
    const float tx = tablet ? 60.0f : 0.0f;
    const float ty = tablet ? 90.0f : 0.0f;
    // Truncated to whole units so that the float size and the integer fixed size agree. A tablet
    // gets 0.85 * 216 = 183.6, so 183, and 0.85 * 165 = 140.25, so 140; other devices keep 216 and
    // 165.
    const float big = std::trunc(factor * 216.0f);
    const float small = std::trunc(factor * 165.0f);
    const uint32_t aim = uint32_t(factor * 350.0f);
    for (uint32_t slot : {kPrimary, kSpecial})
        mButtons[slot]->getJoystick()->getView()->setSizes(aim, aim, 250);
    mButtons[kPrimary]->getView()->setHitAreaTint(100);
    mButtons[kDash]->getView()->setHitAreaTint(50);

    // View and container get the same square, the large one for primary and dash. The container is
    // arranged at once so that its view is in place before anything is aligned to it.
    for (uint32_t slot = 0; slot < kButtons; ++slot) {
        const float w = slot == kPrimary || slot == kDash ? big : small;
        const uint32_t side = uint32_t(w);
        AbilityButtonVC* view = mButtons[slot]->getView();
        view->setFixedSize({side, side});
        view->setSize(w, w);
        Kiv::UI::DraggableNode* container = mContainers[slot];
        container->setFixedSize({side, side});
        container->setSize(w, w);
        container->arrangeChildren();
    }
    // Primary and dash are placed against the tray, then special against primary and tool against
    // dash, so the first two must come first. With big at 216 and no tablet shift, primary gets
    // the offset (-108, 0) and dash (80, -268); on a tablet they get (-31.5, -90) and (128,
    // -341.5).
    mContainers[kPrimary]->alignTo(kBottomRight, this, kBottomRight, tx - big / 2.0f, -ty);
    mContainers[kDash]->alignTo(kBottomRight, this, kBottomRight, factor * 80.0f + tx, -160.0f - ty - big / 2.0f);
    mContainers[kSpecial]->alignTo(kBottomRight, mContainers[kPrimary], kMiddleLeft, -50.0f, -40.0f);
    mContainers[kTool]->alignTo(kBottomRight, mContainers[kDash], kMiddleLeft, -50.0f, 90.0f);

    // The zones are placed by world positions: the buttons first put their
    // aim sticks (the zones' parents) where they keep them.
    for (AbilityButtonMC* button : mButtons)
        button->getView()->arrangeChildren();
    AbilityButtonVC* toolView = mButtons[kTool]->getView();
    // The three zones share one spot, 30 units to the right of the tool button, whichever of these
    // buttons is being aimed. Dash gets no zone here.
    for (uint32_t slot : {kPrimary, kSpecial, kTool}) {
        C::ImageNode* zone = mButtons[slot]->getJoystick()->getView()->getCancelZone();
        zone->setSize(150.0f, 150.0f);
        zone->alignTo(kMiddleLeft, toolView, kMiddleRight, 30.0f, 0.0f);
    }

    // The qualified call is needed: the tray's own getContentSize returns mSize, so an unqualified
    // call would only read back the previous result. Negative measures are raised to 0 because
    // converting a negative float to an unsigned integer is undefined.
    const Kiv::Math::Vector2 measured = C::Node::getContentSize(false, false, true, false);
    mSize[0] = uint32_t(std::max(0.0f, measured.x));
    mSize[1] = uint32_t(std::max(0.0f, measured.y));
}

// Builds the line in a local buffer and compares it with the last one, so an unchanged tray costs
// no output even when this is called every frame.
void AbilityTray::traceShown()
{
    if (!getHostHooks().mpTrace)
        return;
    char line[sizeof(mTraced)];
    int used = std::snprintf(line, sizeof(line), "tray");
    // snprintf returns the length it wanted to write, so used can pass the buffer size after a
    // cut. The condition then ends the loop before the remaining size could wrap around; a
    // negative result ends it as well.
    for (uint32_t slot = 0; slot < kButtons && used > 0 && size_t(used) < sizeof(line); ++slot) {
        const AbilityButtonMC& button = *mButtons[slot];
        const AbilityButtonDisplay& shown = button.getShownDisplay();
        // The temporary strings behind c_str() live until the end of this full expression, which
        // covers the snprintf call.
        const int more =
            button.isShown()
                ? std::snprintf(line + used, sizeof(line) - size_t(used), " %s %u \"%s\" \"%s\"", kSlotNames[slot],
                                button.getShownState(), AbilityButtonVC::cooldownText(shown).c_str(),
                                AbilityButtonVC::chargesText(shown).c_str())
                : std::snprintf(line + used, sizeof(line) - size_t(used), " %s -", kSlotNames[slot]);
        used = more < 0 ? more : used + more;
    }
    if (std::strcmp(line, mTraced) == 0)
        return;
    std::memcpy(mTraced, line, sizeof(mTraced));
    traceLine("%s", line);
}

void AbilityTray::setOwner(Kiv::Gameplay::CActor* actor)
{
    for (AbilityButtonMC* button : mButtons)
        button->setOwner(actor);
}

// An index past the last slot is ignored. The call counter rises even when the value does not
// change, and the controller receives the inverse, disabled.
void AbilityTray::setSlotEnabled(uint32_t index, bool enabled)
{
    if (index >= kButtons)
        return;
    mEnabled[index] = enabled;
    ++mEnabledCalls[index];
    mButtons[index]->setDisabled(!enabled);
    layoutButtons();
}

// Each button is set on every call, shown or hidden. A mask of 0x14 has bits 2 and 4, so primary
// and dash show while special and tool hide.
void AbilityTray::setButtonsShown(uint8_t mask)
{
    for (uint32_t slot = 0; slot < kButtons; ++slot)
        mButtons[slot]->setShown((mask & kShownBits[slot]) != 0);
}

void AbilityTray::setHighlight(uint32_t index, bool show, bool sticky)
{
    if (index < kButtons)
        mButtons[index]->getView()->setHighlight(show, sticky);
}

// Requests for primary, dash or an index out of range are dropped here.
void AbilityTray::playChargeGained(uint32_t index)
{
    if (index == kSpecial || index == kTool)
        mButtons[index]->getView()->playChargeGained();
}

void AbilityTray::setJoystickDemo(uint32_t index, bool on, bool swipe)
{
    if (index < kButtons)
        mButtons[index]->setJoystickDemo(on, swipe);
}

} // namespace Kiv::Solvane
