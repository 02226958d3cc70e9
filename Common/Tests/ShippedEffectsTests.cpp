// The game's packed data holds the area records, effect suites and buff
// descriptors the common content looks up: each area the content places by
// name, each element's suite, and a descriptor (with its stacking) for each
// buff the common units register, found the way the running game finds
// them.
#include "Common/Behaviors/ActorScaling/ActorScaling.h"
#include "Common/Behaviors/AreaEffectBuffs/Carriers.h"
#include "Common/Behaviors/AreaEffectBuffs/ElementAreas.h"
#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "Common/Behaviors/LevelLogic/LightningStorm.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Behaviors/SharedBuffs/SharedBuffs.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::BuffDescriptor;
namespace Areas = AreaEffectBuffs;

class ShippedEffects : public ::testing::Test {
protected:
    static Kiv::Testing::RoleWorldOptions options()
    {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        return options;
    }
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kiv::Gameplay::foldBuffDefinitions();
    }
    // The record of that name, when its type is the named one.
    static DesignRecord record(const char* name, const char* typeName, uint32_t size)
    {
        const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const void* data = pools ? pools->find(0, hashFnv1a(name), &type) : nullptr;
        if (!data || !type || type != Kiv::RTTI::findType(Kiv::Testing::BlobWriter::typeHash(typeName)))
            return DesignRecord(nullptr, size);
        return DesignRecord(data, size);
    }
    static const BuffDescriptor* descriptor(const char* buff)
    {
        return static_cast<const BuffDescriptor*>(Kiv::Gameplay::findNamedDefinition(hashFnv1a(buff), "*AllBuffs*"));
    }

    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::RoleWorld mWorld{GameRole::kHost, options()};
};

// The walls an oil zone turns into and the storm's bolt: each record names
// an area buff the game registers and describes.
TEST_F(ShippedEffects, EveryAreaTheContentPlacesByNameIsShipped)
{
    for (const char* name :
         {"*AOE_Flame_Wall*", "*AOE_Flame_Wall_Tazlo*", "*AOE_ShadowFlame_Wall*", "*AOE_ShadowFlame_Wall_Shrinking*",
          LightningStorm::kStrikeRecord}) {
        SCOPED_TRACE(name);
        const DesignRecord aoe = record(name, "AOE", Areas::AoeLayout::kSize);
        ASSERT_TRUE(aoe.isValid());
        const char* buff = aoe.readText(Areas::AoeLayout::kElementBuff);
        ASSERT_NE(buff, nullptr);
        EXPECT_TRUE(Kiv::Gameplay::hasBuffDefinition(hashFnv1a(buff))) << buff;
        EXPECT_NE(descriptor(buff), nullptr) << buff;
        EXPECT_GT(aoe.readF32(Areas::AoeLayout::kDefaultDamage), 0.0f);
    }
    // A wall lives for 8.5 s and must tick within it.
    for (const char* name : {"*AOE_Flame_Wall*", "*AOE_Flame_Wall_Tazlo*", "*AOE_ShadowFlame_Wall*"}) {
        const float tick = record(name, "AOE", Areas::AoeLayout::kSize).readF32(Areas::AoeLayout::kTickIntervalBase);
        EXPECT_GT(tick, 0.0f) << name;
        EXPECT_LT(tick, 8.5f) << name;
    }
}

