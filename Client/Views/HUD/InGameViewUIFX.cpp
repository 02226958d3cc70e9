/*
 * Turns three game bus events into short-lived texts over the world: damage numbers, typed flyouts
 * and ping names. Damage numbers and flyouts share a fixed pool inside the layer: takeNode builds
 * a node in a free slot, and its removal leads to release, which destroys it in place and hands
 * the slot back. Their movement is split: the node follows the actor through followActor while its
 * label runs the pop, drift and fade relative to it. Ping names are separate heap labels that
 * project a fixed world point. World positions pass through project, which needs the camera given
 * to setCamera.
 */
#include "Client/Views/HUD/InGameViewUIFX.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Views/HUD/DamageTextRecord.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Easing.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/TimedCallbackAction.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kEventOnShowFlyoutText = Kiv::Base::hashFnv1a("gameEvent_onShowFlyoutText");
constexpr uint32_t kEventOnPing = Kiv::Base::hashFnv1a("gameEvent_onPing");
constexpr uint32_t kCenterBody = Kiv::Base::hashFnv1a("CenterBody");

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Red sits in the low byte and alpha is opaque: rgb(255, 128, 0) gives 0xFF0080FF.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16) | 0xFF000000u; }

constexpr bool bit(uint64_t flags, uint32_t index) { return (flags >> index) & 1u; }

// The colour of a damage number by its flag word: the first matching row,
// then bit 8's override.
uint32_t damageColour(uint64_t flags)
{
    uint32_t colour = kWhite;
    // The order of the rows decides overlaps. Bits 22 and 24 together give orange, but with bit 11
    // added this first row wins and gives blue; bits 11 and 28 without 24 stay white.
    if (bit(flags, 11) && bit(flags, 24))
        colour = rgb(30, 162, 255);
    else if (bit(flags, 11) && !bit(flags, 28))
        colour = rgb(128, 255, 0);
    else if (bit(flags, 11))
        colour = kWhite;
    else if (bit(flags, 22))
        colour = rgb(255, 128, 0);
    else if (bit(flags, 26))
        colour = rgb(235, 20, 100);
    else if (bit(flags, 24))
        colour = rgb(30, 162, 255);
    else if (bit(flags, 12))
        colour = rgb(128, 128, 255);
    else if (bit(flags, 25))
        colour = rgb(50, 230, 255);
    else if (bit(flags, 20))
        colour = rgb(255, 225, 192);
    else if (bit(flags, 21))
        colour = rgb(200, 96, 255);
    else if (bit(flags, 23) || bit(flags, 17))
        colour = rgb(192, 192, 192);
    else if (bit(flags, 18))
        colour = rgb(255, 32, 192);
    else if (bit(flags, 27))
        colour = rgb(57, 255, 20);
    if (bit(flags, 8))
        colour = rgb(255, 92, 92);
    return colour;
}

// One row per flyout type. With mbValue the text's [VAR1] is replaced by the event's value; mSize
// is multiplied by 0.55 for the label's final scale, so 1.2 ends at 0.66; mHeight is added to the
// actor's y while the node follows it.
struct FlyoutType {
    uint32_t mTextId;
    bool mbValue;
    uint32_t mColour;
    float mSize;
    float mHeight;
};

