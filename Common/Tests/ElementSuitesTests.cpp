// Element suites: the curves an area runs on, the parameters and effect
// record built from the arguments and records, the variables stored on the
// buff, the damage query's shape and the operations of a strike and a zone.
#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using namespace AreaEffectBuffs;

AreaVariables vars(float lifetime, float strike, float radius, float endRadius, float damage, float growth)
{
    AreaVariables v;
    const std::pair<AreaVariable, float> set[] = {{kVarLifetime, lifetime}, {kVarStrikeDelay, strike},
                                                  {kVarFadeOutTime, 0.25f}, {kVarRadius, radius},
                                                  {kVarEndRadius, endRadius}, {kVarDamage, damage},
                                                  {kVarDamageGrowth, growth}};
    for (const auto& [variable, value] : set) {
        v.mValues[variable] = value;
        v.mbPresent[variable] = true;
    }
    return v;
}

TEST(ElementSuiteCurves, ProgressRadiusDamageAndFades)
{
    const AreaVariables zone = vars(5.0f, 1.0f, 2.0f, 4.0f, 10.0f, 2.0f);
    struct Case {
        float e, p, r, d;
    } cases[] = {{0.0f, 0.0f, 2.0f, 10.0f}, {1.0f, 0.0f, 2.0f, 10.0f}, {3.0f, 0.5f, 3.0f, 15.0f},
                 {5.0f, 1.0f, 4.0f, 20.0f}, {9.0f, 1.0f, 4.0f, 20.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(progress(zone, c.e), c.p) << c.e;
        EXPECT_FLOAT_EQ(radiusAt(zone, c.e), c.r) << c.e;
        EXPECT_FLOAT_EQ(damageAt(zone, c.e), c.d) << c.e;
    }
    // A lifetime not above the strike delay: the end values from the start.
    const AreaVariables flat = vars(1.0f, 1.0f, 2.0f, 4.0f, 10.0f, 2.0f);
    EXPECT_EQ(progress(flat, 0.0f), 1.0f);
    EXPECT_EQ(radiusAt(flat, 0.0f), 4.0f);
    // Missing variables fall back to each curve's own values.
    const AreaVariables none;
    EXPECT_FLOAT_EQ(radiusAt(none, 3.0f), 0.2f);
    // A negative size, or a strike delay that is not a number, gives an area
    // of radius 0, never a negative or NaN one.
    EXPECT_EQ(radiusAt(vars(5.0f, 1.0f, -2.0f, -4.0f, 10.0f, 2.0f), 3.0f), 0.0f);
    EXPECT_EQ(radiusAt(vars(5.0f, std::nanf(""), 2.0f, 4.0f, 10.0f, 2.0f), 3.0f), 0.0f);
    // (No active time: the grown damage, 0.2 x 0.2.)
    EXPECT_FLOAT_EQ(damageAt(none, 0.0f), 0.04f);

    // Telegraph of a 1.0 s strike: in over 0.15 s, out over the 0.15 s
    // before the strike; the ring grows from 0.35 to 1.
    const AreaVariables strike = vars(3.0f, 1.0f, 3.0f, 3.0f, 10.0f, 1.0f);
    struct Fade {
        float e, t, g;
    } fades[] = {{0.0f, 0.0f, 0.35f}, {0.075f, 0.5f, 0.39875f}, {0.15f, 1.0f, 0.4475f}, {0.5f, 1.0f, 0.675f},
                 {0.85f, 1.0f, 0.9025f}, {0.925f, 0.5f, 0.95125f}, {1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f}};
    for (const Fade& f : fades) {
        EXPECT_NEAR(telegraphFade(strike, f.e), f.t, 1e-5f) << f.e;
        EXPECT_NEAR(ringGrowth(strike, f.e), f.g, 1e-5f) << f.e;
    }
    // Area fade: in over 0.15 s after the strike, out over the fade time.
    EXPECT_EQ(areaFade(strike, 1.0f), 0.0f);
    EXPECT_NEAR(areaFade(strike, 1.075f), 0.25f, 1e-5f);
    EXPECT_EQ(areaFade(strike, 2.0f), 1.0f);
    EXPECT_NEAR(areaFade(strike, 2.875f), 0.25f, 1e-5f);
    EXPECT_EQ(areaFade(strike, 3.5f), 0.0f);
    EXPECT_EQ(areaFadeIn(strike, 3.5f), 1.0f);
    EXPECT_NEAR(flicker(0.06f), 0.718f, 1e-5f);
    EXPECT_NEAR(flicker(0.30f), 0.718f, 1e-4f);
    EXPECT_NEAR(flicker(0.18f), 0.718f, 1e-5f);

    const float red[3] = {1.0f, 0.5f, 0.0f};
    EXPECT_EQ(telegraphColour(red, 1.0f, 1.0f), 0xff007fffu);
    EXPECT_EQ(telegraphColour(red, 0.5f, 0.8f), 0x33007fffu);
    EXPECT_EQ(ringColour(red, 1.0f, 1.0f, 1.0f), 0xeb007fffu);
    const float blue[3] = {0.0f, 0.0f, 1.0f};
    AreaVariables blend = zone;
    blend.mValues[kVarBlendStart] = 0.0f;
    blend.mValues[kVarBlendEnd] = 1.0f;
    blend.mbPresent[kVarBlendStart] = blend.mbPresent[kVarBlendEnd] = true;
    EXPECT_EQ(areaColour(red, blue, blend, 0.0f), 0xff007fffu);
    EXPECT_EQ(areaColour(red, blue, blend, 5.0f), 0xffff0000u);

    const bool off[4] = {false, false, false, false};
    const bool all[4] = {true, true, true, true};
    const bool later[4] = {false, true, false, true};
    EXPECT_EQ(difficultyMultiplier(off), 1.0f);
    EXPECT_FLOAT_EQ(difficultyMultiplier(all), 1.6f);
    EXPECT_FLOAT_EQ(difficultyMultiplier(later), 1.3f);
    EXPECT_EQ(jittered(2.0f, 0.0f, 123456), 2.0f);
    EXPECT_EQ(jittered(2.0f, 0.5f, 0), 1.0f);
    EXPECT_NEAR(jittered(2.0f, 0.5f, 0x7fffffff), 3.0f, 1e-5f);
}

TEST(ElementSuiteQuery, TeamsRingAndBodyReach)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    constexpr uint64_t kLive = Kiv::Gameplay::ActorQuery::kStateFlag5 | Kiv::Gameplay::ActorQuery::kStateFlag17;
    Kiv::Gameplay::CActor* bearer = world.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
    struct Placed {
        float x;
        uint8_t team;
        Kiv::Gameplay::CActor* actor = nullptr;
    } placed[] = {{1.0f, 3}, {2.5f, 3}, {3.5f, 3}, {4.9f, 3}, {5.1f, 3}, {6.0f, 3}, {4.0f, 2}};
    for (Placed& p : placed) {
        p.actor = world.addActor(0, {p.x, 0.0f, 0.0f}, p.team);
        // Targetable, as a spawned actor is.
        Kiv::Gameplay::Component::setFlags(p.actor, kLive, true);
    }
    Kiv::Gameplay::Component::setFlags(bearer, kLive, true);
    auto selected = [&](int32_t teamMode, bool ring, float radius) {
        Kiv::Gameplay::ActorQuery query;
        AreaQueryShape::configure(query, bearer, teamMode, ring, radius);
        std::string out;
        for (const Placed& p : placed)
            if (query.matches(p.actor))
                out += std::to_string(int(p.x * 10)) + " ";
        if (query.matches(bearer))
            out += "bearer";
        return out;
    };
    // Body reach 0.65 x 0.25 lets 5.1 in at radius 5.
    EXPECT_EQ(selected(0, false, 5.0f), "10 25 35 49 51 ");
    EXPECT_EQ(selected(1, false, 5.0f), "40 ");
    EXPECT_EQ(selected(2, false, 5.0f), "10 25 35 49 40 ");
    // A nova of radius 5 takes the ring from 3 out.
    EXPECT_EQ(selected(0, true, 5.0f), "35 49 51 ");
    EXPECT_EQ(selected(2, true, 1.5f), "10 ");
    // A radius of no size reaches nobody: the query keeps the square (so -5
    // would reach 5) and takes NaN as no limit at all.
    for (const float bad : {0.0f, -5.0f, std::nanf("")}) {
        EXPECT_EQ(selected(0, false, bad), "") << bad;
        EXPECT_EQ(selected(2, true, bad), "") << bad;
    }
}

