/*
 * Keeps a widget over an actor in step with that actor. Initialisation binds actor, view and name
 * and fills the health bar. The per-frame update then places the widget, sets its visibility,
 * reads the bars from the actor's attributes and finally aligns the attachments. Messages and
 * direct setters change the state the next update reads, or act on the widget at once. The enabled
 * flag gates visibility throughout, and the hash of a bracketed variable in the name decides which
 * level script events make the widget take its text again.
 */
#include "KivGameplay/Client/Presentation/CPlaque.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Common/Actions/ActionModifyLevelScript.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

namespace Kiv::Gameplay {

uint32_t CPlaque::sTypeIndex = kNoTypeIndex;

namespace {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

// Per placement, the attachment's point laid on the widget's point: left
// of it, on its top edge (the attachment's bottom centre on the widget's top
// centre), right of it, below it, centred on it.
struct AttachmentCodes {
    uint32_t mSelf;
    uint32_t mWidget;
};
// Indexed by the placement value, so the rows must stay in the order kPlaceLeft, kPlaceAbove,
// kPlaceRight, kPlaceBelow, kPlaceCentre (0 to 4). A new placement needs a row here and a raised
// limit in addAttachment.
constexpr AttachmentCodes kAttachmentCodes[] = {
    {Kiv::Composite::kAnchorRight | Kiv::Composite::kAnchorMiddle,
     Kiv::Composite::kAnchorLeft | Kiv::Composite::kAnchorMiddle},
    {Kiv::Composite::kAnchorBottom | Kiv::Composite::kAnchorCentre,
     Kiv::Composite::kAnchorTop | Kiv::Composite::kAnchorCentre},
    {Kiv::Composite::kAnchorLeft | Kiv::Composite::kAnchorMiddle,
     Kiv::Composite::kAnchorRight | Kiv::Composite::kAnchorMiddle},
    {Kiv::Composite::kAnchorTop | Kiv::Composite::kAnchorCentre,
     Kiv::Composite::kAnchorBottom | Kiv::Composite::kAnchorCentre},
    {Kiv::Composite::kAnchorMiddle | Kiv::Composite::kAnchorCentre,
     Kiv::Composite::kAnchorMiddle | Kiv::Composite::kAnchorCentre},
};

bool isEmpty(const char* text) { return !text || !*text; }

// A null or empty key gives an empty text without a lookup; otherwise the key's FNV-1a hash
// selects the text.
Kiv::Base::WString localised(const char* key)
{
    return isEmpty(key) ? Kiv::Base::WString() : Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)).copy();
}

// An actor without an attribute set reads as 0 for every attribute, which empties the bars and,
// through a maximum of 0, hides the secondary row.
float attribute(const CAttributeSet* set, uint32_t index) { return set ? set->getValue(index) : 0.0f; }

} // namespace

// For "Wave [wave_count]" the brackets are found at 5 and 16, so the 10 characters from index 6
// are hashed. A "]" before the first "[" is ignored, because the second search starts after the
// opening bracket.
uint32_t bracketedVariableHash(const Kiv::Base::WString& text)
{
    int32_t open = -1;
    int32_t close = -1;
    if (!text.findChar(0, '[', open) || !text.findChar(uint32_t(open) + 1, ']', close))
        return 0;
    const Kiv::Base::WString name = text.substring(uint32_t(open) + 1, uint32_t(close - open - 1));
    // A character takes at most four bytes in UTF-8, and one more byte holds the terminator the
    // hash needs to find the end.
    std::vector<char> utf8(name.length() * 4 + 1);
    name.toUtf8(utf8.data(), int32_t(utf8.size()));
    return Kiv::Base::hashFnv1a(utf8.data());
}

// The bus is given this object's address as the subscriber, so the plaque must stay where it is
// until the destructor unsubscribes with the same address and event.
CPlaque::CPlaque()
{
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnModifyLevelScriptVar, &CPlaque::onLevelScriptVariable, 0,
                                       "CPlaque", "gameEvent_onModifyLevelScriptVar");
}

CPlaque::~CPlaque() { Kiv::Base::gGameEventBus.unsubscribe(this, kEventOnModifyLevelScriptVar); }