// Indexed directly by the event's type, so the order is part of the event's meaning, and the range
// check in showFlyoutText must change with the row count.
constexpr FlyoutType kFlyoutTypes[15] = {
    {0x8548E70Eu, false, rgb(255, 180, 64), 1.2f, 0.0f},  {0x99008B3Fu, false, rgb(255, 180, 64), 1.2f, 0.0f},
    {0x6244384Fu, true, rgb(255, 225, 192), 2.0f, 0.0f},  {0xAB3E67A2u, true, rgb(255, 180, 64), 1.2f, 0.0f},
    {0x7F84D925u, true, rgb(200, 96, 255), 2.0f, 0.0f},   {0xF850E2E9u, true, rgb(191, 33, 37), 2.0f, 0.0f},
    {0x4DE5DEA5u, false, rgb(255, 180, 64), 1.2f, 0.0f},  {0xC60A1EDAu, true, rgb(255, 180, 64), 1.2f, 1.0f},
    {0x26CC645Du, false, rgb(128, 255, 255), 1.2f, 0.0f}, {0x86672F19u, true, rgb(128, 255, 255), 1.2f, 0.0f},
    {0x6E28107Au, true, rgb(255, 180, 64), 1.2f, 0.0f},   {0xD8EED498u, false, rgb(128, 255, 255), 1.2f, 0.0f},
    {0xB89A179Du, false, kWhite, 1.8f, 0.0f},             {0x9227D972u, false, rgb(21, 107, 173), 2.0f, 0.0f},
    {0x8A3942C7u, false, rgb(10, 255, 10), 2.0f, 0.0f},
};

// A fresh presentation draw in [0, 1). What the HUD shows never moves the
// simulation's draws.
float drawUnit() { return float(Kiv::Base::drawPresentationRandom()) * (1.0f / 2147483648.0f); }

// The amount rounded to the nearest int, halves away from zero, clamped to
// the int range first.
int32_t roundedAmount(float amount)
{
    // Double holds both int limits exactly, while float would round 2147483647 up to 2147483648
    // and overflow the cast. NaN would slip through both comparisons; showDamageText drops it
    // before calling.
    double value = double(amount);
    if (value > 2147483647.0)
        value = 2147483647.0;
    if (value < -2147483648.0)
        value = -2147483648.0;
    return int32_t(std::llround(value));
}

// The safe-area offset of pool texts: read the first time one is placed and
// kept for the process.
Vector2 poolInsetOffset()
{
    static const Vector2 offset = [] {
        const C::ScreenInsets insets = C::getSafeAreaInsets();
        return Vector2{float(insets.mLeft), float(insets.mTop)};
    }();
    return offset;
}

G::CActor* resolveActor(G::WeakHandle& handle)
{
    return G::componentAs<G::CActor>(handle.resolve());
}

// Gives only the y of the actor's CenterBody locator. followActor adds it to the actor's own y, so
// the fallback of 0 leaves the text at the actor's position.
float centerBodyHeight(G::CActor* actor)
{
    auto* locators = G::componentAs<G::CLocatorSet>(G::findChildOfType(actor, G::CLocatorSet::sTypeIndex));
    Vector3 position{0.0f, 0.0f, 0.0f};
    if (locators && locators->getPosition(kCenterBody, position, true))
        return position.y;
    return 0.0f;
}

// Adapts the untyped callback to followActor. The casts hold because both spawn methods pass the
// layer as the target and a pool node as the argument.
void followActorCallback(void* target, void* argument)
{
    static_cast<InGameViewUIFX*>(target)->followActor(static_cast<FlyoutNode*>(argument));
}

float easeOutQuad(float t, float b, float c, float d) { return Kiv::Math::Easing::apply(Kiv::Math::Easing::kQuadOut, t, b, c, d); }
float easeInCubic(float t, float b, float c, float d) { return Kiv::Math::Easing::apply(Kiv::Math::Easing::kCubicIn, t, b, c, d); }

} // namespace

// FlyoutNode.

FlyoutNode::FlyoutNode() = default;

FlyoutNode::~FlyoutNode() = default;

void FlyoutNode::onAttached()
{
    C::Node::onAttached();
    // The cast requires that a FlyoutNode is only ever attached to an InGameViewUIFX, as takeNode
    // does. release relies on this pointer to find the pool.
    mpOwner = static_cast<InGameViewUIFX*>(mpParent);
}

void FlyoutNode::release()
{
    InGameViewUIFX* owner = mpOwner;
    if (!owner) {
        // Never attached to a layer: not a pool node of anyone.
        return;
    }
    // The node lives in the layer's raw storage, so it is destroyed in place, never deleted. The
    // index and the owner are taken before the destructor because the members are gone after it,
    // and returnToPool comes last because it writes the free link over the node's first bytes.
    const uint16_t index = owner->indexOf(this);
    this->~FlyoutNode();
    owner->returnToPool(index);
}