// Records of the fixtures: an AOE record and a VFXSuite record.
void buildNothing(Kiv::Gameplay::CBuff*) {}
Kiv::Gameplay::BuffDefinitionLink gHost("Test_ElementHost", &buildNothing);

std::vector<std::string>& created()
{
    static std::vector<std::string> names;
    return names;
}
template <const char* Name>
Kiv::Gameplay::BuildingBlock* record(const void*)
{
    created().push_back(Name);
    return Kiv::Gameplay::makeBuffBlock<Kiv::Gameplay::BuildingBlock>(nullptr);
}
constexpr char kPfx[] = "pfx";
// Each effect piece built: its path, whether it is refreshed in place each
// frame (else remade every time its operation runs), and its radius (a
// constant, or "R(e)" for the area's radius curve; "x growth" with a radius
// multiplier; "named" when a named parameter also claims "Radius").
std::vector<std::string>& effectsMade()
{
    static std::vector<std::string> made;
    return made;
}
std::string describeEffect(const Kiv::Gameplay::PfxParams& pfx)
{
    std::string out = pfx.mpPath ? pfx.mpPath : "";
    out += (pfx.mExtraFlag & 1) ? " refreshed" : " remade";
    if (pfx.mRadius.kind() == Kiv::Gameplay::kValueConstant) {
        const uint32_t bits = pfx.mRadius.constant();
        float radius = 0.0f;
        std::memcpy(&radius, &bits, sizeof radius);
        char text[32];
        std::snprintf(text, sizeof text, " radius %.2f", double(radius));
        out += text;
    } else {
        out += " radius R(e)";
    }
    if (pfx.mRadiusFactor.isSet())
        out += " x growth";
    for (const char* name : pfx.mpFloatParameterNames)
        if (name && std::string(name) == "Radius")
            out += " named";
    return out;
}
Kiv::Gameplay::BuildingBlock* recordPfx(const void* params)
{
    if (params)
        effectsMade().push_back(describeEffect(*static_cast<const Kiv::Gameplay::PfxParams*>(params)));
    return record<kPfx>(params);
}
constexpr char kSound[] = "sound";
constexpr char kSelect[] = "select";
constexpr char kDamage[] = "damage";
constexpr char kIf[] = "if";
constexpr char kCancel[] = "cancel this";
constexpr char kQueue[] = "queue death";

class ElementSuitesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kiv::Gameplay::clearBuildingBlockFactories();
        const std::pair<const char*, Kiv::Gameplay::BuildingBlock* (*)(const void*)> recorders[] = {
            {"BB_PlayPfx", &recordPfx},            {"BB_Sound3D", &record<kSound>},
            {"BB_SelectActorsFromFilter", &record<kSelect>}, {"BB_DealDamage", &record<kDamage>},
            {"BB_If", &record<kIf>},               {"BB_CancelThisBuff", &record<kCancel>},
            {"BB_QueueAbility", &record<kQueue>},
        };
        for (const auto& [name, factory] : recorders)
            Kiv::Gameplay::registerBuildingBlock(hashFnv1a(name), factory);
        Kiv::Gameplay::foldBuffDefinitions();

        Kiv::Testing::DesignImage image;
        const uint32_t aoe = image.record(AoeLayout::kSize);
        image.text(aoe + AoeLayout::kElementBuff, "Buff_AOE_Test");
        image.f32(aoe + AoeLayout::kDefaultFollowUp, 0.75f);
        image.f32(aoe + AoeLayout::kRadiusJitter, 0.5f);
        image.f32(aoe + AoeLayout::kTickIntervalBase, 0.5f);
        image.f32(aoe + AoeLayout::kRadiusGrowth, 2.0f);
        image.i32(aoe + AoeLayout::kSecondHit, 1); // second hit on
        image.f32(aoe + AoeLayout::kSecondHitScale, 0.5f);
        image.symbol(aoe, "AOE", "*AOE_Test*");
        const uint32_t bare = image.record(AoeLayout::kSize);
        image.symbol(bare, "AOE", "*AOE_NoTicks*");
        const uint32_t suite = image.record(VfxSuiteLayout::kSize);
        image.text(suite + VfxSuiteLayout::kTelegraphPfx, "build://Telegraph.pfx");
        image.text(suite + VfxSuiteLayout::kImpactPfx, "build://Impact.pfx");
        image.text(suite + VfxSuiteLayout::kImpactSoundEvent, "event:/Impact");
        image.symbol(suite, "VFXSuite", "*VFXSuite_Test*");
        // A zone with every lasting piece: telegraph, loop, two area layers,
        // and the one-shot end burst and tick effects.
        const uint32_t layered = image.record(AoeLayout::kSize);
        image.f32(layered + AoeLayout::kTickIntervalBase, 0.5f);
        image.i32(layered + AoeLayout::kTickPfx, 1);
        image.i32(layered + AoeLayout::kExpandingPfx, 1);
        image.symbol(layered, "AOE", "*AOE_Layers*");
        const uint32_t layers = image.record(VfxSuiteLayout::kSize);
        image.text(layers + VfxSuiteLayout::kTelegraphPfx, "build://Telegraph.pfx");
        image.text(layers + VfxSuiteLayout::kAreaPfx, "build://Area.pfx");
        image.text(layers + VfxSuiteLayout::kAreaPfx2, "build://Area2.pfx");
        image.text(layers + VfxSuiteLayout::kEndBurstPfx, "build://EndBurst.pfx");
        image.i32(layers + VfxSuiteLayout::kHasLoopPfx, 1);
        image.text(layers + VfxSuiteLayout::kLoopPfx, "build://Loop.pfx");
        image.text(layers + VfxSuiteLayout::kTickPfx, "build://Tick.pfx");
        image.symbol(layers, "VFXSuite", "*VFXSuite_Layers*");
        ASSERT_TRUE(image.load());
        created().clear();
        effectsMade().clear();
    }
    void TearDown() override { Kiv::Gameplay::clearBuildingBlockFactories(); }

    Kiv::Gameplay::CBuff* makeBuff(const char* aoe, float strike, int32_t tenths, uint8_t team = 2)
    {
        static const Kiv::Gameplay::BuffDescriptor host{"Test_ElementHost", 0, 1, 0, 0, {}, 0};
        Kiv::Gameplay::CActor* actor = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, team);
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = &host;
        bool made = false;
        Kiv::Gameplay::CBuff* buff = Kiv::Gameplay::findBuffSet(actor)->applyBuff(made, args);
        if (!buff)
            return nullptr;
        buff->setFloatParam1(strike);
        buff->setFloatParam2(10.0f);
        buff->setIntParam1(30);
        buff->setIntParam2(tenths);
        buff->setIntParam3(static_cast<int32_t>(hashFnv1a(aoe)));
        return buff;
    }

    // The delays of the operations' one-shot and repeating timers, in order
    // ("end" for an end trigger, "frame" for a per-frame one).
    static std::vector<std::string> triggers(Kiv::Gameplay::CBuff* buff)
    {
        std::vector<std::string> out;
        for (Kiv::Gameplay::BuffScript* op = buff->mpFirstOperation; op; op = op->mpNext) {
            std::string line;
            for (Kiv::Gameplay::ScriptTrigger* t = op->mpFirstTrigger; t; t = t->mpNext) {
                char text[64] = "?";
                if (auto* once = dynamic_cast<Kiv::Gameplay::DelayedFireTrigger*>(t))
                    std::snprintf(text, sizeof text, "at %.2f", double(once->mDelay));
                else if (auto* every = dynamic_cast<Kiv::Gameplay::DelayedRepeatingTrigger*>(t))
                    std::snprintf(text, sizeof text, "every %.2f from %.2f", double(every->mPeriod),
                                  double(every->mInitialDelay));
                else if (dynamic_cast<Kiv::Gameplay::OnEndTrigger*>(t))
                    std::snprintf(text, sizeof text, "end");
                else if (dynamic_cast<Kiv::Gameplay::WhileActiveTrigger*>(t))
                    std::snprintf(text, sizeof text, "while");
                else if (dynamic_cast<Kiv::Gameplay::EveryFrameTrigger*>(t))
                    std::snprintf(text, sizeof text, "frame");
                line += line.empty() ? text : std::string(" + ") + text;
            }
            out.push_back(line + " [" + std::to_string(op->mBlocks.mCount) + "]");
        }
        return out;
    }

    Testing::ContentWorld mWorld;
};