// A zone deals its damage in ticks (and, with an impact, one pulse at the
// strike): a zone record the content places without a tick interval would
// never hurt anyone.
TEST_F(ShippedEffects, EveryZoneTheContentPlacesDealsDamage)
{
    for (const char* name : {"*AOE_Flame_Zone_Default*", "*AOE_ShadowFlame_Nova*", "*AOE_ShadowFlame_Zone_Expanding*",
                             "*AOE_ShadowFlame_Wall_Shrinking*", "*AOE_Flame_Wall*", "*AOE_Flame_Wall_Tazlo*",
                             "*AOE_ShadowFlame_Wall*", "*AOE_Flame_Strike_Default*", LightningStorm::kStrikeRecord,
                             "*AOE_Ooze_Nova*"}) {
        SCOPED_TRACE(name);
        const DesignRecord aoe = record(name, "AOE", Areas::AoeLayout::kSize);
        ASSERT_TRUE(aoe.isValid());
        const std::string buff = aoe.readText(Areas::AoeLayout::kElementBuff);
        const Areas::ElementMember* member = nullptr;
        for (const Areas::ElementMember& m : Areas::elementMembers())
            if (buff == m.mpName)
                member = &m;
        ASSERT_NE(member, nullptr) << buff;
        if (!member->mbZone || aoe.readBool(Areas::AoeLayout::kZoneImpact))
            continue;
        EXPECT_GT(aoe.readF32(Areas::AoeLayout::kTickIntervalBase), 0.0f) << buff;
        // A tick deals the amount per second times the interval: a zone
        // ticking more slowly than once a second hits harder than its
        // amount at once (an interval of 10 turned a nova of 8 into 80).
        EXPECT_LE(aoe.readF32(Areas::AoeLayout::kTickIntervalBase), 1.0f) << buff;
    }
}

TEST_F(ShippedEffects, EveryElementSuiteIsShippedWithItsEffects)
{
    std::vector<std::string> suites = {"*VFXSuite_Oil*"};
    for (const Areas::ElementMember& member : Areas::elementMembers())
        suites.push_back(member.mpSuite);
    for (const std::string& name : suites) {
        SCOPED_TRACE(name);
        const DesignRecord suite = record(name.c_str(), "VFXSuite", Areas::VfxSuiteLayout::kSize);
        ASSERT_TRUE(suite.isValid());
        for (uint32_t offset : {Areas::VfxSuiteLayout::kTelegraphPfx, Areas::VfxSuiteLayout::kImpactPfx,
                                Areas::VfxSuiteLayout::kAreaPfx}) {
            const char* path = suite.readText(offset);
            ASSERT_NE(path, nullptr) << offset;
            EXPECT_EQ(std::string(path).rfind("build://Effects/", 0), 0u) << path;
        }
        // The telegraph is drawn in a colour, not in black.
        const float brightness = suite.readF32(Areas::VfxSuiteLayout::kTelegraphColour) +
                                 suite.readF32(Areas::VfxSuiteLayout::kTelegraphColour + 4) +
                                 suite.readF32(Areas::VfxSuiteLayout::kTelegraphColour + 8);
        EXPECT_GT(brightness, 0.0f);
    }
}

TEST_F(ShippedEffects, EveryBuffOfTheCommonUnitsHasItsDescriptor)
{
    std::vector<std::string> names;
    for (const auto& link : ActorScaling::links())
        names.push_back(link.mpName);
    for (const auto& link : Areas::links())
        names.push_back(link.mpName);
    for (const auto& link : SharedBuffs::links())
        names.push_back(link.mpName);
    for (const Areas::ElementMember& member : Areas::elementMembers())
        names.push_back(member.mpName);
    for (const char* name : {"SpikeTrap_Damage_Buff", "DamagePool_Damage_Buff", "SlowTrap_Debuff_Buff",
                             "RootTrap_Debuff_Buff", "Buff_PlayerFacing_Stun", "Buff_PlayerFacing_Slow",
                             "Buff_Ability_Common_003_Invulnerability_Payload", "Buff_Ability_Common_004_Taunt_Payload",
                             "Buff_Ability_Common_006_Landmines_Payload", "Buff_Hero_NoEffectSpawn"})
        names.push_back(name);
    ASSERT_GT(names.size(), 150u);
    for (const std::string& name : names) {
        EXPECT_TRUE(Kiv::Gameplay::hasBuffDefinition(hashFnv1a(name.c_str()))) << name;
        EXPECT_NE(descriptor(name.c_str()), nullptr) << name;
    }
}

