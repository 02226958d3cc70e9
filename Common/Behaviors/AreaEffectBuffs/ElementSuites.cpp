/*
 * Turns an area buff's arguments and its two design records into the operations of a strike or a
 * zone: telegraph, effects, sounds, damage, status buffs and clean-up. Values that change over the
 * buff's life are not baked into blocks. storeAreaEffectVariables saves the inputs in the buff's
 * variable table, and callbacks bound to the blocks read them back with the elapsed time to work
 * out the current radius, damage, alpha or colour. The order is makeAreaEffectParams,
 * loadVfxSuite, then one suite. During a suite a file-level pointer names the buff being built, so
 * builds must not overlap.
 */
#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"

#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Kiv::Solvane::AreaEffectBuffs {

// Keys of the buff variables, indexed by AreaVariable. storeAreaEffectVariables writes its
// values[i] under entry i and AreaVariables::of reads entry i back, so the enumeration, this table
// and that array must keep one order.
const uint32_t kAreaVariableHashes[kAreaVariableCount] = {
    0x3a6c3d35, 0x1fa5b00b, 0x29339a0f, 0xafb55e7d, 0x396fd4e8, 0xfda3c2ce, 0x8b9531fc,
    0x60448feb, 0x78c227fc, 0x8031adef, 0x66fd3c2d, 0x10b9f6d3, 0xc98d140e,
};

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::BuildingBlockList;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::makeFloatValue;
using Kiv::Gameplay::ValueWord;

// Equal to the constant of the same name in Carriers.h; the two have to change together.
constexpr uint32_t kDeathAbility = 0x8a0b3549;

bool isEmpty(const char* text) { return !text || !*text; }
// Cuts the fraction off and keeps the low eight bits: 127.5 gives 127, while 256 would wrap to 0.
// Colour components are therefore expected between 0 and 1 before they are scaled by 255.
uint8_t byteOf(float value) { return static_cast<uint8_t>(static_cast<int32_t>(value)); }
// Red sits in the lowest byte and alpha in the highest: opaque red is 0xff0000ff. writeColour
// unpacks in the same order.
uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(g) << 8 | uint32_t(r);
}

// Key 0 stands for no record and skips the look-up. The result then wraps a null pointer, which
// callers detect with isValid.
DesignRecord recordOf(uint32_t key, uint32_t size)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    return DesignRecord(pools && key ? pools->find(0, key, nullptr) : nullptr, size);
}

void colourOf(const DesignRecord& suite, uint32_t offset, float (&rgb)[3])
{
    for (uint32_t i = 0; i < 3; ++i)
        rgb[i] = suite.readF32(offset + 4 * i);
}

// The running buff, the time since it was applied and its variables.
struct Now {
    CBuff* mpBuff = nullptr;
    float mElapsed = 0.0f;
    AreaVariables mVariables;
};
// The common first step of the callbacks below. Without an owner buff the elapsed time is 0 and no
// variable is present, so the readers work with their fallback values.
Now now(EvalContext& context)
{
    Now out;
    out.mpBuff = context.getOwnerBuff();
    if (out.mpBuff) {
        out.mElapsed = Kiv::Gameplay::getWorldTime() - out.mpBuff->mStartTime;
        out.mVariables = AreaVariables::of(out.mpBuff);
    }
    return out;
}
EvalContext* evalOf(void* context) { return static_cast<EvalContext*>(context); }

// This and the next functions are bound as value callbacks. They run when a block is evaluated,
// which is how one block made at build time follows a growing or fading area.
ValueWord radiusNow(EvalContext& context)
{
    const Now n = now(context);
    return ValueWord::ofFloat(radiusAt(n.mVariables, n.mElapsed));
}
ValueWord damageNow(EvalContext& context)
{
    const Now n = now(context);
    return ValueWord::ofFloat(damageAt(n.mVariables, n.mElapsed));
}
ValueWord secondHitNow(EvalContext& context)
{
    const Now n = now(context);
    // The second hit is a share of the current damage, so it grows with it: a damage of 50 and a
    // share of 0.2 give 10. The 0.2 is the fallback for a missing variable.
    return ValueWord::ofFloat(damageAt(n.mVariables, n.mElapsed) * n.mVariables.get(kVarSecondHitScale, 0.2f));
}
ValueWord ringRadiusFactor(EvalContext& context)
{
    const Now n = now(context);
    return ValueWord::ofFloat(ringGrowth(n.mVariables, n.mElapsed));
}
ValueWord areaAlpha(EvalContext& context)
{
    const Now n = now(context);
    return ValueWord::ofFloat(areaFade(n.mVariables, n.mElapsed));
}
ValueWord areaAlphaIn(EvalContext& context)
{
    const Now n = now(context);
    return ValueWord::ofFloat(areaFadeIn(n.mVariables, n.mElapsed));
}
ValueWord statusDuration(EvalContext& context)
{
    const Now n = now(context);
    // One second is the fallback when the variable did not fit in the buff's table.
    return ValueWord::ofFloat(n.mVariables.get(kVarStatusDuration, 1.0f));
}

// argInt4 holds the suite's key because loadVfxSuite put it there; before that call it holds the
// key of the placed buff.
DesignRecord suiteOfBuff(CBuff* buff)
{
    return recordOf(buff ? static_cast<uint32_t>(buff->getIntParam4()) : 0, VfxSuiteLayout::kSize);
}

