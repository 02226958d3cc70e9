/*
 * Presents a capture point on the client through a plaque projected onto the screen and a tinted
 * particle effect over its region. setUp reads the design record, fills the plaque, adds it to the
 * layer and spawns the effect; updateFrame then takes progress and capturing team from the parent
 * CCapturePoint and passes them to both. The effect has no parent and is held by a weak handle, so
 * the destructor has to end it itself. Visibility is remembered and passed on only when it
 * changes.
 */
#include "Client/Components/CCapturePointRep.h"

#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/DesignData/DesignRecord.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRasterizer/Frame/GeometryEngine.h"

#include <cmath>

namespace Kiv::Gameplay {

namespace {

namespace CapturePointLayout = Kiv::Solvane::CapturePointLayout;
using Kiv::Solvane::CCapturePoint;
using Kiv::Solvane::DesignRecord;

// The state of a point no team is capturing.
constexpr int32_t kNoCapture = -1;
// Node flag bit 27: the plaque is on screen and its children are drawn.
constexpr uint32_t kOnScreen = Kiv::Composite::kNodeActive;

CCapturePoint* pointOf(CCapturePointRep& rep) { return componentAs<CCapturePoint>(rep.parent()); }

// Without a capture point as parent the actor is searched for from the representation itself.
// setUp can use that result; updateFrame still needs the point and leaves without it.
CActor* actorOf(CCapturePointRep& rep)
{
    CCapturePoint* point = pointOf(rep);
    return point ? point->getActor() : findActor(&rep);
}

// The effect's render layer through its render word.
void setRenderLayer(CParticleFX& effect, uint32_t layer)
{
    using Kiv::Rasterizer::GeometryItem;
    uint32_t& word = effect.GeometryItem::mFlags;
    // The old layer bits are cleared before the new ones go in, otherwise the two values would
    // mix. Masking the layer keeps a large value out of the neighbouring bits.
    word = (word & ~(GeometryItem::kLayerMask << GeometryItem::kLayerShift)) |
           (layer & GeometryItem::kLayerMask) << GeometryItem::kLayerShift;
}

} // namespace

uint32_t CCapturePointRep::sTypeIndex = kNoTypeIndex;

void CCapturePointRep::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CCapturePointRep>(*registry, "CCapturePointRep", 32);
    registry->setHandler(4, &CCapturePointRep::update, false);
}

CCapturePointRep::CCapturePointRep()
{
    mPlaque.setStyleName(kPlaqueStyle);
    // Not on screen until a projection places it.
    mPlaque.setFlag(kOnScreen, false);
}

CCapturePointRep::~CCapturePointRep()
{
    // The effect lives outside the point's tree: stopping it alone would
    // leave a dead component in the particle pool for every point gone.
    if (CParticleFX* effect = regionEffect()) {
        effect->kill();
        effect->destroy(0);
    }
    mRegionEffect.set(nullptr);
    Kiv::Composite::registerFocusEngine(mPlaque.getFocusEngine(), false);
    // The plaque is a member and dies with this object, so it must leave the layer's children
    // first or the layer would keep a dangling pointer.
    mPlaque.removeFromParent(false);
}

CParticleFX* CCapturePointRep::regionEffect() const
{
    // resolve may clear a handle whose component is gone, so it needs a mutable handle even in
    // this const getter.
    return componentAs<CParticleFX>(const_cast<WeakHandle&>(mRegionEffect).resolve());
}

uint8_t CCapturePointRep::alphaOf(float fraction)
{
    const float clamped = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f; // NaN fails the test: 0
    // The factor just under 256 gives the 256 alpha values nearly equal shares of the range while
    // 1 still maps to 255. A fraction of 0.5 gives 127.9995 and so 127.
    return static_cast<uint8_t>(std::floor(clamped * 255.999f));
}

void CCapturePointRep::setUpBar(PlaqueWidget& plaque, float captureTime)
{
    // The maximum is in the unit of getProgress, which updateFrame writes to this slot unscaled.
    // The remaining slots get a maximum of 0.
    plaque.setSlotMaximum(0, 0, captureTime);
    for (uint32_t slot = 1; slot < Kiv::UI::kPlaqueBarSlots; ++slot)
        plaque.setSlotMaximum(0, slot, 0.0f);
    plaque.setSlotValue(0, 0, 0.0f, false);
}