// PingNameLabel.

void PingNameLabel::updatePosition()
{
    G::Camera* camera = mpOwner ? mpOwner->resolveCamera() : nullptr;
    if (!camera) {
        setPosition({0.0f, 0.0f});
        return;
    }
    // The projection's answer is not consulted and no inset is added.
    Vector2 screen{0.0f, 0.0f};
    mpOwner->project(mWorldPosition, screen);
    setPosition(mpOwner->toLayer(screen));
}

// InGameViewUIFX.

InGameViewUIFX::InGameViewUIFX()
{
    // Chains all slots into the free list, 0 to 1 to 2 and so on, with the last one ending it. A
    // free slot stores the index of the next in its own first two bytes, so the list needs no
    // further storage.
    for (uint32_t i = 0; i + 1 < kPoolSize; ++i)
        setLink(uint16_t(i), uint16_t(i + 1));
    setLink(kPoolSize - 1, kNoNode);
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnShowDamageText, &InGameViewUIFX::onShowDamageText, 0,
                                       "InGameViewUIFX", "gameEvent_onShowDamageText");
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnShowFlyoutText, &InGameViewUIFX::onShowFlyoutText, 0,
                                       "InGameViewUIFX", "gameEvent_onShowFlyoutText");
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnPing, &InGameViewUIFX::onPing, 0, "InGameViewUIFX",
                                       "gameEvent_onPing");
}

InGameViewUIFX::~InGameViewUIFX()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    // The shown texts are destroyed here: their storage goes with the layer.
    // A node queued for release leaves the queue in its destructor.
    bool free[kPoolSize] = {};
    // Whatever the walk from head to tail does not reach holds a live node. Running a destructor
    // on a free slot would treat a link as an object, hence the marking first.
    for (uint16_t index = mFreeHead; index != kNoNode; index = index == mFreeTail ? kNoNode : linkOf(index))
        free[index] = true;
    for (uint16_t index = 0; index < kPoolSize; ++index) {
        // The destructor is called directly rather than through release, so no slot is put back
        // into a pool that is about to disappear.
        if (!free[index])
            poolNode(index)->~FlyoutNode();
    }
    mInUse = 0;
}

FlyoutNode* InGameViewUIFX::poolNode(uint32_t index)
{
    // Valid only for a slot that holds a live node. The launder is needed because the object was
    // created by placement new in a byte array.
    return std::launder(reinterpret_cast<FlyoutNode*>(mFlyoutPool[index]));
}

uint16_t InGameViewUIFX::indexOf(const FlyoutNode* node) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(node);
    // Recovers the slot from the byte offset: a node two node sizes past the start is slot 2. The
    // node must come from this layer's pool, or the result means nothing.
    return uint16_t((bytes - mFlyoutPool[0]) / ptrdiff_t(sizeof(FlyoutNode)));
}

// Meaningful only while the slot is free; in a taken slot these bytes belong to the node. The copy
// through memcpy avoids reading them as an integer object that was never created there.
uint16_t InGameViewUIFX::linkOf(uint16_t index) const
{
    uint16_t next = kNoNode;
    std::memcpy(&next, mFlyoutPool[index], sizeof(next));
    return next;
}

// Must not be used on a slot in use, since it would overwrite the start of the live node.
void InGameViewUIFX::setLink(uint16_t index, uint16_t next) { std::memcpy(mFlyoutPool[index], &next, sizeof(next)); }