uint32_t CPlaque::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CPlaque>(registry, "CPlaque", kDefaultCapacity);
    registry.setHandler(4, &CPlaque::update, false);
    // Every hash in kMessages goes to the one handler, so a new message needs both an entry in
    // that list and a case in onMessage.
    for (uint32_t hash : kMessages)
        registry.addMessageHandler(hash, &CPlaque::onMessage);
    return index;
}

CPlaque* CPlaque::of(const Component* actor) { return actor ? findChild<CPlaque>(actor) : nullptr; }

CPlaque* CPlaque::ofOwner(const Component* component)
{
    // By type index only: the detach handlers also run while the actor
    // itself is being destroyed and is no CActor any more.
    for (const Component* node = component; node; node = node->parent())
        if (isOfType(node, CActor::sTypeIndex))
            return static_cast<CPlaque*>(findChildOfType(node, CPlaque::sTypeIndex));
    return nullptr;
}

// Binds the plaque and shows its first state before any update has run. The key is kept as a
// pointer, not copied, so its characters must outlive the plaque or last until setName replaces
// the key; refreshName reads them again.
void CPlaque::init(CActor* actor, GameWorldView* view, Kiv::Composite::Node* parent, const char* nameKey,
                   Vector2 scale)
{
    mpActor = actor;
    mpView = view;
    // Cleared first because setAnchorLocator leaves the offset alone when the locator is not
    // found; the plaque then stands on the actor's own position. The actor must already be set,
    // since the locator is looked up on it.
    mAnchorOffset = {0.0f, 0.0f, 0.0f};
    setAnchorLocator(kPlaqueLocatorHash);
    mpNameKey = isEmpty(nameKey) ? nullptr : nameKey;
    mNameText = localised(mpNameKey);
    mScriptVariableHash = bracketedVariableHash(mNameText);
    mWidget.setNameText(mNameText, true);
    // The world transform is invalidated only on a real change of scale, since the field is
    // written directly.
    if (mWidget.mScale.x != scale.x || mWidget.mScale.y != scale.y) {
        mWidget.mScale = scale;
        mWidget.invalidateWorldTransform();
    }
    const CAttributeSet* attributes = actor ? findChild<CAttributeSet>(actor) : nullptr;
    mWidget.setSlotMaximum(0, 0, attribute(attributes, mHealthMaxIndex));
    mWidget.setSlotValue(0, 0, attribute(attributes, kAttrHealth), false);
    if (parent)
        parent->addChild(&mWidget, true);
}

void CPlaque::update(Component* component) { static_cast<CPlaque*>(component)->updateFrame(); }

// Skips the widget call when the position is exactly the same, so a still plaque does not set its
// position again every frame.
void CPlaque::placeWidget(Vector2 position)
{
    if (mWidget.mPosition.x != position.x || mWidget.mPosition.y != position.y)
        mWidget.setPosition(position);
}

Vector2 CPlaque::toLayer(Vector2 screenPoint)
{
    Kiv::Composite::Node* layer = mWidget.mpParent;
    return layer ? layer->worldToLocal(screenPoint) : screenPoint;
}