// The shipped data and the particle system over it, unthreaded, for as
// long as it stands.
struct ShippedParticles {
    ShippedParticles()
    {
        Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
        mpSystem = Kiv::Particles::ParticleSystem::getInstance();
        if (mpSystem)
            mpSystem->setThreaded(false);
    }
    ~ShippedParticles() { Kiv::Particles::ParticleSystem::shutdown(); }
    ShippedParticles(const ShippedParticles&) = delete;
    ShippedParticles& operator=(const ShippedParticles&) = delete;

    Kiv::Testing::ShippedDataHold mData;
    Kiv::Particles::ParticleSystem* mpSystem = nullptr;
};

// The final boss's fight as a client shows it: every effect his attacks,
// his areas and his warnings play is among the packed data and loads into
// an effect with emitters, found by its path the way the running game finds
// it (a missing one would show nothing, without a line in the log).
TEST_F(ShippedEffects, EveryEffectTheFinalBossesFightShowsIsShipped)
{
    const std::string morthane = "build://Effects/Characters/Enemies/Morthane/";
    const std::string nova = "build://Effects/CombatCommon/AreaEffects/ShadowFlame_Nova/ShadowFlame_Nova_";
    const std::string indicators = "build://Effects/Common/Indicators/";
    const std::string paths[] = {
        // the strikes, the kick, the fracture's wind-up, the pursuit's reach
        // and the leap's landing
        morthane + "Morthane_Lunge/Morthane_Lunge.pfx",
        morthane + "Morthane_BackAttack/Morthane_BackAttack.pfx",
        morthane + "Morthane_Slash/Morthane_Slash.pfx",
        morthane + "Morthane_SpinKick/Morthane_SpinKick.pfx",
        morthane + "Morthane_DoubleStrike/Morthane_DoubleStrike.pfx",
        morthane + "Morthane_ChargeUp/Morthane_ChargeUp.pfx",
        morthane + "Morthane_ShadowKick/Morthane_ShadowKick.pfx",
        morthane + "Morthane_ShadowPursuit_Success/Morthane_ShadowPursuit_Success.pfx",
        morthane + "Morthane_Explosion/Morthane_Explosion.pfx",
        // the attuned Shadow Charge's dash and the nova each dash leaves
        "build://Effects/Characters/Enemies/Zorva/Zorva_Enraged_Dash/Zorva_Enraged_Dash.pfx",
        nova + "Telegraph.pfx",
        nova + "Impact.pfx",
        nova + "SecondHit.pfx",
        nova + "Area.pfx",
        // the warnings: the charge's and the lunge's line, the double
        // strike's, the slash's and the back attack's cones, the spin kick's,
        // the pursuit's and the leap's circles
        indicators + "Warning_Line/Warning_Line.pfx",
        indicators + "Warning_Cone/Warning_Cone60.pfx",
        indicators + "Warning_Cone/Warning_Cone150.pfx",
        indicators + "Warning_Circle/Warning_Circle.pfx",
        // his spawn and death, the hit text, the glint at a joint before a
        // strike, the smoke he vanishes in, the plain Shadow Charge's dash,
        // the kicks' streamer, the pursuit's pool shot
        "build://Effects/CombatCommon/EnemySpawn/EnemySpawn.pfx",
        "build://Effects/CombatCommon/Deaths/Death_Generic/Death_Generic.pfx",
        "build://Effects/CombatCommon/Impacts/Text_Impact.pfx",
        "build://Effects/Characters/Enemies/ThornKeep/Daggers/ThornKeep_Daggers_Glint/ThornKeep_Daggers_Glint.pfx",
        "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx",
        "build://Effects/Characters/Enemies/Zorva/Zorva_Dash/Zorva_Dash.pfx",
        "build://Effects/Prototyping/FromEmberwake/StreamerShot/StreamerShot.pfx",
        "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Pool_Top/Acid_Pool_Top.pfx",
        // the fight's own: the ooze hits' splash, the meditation's shell and
        // heal, the darkness, the shadow core's shot, the thrown core and the
        // vortex
        "build://Effects/Common/Water/Water_Attack/Water_Attack.pfx",
        "build://Effects/Common/Fire/Status_Effect_LightShell/Status_Effect_LightShell_01.pfx",
        "build://Effects/Prototyping/FromEmberwake/Common/Ability_Heal_OverTime/Ability_Heal_OverTime.pfx",
        "build://Effects/Common/Fire/Status_Effect_Darkness/Status_Effect_Darkness_01.pfx",
        "build://Effects/Prototyping/FromEmberwake/Fireball/Fireball.pfx",
        "build://Effects/Prototyping/FromEmberwake/ProjectileCore/ProjectileCore.pfx",
        "build://Effects/Common/Energy/Energy_AOE_Donut/Energy_AOE_Donut.pfx",
    };
    ShippedParticles shipped;
    ASSERT_TRUE(shipped.mData.mounted());
    Kiv::Particles::ParticleSystem* particles = shipped.mpSystem;
    ASSERT_NE(particles, nullptr);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Kiv::Testing::packedDataFile(path.c_str()).empty()) << "not packed";
        Kiv::Particles::EffectInstance* effect = particles->getEffect(path.c_str());
        ASSERT_NE(effect, nullptr);
        EXPECT_GT(effect->emitterCount(), 0u);
        effect->release();
    }
    // A path nothing ships gives no effect.
    EXPECT_EQ(particles->getEffect((morthane + "Morthane_NoSuchEffect/Morthane_NoSuchEffect.pfx").c_str()), nullptr);
}