// Returns null when every slot is taken, and the callers then drop their text. They project the
// point first, so a text that cannot be placed never occupies a slot.
FlyoutNode* InGameViewUIFX::takeNode()
{
    if (mFreeHead == kNoNode)
        return nullptr;
    const uint16_t index = mFreeHead;
    // The link has to be read before the new node is built over it. With slots 3 and 5 free, the
    // first call takes 3 and moves the head to 5; the second finds head and tail equal and leaves
    // the list empty.
    mFreeHead = index == mFreeTail ? kNoNode : linkOf(index);
    auto* node = new (mFlyoutPool[index]) FlyoutNode();
    node->mLabel.setStyleName("label_hud_flyout");
    node->mLabel.setCellAlignment(Kiv::UI::Label::kAlignCenter);
    node->addChild(&node->mLabel, true);
    ++mInUse;
    addChild(node, true);
    return node;
}

// Appends at the tail, so a slot just freed is the last to be reused. With head 4 and tail 7,
// returning 2 links 7 to 2 and makes 2 the tail.
void InGameViewUIFX::returnToPool(uint16_t index)
{
    if (index >= kPoolSize)
        return;
    setLink(index, kNoNode);
    // In an empty list the tail is stale, so the head alone tells whether there is a slot to link
    // from.
    if (mFreeHead == kNoNode) {
        mFreeHead = index;
    } else {
        setLink(mFreeTail, index);
    }
    mFreeTail = index;
    --mInUse;
}

void InGameViewUIFX::setCamera(G::WeakTarget* camera)
{
    mCamera.set(camera);
    // Found once: the texts ask for the camera many times a frame.
    mpCameraView = dynamic_cast<G::Camera*>(camera);
}

G::Camera* InGameViewUIFX::resolveCamera()
{
    // The cached pointer does not know when the camera dies; the weak handle does. Once it no
    // longer resolves, the pointer is dropped before anyone can use it.
    if (!mCamera.resolve())
        mpCameraView = nullptr;
    return mpCameraView;
}

// Without a camera, screen is left untouched. With one it is written even when the projection
// fails, so callers that care must check the result.
bool InGameViewUIFX::project(const Vector3& world, Vector2& screen)
{
    G::Camera* camera = resolveCamera();
    if (!camera)
        return false;
    // The viewport is the layer's rectangle in screen pixels: the layer
    // works in design units (the root scales them to the screen), and the
    // point is turned into those units only when it is placed.
    const Vector2 origin = localToWorld({0.0f, 0.0f});
    // A layer of 1000 x 500 design units under a root scale of 2 spans 2000 x 1000 pixels, and
    // that is the viewport passed on. Negative spans are raised to 0 because converting a negative
    // float to unsigned is undefined.
    const Vector2 corner = localToWorld(getSize());
    Vector3 out{0.0f, 0.0f, 0.0f};
    const bool projected = camera->worldToScreen(out, world, uint32_t(std::max(corner.x - origin.x, 0.0f)),
                                                 uint32_t(std::max(corner.y - origin.y, 0.0f)));
    // The projected point counts from the layer's corner, so the origin is added back to get a
    // screen position.
    screen = {origin.x + out.x, origin.y + out.y};
    return projected;
}

Vector2 InGameViewUIFX::toLayer(Vector2 screen) { return worldToLocal(screen); }

void InGameViewUIFX::placeNode(FlyoutNode* node, Vector2 screen)
{
    // The inset is in screen pixels and must be added before the conversion to layer units.
    const Vector2 inset = poolInsetOffset();
    node->setPosition(toLayer({screen.x + inset.x, screen.y + inset.y}));
}

void InGameViewUIFX::onShowDamageText(void* self, G::CActor* actor, const G::DamageRecord* hit)
{
    // The converted record lives on this stack frame, which is enough as it is used only during
    // the call. A missing hit is passed on as null so that showDamageText reports it.
    const DamageTextRecord record = hit ? DamageTextRecord::of(*hit) : DamageTextRecord{};
    static_cast<InGameViewUIFX*>(self)->showDamageText(actor, hit ? &record : nullptr);
}

void InGameViewUIFX::onShowFlyoutText(void* self, G::CActor* actor, int32_t type, int32_t value)
{
    static_cast<InGameViewUIFX*>(self)->showFlyoutText(actor, type, value);
}