void writeColour(uint32_t packed, uint8_t* rgba)
{
    rgba[0] = uint8_t(packed);
    rgba[1] = uint8_t(packed >> 8);
    rgba[2] = uint8_t(packed >> 16);
    rgba[3] = uint8_t(packed >> 24);
}
// A colour callback receives a context and nothing else, so the suite is looked up again from the
// buff instead of using the copy in AreaEffectVfx.
void telegraphColourNow(void* context, uint8_t* rgba)
{
    const Now n = now(*evalOf(context));
    float rgb[3];
    colourOf(suiteOfBuff(n.mpBuff), VfxSuiteLayout::kTelegraphColour, rgb);
    writeColour(telegraphColour(rgb, telegraphFade(n.mVariables, n.mElapsed), flicker(Kiv::Gameplay::getWorldTime())),
                rgba);
}
// Uses the telegraph's colour, fade and flicker, plus the ring growth, which lets the ring
// brighten as it widens.
void ringColourNow(void* context, uint8_t* rgba)
{
    const Now n = now(*evalOf(context));
    float rgb[3];
    colourOf(suiteOfBuff(n.mpBuff), VfxSuiteLayout::kTelegraphColour, rgb);
    writeColour(ringColour(rgb, telegraphFade(n.mVariables, n.mElapsed), flicker(Kiv::Gameplay::getWorldTime()),
                           ringGrowth(n.mVariables, n.mElapsed)),
                rgba);
}
void areaColourNow(void* context, uint8_t* rgba)
{
    const Now n = now(*evalOf(context));
    const DesignRecord suite = suiteOfBuff(n.mpBuff);
    float a[3];
    float b[3];
    colourOf(suite, VfxSuiteLayout::kColourA, a);
    colourOf(suite, VfxSuiteLayout::kColourB, b);
    writeColour(areaColour(a, b, n.mVariables, n.mElapsed), rgba);
}

// Filters are plain function pointers, so team mode and ring setting are template arguments. The
// radius is worked out when the filter runs, so each tick of an expanding zone reaches as far as
// the area does then.
template <int32_t TeamMode, bool Ring>
void areaFilter(Kiv::Gameplay::BlockContextRef reference, Kiv::Gameplay::ActorQuery& query)
{
    EvalContext* context = reference.buff();
    if (!context)
        return;
    const Now n = now(*context);
    AreaQueryShape::configure(query, context->getBearer(), TeamMode, Ring, radiusAt(n.mVariables, n.mElapsed));
}

using Filter = void (*)(Kiv::Gameplay::BlockContextRef, Kiv::Gameplay::ActorQuery&);
Filter filterFor(int32_t teamMode, bool ring)
{
    static constexpr Filter kFilters[3][2] = {{&areaFilter<0, false>, &areaFilter<0, true>},
                                              {&areaFilter<1, false>, &areaFilter<1, true>},
                                              {&areaFilter<2, false>, &areaFilter<2, true>}};
    // A mode outside 0 to 2 is treated as 0, which also keeps the table index in range.
    const int32_t mode = teamMode < 0 || teamMode > 2 ? 0 : teamMode;
    return kFilters[mode][ring ? 1 : 0];
}

template <AreaVariable Flag>
bool flagSet(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    // The exact comparison holds because storeAreaEffectVariables writes these flags as 1.0 or
    // 0.0. A missing variable counts as not set.
    return buff && AreaVariables::of(buff).get(Flag, 0.0f) == 1.0f;
}

// Wraps a plain test function as a block condition. It holds one pointer and is made in scratch
// memory, never deleted here, so it must not gain members that need a destructor.
class FlagCondition : public Kiv::Gameplay::BlockCondition {
public:
    using Kiv::Gameplay::BlockCondition::evaluate;
    bool evaluate(EvalContext& context) override { return mpTest && mpTest(context); }
    bool (*mpTest)(EvalContext&) = nullptr;
};

// Fills an If record: when the test passes at run time, the named buff is applied to the selected
// actors with the building buff's arguments. The select block ahead of it in the list supplies
// that selection.
void appendStatusIf(BuildingBlockList& list, bool (*test)(EvalContext&), const char* buffName, CBuff* buff,
                    Kiv::Gameplay::IfParams& out)
{
    (void)list;
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(),
                                                         sizeof(FlagCondition), alignof(FlagCondition));
    FlagCondition* condition = memory ? new (memory) FlagCondition() : nullptr;
    if (condition)
        condition->mpTest = test;
    // Stays null when the scratch allocation failed.
    out.mpCondition = condition;
    // An empty name gives key 0. storeAreaEffectVariables sets the matching flag to 0 for the same
    // empty name, so the condition keeps this block from running.
    Kiv::Gameplay::ApplyBuffParams apply(isEmpty(buffName) ? 0u : hashFnv1a(buffName));
    apply.mTarget = Kiv::Gameplay::kTargetsSelection;
    apply.mDuration.setCallback(&statusDuration);
    if (buff) {
        // Copies the arguments as they stand now, after makeAreaEffectParams wrote back the
        // jittered radius and the follow-up value and loadVfxSuite the suite key.
        apply.mFloatParam1 = makeFloatValue(buff->getFloatParam1());
        apply.mFloatParam2 = makeFloatValue(buff->getFloatParam2());
        apply.mFloatParam3 = makeFloatValue(buff->getFloatParam3());
        apply.mIntParam1 = Kiv::Gameplay::makeIntValue(buff->getIntParam1());
        apply.mIntParam2 = Kiv::Gameplay::makeIntValue(buff->getIntParam2());
        apply.mIntParam3 = Kiv::Gameplay::makeIntValue(buff->getIntParam3());
        apply.mIntParam4 = Kiv::Gameplay::makeIntValue(buff->getIntParam4());
    }
    out.mThen = Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_ApplyBuff"), &apply);
}

