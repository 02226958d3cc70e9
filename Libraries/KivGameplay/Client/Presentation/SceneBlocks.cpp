/*
 * Carries out the blocks that touch the in-game view, the bearer's plaque and the fog of war.
 * Event blocks share one send function; plaque blocks look up the bearer's CPlaque or text overlay
 * on each call and change it in place. Only two blocks have something to undo: the hide block runs
 * the same function with the opposite visibility, and the reveal block remembers the component it
 * created together with its bearer.
 */
#include "KivGameplay/Client/Presentation/SceneBlocks.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CTextOverlayPlaqueAttachment.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

namespace {

unsigned long long idOf(const Component* component)
{
    return component ? static_cast<unsigned long long>(getWorldId(component)) : 0ull;
}

// The extra word packs two bytes: 0x0100 gives a caption byte of 0 and an alternate-style byte of
// 1.
uint8_t captionByte(const PlaqueTextOverlayParams& params) { return uint8_t(params.mExtra & 0xff); }

uint8_t alternateStyleByte(const PlaqueTextOverlayParams& params) { return uint8_t(params.mExtra >> 8); }

// Whether the component is still one of the parent's direct children.
bool isChildOf(const Component* child, const Component* parent)
{
    // The child is compared by address and not read, so the pointer may belong to a component that
    // is already gone. The parent is read and must be live or null.
    for (const Component* c = parent ? parent->firstChild() : nullptr; c; c = c->nextSibling())
        if (c == child)
            return true;
    return false;
}

} // namespace

void sendCompositeEvent(const CompositeEventParams& params)
{
    // Logged before the view is looked up, so a request shows in the log even when there is no
    // view to receive it.
    if (params.mpEvent && *params.mpEvent)
        PresentationLog::note("composite %s %s flag %u", kInGameViewNode, params.mpEvent, unsigned(params.mFlag));
    Kiv::Composite::Node* view = Kiv::Composite::findNodeByName(kInGameViewNode);
    if (!view)
        return;
    Kiv::Composite::Event event(Kiv::Composite::eventIdFromName(params.mpEvent));
    view->sendEvent(event, params.mFlag != 0);
}

void AB_CompositeEvent::update(TimelineContext&) { sendCompositeEvent(mParams); }

int32_t BB_CompositeEvent::execute(EvalContext&)
{
    sendCompositeEvent(mParams);
    return 1;
}

int32_t BB_SetPlaqueTextOverlay::execute(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    if (!bearer)
        return 1;
    const char* key = mParams.mpText;
    const uint32_t textStyle = mParams.mKey;
    const auto badgeStyle = static_cast<uint32_t>(mParams.mOption);
    // The caption case ends here: it creates no overlay, and the count and both styles play no
    // part in it.
    if (captionByte(mParams)) {
        if (CPlaque* plaque = CPlaque::of(bearer)) {
            plaque->setCaptionKey(key);
            plaque->setCaptionShown(true);
        }
        return 1;
    }
    const bool counted = mParams.mValue.isSet();
    CTextOverlayPlaqueAttachment* overlay = CTextOverlayPlaqueAttachment::of(bearer);
    // An overlay the bearer already has is reused, so running the block again replaces the text
    // instead of adding a second one. The alternate-style byte counts only when an overlay is
    // created.
    if (overlay) {
        if (counted)
            overlay->setCounterText(key, mParams.mValue.evaluateInt(context, bearer));
        else
            overlay->setText(key);
    } else {
        overlay = componentAs<CTextOverlayPlaqueAttachment>(
            createComponent(bearer, CTextOverlayPlaqueAttachment::sTypeIndex));
        if (!overlay)
            return 1;
        // A high byte of 0 gives style value 4, any other gives 3; an extra word of 0x0100
        // therefore attaches with 3.
        const int32_t style = alternateStyleByte(mParams) == 0 ? kStyleValue : kAlternateStyleValue;
        if (counted)
            overlay->attachCounter(key, mParams.mValue.evaluateInt(context, bearer), style);
        else
            overlay->attachText(key, style);
    }
    // Both styles are set after the text, on a new overlay and a reused one alike.
    if (textStyle != 0)
        overlay->setTextStyle(textStyle);
    if (badgeStyle != 0)
        overlay->setBadgeStyle(badgeStyle);
    if (PresentationLog::isOn())
        PresentationLog::note("plaque text %s style %08x badge %08x at %012llx", key ? key : "(none)",
                              unsigned(textStyle), unsigned(badgeStyle), idOf(bearer));
    return 1;
}

