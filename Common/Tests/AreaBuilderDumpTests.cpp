// Every area, warning and strike builder run on fixture records in a scratch
// arena, its element, trigger and block lists printed with each parameter
// record the factories kept, and the whole compared with a golden file
// (KIV_WRITE_GOLDEN=1 writes it anew). The C generator is seeded for the
// lob's draws.
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/DesignImage.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using namespace Kiv::Gameplay;

// Drives the builders in four phases (ability timeline, buff, shot, level logic) and turns what
// they produce into one text in mOut. Small printers render single values, apply(), spawn() and
// select() render whole parameter records, and element(), block() and trigger() choose a printer
// by dynamic type. The fixture must fill the factory registries and load a design record before a
// builder runs, and each phase opens a scratch scope on the arena that is to hold its result.
// Sections are appended in call order, so moving a case changes the expected text. This table lets
// nameOf() turn hashes back into names.
const char* const kKnownNames[] = {
    "Buff_AOE_Dump_Zone", "Buff_AreaEffect_PreSpawn", "*AOE_Dump*", "*GenericEffectsLocator*",
    "Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Line", "Buff_AbilityWarningIndicator_Cone",
    "Buff_AbilityWarningIndicator_Cone60", "Buff_AbilityWarningIndicator_Cone90",
    "Buff_AbilityWarningIndicator_Cone120", "Buff_AbilityWarningIndicator_Cone150",
    "Buff_AbilityWarningIndicator_Cone180", "Buff_DestroyBearerOnEnd", "Event_Burst", "Tracked_Adds",
    "Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnApply", "Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnTimeout",
    "Loc_Mouth"};

