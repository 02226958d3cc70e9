/*
 * Shows a number over each selected actor, and fills the small records that describe plaque texts
 * and icons. The level-logic, ability and buff blocks differ only in how they walk their
 * selection; all of them end in showOver, which settles the amount for one actor and executes one
 * action for it. The record setters return the record itself so that calls can be chained.
 */
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"

#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

FlyoutTextParams& FlyoutTextParams::setAmount(const TypedValue32& amount)
{
    mAmountValue = amount;
    mbUseValue = 1;
    return *this;
}

namespace {

template <class Context>
void showOver(const FlyoutTextParams& params, Context& context, CActor* actor)
{
    // Evaluated once per actor, so a callback can give each one a different number. The flag alone
    // is not enough: with mbUseValue set but a value of no kind, the constant mAmount is shown.
    const int32_t amount = params.mbUseValue && params.mAmountValue.isSet()
                               ? evaluateInt(params.mAmountValue, context, actor)
                               : params.mAmount;
    // The kind is signed in the record and unsigned in the action, so the default -1 arrives as
    // 255.
    ActionShowFlyoutText action(actor, amount, static_cast<uint8_t>(params.mKind), params.mbLocalPlayerOnly != 0);
    action.execute(false);
}

} // namespace

LB_ShowFlyoutText::~LB_ShowFlyoutText() { clearValueKinds(mParams.mAmountValue); }

uint32_t LB_ShowFlyoutText::execute(LevelLogicRunContext& context)
{
    forEachTarget(&context.mSelection, [&](CActor* actor) { showOver(mParams, context, actor); });
    return kBlockDone;
}

AB_ShowFlyoutText::~AB_ShowFlyoutText() { clearValueKinds(mParams.mAmountValue); }

void AB_ShowFlyoutText::update(TimelineContext& context)
{
    for (uint32_t i = 0; i < context.getSelectedCount(); ++i) {
        if (CActor* actor = context.getSelectedActor(i))
            showOver(mParams, context, actor);
    }
}

BB_ShowFlyoutText::~BB_ShowFlyoutText() { clearValueKinds(mParams.mAmountValue); }

void BB_ShowFlyoutText::apply(EvalContext& context)
{
    forEachTarget(&context.mSelection, [&](CActor* actor) { showOver(mParams, context, actor); });
}

// Leaves mExtra as it is; init is the call that also zeroes it.
PlaqueTextOverlayParams& PlaqueTextOverlayParams::clear()
{
    mpText = nullptr;
    mKey = 0;
    mOption = 0;
    mValue.setKind(kValueNone);
    return *this;
}

PlaqueTextOverlayParams& PlaqueTextOverlayParams::init(const char* text, uint32_t key, int32_t option)
{
    mpText = text;
    mKey = key;
    mOption = option;
    mValue.setKind(kValueNone);
    mExtra = 0;
    return *this;
}

PlaqueTextOverlayParams& PlaqueTextOverlayParams::setValue(const TypedValue32& value)
{
    mValue = value;
    return *this;
}

PlaqueIconParams& PlaqueIconParams::clear()
{
    mpAtlas = nullptr;
    mpIconName = nullptr;
    mbFlag = 0;
    return *this;
}

PlaqueTextValueParams& PlaqueTextValueParams::clear()
{
    mpText = nullptr;
    mValue.setKind(kValueNone);
    return *this;
}

} // namespace Kiv::Gameplay