void InGameViewUIFX::onPing(void* self, G::CActor* actor, uint8_t, uint8_t, const Vector3* position, float seconds,
                            uint8_t)
{
    // A ping without a position is placed at the world origin.
    static_cast<InGameViewUIFX*>(self)->showPing(actor, position ? *position : Vector3{0.0f, 0.0f, 0.0f}, seconds);
}

void InGameViewUIFX::showDamageText(G::CActor* actor, const DamageTextRecord* record)
{
    if (!record) {
        Kiv::Base::setErrorText("Inconsistency");
        return;
    }
    if (!actor || !ClientSettings::showDamageNumbers())
        return;
    const uint64_t flags = record->mFlags;
    const uint32_t colour = damageColour(flags);
    const float height = centerBodyHeight(actor);
    // The amount crosses the network: NaN shows nothing, as any amount below
    // 1 does; with bit 9 a word stands in for the number.
    const float amount = std::isnan(record->mAmount) ? 0.0f : record->mAmount;
    const bool sideLeft = nextSideLeft();
    bool show = true;
    mNumberText.clear();
    if (!bit(flags, 9)) {
        // The limit applies before rounding: 0.9 shows nothing although it would round to 1, while
        // 1.4 shows 1 and 1.5 shows 2. Negative amounts show nothing either.
        if (std::isnan(record->mAmount) || amount < 1.0f)
            show = false;
        else
            mNumberText.format("%d", roundedAmount(amount));
    }
    if (show)
        spawnDamageNumber(actor, mNumberText, colour, sideLeft, flags, height, std::fabs(amount));
    // The sides alternate per record, also when the amount was too small to show or no node was
    // free. Records turned away at the top do not count.
    mNextSideLeft ^= 1;
}

