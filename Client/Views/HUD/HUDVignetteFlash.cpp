/*
 * Shows a hit as a change of alpha on one tinted image that exists, fully clear, from construction
 * on. A damage record travels from the game bus through the static onDamageEvent to
 * onReceiveDamage, which replaces the image's running actions with a rise and a fade. onFrame only
 * watches the resulting alpha for the trace.
 */
#include "Client/Views/HUD/HUDVignetteFlash.h"

#include "Client/App/HostHooks.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Easing.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Image.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

HUDVignetteFlash::HUDVignetteFlash() : HUDWidget(0x00000000u, 16, 16)
{
    mpImage = new Kiv::UI::Image();
    mpImage->setImage(kTexture, kFrame);
    mpImage->setLayoutFlags(kImageLayoutFlags);
    mpImage->setResizeMode(kImageSizeMode);
    mpImage->setBlendMode(1);
    mpImage->setColor(kTint);
    Kiv::UI::setNodeVisible(mpImage, true);
    mpImage->setAlpha(0);
    if (C::LayoutStacked* stack = C::LayoutStacked::create()) {
        setLayout(stack);
        stack->addNode(mpImage, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    }
    // Without a stacked layout, or if it gave the image no parent, the image becomes a plain
    // child; an unconditional call would parent it twice.
    if (!mpImage->mpParent)
        addChild(mpImage, false);
    Kiv::Base::gGameEventBus.subscribe(this, Kiv::Base::hashFnv1a(kDamageEvent), &onDamageEvent, 0,
                                       "HUDVignetteFlash", kDamageEvent);
}

HUDVignetteFlash::~HUDVignetteFlash()
{
    // The subscription goes first so no hit can reach a half-destroyed widget, then the layout
    // that was given the image, and last the image, which this class deletes itself.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    setLayout(nullptr);
    mpImage->removeFromParent(false);
    delete mpImage;
}

void HUDVignetteFlash::invalidateLayout(bool force)
{
    C::Node::invalidateLayout(force);
}

void HUDVignetteFlash::onDamageEvent(void* self, Kiv::Gameplay::DamageRecord* record)
{
    if (record)
        static_cast<HUDVignetteFlash*>(self)->onReceiveDamage(*record);
}

void HUDVignetteFlash::onReceiveDamage(const Kiv::Gameplay::DamageRecord& record)
{
    if (!(record.amount() > 0.0f))
        return;
    if (getHostHooks().mpTrace)
        traceLine("vignette flash damage %.1f from alpha %u", double(record.amount()), unsigned(mpImage->getAlpha()));
    // Dropping the running fade keeps it from writing the alpha against the new one.
    mpImage->stopAllActions();
    mpImage->runActions({C::FadeToAction::create(nullptr, kFlashAlpha, kFlashSeconds),
                         C::FadeToAction::create(Kiv::Math::Easing::get(Kiv::Math::Easing::kQuadIn), 0.0f,
                                                 kFadeSeconds)});
}

void HUDVignetteFlash::onFrame(float dt)
{
    HUDWidget::onFrame(dt);
    if (!getHostHooks().mpTrace)
        return;
    const uint32_t alpha = mpImage->getAlpha();
    if (alpha == mTracedAlpha)
        return;
    mTracedAlpha = alpha;
    traceLine("vignette alpha %u", unsigned(alpha));
}

} // namespace Kiv::Solvane