// The buff whose operations are being built: the status blocks hand on its
// arguments as they stand then.
CBuff* gpBuilding = nullptr;

void appendBlocks(Kiv::Gameplay::BuffScript* operation, BuildingBlockList&& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}
void append(Kiv::Gameplay::BuffScript* operation, const char* block, const void* params)
{
    if (operation)
        operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a(block), params));
}

// A piece without a path plays nothing: its operation is left out.
bool hasPath(const Kiv::Gameplay::PfxParams& params) { return !isEmpty(params.mpPath); }
void appendPfx(Kiv::Gameplay::BuffScript* operation, const Kiv::Gameplay::PfxParams& params)
{
    append(operation, "BB_PlayPfx", &params);
}

// Makes a new operation per call, so two pieces due at the same moment stay independent of each
// other. The result may be null, which the append helpers accept.
Kiv::Gameplay::BuffScript* atTime(CBuff* buff, float seconds)
{
    Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
    if (operation)
        operation->addTrigger(Kiv::Gameplay::DelayedFireTrigger(seconds));
    return operation;
}
Kiv::Gameplay::BuffScript* atEnd(CBuff* buff)
{
    Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
    if (operation)
        operation->addTrigger(Kiv::Gameplay::OnEndTrigger());
    return operation;
}
// Lasting from the delay to the end, updated every frame.
Kiv::Gameplay::BuffScript* latentFrom(CBuff* buff, float delay)
{
    Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
    if (operation) {
        operation->addTrigger(Kiv::Gameplay::DelayedApplyTrigger(delay));
        operation->addTrigger(Kiv::Gameplay::EveryFrameTrigger());
    }
    return operation;
}

// Without a joint name the joint hash is left as PfxParams sets it.
Kiv::Gameplay::PfxParams pfx(const char* path, const char* joint)
{
    Kiv::Gameplay::PfxParams params;
    params.setPath(path);
    if (!isEmpty(joint))
        params.setJointHashValue(hashFnv1a(joint));
    return params;
}
// The effect's "Radius" is the record's radius: the effect pushes that
// value every frame, so a named parameter of the same name would be
// overwritten by the default radius of 1.
void setRadius(Kiv::Gameplay::PfxParams& params, float overrideRadius, float radius)
{
    // An override of 0 or less means none given, and the area's own radius is used.
    params.setRadius(overrideRadius > 0.0f ? overrideRadius : radius);
}
// For pieces that follow an expanding area; setRadius fixes the size at build time instead.
void setRadiusNow(Kiv::Gameplay::PfxParams& params)
{
    Kiv::Gameplay::TypedValue32 value;
    value.setCallback(&radiusNow);
    params.setRadius(value);
}

void appendTelegraph(CBuff* buff, const AreaEffectVfx& vfx, const AreaEffectParams& params)
{
    const char* path = vfx.suite().readText(VfxSuiteLayout::kTelegraphPfx);
    // Written as a negated comparison so that a delay that is not a number also leaves the
    // telegraph out. With no delay there is nothing to announce.
    if (!(params.mStrikeDelay > 0.0f) || isEmpty(path))
        return;
    Kiv::Gameplay::BuffScript* operation = BehaviorList::appendTrigger(
        buff->appendOperation(), Kiv::Gameplay::WhileActiveTrigger(), Kiv::Gameplay::EveryFrameTrigger());
    // Both pieces are made once and refreshed in place every frame: a
    // respawn each frame would restart the effect.
    Kiv::Gameplay::PfxParams telegraph = pfx(path, vfx.mpJointA);
    telegraph.setExtraFlag(true);
    telegraph.mpColorCallback = &telegraphColourNow;
    setRadius(telegraph, vfx.mTelegraphRadius, params.mRadius);
    appendPfx(operation, telegraph);
    // Same effect and base radius as the telegraph, but scaled by a growing factor: this is the
    // ring that spreads across the marked area while the strike approaches.
    Kiv::Gameplay::PfxParams ring = pfx(path, vfx.mpJointA);
    ring.setExtraFlag(true);
    ring.mpColorCallback = &ringColourNow;
    Kiv::Gameplay::TypedValue32 factor;
    factor.setCallback(&ringRadiusFactor);
    ring.setRadiusFactor(factor);
    setRadius(ring, vfx.mTelegraphRadius, params.mRadius);
    appendPfx(operation, ring);
}