// The level's four difficulty switches raise the damage of areas borne by
// any team but 1; team 1's areas deal their plain damage.
TEST_F(ElementSuitesTest, DifficultySwitchesScaleAreaDamage)
{
    ASSERT_NE(mWorld.addLevel(), nullptr);
    struct Case {
        std::vector<const char*> on;
        uint8_t team;
        float damage;
    } const cases[] = {
        {{}, 2, 10.0f},
        {{"Power1"}, 2, 11.5f},
        {{"Power1", "Power3"}, 2, 13.0f},
        {{"Power2"}, 0, 11.5f},
        {{"Power1", "Power2", "Power3", "Power4"}, 2, 16.0f},
        {{"Power1", "Power2", "Power3", "Power4"}, 1, 10.0f},
    };
    const char* all[] = {"Power1", "Power2", "Power3", "Power4"};
    for (const Case& c : cases) {
        for (const char* name : all)
            mWorld.setLevelInt(hashFnv1a((std::string("kRogueVar_HasActivated_Shimmering_") + name).c_str()), 0);
        for (const char* name : c.on)
            mWorld.setLevelInt(hashFnv1a((std::string("kRogueVar_HasActivated_Shimmering_") + name).c_str()), 1);
        Kiv::Gameplay::CBuff* buff = makeBuff("*AOE_Test*", 1.0f, 40, c.team);
        ASSERT_NE(buff, nullptr);
        EXPECT_FLOAT_EQ(makeAreaEffectParams(buff, 0).mDamage, c.damage)
            << c.on.size() << " switches, team " << int(c.team);
    }
}