void InGameViewUIFX::spawnDamageNumber(G::CActor* actor, const Kiv::Base::WString& text, uint32_t colour,
                                       bool sideLeft, uint64_t flags, float height, float absoluteAmount)
{
    if (!ClientSettings::showDamageNumbers())
        return;
    const Vector3 position = actor->getPosition();
    Vector2 screen{0.0f, 0.0f};
    // An actor that cannot be projected gets no number at all, rather than one at a wrong place.
    if (!project(position, screen))
        return;
    FlyoutNode* node = takeNode();
    if (!node)
        return;
    placeNode(node, screen);
    Kiv::UI::Label& label = node->mLabel;
    label.setScale({1.15f, 1.15f});
    label.setPosition({0.0f, 0.0f});
    label.setStyleName("label_hud_flyout_damage");

    const bool tagged = (G::getWorldFlags(actor) & 1u) != 0;
    const float baseSpeed = tagged ? 120.0f + 80.0f * drawUnit() : 100.0f;
    const float baseFall = tagged ? 410.0f : 210.0f;
    const float baseScale = tagged ? 1.45f : 1.15f;
    const float threshold = tagged ? 50.0f : 15.0f;
    const float rate = tagged ? 0.0025f : 0.01f;

    float duration = 0.6f;
    float speed = baseSpeed;
    float fall = baseFall;
    // Bit 8 takes precedence over bit 11. Both make the number last longer and start faster but
    // fall less: an untagged actor's fall of 210 drops to between 42 and 63 with bit 8.
    if (bit(flags, 8)) {
        duration = 0.72f + 0.24f * drawUnit();
        speed = baseSpeed * (1.2f + 0.2f * drawUnit());
        fall = baseFall * (0.2f + 0.1f * drawUnit());
    } else if (bit(flags, 11)) {
        duration = 0.66f + 0.12f * drawUnit();
        speed = baseSpeed * (1.1f + 0.1f * drawUnit());
        fall = baseFall * (0.4f + 0.1f * drawUnit());
    }
    // Bigger hits pop larger, up to 0.5 extra. Untagged, 40 damage gives (40 - 15) * 0.01 = 0.25
    // and a peak of 1.4, and the cap is reached at 65; tagged, it is reached at 250 with a peak of
    // 1.95.
    float extra = (absoluteAmount - threshold) * rate;
    extra = extra > 0.0f ? extra : 0.0f;
    extra = extra < 0.5f ? extra : 0.5f;
    const float peak = baseScale + extra;
    // The left side covers 150 to 270 degrees, where the cosine is not positive, and the right
    // side 270 to 390, where it is not negative. Both ranges meet at 270, straight along negative
    // y, the direction flyouts drift in as well.
    const float degrees = sideLeft ? 150.0f + 120.0f * drawUnit() : 270.0f + 120.0f * drawUnit();
    const float radians = degrees * (3.14159265358979f / 180.0f);
    const Vector2 velocity{speed * std::cos(radians), speed * std::sin(radians)};

    Kiv::Base::WString shown = text;
    if (bit(flags, 11) && !bit(flags, 28)) {
        shown.append(Kiv::Base::WString(" "));
        shown.append(Kiv::Base::getLocalizedText(0x3931E09Eu));
    }
    // This word may follow the one above, but bits 8 and 10 share a single word, and bit 10
    // chooses it when both are set.
    if (bit(flags, 8) || bit(flags, 10)) {
        shown.append(Kiv::Base::WString(" "));
        shown.append(Kiv::Base::getLocalizedText(bit(flags, 10) ? 0x0DB36CD5u : 0xE20AFCC9u));
    }
    // Comes last because it replaces everything built so far, including the appended words.
    if (bit(flags, 9))
        shown = Kiv::Base::getLocalizedText(0x3DFECBC0u);

    label.stopAllActions();
    // Three tracks run side by side. For a duration of 0.6 s the scale peaks at 0.06 s and the
    // fade runs from 0.24 s to 0.6 s. The shrink would last until 0.66 s, but the node's own
    // removal after the duration ends it early.
    label.runAction(C::makeSpawn(
        C::SpawnAction::create(),
        {C::CubicMoveAction::create(velocity.x, velocity.y, 0.0f, fall, duration),
         C::makeSequence(C::SequenceAction::create(),
                         {C::ScaleToAction::create(nullptr, peak, peak, 0.1f * duration),
                          C::ScaleToAction::create(nullptr, 0.75f * peak, 0.75f * peak, duration)}),
         C::makeSequence(C::SequenceAction::create(),
                         {C::DelayAction::create(0.4f * duration), C::FadeOutAction::create(nullptr, 0.6f * duration)})}));
    label.setTextColour(colour);
    label.setText(shown, true);

    node->stopAllActions();
    // Runs on the node, not the label, so that following the actor and the label's own arc add up
    // instead of overwriting each other's position. The removal afterwards is what gives the slot
    // back.
    node->runActions({C::TimedCallbackAction::create(C::Callable::fromFunction(&followActorCallback, this), node,
                                                     duration),
                      C::RemoveSelfAction::create()});
    // followActor reads these values; the spawn position is its fallback for an actor that is gone
    // or cannot be projected.
    node->mActor.set(actor);
    node->mSpawnPosition = position;
    node->mHeight = height;
}

void InGameViewUIFX::showFlyoutText(G::CActor* actor, int32_t type, int32_t value)
{
    if (!actor || type < 0 || type > 14)
        return;
    const FlyoutType& row = kFlyoutTypes[type];
    Kiv::Base::WString text = Kiv::Base::getLocalizedText(row.mTextId);
    if (row.mbValue)
        text.replaceFirst(0, Kiv::Base::WString("[VAR1]"), Kiv::Base::WString::fromInt(value));
    spawnFlyout(actor, text, "label_hud_flyout", row.mColour, row.mSize, row.mHeight, {0.0f, 0.0f});
}