void appendImpactSound(Kiv::Gameplay::BuffScript* operation, const AreaEffectVfx& vfx)
{
    const DesignRecord suite = vfx.suite();
    const char* set = suite.readText(VfxSuiteLayout::kImpactSoundSet);
    const char* event = suite.readText(VfxSuiteLayout::kImpactSoundEvent);
    Kiv::Gameplay::SoundParams sound;
    // The sound set takes precedence; the event path is used just when no set is named.
    // hasImpactSound tests the same two fields and is asked first by the suites.
    if (!isEmpty(set))
        sound.mpDefinitionName = set;
    else
        sound.setFMODEventPath(event);
    sound.mVolume = suite.readF32(VfxSuiteLayout::kImpactSoundVolume);
    append(operation, "BB_Sound3D", &sound);
}
bool hasImpactSound(const AreaEffectVfx& vfx)
{
    const DesignRecord suite = vfx.suite();
    return !isEmpty(suite.readText(VfxSuiteLayout::kImpactSoundSet)) ||
           !isEmpty(suite.readText(VfxSuiteLayout::kImpactSoundEvent));
}

void appendDamageAt(Kiv::Gameplay::BuffScript* operation, const AreaEffectParams& params,
                    Kiv::Gameplay::ValueWord (*amount)(EvalContext&), float multiplier)
{
    // Checked before the list is built, so that no damage blocks are created for an operation that
    // does not exist.
    if (!operation)
        return;
    Kiv::Gameplay::TypedValue32 value;
    value.setCallback(amount);
    BuildingBlockList list;
    appendAreaDamage(list, params, value, multiplier);
    appendBlocks(operation, std::move(list));
}

// A bearer-bound area takes its bearer along: the death ability is queued at the buff's end with a
// delay of 2 s. Other areas leave the bearer to appendLocatorRemoval.
void appendBearerDeath(CBuff* buff, const AreaEffectParams& params)
{
    if (!params.aoe().readBool(AoeLayout::kBearerBound))
        return;
    Kiv::Gameplay::QueueAbilityBlockParams queue;
    queue.mAbility = kDeathAbility;
    queue.mDelay = makeFloatValue(2.0f);
    append(atEnd(buff), "BB_QueueAbility", &queue);
}

// The end of an area on a bare effects locator: the locator goes with it
// unless it still bears another live buff. The destroy is the authority's
// block; the destruction reaches the peers as an action, so a world that
// follows its host keeps the locator until then.
bool bareLocator(EvalContext& context)
{
    // Evaluated when the area ends. Without a bearer there is nothing to destroy, so the answer is
    // no.
    Kiv::Gameplay::CActor* bearer = context.getBearer();
    if (!bearer)
        return false;
    // Walks the linked list of buffs on the bearer. One active buff is enough to keep the locator;
    // a bearer without a buff set counts as bare.
    if (const Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(bearer))
        for (const CBuff* other = set->mpFirst; other; other = other->mpNext)
            if (other->isActive())
                return false;
    return true;
}

// An area placed on an effects locator spawned for it (carriers, shots that
// drop zones, level logic) ends that locator when it ends; without this,
// every area of a long fight left an invisible actor behind. A bearer-bound
// area leaves its bearer to the bearer's death ability.
void appendLocatorRemoval(CBuff* buff, const AreaEffectParams& params)
{
    const Kiv::Gameplay::CActor* bearer = buff->getBearer();
    // The definition check matters most: without it, an area placed directly on a character would
    // destroy that character at its end.
    if (!bearer || bearer->mDefinitionId != hashFnv1a(AreaEffects::kEffectActorDefinition) ||
        params.aoe().readBool(AoeLayout::kBearerBound))
        return;
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(),
                                                         sizeof(FlagCondition), alignof(FlagCondition));
    // Without memory for the condition the whole removal is left out, rather than adding a destroy
    // that is not guarded by bareLocator.
    if (!memory)
        return;
    FlagCondition* condition = new (memory) FlagCondition();
    condition->mpTest = &bareLocator;
    Kiv::Gameplay::IfParams remove;
    remove.mpCondition = condition;
    const int32_t bearerTarget = 0;
    remove.mThen = Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_DestroyActor"), &bearerTarget);
    append(atEnd(buff), "BB_If", &remove);
}

} // namespace

// Takes a snapshot of the area's values from the buff. Keys that belong to other users of the
// table are passed over, and mbPresent records which values were found, so a getter can tell a
// stored 0 from a missing one.
AreaVariables AreaVariables::of(CBuff* buff)
{
    AreaVariables out;
    if (!buff)
        return out;
    // One pass over the buff's table: each variable takes the first entry
    // of its key, as a look-up by key would find it.
    const Kiv::Gameplay::BehaviorMemory& table = buff->mVariables;
    const uint32_t count = table.count();
    for (uint32_t entry = 0; entry < count; ++entry) {
        const uint32_t key = table.keyAt(entry);
        for (uint32_t i = 0; i < kAreaVariableCount; ++i) {
            if (kAreaVariableHashes[i] != key || out.mbPresent[i])
                continue;
            // Table slots are raw storage; the bytes are copied as a float, the way
            // storeAreaEffectVariables wrote them.
            std::memcpy(&out.mValues[i], table.valueAt(entry), sizeof(float));
            out.mbPresent[i] = true;
        }
    }
    return out;
}