// The frame's work in a fixed order: position, visibility, bars, rows, attachments. A plaque that
// cannot be projected leaves after the first step, so its bars keep their last values and its
// countdown stands still.
void CPlaque::updateFrame()
{
    // 1. Position.
    if (mbFixedPosition) {
        // The fixed position is used as given: it skips the camera, the conversion to layer units,
        // the top edge limit and the screen offset, so it works without a view.
        placeWidget(mFixedPosition);
    } else {
        // The camera is resolved from its handle every frame, so a view whose camera is gone or is
        // of another type counts as off screen.
        Camera* camera = mpView ? dynamic_cast<Camera*>(mpView->mCamera.resolve()) : nullptr;
        const Vector2 screen = Kiv::Composite::getScreenSize();
        Vector3 point{0.0f, 0.0f, 0.0f};
        bool onScreen = false;
        if (camera && mpActor) {
            const Vector3 at = mpActor->getPosition();
            const Vector3 anchor{at.x + mAnchorOffset.x, at.y + mAnchorOffset.y, at.z + mAnchorOffset.z};
            onScreen = camera->worldToScreen(point, anchor, uint32_t(screen.x), uint32_t(screen.y));
        }
        // Attachments are hidden along with the widget, and the return keeps the later steps from
        // showing either again this frame.
        if (!onScreen) {
            Kiv::UI::setNodeVisible(&mWidget, false);
            showAttachments(false);
            return;
        }
        // The projection is in screen pixels; the widget is placed, and
        // kept below the top edge, in its layer's own units.
        const Vector2 at = toLayer({point.x, point.y});
        // The projected point is the widget's centre before the offset is added, so half the
        // scaled height turns it into the top edge for the limit below, and the same half is added
        // back when placing.
        const float halfHeight = 0.5f * mWidget.preferredSize().y * mWidget.mScale.y;
        const float offset = float(mWidget.mVerticalOffset) - kBaseOffset;
        float top = offset + at.y - halfHeight;
        if (top < kTopEdge) {
            // The push down is limited in proportion to the offset. With a vertical offset of 0,
            // offset is -75 and push 172.5: a top of 5 needs 43 and lands on 48, while a top of
            // -295 would need 343 and only moves to -122.5. A plaque far above the screen
            // therefore slides out instead of sticking to the edge.
            const float push = offset * kPushFactor;
            top = kTopEdge - top <= push ? kTopEdge : top + push;
        }
        placeWidget({at.x + mScreenOffset.x, top + halfHeight + mScreenOffset.y});
    }

    // 2. Shown while enabled; the trail only once the countdown ran out.
    Kiv::UI::setNodeVisible(&mWidget, mbEnabled != 0);
    // Read before the decrement: starting from 3, the first three frames that get this far see 3,
    // 2 and 1 and set the bars without animation, and the fourth sees 0 and animates.
    const bool animated = mCountdown <= 0;
    mCountdown = std::max(mCountdown - 1, 0);

    // 3. Bars.
    const CAttributeSet* attributes = mpActor ? findChild<CAttributeSet>(mpActor) : nullptr;
    if (mbFixedValues) {
        // Fixed values replace the health pair and empty the second slot, where the barrier is
        // otherwise shown. The secondary row below still comes from the attributes.
        mWidget.setSlotMaximum(0, 0, mFixedHealthMax);
        mWidget.setSlotValue(0, 0, mFixedHealth, animated);
        mWidget.setSlotValue(0, 1, 0.0f, animated);
    } else {
        // The maximum comes from a selectable attribute, which kMsgSetHealthAttribute can change,
        // so health may exceed it and is capped: 120 health against a maximum of 100 fills the bar
        // at 100.
        const float maximum = attribute(attributes, mHealthMaxIndex);
        mWidget.setSlotMaximum(0, 0, maximum);
        mWidget.setSlotValue(0, 0, std::min(attribute(attributes, kAttrHealth), maximum), animated);
        const float barrierMax = attribute(attributes, kAttrBarrierMax);
        mWidget.setSlotMaximum(0, 1, barrierMax);
        mWidget.setSlotValue(0, 1, std::min(attribute(attributes, kAttrBarrier), barrierMax), animated);
    }
    const float secondaryMax = attribute(attributes, kAttrSecondaryResourceMax);
    // The second row exists only for actors with a secondary resource; a maximum of 0, or no
    // attribute set, hides it.
    if (secondaryMax > 0.0f) {
        mWidget.showRow(true, 1);
        mWidget.setSlotMaximum(1, 0, secondaryMax);
        mWidget.setSlotValue(1, 0, attribute(attributes, kAttrSecondaryResource), animated);
    } else {
        mWidget.showRow(false, 1);
    }

    // 4. Rows, then the attachments.
    mWidget.layoutRows();
    showAttachments(true);
}

