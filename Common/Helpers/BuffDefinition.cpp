/*
 * Puts kind bits and the shared trigger scripts on a buff while it is being built. The mark
 * functions all go through setBits. addStandardBehaviors appends up to three operations, each a
 * trigger with the blocks it runs, and then sends the category to the bearer's subtree. The
 * operations only record what happens once their trigger fires, whereas the flags, the random
 * angle and the category message take effect during the build.
 */
#include "Common/Helpers/BuffDefinition.h"

#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/GameRandom.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

namespace Kiv::Solvane {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CBuff;

// Target mode of the blocks below: the bearer.
constexpr uint8_t kBearer = 2;

// The bits go on in argument order, and a second value of 0 means there is no second bit, so its
// call is left out. A null buff is ignored, which lets the mark functions pass theirs on untested.
void setBits(CBuff* buff, uint64_t first, uint64_t second = 0)
{
    if (!buff)
        return;
    buff->setFlags(first, true);
    if (second)
        buff->setFlags(second, true);
}

Kiv::Gameplay::ApplyBuffParams applyOnBearer(const char* name, float duration)
{
    Kiv::Gameplay::ApplyBuffParams params(name);
    params.mDuration = Kiv::Gameplay::makeFloatValue(duration);
    params.mTarget = kBearer;
    return params;
}

void addFirstPurchase(CBuff* buff)
{
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    // Without a script this operation is left out, and addStandardBehaviors still goes on to the
    // next ones.
    if (!script)
        return;
    script->addTrigger(Kiv::Gameplay::CustomEventTrigger("onPurchased"));
    Kiv::Gameplay::CustomBuffEventParams event;
    event.mEvent = hashFnv1a("Buff_Vonnel_ElementalPower_FirstPurchase");
    event.mTarget = kBearer;
    script->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_CustomBuffEvent"), &event));
}

void addPowerGained(CBuff* buff)
{
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    if (!script)
        return;
    script->addTrigger(Kiv::Gameplay::StacksTrigger());
    Kiv::Gameplay::ResponseTriggerParams response(kPowerUpGainedConcept);
    response.mPreQueryCallback.mpfn = &ResponseFacts::collect;
    response.mTarget = kBearer;
    Kiv::Gameplay::ApplyBuffParams effect = applyOnBearer("Buff_Vonnel_PowerUpGained_Effect", 0.1f);
    Kiv::Gameplay::CustomBuffEventParams event;
    event.mEvent = hashFnv1a("Buff_Vonnel_PowerUpGained");
    event.mTarget = kBearer;
    BehaviorList::appendResponseApplyEvent(script->mBlocks, response, effect, event);
}

void addPartyDowned(CBuff* buff)
{
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    if (!script)
        return;
    script->addTrigger(Kiv::Gameplay::CustomEventTrigger("LevelLogic_AllVonnelsDowned"));
    // One draw per buff instance, in single precision: 0 to 360 inclusive.
    constexpr float kDrawToDegrees = 360.0f * 0x1p-31f;
    // The scale is 360 / 2^31, so a draw of 2^30 gives 180 degrees. Turning the largest draws into
    // floats rounds them up to 2^31, which is how 360 itself can come up. The angle is fixed when
    // the buff is built, not when the trigger fires.
    const float angle = static_cast<float>(GameRandom::draw()) * kDrawToDegrees;
    Kiv::Gameplay::ShootProjectileParams shoot(hashFnv1a("Shot_Rogue_PowerUpAdjustments_Flyout"),
                                               hashFnv1a("CenterBody"));
    shoot.setAngleOffsets(angle, 0.0f);
    shoot.aimAlongFacing();
    Kiv::Gameplay::ApplyBuffParams hideIndicator = applyOnBearer("Buff_HideHeroIndicator", -1.0f);
    Kiv::Gameplay::ApplyBuffParams portal = applyOnBearer("Buff_VonnelPortalOnRunEnd", 0.6f);
    BehaviorList::appendShootApplyApplyCancel(script->mBlocks, shoot, hideIndicator, portal);
}

} // namespace

namespace BuffCategory {

bool isPurchasable(uint32_t category)
{
    // The case labels are compile-time hashes, so two listed words with the same hash would not
    // compile. A new purchasable category has to be added here, or it gets no first-purchase
    // operation.
    switch (category) {
    case kFlame:
    case kDark:
    case kLight:
    case kNinja:
    case kOoze:
    case kMetal:
    case kMixed:
    case kZhelk:
    case kWater:
        return true;
    default:
        return false;
    }
}

} // namespace BuffCategory

namespace BuffDefinition {

void markPowerBuff(CBuff* buff) { setBits(buff, BuffKind::kPowerBuff); }
// The group bit travels as the second value, so a group of 0 sets 0x800 alone.
void markPermanentUpgrade(CBuff* buff, uint64_t groupBit) { setBits(buff, BuffKind::kPermanentUpgrade, groupBit); }
void markArtifact(CBuff* buff) { setBits(buff, BuffKind::kArtifact); }
// The buff gains both bits, 0x10400 together, so a test for the power buff bit matches it too. The
// flex and hex markers below work the same way.
void markRewardBoost(CBuff* buff) { setBits(buff, BuffKind::kRewardBoost, BuffKind::kPowerBuff); }
void markFlexChoice(CBuff* buff) { setBits(buff, BuffKind::kFlexChoice, BuffKind::kPowerBuff); }
void markHexChoice(CBuff* buff) { setBits(buff, BuffKind::kHexChoice, BuffKind::kPowerBuff); }

void addStandardBehaviors(CBuff* buff, uint32_t category)
{
    if (!buff)
        return;
    if (BuffCategory::isPurchasable(category))
        addFirstPurchase(buff);
    addPowerGained(buff);
    addPartyDowned(buff);

    // The bearer is looked at only after the operations are appended, so a buff without a bearer,
    // or with one that has just spawned, still gets them and only the category message is dropped.
    Kiv::Gameplay::CActor* bearer = buff->getBearer();
    if (!bearer || Kiv::Gameplay::hasBuffStacks(bearer, hashFnv1a("Buff_IJustSpawnedNoNarrative"), 1))
        return;
    Kiv::Gameplay::sendToSubtree(bearer, false, kMsgBuffCategory, category);
}

} // namespace BuffDefinition

} // namespace Kiv::Solvane