// The switches add up and do not compound: one gives 1.15, two give 1.3 and all four give 1.6.
// Which ones are on makes no difference, just how many.
float difficultyMultiplier(const bool (&switches)[4])
{
    float m = switches[0] ? 1.15f : 1.0f;
    for (uint32_t i = 1; i < 4; ++i)
        if (switches[i])
            m += 0.15f;
    return m;
}

// Spreads base evenly between base x (1 - k) and base x (1 + k). The factor is 2^-30, so a draw
// below 2^31 scales to 0 to 2: with base 5 and k 0.2 a draw of 0 gives 4, 2^30 gives 5 and the
// largest draws approach 6.
float jittered(float base, float k, int32_t draw)
{
    return base - base * k + base * k * (static_cast<float>(draw) * 9.3132257e-10f);
}

// Alpha goes with the square of the fade, so it stays low at first: t 0.5 with flicker 1 gives 63.
uint32_t telegraphColour(const float (&rgb)[3], float t, float k)
{
    return pack(byteOf(rgb[0] * 255.0f), byteOf(rgb[1] * 255.0f), byteOf(rgb[2] * 255.0f),
                byteOf(t * t * 255.0f * k));
}

// As telegraphColour, with a peak of 235 and a further factor for the growth g. That factor runs
// from 0 at g 0 to 1 at g 1, and at g 0.5 it is 0.25 + 0.35 x 0.25 = 0.3375, an alpha of 79 when t
// and k are 1.
uint32_t ringColour(const float (&rgb)[3], float t, float k, float g)
{
    return pack(byteOf(rgb[0] * 255.0f), byteOf(rgb[1] * 255.0f), byteOf(rgb[2] * 255.0f),
                byteOf(t * t * k * (g * g + 0.35f * (g - g * g)) * 235.0f));
}

uint32_t areaColour(const float (&a)[3], const float (&b)[3], const AreaVariables& v, float e)
{
    const float start = v.get(kVarBlendStart, 0.0f);
    // The blend weight moves from start to end with the area's progress. With 0.2 and 0.8 it is
    // 0.5 at half way, so a channel going from 0 to 1 reads 127. With both variables missing it
    // stays 0, which is colour A.
    const float w = start + progress(v, e) * (v.get(kVarBlendEnd, 0.0f) - start);
    uint8_t channels[3];
    for (uint32_t i = 0; i < 3; ++i)
        channels[i] = byteOf(255.0f * (a[i] + w * (b[i] - a[i])));
    return pack(channels[0], channels[1], channels[2], 255);
}

void AreaQueryShape::configure(Kiv::Gameplay::ActorQuery& query, Kiv::Gameplay::CActor* bearer, int32_t teamMode,
                               bool ringOnly, float radius)
{
    // Without a bearer the circle is centred on the world's origin.
    const Kiv::Math::Vector3 centre = bearer ? bearer->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
    // The query keeps the square and takes a radius that is not a number as
    // no limit: a negative or NaN radius reaches nobody (radius 0).
    query.setCircle(centre, radius > 0.0f ? radius : 0.0f);
    // Mode 0 passes false and true for the first two relations, mode 1 true and false, mode 2 true
    // for both.
    query.setTeamRelations(teamMode != 0, teamMode != 1, false, bearer);
    if (teamMode != 2)
        query.setUseBodyRadius(true, 0.65f);
    // The query keeps the square: below radius 2 the inner bound is 2 - r.
    if (ringOnly)
        query.setInnerRadius(radius - 2.0f);
}