// The forward markers' portal ring and arrow beam take the colour the marker
// gives them: each is shipped with a "Color" parameter, which the
// presentation fills from the effect's colour. The room exits' ring has none
// and keeps its own white.
TEST_F(ShippedEffects, TheForwardMarkersTakeTheirColourAndTheRoomExitsKeepTheirOwn)
{
    ShippedParticles shipped;
    ASSERT_TRUE(shipped.mData.mounted());
    Kiv::Particles::ParticleSystem* particles = shipped.mpSystem;
    ASSERT_NE(particles, nullptr);
    const struct {
        const char* mpPath;
        bool mbTinted;
    } cases[] = {
        {"build://Effects/Environment/Portal/Forward_Marker_Portal.pfx", true},
        {"build://Effects/Prototyping/UI_Tutorial_GoHere_ArrowBeam/UI_Tutorial_GoHere_ArrowBeam.pfx", true},
        {"build://Effects/Environment/Portal/Level_Portal.pfx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpPath);
        EXPECT_FALSE(Kiv::Testing::packedDataFile(c.mpPath).empty()) << "not packed";
        Kiv::Particles::EffectInstance* effect = particles->getEffect(c.mpPath);
        ASSERT_NE(effect, nullptr);
        EXPECT_GT(effect->emitterCount(), 0u);
        EXPECT_EQ(effect->findParameter("Color") >= 0, c.mbTinted);
        effect->release();
    }
}

// Stacking as the content counts it: a tool marker's stacks are the tool's
// level, the heckle's payload and the hidden armour (up to the 180 stacks
// the chapter gives with four heroes) count theirs, a carrier
// is built anew for each application, protections are held by several
// sources at once.
TEST_F(ShippedEffects, StackingFollowsHowTheContentCountsStacks)
{
    const struct {
        const char* name;
        int32_t mode;
        uint32_t maxStacks;
    } cases[] = {
        {"BuffMarker_Ability_Common_001_Shuriken", 0, 3},
        {"BuffMarker_Ability_Common_002_Hook", 0, 3},
        {"BuffMarker_Ability_Common_006_Landmines", 0, 3},
        {"Buff_Ability_Common_005_Heckle_Payload", 0, 5},
        {"Buff_ActorScaling_HiddenArmor", 0, 180}, // four living heroes
        {"Buff_AreaEffect_PreSpawn", 2, 1},
        {"Buff_AreaEffect_SpawnBeneathBearer_Neutral_Jitter", 2, 1},
        {"Buff_AOE_Lightning_SpawnBeneathBearer_Neutral_Jitter_BearerFar", 2, 1},
        {"Buff_AOE_Oil_Zone_Default", 0, 1},
        {"Buff_Invulnerability", 0, 10},
        {"Buff_Intangibility", 0, 10},
        {"Buff_Immovable", 0, 10},
        {"SlowTrap_Debuff_Buff", 0, 1},
        {"Buff_PlayerFacing_Darkness", 0, 10},
        {"Buff_AOE_Flame_Wall", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuffDescriptor* buff = descriptor(c.name);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(buff->mStackingMode, c.mode);
        EXPECT_EQ(buff->mMaxStacks, c.maxStacks);
        EXPECT_TRUE(buff->mbRemoveAtZero) << "a held stack taken back ends the buff";
    }
}

// The spike cuts its own time after its hit on the server only, and the
// slow and the root hold movement every peer must release together: the
// server times them out, or a client would keep the spike for ever.
TEST_F(ShippedEffects, TheServerTimesTheTrapsBuffsOut)
{
    const struct {
        const char* name;
        bool serverExpiry;
    } cases[] = {
        {"SpikeTrap_Damage_Buff", true},
        {"SlowTrap_Debuff_Buff", true},
        {"RootTrap_Debuff_Buff", true},
        {"DamagePool_Damage_Buff", false}, // it lasts until the bearer leaves
    };
    for (const auto& c : cases) {
        const BuffDescriptor* buff = descriptor(c.name);
        ASSERT_NE(buff, nullptr) << c.name;
        EXPECT_EQ(buff->mbServerExpiry != 0, c.serverExpiry) << c.name;
    }
}

// Areas and warnings stand on the effect actor: in a world the game's own
// start-up made, on the host and on a client, its archetype builds the
// shipped "*GenericEffectsLocator*" into an actor that can bear their buffs.
TEST(ShippedEffectActor, TheGamesStartUpBuildsTheActorAreasAndWarningsStandOn)
{
    for (const GameRole role : {GameRole::kHost, GameRole::kClient}) {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        Kiv::Testing::RoleWorld world(role, options);
        ASSERT_TRUE(world.ready());
        Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        const Kiv::Gameplay::ActorSpawnParams params{
            {1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, hashFnv1a(AreaEffects::kEffectActorDefinition)};
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
            registry->spawn(AreaEffects::kGenericEffectActor, &params, nullptr));
        ASSERT_NE(actor, nullptr) << int(role);
        EXPECT_NE(Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor), nullptr) << int(role);
        EXPECT_FLOAT_EQ(actor->getPosition().z, 2.0f);
        // An unknown definition builds nothing.
        const Kiv::Gameplay::ActorSpawnParams unknown{{}, {0.0f, 0.0f, 1.0f}, hashFnv1a("*NoSuchLocator*")};
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(registry->spawn(AreaEffects::kGenericEffectActor, &unknown, nullptr), nullptr);
    }
}

// A bearer's removal at the end of the buffs that destroy it is the host's
// to make: a client's copy of such a buff ends there too, but the actor stays
// until the host's destroy reaches it, so the client never drops an actor (a
// shell's target, a warning's decal, a mentor, a portal, an area's locator)
// the host still holds.
TEST(ShippedEffectActor, OnlyTheHostRemovesTheBearerAtTheEndOfItsDestroyBuff)
{
    namespace G = Kiv::Gameplay;
    const auto runFrames = [](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            G::beginWorldFrame(100, 100, G::getFrameNumber() + 1, 0.1f, 0.1f);
            G::updateWorld();
            G::lateUpdateWorld();
            G::ActionQueue::flush();
        }
    };
    const auto apply = [](G::CActor* actor, const char* buff, float duration, int32_t intParam3 = 0) {
        G::ActionApplyBuff(G::ActorReference(actor), G::ActorReference(actor), hashFnv1a(buff), 0, intParam3, 0, 0,
                           duration, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    };
    struct Case {
        const char* buff;
        float duration;
        // The frames of 0.1 s after the first until the buff has done its
        // work.
        int frames;
        // The area record the buff's third integer names, or null.
        const char* aoe;
        // Puts the bearer where the buff removes it.
        void (*prepare)(G::CActor* bearer);
    };
    const Case cases[] = {
        {"Buff_DestroyBearerOnEnd", 0.3f, 10, nullptr, nullptr},
        {"Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay", 0.3f, 10, nullptr, nullptr},
        {"Buff_AbilityWarningIndicator_Cone_Allies", 0.3f, 10, nullptr, nullptr},
        {"Buff_Quellsyn_SelfDestructWarning", 0.3f, 10, nullptr, nullptr},
        {"Buff_MortarMarker", 3.0f, 20, nullptr, nullptr}, // its end phase at 1.5 s
        {"Buff_Spawn_Thorn_Warning", 0.3f, 10, nullptr, nullptr},
        {"Buff_Ability_Common_006_Landmines_DisableAndDestroyAfterXSeconds", 0.3f, 10, nullptr, nullptr},
        {"Buff_AOE_Flame_Strike_Default", 0.3f, 10, "*AOE_Flame_Strike_Default*", nullptr},
        // The departing mentor is removed when it stands in a dialog.
        {"Buff_AstralOstravel_HideMesh", 0.3f, 10, nullptr,
         [](G::CActor* bearer) {
             G::ActionApplyBuff(G::ActorReference(bearer), G::ActorReference(bearer), hashFnv1a("Buff_HasDialog"), 0,
                                0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                 .execute(false);
         }},
        // A portal removes itself while a lair task is pending.
        {"Buff_Rogue_Portal_Exit", -1.0f, 10, nullptr,
         [](G::CActor*) { LevelVariables::storeInt(GuidanceBuffs::kDragonStep, 1); }},
    };
    for (const GameRole role : {GameRole::kHost, GameRole::kClient}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.buff) + (role == GameRole::kHost ? " on the host" : " on a client"));
            Kiv::Testing::RoleWorldOptions options;
            options.mbShippedData = true;
            Kiv::Testing::RoleWorld world(role, options);
            ASSERT_TRUE(world.ready());
            ASSERT_NE(G::spawnComponent(G::CLevel::sTypeIndex, nullptr), nullptr);
            const G::ActorSpawnParams params{
                {1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, hashFnv1a(AreaEffects::kEffectActorDefinition)};
            auto* actor = G::componentAs<G::CActor>(
                G::getArchetypeRegistry()->spawn(AreaEffects::kGenericEffectActor, &params, nullptr));
            ASSERT_NE(actor, nullptr);
            const uint64_t id = G::getWorldId(actor);
            G::WeakHandle handle(actor);
            if (c.prepare)
                c.prepare(actor);
            apply(actor, c.buff, c.duration, c.aoe ? static_cast<int32_t>(hashFnv1a(c.aoe)) : 0);
            runFrames(1);
            ASSERT_TRUE(G::findChild<G::CBuffSet>(actor)->hasBuffNamed(c.buff));
            runFrames(c.frames);
            if (role == GameRole::kHost) {
                EXPECT_EQ(handle.resolve(), nullptr) << "the host removes its bearer";
                continue;
            }
            EXPECT_NE(handle.resolve(), nullptr) << "the client waits for the host";
            if (!handle.resolve())
                continue;
            // The host's destroy, as its packet applies it.
            G::ActionActorDestroy(id, true).execute(false);
            runFrames(1);
            EXPECT_EQ(handle.resolve(), nullptr);
        }
    }
}

TEST_F(ShippedEffects, TheDataLoadsWithoutAnError)
{
    for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

} // namespace
} // namespace Kiv::Solvane