void CCapturePointRep::setUp(const void* definition, GameWorldView* view, Kiv::Composite::Node* layer)
{
    // An invalid record does not stop the set-up: the plaque still joins the layer, with the empty
    // title and a bar maximum of 0, but no effect is spawned. Definition, view and layer are kept
    // as plain pointers that this class does not free.
    const DesignRecord record(definition, CapturePointLayout::kSize);
    mpDefinition = definition;
    mpView = view;
    mpLayer = layer;
    mOffset = {0.0f, 4.0f, 0.0f};
    const char* title = record.isValid() ? record.readText(CapturePointLayout::kTitleText) : nullptr;
    // A missing text reads as the empty text.
    mPlaque.setNameText(Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(title ? title : "")), false);
    setUpBar(mPlaque, record.isValid() ? record.readF32(CapturePointLayout::kAmountToCapture) : 0.0f);
    if (layer)
        layer->addChild(&mPlaque, true);
    if (!record.isValid() || record.readBool(CapturePointLayout::kNoRegionEffect))
        return;
    // A full pool leaves the point without its effect.
    auto* effect = componentAs<CParticleFX>(spawnComponent(CParticleFX::sTypeIndex, nullptr));
    if (!effect)
        return;
    effect->setEffect(kRegionEffect, 0);
    // Place and radius are set before start, so the effect begins at the actor and not at its
    // default transform.
    if (CActor* actor = actorOf(*this))
        effect->setTransform(actor->mTransform);
    const float size = record.readF32(CapturePointLayout::kRegionSize);
    // A negative or NaN size fails this test and leaves the effect with the radius it already has.
    if (size >= 0.0f)
        effect->setRadius(size);
    effect->start();
    setRenderLayer(*effect, 0);
    mRegionEffect.set(effect);
}

void CCapturePointRep::update(Component* component) { static_cast<CCapturePointRep*>(component)->updateFrame(); }

void CCapturePointRep::updateFrame()
{
    CCapturePoint* point = pointOf(*this);
    CActor* actor = actorOf(*this);
    if (!point || !actor)
        return;
    const float progress = point->getProgress();
    const int32_t state = point->getCapturingTeam();
    // The cast turns kNoCapture into 255, so the tint below tests for kNoCapture before it looks
    // at this result.
    const bool localCapturing = Kiv::Gameplay::ActorHelpers::isLocalTeam(static_cast<uint8_t>(state));

    // 1. Bar, kind and place.
    mPlaque.setSlotValue(0, 0, progress, false);
    // At zero progress the plaque keeps the kind it was last given.
    if (progress > 0.0f)
        mPlaque.setState(static_cast<uint8_t>(localCapturing ? kKindLocalTeam : kKindOtherTeam), 0);
    // Without a view the plaque is never placed and stays off screen as the constructor left it;
    // the effect is still updated.
    if (mpView) {
        Camera* camera = dynamic_cast<Camera*>(mpView->mCamera.resolve());
        const Kiv::Math::Vector2 size = mpView->getSize();
        const Kiv::Math::Vector3 at = actor->getPosition();
        const Kiv::Math::Vector3 anchor{at.x + mOffset.x, at.y + mOffset.y, at.z + mOffset.z};
        Kiv::Math::Vector3 screen{0.0f, 0.0f, 0.0f};
        // Sizes are raised to 0 first because converting a negative float to an unsigned integer
        // is undefined.
        const bool onScreen =
            camera && camera->worldToScreen(screen, anchor, uint32_t(std::max(size.x, 0.0f)),
                                            uint32_t(std::max(size.y, 0.0f)));
        if (onScreen) {
            if (mPlaque.mPosition.x != screen.x || mPlaque.mPosition.y != screen.y)
                mPlaque.setPosition({screen.x, screen.y});
            mPlaque.setFlag(kOnScreen, true);
            mPlaque.layoutRows();
        } else {
            mPlaque.setFlag(kOnScreen, false);
        }
    }

    // 2. The region's tint.
    const uint32_t tint = state == kNoCapture ? kNoTeamTint : localCapturing ? kLocalTeamTint : kOtherTeamTint;
    // The alpha fills the top byte, which works only while the tint constants leave that byte
    // zero. A fraction of 0.25 gives alpha 63, so 0x3F000000 is added to the tint.
    const uint32_t colour = tint | uint32_t(alphaOf(point->getProgressFraction())) << 24;
    CParticleFX* effect = regionEffect();
    if (effect) {
        // Written while hidden too, so an effect that is shown again already has the current place
        // and colour.
        effect->setTransform(actor->mTransform);
        effect->setColor(colour);
    }

    // 3. Shown unless the local team holds the point uncontested; only a
    // change acts.
    const bool shown = !(Kiv::Gameplay::ActorHelpers::isActorOfLocalTeam(actor) && state == kNoCapture);
    // Whatever follows this return runs only in a frame where visibility flips; work needed every
    // frame belongs above it.
    if (shown == (mbShown != 0))
        return;
    mbShown = shown ? 1 : 0;
    // Separate from the on-screen flag, which follows the projection alone. A plaque can be
    // allowed to show and still be off screen.
    mPlaque.setFlag(Kiv::Composite::kNodeVisible, shown);
    Kiv::Composite::registerFocusEngine(mPlaque.getFocusEngine(), shown);
    if (effect)
        effect->setVisible(shown);
}

} // namespace Kiv::Gameplay