// Gathers the settings from the buff's arguments and its area record, and writes the settled
// radius and follow-up value back to the buff. Call it once per build: a second call would apply
// the jitter again to a radius that already has it.
AreaEffectParams makeAreaEffectParams(CBuff* buff, int32_t teamMode)
{
    AreaEffectParams params;
    if (!buff)
        return params;
    const uint32_t key = static_cast<uint32_t>(buff->getIntParam3());
    const DesignRecord aoe = recordOf(key, AoeLayout::kSize);
    // Copies the record into the parameters, so later reads go through params.aoe() and not the
    // definition pools. When the record is missing, the build goes on with what the parameters
    // held.
    if (aoe.isValid())
        std::memcpy(params.mAoe, aoe.data(), AoeLayout::kSize);
    else
        KIV_LOG(Kiv::Base::kLogWarning, "[AreaEffects] %s: no AOE record %08x; its values read 0",
                buff->getName() ? buff->getName() : "area", static_cast<unsigned>(key));
    const DesignRecord record = params.aoe();
    params.mStrikeDelay = buff->getFloatParam1();
    params.mLifetime = static_cast<float>(buff->getIntParam2()) * 0.1f;
    // The longer of the two wins: argInt2 80 gives 8 s, but a buff duration of 10 s makes the
    // lifetime 10 s.
    if (buff->mDuration > params.mLifetime)
        params.mLifetime = buff->mDuration;
    params.mDamage = buff->getFloatParam2();
    Kiv::Gameplay::CActor* bearer = buff->getBearer();
    // Damage is scaled for bearers outside team 1, and also when there is no bearer to ask.
    if (!bearer || bearer->mTeam != 1) {
        // The level's four difficulty switches: the run's shimmering power
        // tiers.
        const bool switches[4] = {LevelVariables::hasActivatedShimmeringPower1(),
                                  LevelVariables::hasActivatedShimmeringPower2(),
                                  LevelVariables::hasActivatedShimmeringPower3(),
                                  LevelVariables::hasActivatedShimmeringPower4()};
        params.mDamage *= difficultyMultiplier(switches);
    }
    const float growth = record.readF32(AoeLayout::kDamageGrowth);
    // A record value of 0 or less means no growth, so the factor becomes 1; a factor of 0 would
    // take the damage away.
    params.mDamageGrowthFactor = growth > 0.0f ? growth : 1.0f;
    const float follow = buff->getFloatParam3();
    params.mFollowUpValue = follow != 0.0f ? follow : record.readF32(AoeLayout::kDefaultFollowUp);
    // Written back because appendStatusIf hands argFloat3 on: the status buff then sees the
    // record's default where the argument was 0.
    buff->setFloatParam3(params.mFollowUpValue);
    const float base = static_cast<float>(buff->getIntParam1()) * 0.1f;
    params.mRadius = jittered(base, record.readF32(AoeLayout::kRadiusJitter), std::rand());
    // Stores the jittered radius in tenths again, so that status buffs and later readers of
    // argInt1 get the size this area really has.
    buff->setIntParam1(AreaEffects::tenthsOf(params.mRadius));
    const float radiusGrowth = record.readF32(AoeLayout::kRadiusGrowth);
    // As with the damage, a growth of 0 or less counts as 1, which keeps the end radius equal to
    // the starting one.
    params.mEndRadius = params.mRadius * (radiusGrowth > 0.0f ? radiusGrowth : 1.0f);
    params.mTeamMode = teamMode;
    // A second draw, separate from the radius. Without a record the base is 0 and so is the
    // interval, which applyZoneSuite catches before it makes a timer.
    params.mTickInterval = jittered(record.readF32(AoeLayout::kTickIntervalBase),
                                    record.readF32(AoeLayout::kTickIntervalJitter), std::rand());
    return params;
}

AreaEffectVfx loadVfxSuite(CBuff* buff, const AreaEffectParams& params, const char* suiteName, const char* jointA,
                           const char* jointB)
{
    AreaEffectVfx vfx;
    const uint32_t key = isEmpty(suiteName) ? 0u : hashFnv1a(suiteName);
    // From here on argInt4 no longer names the buff to place but the suite, which suiteOfBuff
    // relies on. It is written even when the record turns out to be missing.
    if (buff)
        buff->setIntParam4(static_cast<int32_t>(key));
    const DesignRecord suite = recordOf(key, VfxSuiteLayout::kSize);
    if (suite.isValid())
        std::memcpy(vfx.mSuite, suite.data(), VfxSuiteLayout::kSize);
    else
        KIV_LOG(Kiv::Base::kLogWarning, "[AreaEffects] No VFXSuite record '%s'; its effects are left out",
                suiteName ? suiteName : "");
    // An area that is not bearer-bound uses CenterBody whatever joints were passed. A bearer-bound
    // one takes the given names and keeps the defaults for empty ones.
    if (!params.aoe().readBool(AoeLayout::kBearerBound)) {
        vfx.mpJointA = "CenterBody";
        vfx.mpJointB = "CenterBody";
    } else {
        if (!isEmpty(jointA))
            vfx.mpJointA = jointA;
        if (!isEmpty(jointB))
            vfx.mpJointB = jointB;
    }
    return vfx;
}

// Saves the inputs the run-time callbacks need. A full table does not stop it: the remaining
// values are still tried, false is returned, and the callbacks use their fallbacks for what is
// missing.
bool storeAreaEffectVariables(CBuff* buff, const AreaEffectParams& params)
{
    if (!buff)
        return false;
    const DesignRecord aoe = params.aoe();
    const float blendStart = aoe.readF32(AoeLayout::kColourBlendStart);
    const float blendEnd = aoe.readF32(AoeLayout::kColourBlendEnd);
    // The order is that of kAreaVariableHashes. A blend end of 0 or less takes the blend start,
    // which holds the colour steady, and the two status flags are plain 1 or 0 for flagSet.
    const float values[kAreaVariableCount] = {
        params.mLifetime,
        params.mStrikeDelay,
        params.mFadeOutTime,
        params.mRadius,
        params.mEndRadius,
        params.mDamage,
        params.mDamageGrowthFactor,
        aoe.readF32(AoeLayout::kSecondHitScale),
        blendStart,
        blendEnd > 0.0f ? blendEnd : blendStart,
        isEmpty(params.mpStatusBuff) ? 0.0f : 1.0f,
        params.mStatusDuration,
        isEmpty(aoe.readText(AoeLayout::kSecondStatusBuff)) ? 0.0f : 1.0f,
    };
    bool stored = true;
    for (uint32_t i = 0; i < kAreaVariableCount; ++i) {
        // Passing true asks for the entry to be created when it is absent; a null slot means that
        // there was no room.
        void* slot = buff->mVariables.find(kAreaVariableHashes[i], true);
        if (!slot) {
            stored = false;
            continue;
        }
        std::memcpy(slot, &values[i], sizeof(float));
    }
    if (!stored)
        KIV_LOG(Kiv::Base::kLogWarning, "[AreaEffects] %s: variable table full; some area values are missing",
                buff->getName() ? buff->getName() : "area");
    return stored;
}