// Hashes each known name until one matches, since a hash can't be reversed. Zero is answered
// before the search. A name missing from the table, such as "Shot_Lob", comes out as eight hex
// digits, so adding it to the table changes the golden text wherever that hash is printed.
std::string nameOf(uint32_t hash)
{
    if (hash == 0)
        return "0";
    for (const char* name : kKnownNames)
        if (hashFnv1a(name) == hash)
            return name;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// A value: "-" unset, "cb" a callback, else the constant read as a float
// (or as an integer, or a name hash).
std::string real(const TypedValue32& value)
{
    if (value.kind() == kValueNone)
        return "-";
    if (value.kind() != kValueConstant)
        return "cb";
    char text[32];
    // The constant is a raw 32-bit word, so its bits are reinterpreted as a float, not converted.
    // %g keeps six significant digits: 1.25 prints as 1.25, and a difference beyond the sixth
    // digit doesn't reach the golden text.
    std::snprintf(text, sizeof text, "%g", ValueWord{value.constant(), 0}.asFloat());
    return text;
}
std::string integer(const TypedValue32& value)
{
    if (value.kind() == kValueNone)
        return "-";
    // The signed cast makes a stored word of 0xffffffff print as -1 instead of 4294967295.
    return value.kind() == kValueConstant ? std::to_string(static_cast<int32_t>(value.constant())) : "cb";
}
std::string named(const TypedValue32& value)
{
    if (value.kind() == kValueNone)
        return "-";
    return value.kind() == kValueConstant ? nameOf(value.constant()) : "cb";
}
std::string vec(const TypedVec3& value)
{
    if (value.kind() == kValueNone)
        return "-";
    if (value.kind() != kValueConstant)
        return "cb";
    const Kiv::Math::Vector3 v = value.constant();
    // Three %g numbers of at most 12 characters ("-1.23457e-38"), two spaces, two brackets and the
    // terminator need 41 bytes, so 64 is enough.
    char text[64];
    std::snprintf(text, sizeof text, "(%g %g %g)", double(v.x), double(v.y), double(v.z));
    return text;
}

// Prints every value even when unset, so a parameter that becomes set or unset shows as a change
// from or to "-". A "+" straight after the stack count marks mbAddStacks. Integer parameters 3 and
// 4 go through named() because the builders use them for name hashes.
std::string apply(const ApplyBuffParams& p)
{
    return "Apply(" + named(p.mBuff) + " target " + std::to_string(p.mTarget) + " d " + real(p.mDuration) +
           " scale " + real(p.mDurationScale) + " stacks " + integer(p.mStacks) + (p.mbAddStacks ? "+" : "") +
           " f " + real(p.mFloatParam1) + " " + real(p.mFloatParam2) + " " + real(p.mFloatParam3) + " i " +
           integer(p.mIntParam1) + " " + integer(p.mIntParam2) + " id " + named(p.mIntParam3) + " " +
           named(p.mIntParam4) + (p.mbTrackApplied ? " tracked" : "") + ")";
}

// Prints the part that the ability, buff and shot spawn records have in common. block() adds the
// fields that belong to one kind only, such as the placement or the ground flag.
std::string spawn(const SpawnActorParams& p)
{
    char text[96];
    std::snprintf(text, sizeof text, " mode %u flags %06x nav %g", unsigned(p.mMode), p.mFlags, double(p.mNavRadius));
    return "Spawn(" + nameOf(p.mArchetype) + " " + named(p.mActor) + text + " team " + integer(p.mTeam) + " at " +
           vec(p.mPosition) + " facing " + vec(p.mFacing) + " rot " + real(p.mFacingAngle) + ")";
}

// The kind comes from which filter callback is set, with the circle filter tested first: a record
// holding both would print as "area". The origin is printed only under mbUseOrigin, so "-" there
// means either that it is unused or that it is unset.
std::string select(const SelectActorsParams& p)
{
    return std::string("Select(") + (p.mpfnCircleFilter ? "area" : p.mpfnCapsuleFilter ? "line" : "plain") +
           " flags " + std::to_string(p.mRequiredFlags) + " r " + real(p.mRadius) + " scale " + real(p.mRadiusScale) +
           " loc " + nameOf(p.mOriginLocator) + " off " + real(p.mForwardOffset) + " rot " + real(p.mRotation) +
           " cone " + real(p.mConeAngle) + " len " + real(p.mLength) + (p.mbSubtractOffset ? "-off" : "") +
           (p.mbUseFacing ? " facing" : "") + " origin " + (p.mbUseOrigin ? vec(p.mOrigin) : "-") +
           (p.mbOriginIsCentre ? " centre" : "") + ")";
}

// Declared ahead because element() and dumpElements() call each other for nested lists.
std::string dumpElements(TimelineElement* first);

// Tries one concrete type after another and returns at the first match, so a class derived from
// another one tested here has to come before its base. An unhandled type prints "?" and so stays
// visible in the dump; give it a branch here when a builder starts to use it.
std::string element(TimelineElement* e)
{
    if (auto* x = dynamic_cast<AB_ApplyBuff*>(e))
        return apply(x->mParams);
    if (auto* x = dynamic_cast<AB_SpawnActor*>(e))
        return spawn(x->mParams);
    if (auto* x = dynamic_cast<AB_SelectActorsFromFilter*>(e))
        return select(x->mParams);
    if (auto* x = dynamic_cast<AB_DealDamage*>(e)) {
        const DealDamageParams& p = x->mParams;
        char text[96];
        std::snprintf(text, sizeof text, " flags 0x%llx max %g min %g choice %d)",
                      static_cast<unsigned long long>(p.mDamageFlags), double(p.mMaximum), double(p.mMinimum),
                      int(p.mTargetChoice));
        return "Deal(" + real(p.mAmount) + " x " + real(p.mMultiplier) + text;
    }
    if (auto* x = dynamic_cast<AB_If*>(e)) {
        // A condition of another type, or a null one, makes the cast yield null and prints "?".
        // Both branches are dumped recursively, and an empty branch leaves "{}".
        auto* condition = dynamic_cast<PositiveValueCondition*>(x->mParams.mpCondition);
        return "If(" + (condition ? integer(condition->mValue) : "?") + "){" + dumpElements(x->mParams.mThen.mpFirst) +
               "}{" + dumpElements(x->mParams.mElse.mpFirst) + "}";
    }
    if (auto* x = dynamic_cast<AB_BehaviorList*>(e))
        return "List{" + dumpElements(x->mList.mpFirst) + "}";
    if (auto* x = dynamic_cast<AB_Time*>(e))
        return "Wait(" + real(x->mDuration.mValue) + ")";
    if (auto* x = dynamic_cast<AB_ShootProjectile*>(e))
        return "Shoot(" + named(x->mParams.mShot) + " " + named(x->mParams.mLaunchLocator) + " aim " +
               std::to_string(x->mParams.mAimMode) + " radius " + real(x->mParams.mRadius) + " height " +
               real(x->mParams.mHeight) + ")";
    if (dynamic_cast<AB_ClearSelection*>(e))
        return "Clear";
    return "?";
}

// Follows mpNext from the first element and puts a space before each one but the first. An empty
// list gives an empty string.
std::string dumpElements(TimelineElement* first)
{
    std::string out;
    for (TimelineElement* e = first; e; e = e->mpNext)
        out += (out.empty() ? "" : " ") + element(e);
    return out;
}

// The buff, shot and level logic blocks are separate classes, so each needs its own cast even
// where the parameter record and its printer are the same.
std::string block(BuildingBlock* b)
{
    if (auto* x = dynamic_cast<BB_ApplyBuff*>(b))
        return apply(x->mParams);
    if (auto* x = dynamic_cast<SB_ApplyBuff*>(b))
        return apply(x->mParams);
    if (auto* x = dynamic_cast<LB_ApplyBuff*>(b))
        return apply(x->mParams);
    if (auto* x = dynamic_cast<BB_SpawnActor*>(b))
        return spawn(x->mParams) + " placement " + std::to_string(x->mParams.mPlacement);
    if (auto* x = dynamic_cast<SB_SpawnActor*>(b))
        return spawn(x->mParams) + (x->mParams.mbAtGroundHeight ? " ground" : "");
    if (auto* x = dynamic_cast<LB_SelectTrackedActors*>(b))
        return "SelectTracked(" + nameOf(x->mParams.mNameHash) + ")";
    if (auto* x = dynamic_cast<LB_TriggerCustomEvent*>(b))
        return "Raise(" + named(x->mParams.mEvent) + ")";
    return "?";
}

// Each block starts with its own line break and indent, so the result can follow a trigger's text
// directly, and an empty list adds nothing.
std::string blocks(const BuildingBlockList& list)
{
    std::string out;
    for (BuildingBlock* b = list.mpFirst; b; b = b->mpNext)
        out += "\n    " + block(b);
    return out;
}

// Chooses by dynamic type like element(). The delayed repeating trigger holds plain numbers, while
// the timer's interval is a typed value and may therefore print as "-" or "cb". A null trigger
// fails every cast and gives "?".
std::string trigger(ScriptTrigger* t)
{
    char text[64];
    if (auto* x = dynamic_cast<DelayedRepeatingTrigger*>(t)) {
        std::snprintf(text, sizeof text, "Repeat(first %g every %g)", double(x->mInitialDelay), double(x->mPeriod));
        return text;
    }
    if (auto* x = dynamic_cast<RepeatingTimerTrigger*>(t))
        return "Timer(" + real(x->mInterval) + " mode " + std::to_string(x->mMode) + ")";
    if (dynamic_cast<OnTimeOutTrigger*>(t))
        return "TimeOut";
    if (auto* x = dynamic_cast<CustomEventTrigger*>(t))
        return "Event(" + nameOf(x->mEventHash) + ")";
    return "?";
}

class AreaBuilderDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, but TearDown still
        // runs.
        ASSERT_TRUE(mWorld.ready());
        // The registries are shared by the whole process, so they are emptied first: factories
        // left by another test must not take part in this dump.
        clearTimelineElementFactories();
        registerTimelineElement(AB_ApplyBuff::kHash, &makeTimelineElement<AB_ApplyBuff, ApplyBuffParams>);
        registerTimelineElement(AB_SpawnActor::kHash, &makeTimelineElement<AB_SpawnActor, AbilitySpawnActorParams>);
        registerTimelineElement(AB_SelectActorsFromFilter::kHash,
                                &makeTimelineElement<AB_SelectActorsFromFilter, SelectActorsParams>);
        registerTimelineElement(hashFnv1a("AB_DealDamage"), &makeTimelineElement<AB_DealDamage, DealDamageParams>);
        registerTimelineElement(AB_If::kHash, &makeTimelineElement<AB_If, AbilityIfParams>);
        registerTimelineElement(AB_ClearSelection::kHash, &makeTimelineElement<AB_ClearSelection>);
        registerTimelineElement(AB_BehaviorList::kHash, &makeTimelineElement<AB_BehaviorList, TimelineElementList>);
        registerTimelineElement(hashFnv1a("AB_Time"), &createTimeElement);
        registerTimelineElement(AB_ShootProjectile::kHash,
                                &makeTimelineElement<AB_ShootProjectile, ShootProjectileParams>);
        clearBuildingBlockFactories();
        // A factory receives its parameter record as an untyped pointer, so the record type named
        // here must be the one the builders pass for that hash. The compiler can't catch a
        // mismatch.
        registerBuildingBlock(hashFnv1a("BB_ApplyBuff"), &makeBuffBlock<BB_ApplyBuff, ApplyBuffParams>);
        registerBuildingBlock(hashFnv1a("BB_SpawnActor"), &makeBuffBlock<BB_SpawnActor, BuffSpawnActorParams>);
        ShotBlockRegistry::clear();
        ShotBlockRegistry::registerFactory(hashFnv1a("SB_ApplyBuff"), &makeShotBlock<SB_ApplyBuff, ApplyBuffParams>);
        ShotBlockRegistry::registerFactory(hashFnv1a("SB_SpawnActor"),
                                           &makeShotBlock<SB_SpawnActor, ShotSpawnActorParams>);
        LevelLogicBlockRegistry::clear();
        LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_SelectTrackedActors"),
                                                 &makeLevelLogicBlock<LB_SelectTrackedActors, ActorNameFilter>);
        LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_ApplyBuff"),
                                                 &makeLevelLogicBlock<LB_ApplyBuff, ApplyBuffParams>);
        LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_TriggerCustomEvent"),
                                                 &makeLevelLogicBlock<LB_TriggerCustomEvent, CustomLevelEventParams>);

        // Writes one area record with an element buff, a default damage of 30 and a default
        // follow-up of 2.5, and binds it to the symbol "*AOE_Dump*". spec() refers to the record
        // by that same string, so the two must stay equal.
        Kiv::Testing::DesignImage image;
        const uint32_t at = image.record(96);
        image.text(at + AreaEffectBuffs::AoeLayout::kElementBuff, "Buff_AOE_Dump_Zone");
        image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultDamage, 30.0f);
        image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultFollowUp, 2.5f);
        image.symbol(at, "AOE", "*AOE_Dump*");
        ASSERT_TRUE(image.load());
    }
    void TearDown() override
    {
        // The elements were built while mScope was open on mArena, so they are cleared through a
        // temporary Timeline before the arena is reset below.
        for (TimelineElementList& list : mLists) {
            Timeline owner;
            owner.append(list.mpFirst);
            owner.clear();
        }
        ScratchArena::close(&mScope);
        mArena.reset(false);
        clearTimelineElementFactories();
        clearBuildingBlockFactories();
        ShotBlockRegistry::clear();
        LevelLogicBlockRegistry::clear();
    }

    // Reads the list before moving it: after the move its first pointer must not be relied on. The
    // elements then stay in mLists until TearDown clears them.
    void section(const std::string& title, TimelineElementList list)
    {
        mOut << title << "\n    " << dumpElements(list.mpFirst) << "\n";
        mLists.push_back(std::move(list));
    }

    // Returns a fresh specification each time. The test calls it again before each builder so that
    // a field changed for one case, such as mPreSpawnDelay, doesn't carry over into the next.
    static AreaEffectSpec spec()
    {
        AreaEffectSpec s{};
        s.mpAoe = "*AOE_Dump*";
        s.mSize = 1.25f;
        s.mActiveTime = 0.5f;
        s.mLeadTime = 0.3f;
        s.mDamage = 12.0f;
        s.mRadius = -1.0f;
        s.mPlacementRadius = 3.0f;
        return s;
    }
    // The numbers differ from one another, so a value that ends up in the wrong parameter shows in
    // the dump: a 9 is the line length, a 6 the cone radius.
    static WarningIndicatorDef def()
    {
        WarningIndicatorDef d;
        d.mRadius = makeFloatValue(4.0f);
        d.mLineLength = makeFloatValue(9.0f);
        d.mLineHalfWidth = makeFloatValue(1.5f);
        d.mConeRadius = makeFloatValue(6.0f);
        d.mConeAngle = 45.0f;
        d.mConeAngleIndex = -1;
        d.mDamage = makeFloatValue(25.0f);
        d.mDamageOptions = 0x10;
        d.mColourKind = 8;
        d.mDuration = makeFloatValue(2.0f);
        d.mFillDelay = makeFloatValue(0.25f);
        d.mOpacity = makeFloatValue(0.5f);
        d.mRotation = makeFloatValue(30.0f);
        d.mForwardOffset = makeFloatValue(1.0f);
        d.mPosition.setConstant({5.0f, 0.0f, 5.0f});
        d.mpLocator = "Loc_Mouth";
        return d;
    }

    // Members are destroyed in reverse order, so mLists goes before the arena its elements were
    // built in, and the arena goes before the world.
    Testing::DesignWorld mWorld;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16000};
    ScratchArena mScope{};
    std::vector<TimelineElementList> mLists;
    std::ostringstream mOut;
};