int32_t BB_SetPlaqueName::execute(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    CPlaque* plaque = CPlaque::of(bearer);
    if (!plaque)
        return 1;
    plaque->setName(Kiv::Base::WString(mParams.mpText), nullptr, 0);
    // An unset value counts as 0, which leaves the plaque's visual state as it is.
    const uint32_t state = mParams.mValue.isSet() ? mParams.mValue.evaluateUInt32(context, bearer) : 0;
    if (state != 0)
        plaque->setVisualState(state);
    return 1;
}

int32_t BB_SetPlaqueIcon::execute(EvalContext& context)
{
    if (CPlaque* plaque = CPlaque::of(context.getBearer())) {
        plaque->setNameFont(mParams.mpAtlas, mParams.mpIconName);
        plaque->setSideLabelVisible(mParams.mbFlag != 0);
    }
    return 1;
}

// Serves both directions: apply passes false and remove passes true, so each part hidden at the
// start is shown again at the end.
void BB_HidePlaque::show(CActor* bearer, bool visible) const
{
    CPlaque* plaque = CPlaque::of(bearer);
    if (!plaque)
        return;
    const uint8_t parts = mParams.mParts;
    // 255 has to be tested as a whole first, since it would also match each of the bits below. A
    // value of 0x09, for example, touches the name and row 0 only.
    if (parts == 255) {
        plaque->hideWhole(!visible);
    } else {
        if (parts & 0x01)
            plaque->setNameVisible(visible);
        if (parts & 0x02)
            plaque->showRow(visible, -1);
        if (parts & 0x08)
            plaque->showRow(visible, 0);
        if (parts & 0x10)
            plaque->showRow(visible, 1);
        if (parts & 0x04)
            plaque->setSideLabelVisible(visible);
    }
    // Outside the branches above, so it holds for 255 too, which contains this bit. The caption
    // runs opposite to the rows: shown by apply, hidden by remove.
    if ((parts & 0x02) && mParams.mSecond != 0)
        plaque->setCaptionShown(!visible);
}

void BB_HidePlaque::apply(EvalContext& context) { show(context.getBearer(), false); }

void BB_HidePlaque::remove(EvalContext& context) { show(context.getBearer(), true); }

void FogRevealBlock::apply(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    // A bearer that already has a reveal gets no second one. mpReveal then stays unset, so this
    // block's remove leaves the other reveal alone.
    if (!bearer || findChild<CFogOfWarRep>(bearer))
        return;
    // Kept as a signed byte, so the record's default of 255 reads as -1 and passes on every
    // machine.
    const int8_t team = mParams.mTeam.evaluateByte(context, bearer);
    if (team != -1 && team != static_cast<int8_t>(ActorHelpers::getLocalTeam()))
        return;
    auto* reveal = componentAs<CFogOfWarRep>(createComponent(bearer, CFogOfWarRep::sTypeIndex));
    if (!reveal)
        return;
    mpReveal = reveal;
    mpBearer = bearer;
    // Any radius that is not above 0 goes in as -1; 0 and -5 mean the same.
    reveal->init(0, bearer, mParams.mRadius > 0.0f ? mParams.mRadius : -1.0f);
}

void FogRevealBlock::remove(EvalContext&)
{
    // The bearer's children are checked first: a reveal that went with its
    // bearer is not touched again.
    if (mpReveal && isChildOf(mpReveal, mpBearer) && !mpReveal->isPendingDestroy())
        mpReveal->destroy(0);
    // Cleared whether or not a reveal was destroyed, so another remove finds nothing to do.
    mpReveal = nullptr;
    mpBearer = nullptr;
}

} // namespace Kiv::Gameplay

// The ids are literals in the header; these checks stop the build when a literal and its block
// name no longer agree.
static_assert(Kiv::Base::hashFnv1a("AB_CompositeEvent") == Kiv::Gameplay::AB_CompositeEvent::kHash);
static_assert(Kiv::Base::hashFnv1a("BB_CompositeEvent") == Kiv::Gameplay::BB_CompositeEvent::kHash);
static_assert(Kiv::Base::hashFnv1a("BB_SetPlaqueTextOverlay") == Kiv::Gameplay::BB_SetPlaqueTextOverlay::kHash);
static_assert(Kiv::Base::hashFnv1a("BB_SetPlaqueName") == Kiv::Gameplay::BB_SetPlaqueName::kHash);
static_assert(Kiv::Base::hashFnv1a("BB_SetPlaqueIcon") == Kiv::Gameplay::BB_SetPlaqueIcon::kHash);
static_assert(Kiv::Base::hashFnv1a("BB_HidePlaque") == Kiv::Gameplay::BB_HidePlaque::kHash);