// Appends one chain: select the actors, damage them, then apply up to two status buffs to the same
// selection. It must run inside a suite, while gpBuilding is set; otherwise the status buffs are
// built without arguments.
void appendAreaDamage(BuildingBlockList& list, const AreaEffectParams& params,
                      const Kiv::Gameplay::TypedValue32& amount, float multiplier)
{
    Kiv::Gameplay::SelectActorsParams select;
    // No radius is set on the select record, as the chosen filter sets its own circle when it
    // runs.
    select.setCircleFilter(filterFor(params.mTeamMode, params.mbRingOnly != 0), 0);
    DealDamageParams damage;
    damage.init();
    damage.setAmount(amount);
    // A multiplier of 0 means none: the value that init gave is kept. One-off hits pass 0 and zone
    // ticks their interval.
    if (multiplier > 0.0f)
        damage.setMultiplier(makeFloatValue(multiplier));
    damage.setDamageFlags(params.mDamageFlags);
    damage.mPerSelection = 1;
    Kiv::Gameplay::IfParams first;
    Kiv::Gameplay::IfParams second;
    appendStatusIf(list, &flagSet<kVarHasStatus>, params.mpStatusBuff, gpBuilding, first);
    appendStatusIf(list, &flagSet<kVarHasSecondStatus>, params.aoe().readText(AoeLayout::kSecondStatusBuff),
                   gpBuilding, second);
    BehaviorList::appendSelectDamageIfIf(list, select, damage, first, second);
}

// Builds a single blow: telegraph until the strike delay, then impact effect, sound and damage at
// that same moment, each as its own operation so that a missing piece does not hold back the
// others.
void applyStrikeSuite(CBuff* buff, const AreaEffectVfx& vfx, const AreaEffectParams& params)
{
    if (!buff)
        return;
    // Set before the first damage block is built and cleared at the end; appendAreaDamage reads it
    // for the status arguments.
    gpBuilding = buff;
    storeAreaEffectVariables(buff, params);
    appendTelegraph(buff, vfx, params);
    const DesignRecord suite = vfx.suite();
    Kiv::Gameplay::PfxParams impact = pfx(suite.readText(VfxSuiteLayout::kImpactPfx), vfx.mpJointB);
    // The impact is not killed with the buff, so an effect longer than the two seconds left after
    // the strike can play out.
    impact.setKillAtEnd(false);
    impact.mpColorCallback = &areaColourNow;
    setRadius(impact, vfx.mImpactRadius, params.mRadius);
    if (hasPath(impact))
        appendPfx(atTime(buff, params.mStrikeDelay), impact);
    if (hasImpactSound(vfx))
        appendImpactSound(atTime(buff, params.mStrikeDelay), vfx);
    if (params.mDealsDamage == 1)
        appendDamageAt(atTime(buff, params.mStrikeDelay), params, &damageNow, 0.0f);
    // Ends the buff two seconds after the strike: a delay of 1.5 gives 3.5 s. A negative delay
    // counts as 0, so the cancel never comes before 2 s.
    append(atTime(buff, std::max(params.mStrikeDelay, 0.0f) + 2.0f), "BB_CancelThisBuff", nullptr);
    appendBearerDeath(buff, params);
    appendLocatorRemoval(buff, params);
    // Cleared so that a later call outside a suite cannot hand on the arguments of a buff that is
    // already built.
    gpBuilding = nullptr;
}

