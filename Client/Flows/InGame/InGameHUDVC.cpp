/*
 * Builds the in-game HUD's node tree and keeps it in step with one bit mask, mElementMask, which
 * has a bit per element id. Writers change bits through setElementVisible or setAndReport,
 * applyElementVisibility pushes the whole mask to the widgets, and the listener hears of it when a
 * bit really changed. The widgets are made in the constructor but join the tree in buildLayout, so
 * the teardown depends on whether that ran. Each update matches portraits and boss bars to living
 * actors through weak handles and picks the touch or the pad container. Presses are turned into a
 * player actor and handed to the listener, which decides what they do.
 */
#include "Client/Flows/InGame/InGameHUDVC.h"

#include "Client/Flows/InGame/SpeakerTags.h"
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/Announcer.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Easing.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/DirectionalFocusEngine.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivComposite/Nodes/ClipNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/PointerQueries.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstring>
#include <string>

namespace Kiv::Solvane {

namespace {

using namespace Kiv::Composite;
using Kiv::Base::hashFnv1a;
namespace Helpers = Kiv::Gameplay::ActorHelpers;

// These four are single bits of the last-input mask, so several can be set at once: a value of 9
// means touch and gamepad together. updateControlMode tests them with & and must not compare the
// mask for equality.
constexpr uint32_t kTouchKind = 8;
constexpr uint32_t kGamepadKind = 1;
constexpr uint32_t kKeyboardKind = 2;
constexpr uint32_t kMouseKind = 4;
constexpr uint32_t kUnboundedLength = 65535;
// The tutorial's level variables gating the tray buttons, by element id 2
// (primary), 3 (special), 4 (dash) and 5 (tool).
constexpr uint32_t kTrayGateVariables[4] = {0xCC31E2F9u, 0xE49BE450u, 0x7585F095u, 0xDECDD567u};
// The shortcut buttons in the order the mask is applied to them (-1: the
// portal tooltip).
constexpr int32_t kApplyOrder[13] = {6, 0, 1, 2, 3, 4, 5, 7, 8, -1, 9, 10, 11};
// Element ids are bit positions in mElementMask: id 32 is bit 0 of byte 4, id 35 is bit 3 of the
// same byte. Level logic and replicated actions use the same numbers, so renumbering one here
// would show or hide a different widget for them.
constexpr int32_t kPortalTooltipElement = 32;
constexpr int32_t kMoveJoystickElement = 1;
constexpr int32_t kCoinBarsElement = 18;
constexpr int32_t kPortraitsElement = 19;
constexpr int32_t kBossBarsElement = 21;
constexpr int32_t kMenuElement = 22;
constexpr int32_t kWaitingForPlayersElement = 33;
constexpr int32_t kFlexHexElement = 35;
constexpr int32_t kWaitingForHostElement = 40;
constexpr uint32_t kCaptionAlignmentCentered = 4;
constexpr uint16_t kFullScreenFlags = 0x1877;
constexpr uint16_t kFixedFlags = 0x1844;
// Cleared while the reward ceremony plays, in this order: the move stick,
// coin bars, menu, the four tray buttons and the interaction button.
constexpr int32_t kCeremonyClearedElements[8] = {1, 18, 22, 2, 3, 4, 5, 27};
// enterCeremonyMode clears the HUD elements and switches the input context for these two kinds; a
// ceremony of another kind leaves both as they are.
constexpr uint32_t kCeremonyKindRewards = 1;
constexpr uint32_t kCeremonyKindNarrative = 2;
constexpr uint32_t kPressInputSlot = 7;

Easing easeOut() { return Kiv::Math::Easing::get(Kiv::Math::Easing::kQuadOut); }

// A missing actor yields 0, so two missing actors would compare as equal. The callers therefore
// test both pointers before they compare ids.
uint64_t worldIdOf(const Kiv::Gameplay::CActor* actor) { return actor ? Kiv::Gameplay::getWorldId(actor) : 0; }

// Changes the visible flag and the node's focus registration together, so that focus cannot stay
// on a node that is hidden. A node without a focus engine just gets the flag.
void setShownWithFocus(Node& node, bool shown)
{
    node.setFlag(kNodeVisible, shown);
    if (FocusEngine* engine = node.getFocusEngine())
        registerFocusEngine(engine, shown);
}

// Reads one bit of a mask. The range test comes first, so an id outside the mask counts as hidden
// and no byte beyond it is read. Id 27, for example, is byte 3 (27 / 8), bit 3 (27 % 8).
bool bitOf(const uint8_t* mask, int32_t id)
{
    return id >= 0 && id < InGameHUDVC::kElementCount && (mask[id / 8] >> (id % 8) & 1u) != 0;
}

// The returned node is marked as owned by its parent, so the tree releases it once it is placed;
// the caller has to add it to a layout.
LayoutNode* newContainer()
{
    auto* node = new LayoutNode();
    node->setFlag(kNodeVisible | kNodeActive, true);
    node->setFlag(kNodeOwnedByParent, true);
    return node;
}

} // namespace

// Each row holds the element id, the caption id, the icon and the has-icon state, where -1 leaves
// that state untouched. The row number is the button's identity: it is the click's user value in
// onShortcutClicked, an entry in kApplyOrder, and the 2, 7 and 8 tested in buildLayout. Moving a
// row means changing all of these places.
const InGameHUDVC::ShortcutButton InGameHUDVC::kShortcutTable[kShortcutButtons] = {
    {16, 0x8D394488u, "build://Icons:DragonCoin", 0},
    {15, 0x3E8C07D9u, "build://Icons:DreamerCoin", 0},
    {17, 0x63FB046Fu, "build://Icons:CURRENCY_SCRAP_MED", 1},
    {9, 0x717BCCB0u, "build://Icons:QuellSynID", 0},
    {23, 0xFA4D84DEu, "build://Icons:DragonCoin", 1},
    {24, 0xA235CA88u, "build://Icons:DreamerCoin", 1},
    {25, 0xEAD89AACu, "build://Icons:Icon_ArtifactChest", 1},
    {27, 0xD148CEDEu, "build://MenuImages:InteractIcon", 1},
    {28, 0xE205C77Bu, nullptr, -1},
    {37, 0x718E55CCu, nullptr, 0},
    {38, 0xCB698C3Fu, nullptr, 0},
    {39, 0x5C0BE49Bu, nullptr, 0},
};

// The owned-by-parent flag hands the release to the tree, but just from the moment the child is
// placed. A child that never gets a parent has to be deleted by hand, as the destructor does when
// no layout was built.
template <class T>
T* InGameHUDVC::makeChild()
{
    T* child = new T();
    child->setFlag(kNodeOwnedByParent, true);
    return child;
}

// Creates the widgets without placing them. Methods such as update, setPlayerActor and
// applyElementVisibility can then use the pointers before buildLayout has run; the nodes
// buildLayout creates itself, such as the caption label and the PIN banner, are tested for null
// instead.
InGameHUDVC::InGameHUDVC()
{
    setFlag(kNodeHittable, false);
    mBossBarColumn.setFlag(kNodeVisible | kNodeActive, true);
    std::memcpy(mElementMask, kInitialMask, sizeof(mElementMask));

    mpRadar = makeChild<HUDRadar>();
    mpMoveJoystick = new VirtualJoystick();
    mpAimJoystick = new VirtualJoystick();
    mpMoveJoystick->getNode()->setFlag(kNodeOwnedByParent, true);
    mpAimJoystick->getNode()->setFlag(kNodeOwnedByParent, true);
    mpAbilityTray = makeChild<AbilityTray>();
    mpAnnouncement = makeChild<HUDAnnouncement>();
    mpTouchRing = makeChild<TouchRingIndicator>();
    mpTouchRing->setFlag(kNodeActive, false);
    mpBossBar1 = makeChild<HUDBossHealthBar>();
    mpBossBar2 = makeChild<HUDBossHealthBar>();

    // The touch set shows slot 0 large and the other slots in the mini layout, while the pad set
    // uses the full layout for each slot. Both sets exist side by side for the HUD's whole life,
    // and the control mode decides which container is active.
    for (uint32_t slot = 0; slot < kPortraits; ++slot) {
        HUDPortraitElement* touch = makeChild<HUDPortraitElement>();
        mTouchPortraits.add(touch);
        touch->setup(slot == 0 ? HUDPortraitBase::kLayoutFull : HUDPortraitBase::kLayoutMini, int32_t(4 + slot), -1,
                     "");
        HUDPortraitNT* pad = makeChild<HUDPortraitNT>();
        mPadPortraits.add(pad);
        pad->setup(HUDPortraitBase::kLayoutFull, int32_t(4 + slot), -1, "");
    }
    // The slot passed here comes back as the callback's number, which onPortraitPress ignores: it
    // hands on the widget, and onPortraitPressed finds the slot by comparing pointers in both
    // sets.
    for (uint32_t slot = 0; slot < kPortraits; ++slot) {
        mTouchPortraits[slot]->setPressCallback(this, slot, &InGameHUDVC::onPortraitPress);
        mPadPortraits[slot]->setPressCallback(this, slot, &InGameHUDVC::onPortraitPress);
    }

    mpCoinBar1 = makeChild<HUDCoins>();
    mpCoinBar2 = makeChild<HUDCoins>();
    mpCoinBar1->removeCurrency(15);
    mpCoinBar2->removeCurrency(16);
    mpVignetteFlash = makeChild<HUDVignetteFlash>();
    mpRewardCeremony = makeChild<RewardCeremonyVC>();
    // The ceremony's portrait events; the boss event's user value is 1.
    const struct {
        const char* mpName;
        uint64_t mUserValue;
    } portraitEvents[4] = {{RewardCeremonyVC::kEventPortraitBoss, 1},
                           {RewardCeremonyVC::kEventPortraitReward, 0},
                           {RewardCeremonyVC::kEventPortraitPortal, 0},
                           {RewardCeremonyVC::kEventPortraitNarrative, 0}};
    for (const auto& entry : portraitEvents)
        mpRewardCeremony->addListener(eventIdFromName(entry.mpName),
                                      EventHandler::member<&InGameHUDVC::onCeremonyPortraitEvent>(this),
                                      entry.mUserValue);
    mpReminder = makeChild<HUDPlayerReminder>();
    mpFlexHexPopup = makeChild<HUDFlexHexPopup>();

    VirtualJoystick& move = *mpMoveJoystick;
    move.setOption(0, false);
    move.setOption(1, true);
    move.setOption(2, true);
    move.setOption(3, false);
    move.setOption(4, true);
    move.setEnabled(true);
    move.setAreaSize(350.0f, 180.0f);
    move.setParameter(10.0f);
    mTouchListener.bindJoystick(mpMoveJoystick);
    mTouchListener.listen();

    // The listener is still null here: a change reaches nobody.
    const bool touchUsed = (Kiv::Input::getLastInputKinds() & kTouchKind) != 0;
    uint8_t before[kElementBytes];
    std::memcpy(before, mElementMask, sizeof(before));
    writeBit(kMoveJoystickElement, touchUsed);
    // This touches the tray, the first pad portrait, the move stick, the coin and boss bars and
    // the popup without null tests, so it has to stay below their creation. The waiting overlays
    // do not exist yet, and showWaitingOverlay returns early for them.
    applyElementVisibility();
    if (mpListener && std::memcmp(before, mElementMask, sizeof(before)) != 0)
        mpListener->onElementMaskChanged();

    VirtualJoystick& aim = *mpAimJoystick;
    aim.setOption(0, false);
    aim.setOption(1, true);
    aim.setOption(5, true);
    aim.setOption(2, false);
    aim.setOption(4, true);
    aim.setEnabled(false);
    aim.setOption(6, false);

    // A look-up table keeps every texel: never its reduced variant.
    mRespawnLut.mFlags = uint8_t(mRespawnLut.mFlags & ~TextureRef::kAllowReduced);
    mRespawnLut.load(kRespawnLut);

    // The bus gets this object as a bare pointer, which onLanguageChanged casts back, so the
    // destructor has to unsubscribe before the object is gone.
    Kiv::Base::gClientEventBus.subscribe(this, hashFnv1a(kLanguageChangedEvent), &InGameHUDVC::onLanguageChanged, 0,
                                         kSubscriberName, kLanguageChangedEvent);
}

InGameHUDVC::~InGameHUDVC()
{
    // Pending scheduler entries go first, so that none can fire on a HUD whose widgets are already
    // partly released.
    Scheduler::cancelAllFor(this);
    // The tooltip's rows go while its markup tree is whole; the teardown
    // below releases the items its reward list is found by.
    mPortalTooltip.releaseRows();
    // The HUD can be destroyed while a ceremony plays, and then onRewardCeremonyDone does not run.
    // The input map is shared and would stay in the ceremony context without this.
    if (InputMap* map = InputMap::get())
        map->setContextActive(hashFnv1a(kRewardCeremonyContext), false);
    // The joystick controllers go. Once the joystick row holds their nodes
    // they are owned children, released with the tree (maybe already, when
    // a parent detached this node): they are not touched here. Nodes never
    // placed go with their controllers.
    for (VirtualJoystick* stick : {mpMoveJoystick, mpAimJoystick}) {
        if (!mpJoystickRow)
            delete stick->getNode();
        delete stick;
    }
    mpMoveJoystick = nullptr;
    mpAimJoystick = nullptr;
    for (Kiv::UI::ViewController** overlay : {&mpWaitingForPlayersVC, &mpWaitingForHostVC}) {
        // The view leaves the tree before its controller is deleted, so the layout does not keep a
        // pointer to it. The tree does not own these views: buildLayout cleared their owned flag.
        if (*overlay) {
            if (LayoutNode* view = (*overlay)->getView(); view && view->hasParent())
                view->detach(false, false);
            delete *overlay;
            *overlay = nullptr;
        }
    }
    mpWaitingForPlayers = nullptr;
    mpWaitingForHost = nullptr;
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // Before the layout goes, everything it holds leaves the tree while the
    // embedded nodes still exist; children made but never placed go too.
    detachChildren(false, false);
    // Without a layout these widgets never got a parent, so nothing else would release them. With
    // a layout they are owned children, and deleting them here would release them twice.
    if (!isLayoutBuilt()) {
        Node* loose[] = {mpRadar,        mpAbilityTray,   mpAnnouncement, mpTouchRing,    mpBossBar1,
                         mpBossBar2,     mpCoinBar1,      mpCoinBar2,     mpVignetteFlash, mpRewardCeremony,
                         mpReminder,     mpFlexHexPopup};
        for (Node* node : loose)
            delete node;
        for (uint32_t slot = 0; slot < mTouchPortraits.count(); ++slot)
            delete mTouchPortraits[slot];
        for (uint32_t slot = 0; slot < mPadPortraits.count(); ++slot)
            delete mPadPortraits[slot];
    }
    // The column is a member of this class, not a heap node. It is taken out of the clip node's
    // content here, before its own destructor runs.
    mBossBarColumn.detach(false, false);
    mRespawnLut.clear();
    mpAnnouncement = nullptr;
}

// Reads the input state of the moment and passes it on; the other overload works on whatever facts
// it is given.
void InGameHUDVC::buildLayout(bool cornerPortraits) { buildLayout(cornerPortraits, currentInputFacts()); }

// Builds the tree once. A later call finds the layout, stores the new corner flag, which
// syncPortraits reads, and refreshes the control mode; portraits already placed stay where they
// are. If the root cannot be created the HUD stays without a layout, and a later call tries again.
void InGameHUDVC::buildLayout(bool cornerPortraits, const InputFacts& facts)
{
    mbCornerPortraits = cornerPortraits ? 1 : 0;
    if (hasLayout()) {
        updateControlMode(facts);
        return;
    }
    LayoutStacked* root = LayoutStacked::create();
    if (!root)
        return;
    const auto add = [root](LayoutNode* node, Alignment alignment, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) { root->addNode(node, alignment, left, top, right, bottom, true, false); };

    // The black cover starts both hidden and fully transparent. showDeathFade makes it visible and
    // then raises the alpha, so it does not flash up in the first frame.
    mDeathFade.setLayoutFlags(kFullScreenFlags);
    mDeathFade.setColor(0xFF000000u);
    mDeathFade.setFlag(kNodeVisible, false);
    mDeathFade.setAlpha(0);
    add(&mDeathFade, ALIGN_NONE, 0, 0, 0, 0);
    add(mpRadar, ALIGN_NONE, 0, 0, 0, 0);

    VirtualJoystickVC* moveNode = mpMoveJoystick->getNode();
    VirtualJoystickVC* aimNode = mpAimJoystick->getNode();
    for (VirtualJoystick* stick : {mpMoveJoystick, mpAimJoystick}) {
        stick->getNode()->setLayoutFlags(kFullScreenFlags);
        stick->setOverrideValue(0);
    }
    // The touch-control layout setting 1 puts the stick nearer the corner.
    if (ClientSettings::touchControlLayout() == 1)
        mpMoveJoystick->setStickPlacement(ALIGN_BOTTOM_LEFT, 180.0f, 250.0f);
    else
        mpMoveJoystick->setStickPlacement(ALIGN_BOTTOM_LEFT, 330.0f, 140.0f);
    // Without a pointer device neither stick is placed and mpJoystickRow stays null. The
    // destructor reads that null as the sign that it must delete the two stick nodes itself.
    if (facts.mbPointerDevice) {
        LayoutBox* row = LayoutBox::createHorizontal();
        if (row) {
            row->addNode(moveNode, 2, ALIGN_NONE);
            row->addNode(aimNode, 3, ALIGN_NONE);
            root->addLayout(row, ALIGN_NONE, 0, 0, 0, 0, true, false);
            mpJoystickRow = moveNode;
        }
    }

    // The two containers fill the stack that holds them, whatever their
    // contents ask for.
    mpTouchContainer = newContainer();
    mpPadContainer = newContainer();
    mpTouchContainer->setLayoutFlags(kFullScreenFlags);
    mpPadContainer->setLayoutFlags(kFullScreenFlags);
    LayoutStacked* middle = LayoutStacked::create();
    LayoutStacked* touchStack = LayoutStacked::create();
    LayoutStacked* padStack = LayoutStacked::create();
    if (middle && touchStack && padStack) {
        middle->setPadding(100, 10, 100, 10);
        middle->addNode(mpTouchContainer, ALIGN_NONE, 0, 0, 0, 0, true, false);
        middle->addNode(mpPadContainer, ALIGN_NONE, 0, 0, 0, 0, true, false);
        root->addLayout(middle, ALIGN_NONE, 0, 0, 0, 0, true, false);
        touchStack->setMaximumSize({kUnboundedLength, kUnboundedLength});
        padStack->setMaximumSize({kUnboundedLength, kUnboundedLength});

        // Touch container: tray, menu column with its coin bar, portraits.
        touchStack->addNode(mpAbilityTray, ALIGN_BOTTOM_RIGHT, 0, 0, 150, 70, true, false);
        LayoutBox* column = LayoutBox::createVertical();
        LayoutBox* menuRow = LayoutBox::createHorizontal();
        LayoutStacked* menuStack = LayoutStacked::create();
        LayoutBox* coinColumn = LayoutBox::createVertical();
        LayoutStacked* coinStack = LayoutStacked::create();
        LayoutBox* portraits = LayoutBox::createVertical();
        if (column && menuRow && menuStack && coinColumn && coinStack && portraits) {
            menuRow->setSpacing(32);
            menuRow->addStretch(1, 0);
            mMenuButton.setLayoutOption(true);
            mMenuButton.setLayoutFlags(kFixedFlags);
            mMenuButton.setFixedSize({150, 150});
            mMenuButton.addListener(Kiv::UI::EVENT_COMMAND_CLICK, EventHandler::member<&InGameHUDVC::onMenuClicked>(this));
            mMenuButton.setIcon(kHudAtlas, "menu", 0xFFFFFFFFu);
            mMenuGlyph.setLayoutOption(true);
            mMenuGlyph.setGamepadButton(kGamepadOptionsRight);
            mMenuGlyph.setKeyboardKey(kKeyEscape);
            mMenuGlyph.setFixedSize({80, 80});
            static_cast<Node&>(mMenuGlyph).setFlag(kNodeVisible, true);
            menuStack->addNode(&mMenuButton, ALIGN_CENTER, 0, 20, -10, 0, true, false);
            menuStack->addNode(&mMenuGlyph, ALIGN_RIGHT, 0, 90, -20, 0, true, false);
            menuRow->addLayout(menuStack, ALIGN_RIGHT);
            column->addLayout(menuRow, ALIGN_TOP_RIGHT);
            coinStack->addNode(mpCoinBar1, ALIGN_CENTER, 0, 0, 50, 0, true, false);
            coinColumn->addLayout(coinStack, ALIGN_RIGHT);
            column->addLayout(coinColumn, ALIGN_TOP_RIGHT);
            column->addStretch(1, 0);
            touchStack->addLayout(column, ALIGN_TOP_CENTER, 0, 0, 100, 0, true, false);
            portraits->setSpacing(30);
            for (uint32_t slot = 0; slot < kPortraits; ++slot)
                portraits->addNode(mTouchPortraits[slot], ALIGN_TOP_LEFT);
            touchStack->addLayout(portraits, ALIGN_TOP_LEFT, 30, 30, 0, 0, true, false);
        }

        // Pad container: coin bar 2 and the pad portraits, in the corners or
        // in a column.
        padStack->addNode(mpCoinBar2, ALIGN_RIGHT, 0, 0, 0, 0, true, false);
        // In corner mode the slot number fixes the corner: slot 0 top left, 1 top right, 2 bottom
        // left, 3 bottom right. syncPortraits gives local player k slot k, so players keep their
        // corners. In column mode slot 0 is the local player's, and slots 1 to 3 are shown smaller
        // and without a coin bar.
        if (mbCornerPortraits) {
            const Alignment corners[kPortraits] = {ALIGN_TOP_LEFT, ALIGN_TOP_RIGHT, ALIGN_BOTTOM_LEFT,
                                                   ALIGN_BOTTOM_RIGHT};
            for (uint32_t slot = 0; slot < kPortraits; ++slot) {
                padStack->addNode(mPadPortraits[slot], corners[slot], 0, 0, 0, 0, true, false);
                mPadPortraits[slot]->setPlacement(int32_t(corners[slot]));
            }
        } else if (LayoutBox* padColumn = LayoutBox::createVertical()) {
            padColumn->setSpacing(30);
            for (uint32_t slot = 0; slot < kPortraits; ++slot) {
                padColumn->addNode(mPadPortraits[slot], ALIGN_TOP_LEFT);
                mPadPortraits[slot]->setPlacement(int32_t(slot == 0 ? ALIGN_TOP_LEFT : ALIGN_BOTTOM_LEFT));
                if (slot > 0) {
                    mPadPortraits[slot]->setCoinsBarVisible(false);
                    mPadPortraits[slot]->setPortraitSize("100");
                }
            }
            padStack->addLayout(padColumn, ALIGN_TOP_LEFT, 30, 30, 0, 0, true, false);
        }
        // The containers get their contents here, and updateControlMode later switches between
        // them with the active flag. It uses both pointers without a test, which is why they are
        // created before the layout that makes it run.
        mpTouchContainer->setLayout(touchStack);
        mpPadContainer->setLayout(padStack);
    }

    // The ceremony's overlay covers the screen.
    mpRewardCeremony->setLayoutFlags(kFullScreenFlags);
    mpRewardCeremony->setMaxSize({kUnboundedLength, kUnboundedLength});
    add(mpRewardCeremony, ALIGN_NONE, 0, 0, 0, 0);
    mpReminder->setFlag(kNodeVisible | kNodeActive, false);
    add(mpReminder, ALIGN_TOP_CENTER, 0, 0, 0, 0);
    add(mpAnnouncement, ALIGN_TOP_CENTER, 0, 0, 0, 0);
    mpFlexHexPopup->setPressCallback(this, &InGameHUDVC::onFlexHexPressed);
    add(mpFlexHexPopup, ALIGN_BOTTOM_CENTER, 0, 0, 0, 100);

    // Boss bars: a clip node over their column.
    if (LayoutBox* bossColumn = LayoutBox::createVertical()) {
        mBossBarColumn.setLayoutFlags(kFixedFlags);
        bossColumn->addNode(mpBossBar1, ALIGN_TOP_CENTER);
        bossColumn->addNode(mpBossBar2, ALIGN_TOP_CENTER);
        bossColumn->addStretch(1, 0);
        mBossBarColumn.setLayout(bossColumn);
        mBossBarColumn.setAnchor({0.5f, 0.5f});
        mpBossBarClip = makeChild<ClipNode>();
        mpBossBarClip->setContent(&mBossBarColumn);
        // The clip node must not own its content: the column is a member of this class, and a
        // parent that deleted it would free memory that was never allocated on its own.
        mBossBarColumn.setFlag(kNodeOwnedByParent, false);
        add(mpBossBarClip, ALIGN_TOP_CENTER, 0, 20, 0, 0);
    }

    // Shortcut column, from the bottom up.
    if (LayoutBox* shortcuts = LayoutBox::createVertical()) {
        shortcuts->setDirection(LayoutBox::BOTTOM_TO_TOP);
        for (uint32_t index = 0; index < kShortcutButtons; ++index) {
            const ShortcutButton& entry = kShortcutTable[index];
            InputDevicePushButton& button = mShortcutButtons[index];
            button.setLabel(Kiv::Base::getLocalizedText(entry.mCaptionId));
            if (entry.mpIcon)
                button.setIcon(entry.mpIcon);
            // A table value of -1, as for the swap button in row 8, leaves the button's has-icon
            // state alone; 0 and 1 set it. Buttons without a markup view are passed over as well.
            if (entry.mHasIcon >= 0 && button.hasMarkupView())
                button.setHasIcon(entry.mHasIcon != 0);
            button.addListener(Kiv::UI::EVENT_COMMAND_CLICK,
                               EventHandler::member<&InGameHUDVC::onShortcutClicked>(this), index);
            if (index == 2)
                button.setClickSound("event:/UI/UI_BreakShop_Menu_Open");
            // Row 7, the interaction button, answers the right bumper and the interact intent. The
            // other rows share the left bumper and the open-screen intent.
            const bool interact = index == 7;
            button.setGamepadButton(interact ? kGamepadRightBumper : kGamepadLeftBumper);
            button.setIntent(interact ? kInteractIntent : kOpenScreenIntent);
            // The buttons start hidden and inactive. The first applyElementVisibility that finds a
            // button's bit set then sees a change from hidden to visible, which is what activates
            // the button and starts its appear animation.
            setShownWithFocus(button, false);
            button.setFlag(kNodeActive, false);
            shortcuts->addNode(&button, ALIGN_CENTER);
            // The tooltip follows row 8 in the column, in the same place where kApplyOrder has its
            // -1. Its element id is kept apart from the table, because it is not one of the push
            // buttons.
            if (index == 8) {
                setShownWithFocus(mPortalTooltip, false);
                mPortalTooltip.setFlag(kNodeActive, false);
                mPortalTooltip.addListener(eventIdFromName(HUDPortalTooltip::kInfoButtonEvent),
                                           EventHandler::member<&InGameHUDVC::onInfoClicked>(this));
                shortcuts->addNode(&mPortalTooltip, ALIGN_CENTER);
            }
        }
        shortcuts->addStretch(1, 0);
        root->addLayout(shortcuts, ALIGN_BOTTOM_CENTER, 0, 0, 0, 200, true, false);
    }

    mpTouchRing->setMaxSize({kUnboundedLength, kUnboundedLength});
    add(mpTouchRing, ALIGN_NONE, 0, 0, 0, 0);
    mpVignetteFlash->setLayoutFlags(kFullScreenFlags);
    mpVignetteFlash->setMaxSize({kUnboundedLength, kUnboundedLength});
    add(mpVignetteFlash, ALIGN_NONE, 0, 0, 0, 0);

    mpCaptionLabel = makeChild<Kiv::UI::Label>();
    mpCaptionLabel->setStyleName("label_hud_caption");
    mpCaptionLabel->setWrappingAlignment(int32_t(kCaptionAlignmentCentered));
    mpCaptionLabel->setFakeOutline(true);
    setShownWithFocus(*mpCaptionLabel, false);
    const int32_t bottomInset = int32_t(getSafeAreaInsets().mBottom);
    // The caption keeps 750 units free on both sides and sits 50 above the safe area: a bottom
    // inset of 34 gives a margin of 84.
    add(mpCaptionLabel, ALIGN_BOTTOM_CENTER, 750, 0, 750, bottomInset + 50);

    // The PIN banner and the two waiting overlays; the overlays are deleted
    // by this node itself.
    mpPinBanner = newContainer();
    mpPinBanner->setLayoutFlags(kFullScreenFlags);
    if (LayoutStacked* pinStack = LayoutStacked::create()) {
        mpPinImage = new Kiv::UI::Image();
        static_cast<Node*>(mpPinImage)->setFlag(kNodeOwnedByParent, true);
        mpPinImage->setImage(kMenuAtlas, kPinBannerRegion);
        mpPinImage->setMinSize({900, 100});
        mpPinImage->setAlpha(229);
        pinStack->addNode(mpPinImage, ALIGN_TOP_CENTER, 180, 25, 180, 20, true, false);
        mpPinLabel = makeChild<Kiv::UI::Label>();
        mpPinLabel->setMinSize({0, 100});
        mpPinLabel->setFont(kPinFont, 0xFFFFFFFFu);
        mpPinLabel->setWrappingAlignment(int32_t(kCaptionAlignmentCentered));
        mpPinLabel->setWordWrap(true);
        mpPinLabel->setFakeOutline(false);
        pinStack->addNode(mpPinLabel, ALIGN_TOP_CENTER, 180, 20, 180, 20, true, false);
        mpPinBanner->setLayout(pinStack);
    }
    setShownWithFocus(*mpPinBanner, false);
    add(mpPinBanner, ALIGN_TOP_CENTER, 0, int32_t(getSafeAreaInsets().mTop), 0, 0);
    const ScreenInsets insets = getSafeAreaInsets();
    const struct {
        Kiv::UI::ViewController** mppOverlay;
        LayoutNode** mppView;
        const char* mpLayout;
    } overlays[2] = {{&mpWaitingForPlayersVC, &mpWaitingForPlayers, kWaitingForPlayersLayout},
                     {&mpWaitingForHostVC, &mpWaitingForHost, kWaitingForHostLayout}};
    for (const auto& overlay : overlays) {
        auto* controller = new Kiv::UI::ViewController();
        // Markup documents come from the document manager; without one the
        // overlay stays an empty view.
        if (Kiv::UI::UIMLDocumentManager::get())
            controller->setLayout(overlay.mpLayout);
        LayoutNode* view = controller->getView();
        // The destructor detaches this view and deletes its controller, so the tree must not
        // release the view as well.
        view->setFlag(kNodeOwnedByParent, false);
        *overlay.mppOverlay = controller;
        *overlay.mppView = view;
        add(view, ALIGN_BOTTOM_CENTER, 0, int32_t(insets.mTop), 0, int32_t(insets.mBottom));
    }

    // Has to come before updateControlMode below, which returns at once while no layout is built.
    setLayout(root);
    // Earlier mask changes could not reach the overlays because their views did not exist. They
    // take their state from the mask here, with zero seconds so that a hidden overlay is not seen
    // fading out when the HUD opens.
    showWaitingOverlay(0, isElementVisible(kWaitingForPlayersElement), 0.0f);
    showWaitingOverlay(1, isElementVisible(kWaitingForHostElement), 0.0f);
    if (FocusEngine* engine = createFocusEngine(hashFnv1a("Default"))) {
        // The HUD's prompts and buttons answer the confirm keys and the
        // pads' buttons themselves: its engine highlights, it does not press.
        if (auto* directional = dynamic_cast<DirectionalFocusEngine*>(engine))
            directional->setConfirms(false);
        setFocusEngine(engine);
    }
    updateControlMode(facts);
}

// The per-frame pass. Dead bosses and changed players are sorted out before the control mode is
// chosen, and the trace comes last so that it reports the state this frame ends with.
void InGameHUDVC::update(float dt)
{
    mpCoinBar1->update();
    mpCoinBar2->update();
    for (HUDPortraitNT* pad : mPadPortraits)
        pad->updateCoins();
    mpRadar->tick(dt);
    mpFlexHexPopup->tick();
    // The results are dropped on purpose: bossOf clears the bar of a boss that is gone, and this
    // has to happen before the bars tick.
    bossOf(0);
    bossOf(1);
    mpBossBar1->tick();
    mpBossBar2->tick();
    mpAbilityTray->traceShown();
    // Both sets are kept current, although one container is active at a time, so a switch between
    // touch and pad shows the right players at once.
    syncPortraits(false);
    syncPortraits(true);
    updateControlMode();
    tracePlayers();
}

namespace {

// A player as the trace names it: "local<slot>" for a local player's actor,
// "other" for any other (a remote player, or one no longer local), "-" for
// none.
void appendPlayerName(std::string& line, Kiv::Gameplay::CActor* actor)
{
    if (!actor) {
        line += " -";
        return;
    }
    // The comparison is by pointer against the four local slots, so the name tells what the actor
    // is now: a player who was local a frame ago already reads as "other".
    for (uint32_t slot = 0; slot < 4; ++slot)
        if (Helpers::getLocalPlayerActor(slot) == actor) {
            line += " local" + std::to_string(slot);
            return;
        }
    line += " other";
}

} // namespace

// Writes one line that describes who the HUD shows, and writes it again when that text changes.
// Nothing is assembled unless the host installed a trace hook, because this runs each frame.
void InGameHUDVC::tracePlayers()
{
    if (!getHostHooks().mpTrace)
        return;
    static constexpr const char* kModes[] = {"none", "touch", "pad"};
    std::string line = std::string("hud control ") + (mControlMode <= kControlPad ? kModes[mControlMode] : "?") +
                       " portraits";
    for (bool padSet : {false, true}) {
        line += padSet ? "; pad" : " touch";
        for (uint32_t slot = 0; slot < kPortraits; ++slot) {
            appendPlayerName(line, portraitActor(padSet, slot));
            if (!portrait(padSet, slot)->isVisible())
                line += "(hidden)";
        }
    }
    for (uint32_t bar = 0; bar < 2; ++bar) {
        HUDCoins* coins = getCoinBar(bar);
        line += "; coin bar " + std::to_string(bar + 1);
        appendPlayerName(line, coins->resolvePlayer());
        line += coins->isVisible() ? " shown" : " hidden";
        for (uint32_t i = 0; i < coins->mCount; ++i) {
            const HUDCoins::CounterState* counter = coins->counter(uint32_t(coins->mCurrencies[i]));
            line += " " + std::to_string(coins->mCurrencies[i]) + "=" +
                    (counter ? std::to_string(counter->mTarget) : std::string("?"));
        }
    }
    // The line is cut to the buffer before it is compared. The stored copy is cut too, so
    // comparing an uncut long line would find a difference in each frame and trace it again and
    // again.
    if (line.size() >= sizeof(mTracedPlayers))
        line.resize(sizeof(mTracedPlayers) - 1);
    if (std::strcmp(line.c_str(), mTracedPlayers) == 0)
        return;
    std::memcpy(mTracedPlayers, line.c_str(), line.size() + 1);
    traceLine("%s", line.c_str());
}

// Picks the widget of one set without a range test; callers pass a slot below kPortraits, either
// from a loop or after a test of their own.
HUDPortraitBase* InGameHUDVC::portrait(bool padSet, uint32_t slot) const
{
    return padSet ? static_cast<HUDPortraitBase*>(mPadPortraits[slot])
                  : static_cast<HUDPortraitBase*>(mTouchPortraits[slot]);
}

// The weak handle and the widget have to change together: portraitActor answers from the handle,
// while the widget draws its own actor. A null actor empties both.
void InGameHUDVC::givePortrait(bool padSet, uint32_t slot, CActor* actor)
{
    (padSet ? mPadHandles : mTouchHandles)[slot].set(actor);
    // Each kind follows its player its own way: picture, health, coins.
    if (padSet)
        mPadPortraits[slot]->setActor(actor);
    else
        mTouchPortraits[slot]->setActor(actor);
}

void InGameHUDVC::emptyPortrait(bool padSet, uint32_t slot) { givePortrait(padSet, slot, nullptr); }

// Resolves the slot's weak handle. When the actor is gone but the widget still holds one, the
// portrait is emptied on the way, so this query can change the HUD. The result is null for an
// empty slot, a vanished actor or a slot outside the range.
InGameHUDVC::CActor* InGameHUDVC::portraitActor(bool padSet, uint32_t slot)
{
    if (slot >= kPortraits)
        return nullptr;
    HUDPortraitBase* shown = portrait(padSet, slot);
    auto* actor = static_cast<CActor*>((padSet ? mPadHandles : mTouchHandles)[slot].resolve());
    if (!actor && shown->hasActor())
        emptyPortrait(padSet, slot);
    return actor;
}

// Matches one portrait set to the players that exist now, in two passes: give each player record a
// slot, then show, refresh or empty each widget. For example, in column mode with the local player
// already in slot 0 and records for A, the local player and B, A takes slot 1, B slot 2, and slot
// 3 stays unassigned.
void InGameHUDVC::syncPortraits(bool padSet)
{
    namespace G = Kiv::Gameplay;
    G::Component* found[kPortraits] = {};
    const uint32_t count = G::enumerateComponents(found, kPortraits, CPlayerInfo::sTypeIndex, false);
    bool assigned[kPortraits] = {};
    CActor* shown[kPortraits];
    for (uint32_t slot = 0; slot < kPortraits; ++slot)
        shown[slot] = portraitActor(padSet, slot);
    CActor* const localZero = Helpers::getLocalPlayerActor(0);
    for (uint32_t k = 0; k < count && k < kPortraits; ++k) {
        CActor* owner = found[k] ? G::findActor(found[k]->parent()) : nullptr;
        CActor* local = nullptr;
        uint32_t localSlot = 0;
        // In column mode the record's owner is compared with local player 0 by world id. In corner
        // mode the index k alone chooses: if local player k exists, it gets corner k, whoever owns
        // record k. Without such a player the record takes the free path below.
        if (!mbCornerPortraits) {
            if (localZero && owner && worldIdOf(localZero) == worldIdOf(owner))
                local = localZero;
        } else if (CActor* cornerActor = Helpers::getLocalPlayerActor(k)) {
            local = cornerActor;
            localSlot = k;
        }
        if (local) {
            // The portrait is given again just when the actor differs, so that an unchanged player
            // is not attached anew in each frame.
            if (shown[localSlot] != local) {
                givePortrait(padSet, localSlot, local);
                shown[localSlot] = local;
            }
            assigned[localSlot] = true;
            continue;
        }
        // Free path: the portrait that shows the player already, else the
        // first empty one.
        int32_t slot = -1;
        for (uint32_t j = 0; j < kPortraits && slot < 0; ++j)
            if (owner && shown[j] == owner)
                slot = int32_t(j);
        for (uint32_t j = 0; j < kPortraits && slot < 0; ++j) {
            if (!shown[j]) {
                slot = int32_t(j);
                givePortrait(padSet, j, owner);
                shown[j] = owner;
            }
        }
        if (slot >= 0)
            assigned[slot] = true;
    }
    const bool elementShown = isElementVisible(kPortraitsElement);
    // With the element off nothing shows. With it on, a portrait without a player still shows,
    // unless mbHideUnassignedPortraits is set.
    for (uint32_t j = 0; j < kPortraits; ++j) {
        HUDPortraitBase* widget = portrait(padSet, j);
        const bool visible = elementShown && !(mbHideUnassignedPortraits && !assigned[j]);
        if (widget->isVisible() != visible)
            widget->setShown(visible);
        // A portrait nobody claimed in this pass belongs to a player who left, so it is emptied
        // and its slot is free for the next pass.
        if (!assigned[j] && widget->hasActor()) {
            emptyPortrait(padSet, j);
        } else if (assigned[j]) {
            widget->refresh();
            // The touch portrait's health bar follows its player's health.
            if (!padSet)
                mTouchPortraits[j]->refreshHealthAnimated();
        }
    }
}

// Gives the first coin bar, the ability tray and, for a valid slot, both portraits of that slot
// the same actor. Null is passed on as well and empties the portraits.
void InGameHUDVC::setPlayerActor(CActor* actor, uint32_t slot)
{
    mpCoinBar1->setActor(actor);
    mpAbilityTray->setActor(actor);
    // A slot outside the four portraits reaches the bar and the tray only.
    if (slot < kPortraits) {
        givePortrait(false, slot, actor);
        givePortrait(true, slot, actor);
    }
    // Portraits are shown by their element bit and by having an actor, so the visibility has to be
    // worked out again after the actor changed.
    applyElementVisibility();
}

// Goes by world id instead of a pointer, so the caller does not need a living actor. Both sets are
// searched through portraitActor, which also empties slots whose actor has vanished.
void InGameHUDVC::clearPortraitsOfActor(uint64_t worldId)
{
    for (bool padSet : {false, true})
        for (uint32_t slot = 0; slot < kPortraits; ++slot) {
            CActor* actor = portraitActor(padSet, slot);
            if (actor && worldIdOf(actor) == worldId)
                emptyPortrait(padSet, slot);
        }
}

// Selects a portrait by number, as input mappings do, in contrast to a press on the widget. The
// set follows the control mode, and everything but touch counts as pad. A hidden portrait gives no
// reaction; a visible empty one is reported as an empty press.
void InGameHUDVC::selectPortrait(uint32_t slot, uint32_t inputSlot)
{
    if (slot >= kPortraits)
        return;
    const bool padSet = mControlMode != kControlTouch;
    if (!portrait(padSet, slot)->isVisible() || !mpListener)
        return;
    if (CActor* actor = portraitActor(padSet, slot))
        mpListener->onPortraitPressed(actor, Helpers::getLocalPlayerActorForInput(inputSlot));
    else
        mpListener->onEmptyPortraitPressed();
}

void InGameHUDVC::onPortraitPressed(HUDPortraitBase* pressed)
{
    if (!mpListener || !pressed)
        return;
    CActor* actor = nullptr;
    // The widget can belong to either set, so both are searched. The actor stays null for an empty
    // portrait and for a widget found in neither, and both cases end as an empty press.
    for (bool padSet : {false, true})
        for (uint32_t slot = 0; slot < kPortraits; ++slot)
            if (portrait(padSet, slot) == pressed)
                actor = portraitActor(padSet, slot);
    if (!actor) {
        mpListener->onEmptyPortraitPressed();
        return;
    }
    // The pressing player: the one of input slot 7 when a device plays
    // there, else the one of input slot 0.
    const InputMap* map = InputMap::get();
    const uint32_t input = map && map->isKeyboardAssigned() ? kPressInputSlot : 0;
    mpListener->onPortraitPressed(actor, Helpers::getLocalPlayerActorForInput(input));
}

// Resolves the bar's weak handle and clears the widget if it still shows a boss that is gone.
// Callers use it both to ask for the boss and to tidy the bar.
Kiv::Gameplay::CActor* InGameHUDVC::bossOf(uint32_t bar)
{
    HUDBossHealthBar* widget = bar == 0 ? mpBossBar1 : mpBossBar2;
    auto* boss = static_cast<CActor*>(mBossHandles[bar].resolve());
    if (!boss && widget->hasLiveBoss())
        widget->clear();
    return boss;
}

bool InGameHUDVC::hasBossBar()
{
    // Both calls are made before the results are combined. Written as one || expression, a living
    // first boss would skip the second call, and a dead second boss would keep its bar.
    const bool first = bossOf(0) != nullptr;
    const bool second = bossOf(1) != nullptr;
    return first || second;
}

// Puts a boss on the first bar if that is free, else on the second. A boss already shown is
// recognised by its world id and ignored. With A and B shown, A's death frees the first bar and
// the next boss C goes there; if both still live, C takes the second bar from B.
void InGameHUDVC::showBossBar(CActor* boss)
{
    if (!boss)
        return;
    CActor* first = bossOf(0);
    CActor* second = bossOf(1);
    const uint64_t id = worldIdOf(boss);
    if ((first && worldIdOf(first) == id) || (second && worldIdOf(second) == id))
        return;
    const uint32_t bar = first ? 1 : 0;
    mBossHandles[bar].set(boss);
    (bar == 0 ? mpBossBar1 : mpBossBar2)->setBoss(boss);
}

// Handles and widgets are cleared together. A handle left behind would make showBossBar treat the
// same boss as already shown and refuse it, although its bar is empty.
void InGameHUDVC::clearBossBars()
{
    for (uint32_t bar = 0; bar < 2; ++bar)
        mBossHandles[bar].reset();
    mpBossBar1->clear();
    mpBossBar2->clear();
}

// --- reward ceremony ----------------------------------------------------------

bool InGameHUDVC::playRewardCeremony(const RewardCeremonyRecord& record)
{
    // The running test comes first so that a ceremony in progress is not disturbed. If the widget
    // has nothing to show it returns false, and the HUD stays in its normal mode.
    if (mpRewardCeremony->isRunning() || !mpRewardCeremony->showBossOrPortalRewards(record))
        return false;
    enterCeremonyMode();
    return true;
}

bool InGameHUDVC::playNarrativeRewardCeremony(const DesignRecord& record)
{
    if (mpRewardCeremony->isRunning() || !mpRewardCeremony->showNarrativeRewards(record))
        return false;
    enterCeremonyMode();
    // Appended after the mode's own listener, so it runs first.
    mpRewardCeremony->addListener(eventIdFromName(RewardCeremonyVC::kEventDone),
                                  EventHandler::member<&InGameHUDVC::NarrativeDone::onDone>(&mNarrativeDone));
    return true;
}

bool InGameHUDVC::playRewardCeremonyEntries(const Kiv::Base::Array<CeremonyEntry>& entries)
{
    if (mpRewardCeremony->isRunning())
        return false;
    Kiv::Base::Array<RewardCeremonyVC::Entry> shown;
    shown.reserve(entries.count());
    for (const CeremonyEntry& entry : entries) {
        RewardCeremonyVC::Entry* item = shown.add();
        if (!item)
            break;
        // An id of 0 means an entry without an actor, and an id that is not found gives null too.
        // The entry keeps its icon and caption in both cases.
        item->mpActor = entry.mId != 0 ? Kiv::Gameplay::findByWorldId<CActor>(entry.mId) : nullptr;
        item->mIcon = entry.mName;
        item->mCaption = entry.mText;
    }
    if (!mpRewardCeremony->showRewards(shown))
        return false;
    enterCeremonyMode();
    return true;
}

// Moves the HUD into ceremony mode. It has to run after the ceremony was started successfully,
// because it asks the widget which kind is playing. Whatever it switches here is undone by
// onRewardCeremonyDone when the done event arrives.
void InGameHUDVC::enterCeremonyMode()
{
    mbCeremonyActive = 1;
    if (mpListener)
        mpListener->onCeremonyActive(true);
    const uint32_t kind = mpRewardCeremony->getKind();
    if (kind == kCeremonyKindRewards || kind == kCeremonyKindNarrative) {
        // The old bits are not saved. When the ceremony ends, refreshElementVisibility works them
        // out again from the game state, so changes made during the ceremony are taken into
        // account.
        for (int32_t id : kCeremonyClearedElements)
            setAndReport(id, false);
        Kiv::Input::resetDevices();
        if (InputMap* map = InputMap::get())
            map->setContextActive(hashFnv1a(kRewardCeremonyContext), true);
    }
    if (Announcer* announcer = Announcer::get()) {
        announcer->setHeld(true);
        announcer->clearDisplay();
    }
    // Added for each ceremony and removed when it is done. Left in place, the registrations would
    // pile up and the handler would run several times for one event.
    mpRewardCeremony->addListener(eventIdFromName(RewardCeremonyVC::kEventDone),
                                  EventHandler::member<&InGameHUDVC::onRewardCeremonyDone>(this));
}

// Undoes enterCeremonyMode. The elements are restored before the listener hears that the ceremony
// is over, so it finds the HUD complete. mbCeremonyActive falls last and still reads as active
// during both steps.
void InGameHUDVC::onRewardCeremonyDone(Kiv::Composite::Event&, uint64_t)
{
    mpRewardCeremony->removeListeners(eventIdFromName(RewardCeremonyVC::kEventDone), this);
    refreshElementVisibility();
    if (InputMap* map = InputMap::get())
        map->setContextActive(hashFnv1a(kRewardCeremonyContext), false);
    if (Announcer* announcer = Announcer::get())
        announcer->setHeld(false);
    if (mpListener)
        mpListener->onCeremonyActive(false);
    mbCeremonyActive = 0;
}

// Forwards to the HUD from a receiver of its own. Listeners are removed by event and receiver, so
// with two receivers on the same done event each handler can take out its own registration and
// leave the other one in place.
void InGameHUDVC::NarrativeDone::onDone(Kiv::Composite::Event& event, uint64_t userValue)
{
    mpHud->onNarrativeRewardCeremonyDone(event, userValue);
}

// Runs for narrative ceremonies before the common done handler, so the listener gets
// onCeremonyDone first and onCeremonyActive(false) after it.
void InGameHUDVC::onNarrativeRewardCeremonyDone(Kiv::Composite::Event&, uint64_t)
{
    mpRewardCeremony->removeListeners(eventIdFromName(RewardCeremonyVC::kEventDone), &mNarrativeDone);
    if (mpListener)
        mpListener->onCeremonyDone();
}

// --- menu collapse, grading, fades, PIN ------------------------------------------

void InGameHUDVC::setMenuOpen(bool open)
{
    // A repeated call with the same state returns here; otherwise the fades and the one-by-one
    // reveal of counters and portraits would start over.
    if (open == (mbMenuOpen != 0))
        return;
    applyElementVisibility();
    mbMenuOpen = open ? 1 : 0;
    const float alpha = open ? 0.0f : 1.0f;
    mpAbilityTray->runAction(FadeToAction::create(nullptr, alpha, kMenuTrayFadeSeconds));
    if (open) {
        mBossBarColumn.runAction(FadeToAction::create(nullptr, 0.0f, kMenuBossStepSeconds));
        mBossBarColumn.runAction(MoveToAction::create(easeOut(), 0.0f, kMenuBossLift, kMenuBossStepSeconds));
    } else if (SequenceAction* back = SequenceAction::create()) {
        Action* const steps[2] = {FadeToAction::create(nullptr, 1.0f, kMenuBossStepSeconds),
                                  MoveToAction::create(easeOut(), 0.0f, 0.0f, kMenuBossStepSeconds)};
        mBossBarColumn.runAction(makeSequenceFromArray(back, steps, 2));
    }
    // The bars hide their counters at once or show them one by one; the
    // portraits pause, or come back one after another by slot.
    for (HUDCoins* bar : {mpCoinBar1, mpCoinBar2}) {
        bar->setMenuState(open);
        bar->playNodeReveal(open);
    }
    for (uint32_t slot = 0; slot < kPortraits; ++slot) {
        mTouchPortraits[slot]->setMenuState(open, slot);
        mTouchPortraits[slot]->setPaused(open, slot);
        mPadPortraits[slot]->setMenuState(open, slot);
        mPadPortraits[slot]->setPaused(open, slot);
    }
}

void InGameHUDVC::installRespawnGrading()
{
    // The layer is added once, with weight 0, so that it is not visible until
    // blendInRespawnGrading raises it. If the texture is not ready the installed flag stays clear,
    // and a later call tries again.
    if (!mpGameWorldView || mbRespawnLutInstalled)
        return;
    Kiv::Rasterizer::Texture* texture = mRespawnLut.readyTexture();
    if (!texture) {
        KIV_LOG(Kiv::Base::kLogWarning, "InGameHUDVC: %s is not loaded; no respawn grading", kRespawnLut);
        return;
    }
    mpGameWorldView->addColorLutLayer(texture, kRespawnLutLayer, 0.0f);
    mbRespawnLutInstalled = 1;
}

void InGameHUDVC::blendInRespawnGrading()
{
    if (mpGameWorldView)
        mpGameWorldView->fadeInColorLut(kRespawnLutLayer, kRespawnBlendSeconds);
}

// Takes the grading out at once, with zero seconds. The layer itself stays installed at no weight,
// ready for the next blend.
void InGameHUDVC::resetRespawnGrading()
{
    if (mpGameWorldView)
        mpGameWorldView->fadeOutColorLut(kRespawnLutLayer, 0.0f);
}

void InGameHUDVC::showDeathFade()
{
    if (!mpGameWorldView)
        return;
    setShownWithFocus(mDeathFade, true);
    mDeathFade.runAction(FadeToAction::create(nullptr, kDeathFadeAlpha, kDeathFadeSeconds));
}

void InGameHUDVC::setWaitingForPlayersVisible(bool show, float seconds) { showWaitingOverlay(0, show, seconds); }

void InGameHUDVC::setWaitingForHostVisible(bool show, float seconds) { showWaitingOverlay(1, show, seconds); }

void InGameHUDVC::showMatchPin(const char* pin)
{
    if (!mpPinBanner)
        return;
    setShownWithFocus(*mpPinBanner, true);
    if (!mpPinLabel)
        return;
    // The PIN replaces the first [PIN] in the localized text: "Code [PIN]" with "4821" becomes
    // "Code 4821". The text is fetched on each call, so it is in the current language.
    Kiv::Base::WString text = Kiv::Base::getLocalizedText(kPinTextId);
    Kiv::Base::WString value;
    value.assign(pin);
    Kiv::Base::WString marker;
    marker.assign("[PIN]");
    text.replaceFirst(0, marker, value);
    mpPinLabel->setText(text, true);
}

void InGameHUDVC::hideMatchPin()
{
    if (mpPinBanner)
        setShownWithFocus(*mpPinBanner, false);
}

void InGameHUDVC::setGameWorldView(Kiv::Gameplay::GameWorldView* view)
{
    mpGameWorldView = view;
    mpRadar->setGameWorldView(view);
}

void InGameHUDVC::setTouchRingActive(bool active) { mpTouchRing->setFlag(kNodeActive, active); }

bool InGameHUDVC::isTouchPlatform() { return isTouchPlatform(Kiv::Input::hasPointer(), Kiv::Base::gDeviceInfo.getDeviceFamily()); }

// Needs both a pointer and one of the device families 1, 2 or 4. Family 2 without a pointer is not
// a touch platform, and neither is family 5 with one.
bool InGameHUDVC::isTouchPlatform(bool pointerDevice, uint32_t deviceFamily)
{
    return pointerDevice && (deviceFamily == 1 || deviceFamily == 2 || deviceFamily == 4);
}

void InGameHUDVC::setAbilitySlotEnabled(CActor* actor, uint32_t abilitySlot, bool enabled)
{
    // The event names the ability slot (0 primary, 1 special, 2 tool, 3
    // dash), which is the tray's own index: not an ability type.
    const uint32_t index = abilitySlot;
    // Local players 1 to 3 have their abilities on their own pad portrait. Everybody else,
    // including slot 0 and the 255 of a missing actor, ends at the tray and the first pad
    // portrait. The tray therefore belongs to the first local player.
    const uint8_t slot = actor ? Helpers::getLocalSlotOfActor(actor) : 255;
    if (slot > 0 && slot < kPortraits) {
        mPadPortraits[slot]->setSlotEnabled(index, enabled);
        return;
    }
    mpAbilityTray->setSlotEnabled(index, enabled);
    mPadPortraits[0]->setSlotEnabled(index, enabled);
}

// Ability type 1 demonstrates the move stick and 13 the aim stick; the remaining types are
// translated to a tray index first, because the tray counts its slots differently.
void InGameHUDVC::playJoystickDemo(uint32_t inputSlot, uint32_t abilityType)
{
    (void)inputSlot;
    if (abilityType == 1)
        mpMoveJoystick->playDemonstration();
    else if (abilityType == 13)
        mpAimJoystick->playDemonstration();
    else
        mpAbilityTray->playDemonstration(abilityTypeToTrayIndex(abilityType));
}

void InGameHUDVC::highlightElement(uint32_t inputSlot, uint32_t abilityType, bool on)
{
    (void)inputSlot;
    // Type 1 stands for the move stick in playJoystickDemo, not for a tray button, so there is
    // nothing to light up here.
    if (abilityType == 1)
        return;
    const uint32_t index = abilityTypeToTrayIndex(abilityType);
    mpAbilityTray->setHighlight(index, on);
    mPadPortraits[0]->setHighlight(index, on);
}

void InGameHUDVC::animateChargeGained(uint32_t abilityType)
{
    const uint32_t index = abilityTypeToTrayIndex(abilityType);
    mpAbilityTray->animateChargeGained(index);
    // The portrait animates charges for the special (1) and the tool (2); the tray is told about
    // each index.
    if (index == 1 || index == 2)
        mPadPortraits[0]->animateChargeGained(index);
}

void InGameHUDVC::remindPlayers(uint32_t reminderType) { mpReminder->remind(reminderType); }

void InGameHUDVC::clearReminder(uint32_t reminderType) { mpReminder->clear(reminderType); }

void InGameHUDVC::refreshCurrencies()
{
    mpCoinBar1->snapToPlayer();
    mpCoinBar2->snapToPlayer();
    mPadPortraits[0]->refreshCurrencies();
}

// --- element mask ------------------------------------------------------------

bool InGameHUDVC::writeBit(int32_t id, bool visible)
{
    // Changes the mask and nothing else: the caller applies and reports. The special id for all
    // elements is tested before the range and fills or clears whole bytes. For a single id such as
    // 18, byte 2 is changed with the bit 1 << 2, that is 0x04. The result tells whether the id was
    // valid.
    if (id == kAllElements) {
        std::memset(mElementMask, visible ? 0xFF : 0x00, sizeof(mElementMask));
        return true;
    }
    if (id < 0 || id >= kElementCount)
        return false;
    const uint8_t bit = uint8_t(1u << (id % 8));
    mElementMask[id / 8] = visible ? uint8_t(mElementMask[id / 8] | bit) : uint8_t(mElementMask[id / 8] & ~bit);
    return true;
}

void InGameHUDVC::setElementVisible(int32_t id, bool visible, bool clearAllFirst)
{
    // Ids come from level logic and replicated actions: one outside the
    // mask must not write past it.
    if (id != kAllElements && (id < 0 || id >= kElementCount))
        return;
    // The mask is compared as a whole before and after, so clearing and setting count as one
    // change. If 18 is the one bit set and a call clears all and sets 18 again, the listener is
    // not called. The widgets are applied in any case.
    uint8_t before[kElementBytes];
    std::memcpy(before, mElementMask, sizeof(before));
    if (clearAllFirst)
        std::memset(mElementMask, 0, sizeof(mElementMask));
    writeBit(id, visible);
    applyElementVisibility();
    if (mpListener && std::memcmp(before, mElementMask, sizeof(before)) != 0)
        mpListener->onElementMaskChanged();
}

bool InGameHUDVC::isElementVisible(int32_t id) const { return bitOf(mElementMask, id); }

// Writes one bit, applies the mask and reports a real change. The widgets are updated before the
// listener is called, so it meets them in their new state.
void InGameHUDVC::setAndReport(int32_t id, bool visible)
{
    uint8_t before[kElementBytes];
    std::memcpy(before, mElementMask, sizeof(before));
    writeBit(id, visible);
    applyElementVisibility();
    if (mpListener && std::memcmp(before, mElementMask, sizeof(before)) != 0)
        mpListener->onElementMaskChanged();
}

void InGameHUDVC::showWaitingOverlay(uint32_t index, bool shown, float seconds)
{
    LayoutNode* view = index == 0 ? mpWaitingForPlayers : mpWaitingForHost;
    if (!view)
        return;
    ++mOverlayFadeStarts[index];
    // Stops an earlier fade together with its hide callback. Without this, a hide still pending
    // from before could switch off an overlay that has just been asked for again.
    view->stopAllActions();
    // The node is made visible even for a fade-out, since a hidden node could not be seen fading;
    // onOverlayHidden takes it down at the end. It is kept out of hit testing, so the overlay does
    // not catch presses meant for the buttons.
    setShownWithFocus(*view, true);
    view->setFlag(kNodeHittable, false);
    FadeToAction* fade = FadeToAction::create(easeOut(), shown ? 1.0f : 0.0f, seconds);
    CallbackAction* hide = shown ? nullptr : CallbackAction::create(this, &InGameHUDVC::onOverlayHidden, nullptr);
    if (!fade || (!shown && !hide)) {
        // No action to run (no pool, or it is spent): the end state at once.
        Action::release(fade);
        Action::release(hide);
        view->setAlpha(shown ? 255 : 0);
        if (!shown)
            setShownWithFocus(*view, false);
        return;
    }
    view->runAction(fade);
    // Hidden once the fade has run.
    if (hide)
        view->runAction(hide);
}

void InGameHUDVC::onOverlayHidden(void*, void*, Node* node, CallbackAction*)
{
    if (node)
        setShownWithFocus(*node, false);
}

// Pushes the whole mask to the widgets. It can be called at any time and repeatedly, because most
// widgets are simply set to their state; the shortcut buttons react to changes, and the overlays
// start their fade again.
void InGameHUDVC::applyElementVisibility()
{
    mpAbilityTray->setElementMask(mElementMask);
    mPadPortraits[0]->setElementMask(mElementMask);

    mpMoveJoystick->getNode()->setFlag(kNodeVisible, isElementVisible(kMoveJoystickElement));

    for (int32_t index : kApplyOrder) {
        Node& node = index < 0 ? static_cast<Node&>(mPortalTooltip) : static_cast<Node&>(mShortcutButtons[index]);
        const int32_t element = index < 0 ? kPortalTooltipElement : kShortcutTable[index].mElement;
        // Read before the flag is written, because the steps below depend on the change. A button
        // that becomes visible is activated and animated, one that becomes hidden is deactivated,
        // and one that stays as it was is left alone. The tooltip follows the same rule without
        // the animation.
        const bool wasVisible = node.isVisible();
        const bool visible = isElementVisible(element);
        setShownWithFocus(node, visible);
        if (!visible && wasVisible)
            node.setFlag(kNodeActive, false);
        if (visible && !wasVisible) {
            node.setFlag(kNodeActive, true);
            if (index >= 0)
                mShortcutButtons[index].playAppearAnimation();
        }
    }

    showWaitingOverlay(0, isElementVisible(kWaitingForPlayersElement), kOverlayFadeSeconds);
    showWaitingOverlay(1, isElementVisible(kWaitingForHostElement), kOverlayFadeSeconds);

    const bool portraits = isElementVisible(kPortraitsElement);
    for (uint32_t slot = 0; slot < kPortraits; ++slot) {
        // The element bit alone is not enough: a portrait needs an actor as well, and the boss
        // bars below need a living boss. Otherwise empty frames would appear when the bit is set.
        mTouchPortraits[slot]->setShown(portraits && mTouchPortraits[slot]->hasActor());
        mPadPortraits[slot]->setShown(portraits && mPadPortraits[slot]->hasActor());
    }
    const bool coins = isElementVisible(kCoinBarsElement);
    mpCoinBar1->setShown(coins);
    mpCoinBar2->setShown(coins);
    if (mPadPortraits[0]->hasMarkupView())
        mPadPortraits[0]->setCoinsBarVisible(coins && mPadPortraits[0]->hasActor());
    const bool bosses = isElementVisible(kBossBarsElement);
    mpBossBar1->setShown(bosses && mpBossBar1->hasLiveBoss());
    mpBossBar2->setShown(bosses && mpBossBar2->hasLiveBoss());
    const bool menu = isElementVisible(kMenuElement);
    setShownWithFocus(mMenuButton, menu);
    setShownWithFocus(mMenuGlyph, menu);
    setShownWithFocus(*mpFlexHexPopup, isElementVisible(kFlexHexElement));
    invalidateLayout(false);
}

void InGameHUDVC::refreshElementVisibility()
{
    // Without the level's variable, and without a level, the button shows.
    for (int32_t i = 0; i < 4; ++i) {
        // A missing variable and a value above 0 show the button, while 0 or less hides it. The
        // loop index is offset by 2: i = 2 reads the third variable and sets element 4, the dash.
        const int32_t* gate = LevelVariables::findInt(kTrayGateVariables[i]);
        setAndReport(2 + i, !gate || *gate > 0);
    }
    // A first answer from the connected pads. When the control mode disagrees, updateControlMode
    // sets the bit to match the mode in the next update.
    setAndReport(kMoveJoystickElement, !Kiv::Input::isGamepadConnected(Kiv::Input::kAnyPad));
    setAndReport(kPortraitsElement, true);
    setAndReport(kCoinBarsElement, true);
    setAndReport(kMenuElement, true);
    // Without a listener the context buttons are hidden, as nobody could answer their presses.
    // Bits not named in this method, such as 16 or 32, keep their value.
    Listener* listener = mpListener;
    setAndReport(27, listener && listener->isInteractionAvailable());
    setAndReport(17, listener && listener->isShopAvailable());
    setAndReport(9, listener && listener->isLifetimeStatsAvailable());
    setAndReport(25, listener && listener->isArtifactsAvailable());
    setAndReport(24, listener && listener->isFortuneUpgradeAvailable());
    setAndReport(23, listener && listener->isCombatUpgradeAvailable());
    setAndReport(kBossBarsElement, hasBossBar());
    applyElementVisibility();
}

// --- control mode -------------------------------------------------------------

InGameHUDVC::InputFacts InGameHUDVC::currentInputFacts()
{
    // Gathers the input state in one place, so that a decision works on a single set of values.
    // The session is asked for its mode after the test that it exists.
    InputFacts facts;
    facts.mLastKinds = Kiv::Input::getLastInputKinds();
    facts.mbAnyPadConnected = Kiv::Input::isGamepadConnected(Kiv::Input::kAnyPad);
    facts.mbPointerDevice = Kiv::Input::hasPointer();
    facts.mDeviceFamily = Kiv::Base::gDeviceInfo.getDeviceFamily();
    facts.mbSessionForcesPad = hasGameSessionComponent() && gameSessionModeQuery1();
    return facts;
}

void InGameHUDVC::updateControlMode() { updateControlMode(currentInputFacts()); }

void InGameHUDVC::updateControlMode(const InputFacts& facts)
{
    if (!isLayoutBuilt())
        return;
    // When no rule below applies, as with an empty input mask, the mode stays as it was. On a
    // device that is not a touch platform, a mask of 8 gives touch and 9 gives pad, since the
    // gamepad bit is tested first. On a touch platform a mask of 1 gives pad while a pad is
    // connected, and touch once it is gone.
    const uint32_t kinds = facts.mLastKinds;
    const bool desktopLike = (kinds & (kGamepadKind | kKeyboardKind)) != 0 || (kinds & kMouseKind) != 0;
    const bool touchUsed = (kinds & kTouchKind) != 0;
    const bool padUsed = (kinds & kGamepadKind) != 0;
    const bool touchPlatform = isTouchPlatform(facts.mbPointerDevice, facts.mDeviceFamily);
    const uint8_t previous = mControlMode;
    uint8_t mode = mControlMode;
    if (facts.mbSessionForcesPad) {
        mode = kControlPad;
    } else if (!touchPlatform) {
        if (facts.mDeviceFamily == 5 || facts.mDeviceFamily == 6 || desktopLike) {
            mode = kControlPad;
            for (VirtualJoystick* stick : {mpMoveJoystick, mpAimJoystick}) {
                stick->setEnabled(false);
                stick->setOption(2, false);
            }
        } else if (touchUsed) {
            mode = kControlTouch;
        }
    } else if (touchUsed || (padUsed && !facts.mbAnyPadConnected)) {
        mode = kControlTouch;
    } else if (desktopLike) {
        mode = kControlPad;
    }
    // On the first pass the platform's default replaces whatever was chosen above, even a session
    // that forces the pad. The rules take effect from the next update on.
    if (previous == kControlNone)
        mode = touchPlatform ? kControlTouch : kControlPad;
    mControlMode = mode;

    const bool touch = mode == kControlTouch;
    // The containers' flags are written when they differ, because this runs in each frame.
    if (mpTouchContainer->isActive() != touch)
        mpTouchContainer->setFlag(kNodeActive, touch);
    if (mpPadContainer->isActive() != (mode == kControlPad))
        mpPadContainer->setFlag(kNodeActive, mode == kControlPad);
    // The move stick's bit follows the control mode: if something else changed it, the next pass
    // brings it back in line and reports that change.
    if (touch != isElementVisible(kMoveJoystickElement))
        setAndReport(kMoveJoystickElement, touch);
    // The listener is told in each pass, not just on a change, so a listener attached later still
    // learns the mode.
    if (mpListener)
        mpListener->setControlMode(mode);
}

// --- caption --------------------------------------------------------------

void InGameHUDVC::showDialogueCaption(const Kiv::Base::WString& text)
{
    if (!mpCaptionLabel)
        return;
    mpCaptionLabel->setText(markUpCaption(text), true);
    setShownWithFocus(*mpCaptionLabel, true);
    // The buffer limits the traced text; the label above has already received the full caption.
    char utf8[256];
    text.toUtf8(utf8, int32_t(sizeof utf8));
    traceLine("hud caption shown \"%s\"", utf8);
}

void InGameHUDVC::hideDialogueCaption()
{
    if (!mpCaptionLabel)
        return;
    // Traced just when a caption was showing, so repeated calls to hide it leave no lines behind.
    if (mpCaptionLabel->isVisible())
        traceLine("hud caption hidden");
    setShownWithFocus(*mpCaptionLabel, false);
}

// --- shortcut buttons -------------------------------------------------------

void InGameHUDVC::setPortalTooltip(const Kiv::Base::WString& label, const Kiv::Base::WString& header,
                                   const Kiv::Base::Array<Kiv::Base::WString>& rewards)
{
    mPortalTooltip.setLabel(label);
    mPortalTooltip.setHeader(header);
    mPortalTooltip.setRewards(rewards);
}

void InGameHUDVC::relocalizeShortcutCaptions()
{
    // Button and table row share the index, so captions are fetched again by id without
    // remembering the old text.
    for (uint32_t index = 0; index < kShortcutButtons; ++index)
        mShortcutButtons[index].setLabel(Kiv::Base::getLocalizedText(kShortcutTable[index].mCaptionId));
}

void InGameHUDVC::onLanguageChanged(void* self) { static_cast<InGameHUDVC*>(self)->relocalizeShortcutCaptions(); }

void InGameHUDVC::onMenuClicked(Kiv::Composite::Event& event, uint64_t)
{
    if (mpListener)
        mpListener->onMenuButtonPressed(Helpers::getPlayerActorForEvent(event));
}

void InGameHUDVC::onShortcutClicked(Kiv::Composite::Event& event, uint64_t index)
{
    // The index arrives as a plain user value, so it is checked before it is used on the table
    // below.
    if (!mpListener || index >= kShortcutButtons)
        return;
    // Buttons 9 to 11 answer only while their element is set: a press in
    // the frame their element was cleared reaches nobody.
    if (index >= 9 && !isElementVisible(kShortcutTable[index].mElement))
        return;
    CActor* player = Helpers::getPlayerActorForEvent(event);
    Listener& owner = *mpListener;
    // The cases are the row numbers of kShortcutTable. Rows 4 and 5 are elements 23 and 24, the
    // combat and the fortune upgrade, and reach the same call with 0 and 1. The default case is
    // row 11.
    switch (index) {
    case 0: owner.onPickupButtonPressed(player); break;
    case 1: owner.onRewardOfferButtonPressed(player); break;
    case 2: owner.onShopButtonPressed(player); break;
    case 3: owner.onLifetimeStatsButtonPressed(player); break;
    case 4: owner.onUpgradeButtonPressed(player, 0); break;
    case 5: owner.onUpgradeButtonPressed(player, 1); break;
    case 6: owner.onArtifactsButtonPressed(player); break;
    case 7: owner.onInteractionButtonPressed(player); break;
    case 8: owner.onSwapPlayerButtonPressed(player); break;
    case 9: owner.onArenaDocksButtonPressed(player); break;
    case 10: owner.onArenaCityButtonPressed(player); break;
    default: owner.onArenaSewersButtonPressed(player); break;
    }
}

void InGameHUDVC::onInfoClicked(Kiv::Composite::Event& event, uint64_t)
{
    // The tooltip's bit is tested again for the press, so a click that arrives after the element
    // was cleared is dropped.
    if (mpListener && isElementVisible(kPortalTooltipElement))
        mpListener->onInfoButtonPressed(event);
}

// This callback brings no input event from which the pressing player could be found, so the press
// counts as local player 0's.
void InGameHUDVC::onFlexHexPressed(void* self)
{
    auto* hud = static_cast<InGameHUDVC*>(self);
    if (hud->mpListener)
        hud->mpListener->onFlexHexButtonPressed(Helpers::getLocalPlayerActor(0));
}

void InGameHUDVC::onPortraitPress(void* self, uint64_t, HUDPortraitBase* portrait)
{
    static_cast<InGameHUDVC*>(self)->onPortraitPressed(portrait);
}

void InGameHUDVC::onCeremonyPortraitEvent(Kiv::Composite::Event& event, uint64_t userValue)
{
    // The slot comes with the event and is signed, so it is tested on both ends before the casts
    // below. The animation is played in both sets, and the active container shows it whichever
    // mode the HUD is in.
    const int32_t slot = event.mValue;
    if (slot < 0 || slot >= int32_t(kPortraits))
        return;
    // User value 1 plays the boss animation, 0 the reward one.
    for (HUDPortraitBase* shown : {portrait(false, uint32_t(slot)), portrait(true, uint32_t(slot))})
        shown->playRewardAnimation(userValue);
    mTouchPortraits[uint32_t(slot)]->playPortraitAnimation(uint32_t(userValue));
    mPadPortraits[uint32_t(slot)]->playPortraitAnimation(uint32_t(userValue));
}

} // namespace Kiv::Solvane