TEST_F(ElementSuitesTest, ParamsJitterWriteBackAndVariables)
{
    Kiv::Gameplay::CBuff* buff = makeBuff("*AOE_Test*", 1.0f, 40);
    ASSERT_NE(buff, nullptr);
    std::srand(99);
    const int32_t first = std::rand();
    const int32_t second = std::rand();
    std::srand(99);
    const AreaEffectParams params = makeAreaEffectParams(buff, 2);
    EXPECT_FLOAT_EQ(params.mRadius, jittered(3.0f, 0.5f, first));
    EXPECT_EQ(buff->getIntParam1(), static_cast<int32_t>(params.mRadius * 10.0f));
    EXPECT_FLOAT_EQ(params.mEndRadius, 2.0f * params.mRadius);
    EXPECT_FLOAT_EQ(params.mTickInterval, jittered(0.5f, 0.0f, second));
    EXPECT_FLOAT_EQ(params.mLifetime, 4.0f);
    EXPECT_EQ(params.mStrikeDelay, 1.0f);
    EXPECT_EQ(params.mDamage, 10.0f);
    EXPECT_EQ(params.mFollowUpValue, 0.75f);
    EXPECT_EQ(buff->getFloatParam3(), 0.75f); // written back
    EXPECT_EQ(params.mTeamMode, 2);
    EXPECT_EQ(params.mDamageFlags, 0x4000u);
    EXPECT_EQ(params.mFadeOutTime, 0.25f);

    const AreaEffectVfx vfx = loadVfxSuite(buff, params, "*VFXSuite_Test*", "", "");
    EXPECT_EQ(static_cast<uint32_t>(buff->getIntParam4()), hashFnv1a("*VFXSuite_Test*"));
    EXPECT_STREQ(vfx.mpJointA, "CenterBody"); // not bearer-bound
    EXPECT_STREQ(vfx.suite().readText(VfxSuiteLayout::kImpactPfx), "build://Impact.pfx");

    ASSERT_TRUE(storeAreaEffectVariables(buff, params));
    const AreaVariables stored = AreaVariables::of(buff);
    EXPECT_EQ(stored.get(kVarLifetime, 0.0f), 4.0f);
    EXPECT_EQ(stored.get(kVarSecondHitScale, 0.0f), 0.5f);
    EXPECT_EQ(stored.get(kVarHasStatus, 9.0f), 0.0f);
    EXPECT_EQ(stored.get(kVarHasSecondStatus, 9.0f), 0.0f);

    // A table that is full refuses the rest and says so.
    Kiv::Gameplay::CBuff* crowded = makeBuff("*AOE_Test*", 1.0f, 40);
    ASSERT_NE(crowded, nullptr);
    for (uint32_t key = 1; crowded->mVariables.find(key, true); ++key) {
    }
    Kiv::Testing::LogCapture capture;
    EXPECT_FALSE(storeAreaEffectVariables(crowded, params));
    EXPECT_TRUE(capture.contains("variable table full"));
}

TEST_F(ElementSuitesTest, MissingRecordsReadAsZeros)
{
    Kiv::Gameplay::CBuff* buff = makeBuff("*AOE_Missing*", 0.0f, 20);
    ASSERT_NE(buff, nullptr);
    Kiv::Testing::LogCapture capture;
    const AreaEffectParams params = makeAreaEffectParams(buff, 0);
    const AreaEffectVfx vfx = loadVfxSuite(buff, params, "*VFXSuite_Missing*", "", "");
    EXPECT_TRUE(capture.contains("no AOE record"));
    EXPECT_TRUE(capture.contains("No VFXSuite record"));
    EXPECT_EQ(params.mRadius, 3.0f);
    EXPECT_EQ(params.mDamageGrowthFactor, 1.0f);
    EXPECT_EQ(vfx.suite().readText(VfxSuiteLayout::kImpactPfx), nullptr);
}