void InGameViewUIFX::spawnFlyout(G::CActor* actor, const Kiv::Base::WString& text, const char* style,
                                 uint32_t colour, float size, float height, Vector2 labelOffset)
{
    const Vector3 position = actor->getPosition();
    // Shifts the starting point by up to 0.4 in x and z and 0.1 in y, so flyouts started together
    // on one actor do not cover each other exactly.
    const float jx = -0.4f + 0.8f * drawUnit();
    const float jy = -0.1f + 0.2f * drawUnit();
    const float jz = -0.4f + 0.8f * drawUnit();
    Vector2 screen{0.0f, 0.0f};
    if (!project({position.x + jx, position.y + jy, position.z + jz}, screen))
        return;
    FlyoutNode* node = takeNode();
    if (!node)
        return;
    placeNode(node, screen);
    Kiv::UI::Label& label = node->mLabel;
    label.setStyleName(style);
    label.setTextColour(colour);
    label.setText(text, true);
    label.setPosition(labelOffset);
    label.setAnchor({0.5f, 0.5f});
    label.setScale({0.1f, 0.1f});
    node->mActor.set(actor);
    node->mSpawnPosition = position;
    node->mHeight = height;

    label.stopAllActions();
    // These run one after another: 0.18 s growing, 0.9 s drifting and 0.72 s fading, 1.8 s in all.
    // A kFlyoutFollowSeconds below that would remove the node before the fade ends.
    label.runActions({C::ScaleToAction::create(&easeOutQuad, 0.55f * size, 0.55f * size, 0.18f),
                      C::MoveByAction::create(&easeOutQuad, 0.0f, -25.0f, 0.9f),
                      C::FadeOutAction::create(&easeInCubic, 0.72f)});
    node->stopAllActions();
    node->runActions({C::TimedCallbackAction::create(C::Callable::fromFunction(&followActorCallback, this), node,
                                                     kFlyoutFollowSeconds),
                      C::RemoveSelfAction::create()});
}

// Tries the living actor first, then the spawn position. If neither can be projected, or there is
// no camera, the node keeps its last place instead of jumping to a corner.
void InGameViewUIFX::followActor(FlyoutNode* node)
{
    if (!node || !resolveCamera())
        return;
    Vector2 screen{0.0f, 0.0f};
    bool placed = false;
    if (G::CActor* actor = resolveActor(node->mActor)) {
        const Vector3 position = actor->getPosition();
        placed = project({position.x, position.y + node->mHeight, position.z}, screen);
    }
    if (!placed) {
        const Vector3& spawn = node->mSpawnPosition;
        placed = project({spawn.x, spawn.y + node->mHeight, spawn.z}, screen);
    }
    if (placed)
        placeNode(node, screen);
}

void InGameViewUIFX::showPing(G::CActor* actor, const Vector3& position, float seconds)
{
    // The name comes from the CPlayerInfo among the actor's children, so an actor without children
    // or without that component shows no ping name.
    if (!actor || !actor->firstChild())
        return;
    auto* info = G::componentAs<CPlayerInfo>(G::findChildOfType(actor, CPlayerInfo::sTypeIndex));
    if (!info)
        return;
    auto* label = new PingNameLabel(this, position);
    // The label is allocated on its own and does not come from the flyout pool, so the layer is
    // marked as its owner and no pointer is kept here.
    label->setFlag(C::kNodeOwnedByParent, true);
    addChild(label, true);
    label->setStyleName("label_hud_gamePingName");
    label->setCellAlignment(Kiv::UI::Label::kAlignCenter);
    label->setText(info->mDisplayName, true);
    // The fade-in needs a clear label to start from; otherwise the name would flash up at full
    // strength first.
    label->setAlpha(0);
    // The two fades of 0.25 s are taken out of the wait, so the whole display lasts the given
    // seconds: for 3 s it is 0.25 + 2.5 + 0.25.
    label->runActions({C::FadeInAction::create(&easeInCubic, 0.25f), C::DelayAction::create(seconds - 0.5f),
                       C::FadeOutAction::create(&easeInCubic, 0.25f), C::RemoveSelfAction::create()});
}

} // namespace Kiv::Solvane