// The arguments are untyped, so each case must read them in the order and with the types listed
// beside the message constants; a sender that differs gives undefined behaviour. Unknown hashes
// read nothing.
void CPlaque::onMessage(Component* component, uint32_t messageHash, ...)
{
    auto* plaque = static_cast<CPlaque*>(component);
    PlaqueWidget& widget = plaque->mWidget;
    va_list args;
    va_start(args, messageHash);
    switch (messageHash) {
    case kMsgSetVisible:
        widget.setVisible(va_arg(args, int) != 0 && plaque->mbEnabled);
        break;
    case kMsgSetName: {
        const auto* text = va_arg(args, const Kiv::Base::WString*);
        const char* key = va_arg(args, const char*);
        const uint32_t flag = va_arg(args, uint32_t);
        // A null text pointer becomes an empty name, which is shown only when no key is given
        // either.
        plaque->setName(text ? *text : Kiv::Base::WString(), key, flag);
        break;
    }
    case kMsgSetSideLabel: {
        const char* path = va_arg(args, const char*);
        const char* name = va_arg(args, const char*);
        const char* caption = va_arg(args, const char*);
        // The two parts are independent: an empty path or name leaves the font as it is, and an
        // empty caption key leaves the caption.
        plaque->setNameFont(path, name);
        plaque->setCaptionKey(caption);
        break;
    }
    case kMsgSetHealthAttribute:
        plaque->mHealthMaxIndex = va_arg(args, uint32_t);
        break;
    case kMsgHit: {
        const auto* record = va_arg(args, const DamageRecord*);
        const CAttributeSet* attributes = plaque->mpActor ? findChild<CAttributeSet>(plaque->mpActor) : nullptr;
        const float flags = record ? float(uint32_t(record->mFlags)) : 0.0f;
        widget.showValue(flags, attribute(attributes, kAttrHealth), attribute(attributes, kAttrHealthMax));
        break;
    }
    case kMsgFadeOutSlow:
        widget.flashRows();
        widget.fadeTo(0.0f, kSlowFade);
        break;
    case kMsgFadeOutFast:
        widget.flashRows();
        widget.fadeTo(0.0f, kFastFade);
        break;
    case kMsgFadeIn:
        widget.fadeTo(1.0f, kFastFade);
        break;
    case kMsgAddRowMarker: {
        // A float passed through variadic arguments is promoted to double, so it must be read as
        // one and narrowed here.
        const auto value = static_cast<float>(va_arg(args, double));
        const uint32_t row = va_arg(args, uint32_t);
        widget.setRowValue(row, value);
        break;
    }
    default:
        break;
    }
    va_end(args);
}

// An actor without a visibility component, or no actor at all, counts as not visible.
bool CPlaque::clientVisible() const
{
    const CClientVisibility* visibility = mpActor ? findChild<CClientVisibility>(mpActor) : nullptr;
    return visibility && CClientVisibility::isVisible(*visibility) != 0;
}

void CPlaque::setEnabled(bool enabled)
{
    mbEnabled = enabled ? 1 : 0;
    mWidget.setVisible(enabled && clientVisible());
}

// Counts hiders instead of keeping a flag. Two hides give 2; the first show leaves 1 and the
// plaque hidden, the second reaches 0 and enables it.
void CPlaque::hideWhole(bool hidden)
{
    if (hidden) {
        // Stops at 255 because the counter is one byte and would otherwise wrap to 0, which means
        // no hiders.
        if (mWholeHiders < 255)
            ++mWholeHiders;
        setEnabled(false);
        return;
    }
    if (mWholeHiders > 0)
        --mWholeHiders;
    if (mWholeHiders == 0)
        setEnabled(true);
}

void CPlaque::setVisible(bool visible) { mWidget.setVisible(visible && mbEnabled); }

void CPlaque::setName(const Kiv::Base::WString& text, const char* key, uint32_t)
{
    mRawName = text;
    mpNameKey = isEmpty(key) ? nullptr : key;
    refreshName();
}

void CPlaque::refreshName()
{
    // Without a key the name given is shown as it is.
    mNameText = mpNameKey ? localised(mpNameKey) : mRawName;
    mScriptVariableHash = bracketedVariableHash(mNameText);
    mWidget.setNameText(mNameText, true);
}

void CPlaque::onLanguageChanged() { refreshName(); }

// The hash of 0 means the name has no variable and must never match. On a match the same text is
// handed to the widget again, brackets included, since only the variable changed and not the name.
void CPlaque::onLevelScriptVariable(void* subscriber, BehaviorMemory*, uint32_t variableHash)
{
    auto* plaque = static_cast<CPlaque*>(subscriber);
    if (plaque->mScriptVariableHash != 0 && variableHash == plaque->mScriptVariableHash)
        plaque->mWidget.setNameText(plaque->mNameText, true);
}

void CPlaque::setNameFont(const char* path, const char* name)
{
    if (!isEmpty(path) && !isEmpty(name))
        mWidget.setSideLabelFont(path, name);
}

void CPlaque::setCaptionKey(const char* key)
{
    if (!isEmpty(key))
        mWidget.setCaptionKey(key);
}