// Builds a lasting area: a loop and area layers from the strike delay on, optional impact, second
// hit and end burst as the record's switches say, and repeated damage. Unlike the strike suite it
// appends no cancel, so the zone lasts as long as the buff itself.
void applyZoneSuite(CBuff* buff, const AreaEffectVfx& vfx, const AreaEffectParams& params)
{
    if (!buff)
        return;
    gpBuilding = buff;
    storeAreaEffectVariables(buff, params);
    appendTelegraph(buff, vfx, params);
    const DesignRecord suite = vfx.suite();
    const DesignRecord aoe = params.aoe();
    if (suite.readBool(VfxSuiteLayout::kHasLoopPfx)) {
        Kiv::Gameplay::PfxParams loop = pfx(suite.readText(VfxSuiteLayout::kLoopPfx), vfx.mpJointA);
        loop.setExtraFlag(true);
        loop.mpColorCallback = &telegraphColourNow;
        Kiv::Gameplay::TypedValue32 alpha;
        alpha.setCallback(&areaAlpha);
        loop.setAlpha(alpha);
        // Radius and alpha are callbacks, and the operation updates every frame, so the loop grows
        // and fades with the zone.
        setRadiusNow(loop);
        if (hasPath(loop))
            appendPfx(latentFrom(buff, params.mStrikeDelay), loop);
    }
    // This switch covers two moments: the impact effect and sound play when the zone ends, while
    // its one-off damage falls at the strike delay.
    if (aoe.readBool(AoeLayout::kZoneImpact)) {
        Kiv::Gameplay::PfxParams impact = pfx(suite.readText(VfxSuiteLayout::kImpactPfx), vfx.mpJointB);
        impact.setFollow(false).setKillAtEnd(false);
        impact.mpColorCallback = &areaColourNow;
        setRadius(impact, vfx.mImpactRadius, params.mRadius);
        if (hasPath(impact))
            appendPfx(atEnd(buff), impact);
        if (hasImpactSound(vfx))
            appendImpactSound(atEnd(buff), vfx);
        if (params.mDealsDamage == 1)
            appendDamageAt(atTime(buff, params.mStrikeDelay), params, &damageNow, 0.0f);
    }
    if (aoe.readBool(AoeLayout::kSecondHit)) {
        Kiv::Gameplay::PfxParams second = pfx(suite.readText(VfxSuiteLayout::kSecondHitPfx), vfx.mpJointB);
        second.setKillAtEnd(false);
        second.mpColorCallback = &areaColourNow;
        setRadius(second, vfx.mSecondHitRadius, params.mRadius);
        if (hasPath(second))
            appendPfx(atTime(buff, params.mStrikeDelay), second);
        // The effect shows at the strike delay and its damage follows by the extra delay: 1.0 and
        // 0.2 put the hit at 1.2 s.
        if (params.mDealsDamage == 1)
            appendDamageAt(atTime(buff, params.mStrikeDelay + params.mExtraTickDelay), params, &secondHitNow, 0.0f);
    }
    if (aoe.readBool(AoeLayout::kExpandingPfx)) {
        const bool burst = !isEmpty(suite.readText(VfxSuiteLayout::kEndBurstPfx));
        Kiv::Gameplay::TypedValue32 alpha;
        // With an end burst the layers use areaAlphaIn in place of areaAlpha, and the burst takes
        // over when the zone ends.
        alpha.setCallback(burst ? &areaAlphaIn : &areaAlpha);
        for (uint32_t layer : {VfxSuiteLayout::kAreaPfx, VfxSuiteLayout::kAreaPfx2}) {
            const char* path = suite.readText(layer);
            if (layer == VfxSuiteLayout::kAreaPfx2 && isEmpty(path))
                continue;
            Kiv::Gameplay::PfxParams area = pfx(path, nullptr);
            // The sort values keep the second layer apart from the first, which shares its value
            // of 1 with the end burst.
            area.setExtraFlag(true).setAlpha(alpha).setSortValue(layer == VfxSuiteLayout::kAreaPfx ? 1 : 2);
            setRadiusNow(area);
            if (hasPath(area))
                appendPfx(latentFrom(buff, params.mStrikeDelay), area);
        }
        if (burst) {
            Kiv::Gameplay::PfxParams end = pfx(suite.readText(VfxSuiteLayout::kEndBurstPfx), nullptr);
            // The burst starts when the buff is ending, so it is detached from the actor, given
            // its own 2 s and not killed with the buff.
            end.setParentToActor(false).setDuration(2.0f).setKillAtEnd(false).setSortValue(1);
            end.mpColorCallback = &areaColourNow;
            setRadiusNow(end);
            if (hasPath(end))
                appendPfx(atEnd(buff), end);
        }
    }
    // A repeating timer needs a positive, finite interval. A missing record gives 0; in that case
    // both tick operations below are left out.
    const bool ticks = params.mTickInterval > 0.0f && std::isfinite(params.mTickInterval);
    // Warns just when ticks would have had something to do, that is a tick effect or damage.
    if (!ticks && (aoe.readBool(AoeLayout::kTickPfx) || params.mDealsDamage == 1))
        KIV_LOG(Kiv::Base::kLogWarning, "[AreaEffects] %s: tick interval %.3f; no ticks",
                buff->getName() ? buff->getName() : "area", double(params.mTickInterval));
    if (ticks && aoe.readBool(AoeLayout::kTickPfx) && !isEmpty(suite.readText(VfxSuiteLayout::kTickPfx))) {
        Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
        if (operation) {
            operation->addTrigger(Kiv::Gameplay::DelayedRepeatingTrigger(Kiv::Gameplay::kTimerFireAtStart,
                                                                         params.mTickInterval, params.mStrikeDelay));
            // Tick effects start at the strike delay, while the damage ticks below add the extra
            // tick delay, so the effect can lead the hit.
            Kiv::Gameplay::PfxParams tick = pfx(suite.readText(VfxSuiteLayout::kTickPfx), vfx.mpJointB);
            tick.setKillAtEnd(false);
            tick.mpColorCallback = &areaColourNow;
            setRadiusNow(tick);
            appendPfx(operation, tick);
        }
    }
    if (ticks && params.mDealsDamage == 1) {
        Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
        if (operation)
            operation->addTrigger(Kiv::Gameplay::DelayedRepeatingTrigger(
                Kiv::Gameplay::kTimerFireAtStart, params.mTickInterval, params.mStrikeDelay + params.mExtraTickDelay));
        // The interval is the multiplier, which makes the damage a rate per second: 20 at an
        // interval of 0.5 deals 10 per tick, and jitter in the interval does not change the total
        // rate. A null operation is handled inside.
        appendDamageAt(operation, params, &damageNow, params.mTickInterval);
    }
    // These two exclude each other through the record's bearer-bound switch: the first acts when
    // it is set, the second when it is not.
    appendBearerDeath(buff, params);
    appendLocatorRemoval(buff, params);
    gpBuilding = nullptr;
}

} // namespace Kiv::Solvane::AreaEffectBuffs