TEST_F(ElementSuitesTest, StrikeAndZoneOperations)
{
    Kiv::Gameplay::CBuff* strike = makeBuff("*AOE_Test*", 1.0f, 30);
    ASSERT_NE(strike, nullptr);
    {
        Kiv::Gameplay::ScratchArena scope{};
        Kiv::Gameplay::ScratchArena::open(&scope, &strike->mArena);
        const AreaEffectParams params = makeAreaEffectParams(strike, 0);
        applyStrikeSuite(strike, loadVfxSuite(strike, params, "*VFXSuite_Test*", "", ""), params);
        Kiv::Gameplay::ScratchArena::close(&scope);
    }
    const std::vector<std::string> strikeOps = {"while + frame [2]", "at 1.00 [1]", "at 1.00 [1]", "at 1.00 [4]",
                                                "at 3.00 [1]"};
    EXPECT_EQ(triggers(strike), strikeOps);

    // A zone of 4 s, strike 1 s, ticks every 0.5 s; with its second hit
    // (whose effect has no path in the suite and is left out).
    Kiv::Gameplay::CBuff* zone = makeBuff("*AOE_Test*", 1.0f, 40);
    ASSERT_NE(zone, nullptr);
    {
        Kiv::Gameplay::ScratchArena scope{};
        Kiv::Gameplay::ScratchArena::open(&scope, &zone->mArena);
        const AreaEffectParams params = makeAreaEffectParams(zone, 0);
        applyZoneSuite(zone, loadVfxSuite(zone, params, "*VFXSuite_Test*", "", ""), params);
        Kiv::Gameplay::ScratchArena::close(&scope);
    }
    const std::vector<std::string> zoneOps = {"while + frame [2]", "at 1.00 [4]", "every 0.50 from 1.00 [4]"};
    EXPECT_EQ(triggers(zone), zoneOps);

    // Interval 0: no ticks, one Warning; no strike delay: no telegraph.
    Kiv::Gameplay::CBuff* still = makeBuff("*AOE_NoTicks*", 0.0f, 40);
    ASSERT_NE(still, nullptr);
    Kiv::Testing::LogCapture capture;
    {
        Kiv::Gameplay::ScratchArena scope{};
        Kiv::Gameplay::ScratchArena::open(&scope, &still->mArena);
        const AreaEffectParams params = makeAreaEffectParams(still, 0);
        applyZoneSuite(still, loadVfxSuite(still, params, "*VFXSuite_Test*", "", ""), params);
        Kiv::Gameplay::ScratchArena::close(&scope);
    }
    EXPECT_TRUE(triggers(still).empty());
    EXPECT_TRUE(capture.contains("no ticks"));
}

// The pieces that last while their operation runs (the telegraph and its
// ring, the loop, the area layers) are made once and refreshed in place
// each frame; the one-shot pieces are made each time they run. Every piece
// takes the area's radius as its own (the telegraph the start radius, its
// ring grown over the strike delay, the others the radius curve).
TEST_F(ElementSuitesTest, LastingEffectsRefreshInPlaceAtTheAreaRadius)
{
    Kiv::Gameplay::CBuff* zone = makeBuff("*AOE_Layers*", 1.0f, 40);
    ASSERT_NE(zone, nullptr);
    {
        Kiv::Gameplay::ScratchArena scope{};
        Kiv::Gameplay::ScratchArena::open(&scope, &zone->mArena);
        const AreaEffectParams params = makeAreaEffectParams(zone, 0);
        applyZoneSuite(zone, loadVfxSuite(zone, params, "*VFXSuite_Layers*", "", ""), params);
        Kiv::Gameplay::ScratchArena::close(&scope);
    }
    const std::vector<std::string> expected = {
        "build://Telegraph.pfx refreshed radius 3.00",
        "build://Telegraph.pfx refreshed radius 3.00 x growth",
        "build://Loop.pfx refreshed radius R(e)",
        "build://Area.pfx refreshed radius R(e)",
        "build://Area2.pfx refreshed radius R(e)",
        "build://EndBurst.pfx remade radius R(e)",
        "build://Tick.pfx remade radius R(e)",
    };
    EXPECT_EQ(effectsMade(), expected);
}

} // namespace
} // namespace Kiv::Solvane