// Stores the locator's position multiplied by the actor's scale at this moment; a later change of
// scale needs another call. When the actor, its locator set or the locator is missing, the
// previous offset stays.
void CPlaque::setAnchorLocator(uint32_t locatorHash)
{
    const CLocatorSet* locators = mpActor ? findChild<CLocatorSet>(mpActor) : nullptr;
    Vector3 position{0.0f, 0.0f, 0.0f};
    if (locators && locators->getPosition(locatorHash, position, true))
        mAnchorOffset = {position.x * mpActor->mScale, position.y * mpActor->mScale, position.z * mpActor->mScale};
}

void CPlaque::showRowIndicator(float position)
{
    mWidget.setSlotIndicatorPosition(1, 0, position);
    mWidget.setSlotIndicatorShown(1, 0, true);
}

void CPlaque::hideRowIndicator() { mWidget.setSlotIndicatorShown(1, 0, false); }

// Filled slots stay packed at the front, because removal closes gaps. The search therefore meets a
// node already held before any free slot, and adding it twice changes neither its slot nor its
// placement. Only the pointer is kept and every update uses it, so the node must be removed before
// it is destroyed.
void CPlaque::addAttachment(Kiv::Composite::Node* node, uint32_t placement)
{
    if (!node)
        return;
    for (uint32_t i = 0; i < kAttachmentSlots; ++i) {
        if (mpAttachments[i] == node)
            return;
        if (!mpAttachments[i]) {
            mpAttachments[i] = node;
            // An unknown placement falls back to above, which keeps the index into
            // kAttachmentCodes within its five rows.
            mPlacements[i] = uint8_t(placement <= kPlaceCentre ? placement : kPlaceAbove);
            mWidget.mAttachments.addChild(node, true);
            return;
        }
    }
}

uint32_t CPlaque::placementOf(const Kiv::Composite::Node* node) const
{
    for (uint32_t i = 0; i < kAttachmentSlots; ++i)
        if (node && mpAttachments[i] == node)
            return mPlacements[i];
    return kPlaceAbove;
}

void CPlaque::removeAttachment(Kiv::Composite::Node* node)
{
    if (!node)
        return;
    for (uint32_t i = 0; i < kAttachmentSlots; ++i) {
        if (mpAttachments[i] != node)
            continue;
        // Placements move together with their nodes. Removing A from A, B, C leaves B, C and two
        // empty slots; the last slot is cleared separately because nothing follows it to copy.
        for (uint32_t j = i; j + 1 < kAttachmentSlots; ++j) {
            mpAttachments[j] = mpAttachments[j + 1];
            mPlacements[j] = mPlacements[j + 1];
        }
        mpAttachments[kAttachmentSlots - 1] = nullptr;
        mPlacements[kAttachmentSlots - 1] = kPlaceAbove;
        if (node->hasParent())
            node->removeFromParent(false);
        return;
    }
}

void CPlaque::showAttachments(bool shown)
{
    for (uint32_t i = 0; i < kAttachmentSlots; ++i) {
        Kiv::Composite::Node* node = mpAttachments[i];
        if (!node)
            continue;
        // Controls take their preferred size before they are placed.
        if (auto* control = dynamic_cast<Kiv::Composite::LayoutNode*>(node))
            control->setSizePair2(control->sizeHint());
        // Alignment is repeated on every call, so attachments follow changes in the widget's size;
        // it also happens when hiding.
        const AttachmentCodes& codes = kAttachmentCodes[mPlacements[i]];
        node->alignTo(codes.mSelf, &mWidget, codes.mWidget, 0.0f, 0.0f);
        Kiv::UI::setNodeVisible(node, shown);
    }
}

uint32_t CPlaque::attachmentCount() const
{
    uint32_t count = 0;
    for (const Kiv::Composite::Node* node : mpAttachments)
        count += node ? 1 : 0;
    return count;
}

void CPlaque::setFixedValues(bool on, float value, float maximum)
{
    mbFixedValues = on ? 1 : 0;
    mFixedHealth = value;
    mFixedHealthMax = maximum;
}

void CPlaque::setFixedPosition(bool on, Vector2 position)
{
    mbFixedPosition = on ? 1 : 0;
    mFixedPosition = position;
}

} // namespace Kiv::Gameplay

// Ties the literal hash in the header to the locator's name at compile time, so changing one
// without the other stops the build.
static_assert(Kiv::Base::hashFnv1a("Plaque") == Kiv::Gameplay::CPlaque::kPlaqueLocatorHash);