TEST_F(AreaBuilderDumpTest, EveryBuilderMatchesItsGoldenDump)
{
    ScratchArena::open(&mScope, &mArena);
    // Draws are taken from one running sequence. A case that draws and is placed ahead of the lob
    // would shift the lob's numbers and so change the golden text.
    std::srand(3);

    // Ability timeline forms.
    AreaEffectSpec s = spec();
    section("spawnPreSpawn", AreaEffects::spawnPreSpawn(&s));
    s = spec();
    s.mPreSpawnDelay = 0.75f;
    s.mbJitter = 1;
    section("spawnPreSpawn pre-spawn 0.75", AreaEffects::spawnPreSpawn(&s));
    s = spec();
    // Neither hash is in kKnownNames, so wherever they appear in this section they print as hex
    // digits.
    section("lobIntoArea", AreaEffects::lobIntoArea(hashFnv1a("Shot_Lob"), hashFnv1a("Template_Lob"), &s, 1.0f, 0.5f,
                                                    0.25f, 0.5f, 0.75f));
    WarningIndicatorDef d = def();
    section("spawn", WarningIndicators::spawn(d));
    d = def();
    section("spawnLine -490", WarningIndicators::spawnLine(d, -490.0f));
    d = def();
    // Only the index changes here and mConeAngle stays at 45, so the dump shows which of the two
    // the builder goes by.
    d.mConeAngleIndex = 2;
    section("spawnCone index 2", WarningIndicators::spawnCone(d));
    d = def();
    section("fromDefinitionCircle", TargetQuery::fromDefinitionCircle(d, false));
    // The first three queries share one definition. The fourth differs from it by mbConeAtPosition
    // alone, and only this second one passes true for the flag.
    section("fromDefinitionShort", TargetQuery::fromDefinitionShort(d, true));
    section("fromDefinitionLine -489", TargetQuery::fromDefinitionLine(d, false, -489.0f));
    d.mbConeAtPosition = 1;
    section("fromDefinition cone at position", TargetQuery::fromDefinition(d, false));
    d = def();
    section("sweepLines 3 over 90 in 1.5", WarningIndicators::sweepLines(d, 3, true, 90.0f, 1.5f));
    d = def();
    section("sweepCones 2 over 200 in 1", WarningIndicators::sweepCones(d, 2, false, 200.0f, 1.0f));
    ScratchArena::close(&mScope);

    // Buff forms.
    CActor* bearer = mWorld.addPlayer();
    // The result of findBuffSet() is dereferenced below without a check, so the bearer must be
    // given its buff set first.
    createComponent(bearer, CBuffSet::sTypeIndex);
    // The host's build function does nothing, so the operations dumped below come from the
    // builders alone. The record is static and guarded by a flag because linking outlasts one run
    // of the test: a repeated run in the same process must not link it a second time.
    static BuffDefinitionRecord host{"Test_DumpHost", [](CBuff*) {}, nullptr};
    static bool linked = false;
    if (!linked) {
        linkBuffDefinition(&host);
        linked = true;
    }
    // Comes after the host is linked and before it is applied, so that the new definition is among
    // those folded in.
    foldBuffDefinitions();
    static const BuffDescriptor kHost{"Test_DumpHost", 0, 1, 0, 0, {}, 0};
    BuffApplyArgs args;
    args.mpDescriptor = &kHost;
    bool made = false;
    CBuff* buff = findBuffSet(bearer)->applyBuff(made, args);
    ASSERT_NE(buff, nullptr);
    ScratchArena buffScope{};
    // Blocks and triggers appended from here on are placed in the buff's own arena and so belong
    // with the buff, not with the fixture's arena.
    ScratchArena::open(&buffScope, &buff->mArena);
    s = spec();
    AreaEffects::appendRepeatingSpawn(buff, &s, 1.5f, 4.0f);
    s = spec();
    s.mbPermanent = 1;
    s.mbTeamFromBearer = 1;
    AreaEffects::appendSpawnOnTimeOut(buff, &s);
    s = spec();
    AreaEffects::appendSpawnOnCustomEvent(buff, &s, "Event_Burst");
    s = spec();
    // The fixture record has a default damage of 30, so a zero here lets the dump show whether the
    // builder passes on the zero or the default.
    s.mDamage = 0.0f;
    s.mTeam = -1;
    AreaEffects::appendDelayedSpawnAtBearer(buff, &s, 0.75f);
    ScratchArena::close(&buffScope);
    mOut << "buff operations\n";
    // Only the first trigger of each operation is printed. A further trigger on the same operation
    // would not show in the golden text.
    for (BuffScript* operation = buff->mpFirstOperation; operation; operation = operation->mpNext)
        mOut << "  " << trigger(operation->mpFirstTrigger) << blocks(operation->mBlocks) << "\n";

    // Shot forms.
    auto* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    ScratchArena shotScope{};
    ScratchArena::open(&shotScope, &shot->getArena());
    s = spec();
    s.mDamage = 0.0f;
    s.mTeam = -1;
    ShotList::appendSpawnAndBuffOnEnd(shot, &s);
    s = spec();
    s.mTeam = 2;
    ShotList::appendSpawnAndBuff(shot, &s, 0.5f);
    ScratchArena::close(&shotScope);
    mOut << "shot triggers\n";
    for (ShotTrigger* t = shot->getFirstTrigger(); t; t = t->mpNext) {
        // Two labels only: whatever isn't a stop trigger prints as "Interval", and the interval's
        // length is not shown.
        const char* kind = dynamic_cast<ShotTrigger_Stop*>(t) ? "End" : "Interval";
        mOut << "  " << kind << blocks(t->mBlocks) << "\n";
    }

    // Level logic forms.
    auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    auto* logic = componentAs<CLevelLogic>(spawnComponent(CLevelLogic::sTypeIndex, level));
    // Both pointers are used right after this, so the test stops here if either component could
    // not be made.
    ASSERT_TRUE(level && logic);
    ScratchArena logicScope{};
    ScratchArena::open(&logicScope, logic->getArena());
    s = spec();
    AreaEffects::appendSpawnBeneathTracked(logic, &s, "Tracked_Adds", true, false);
    s = spec();
    s.mPreSpawnDelay = 1.5f;
    AreaEffects::scheduleSpawnBeneathTracked(logic, &s, "Tracked_Adds", false, true, 4.0f);
    ScratchArena::close(&logicScope);
    mOut << "level logic nodes\n";
    for (LevelLogicCallback* node = logic->firstCallback(); node; node = node->mpNext) {
        // A node that is neither custom nor timer prints no heading, but its blocks still follow.
        if (auto* custom = dynamic_cast<LevelLogicCallback_Custom*>(node))
            mOut << "  Custom(" << nameOf(custom->mEventHash) << ")";
        else if (auto* timer = dynamic_cast<LevelLogicCallback_Timer*>(node))
            mOut << "  Timer(" << real(timer->mInterval) << ")";
        mOut << blocks(node->mBlocks) << "\n";
    }
    // Everything has been turned into text by now, so the comparison below reads nothing that
    // belongs to the freed components.
    freeComponentNow(level);
    freeComponentNow(shot);

    const std::string path = Kiv::Testing::sourcePath("Common/Tests/AreaBuilders.golden");
    // Only the presence of the variable counts, so even the value "0" rewrites the file. The
    // temporary stream is destroyed at the end of the statement, which flushes and closes the file
    // before it is opened for reading. A writing run therefore compares the text with itself, and
    // the changed file has to be checked by reading its diff.
    if (std::getenv("KIV_WRITE_GOLDEN"))
        std::ofstream(path) << mOut.str();
    std::ifstream in(path);
    std::stringstream golden;
    // A missing file leaves this stream empty, and the comparison then fails because the dump
    // always holds its section titles.
    golden << in.rdbuf();
    EXPECT_EQ(mOut.str(), golden.str());
}

} // namespace
} // namespace Kiv::Solvane
