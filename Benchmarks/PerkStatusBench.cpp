// The combat perks and the darkness on their hot paths, each against a
// hand-written loop in the same run: one hit through the critical hitter's
// nine handlers (the damage-modify and deal-damage events on the hero's
// buff) against a plain loop testing the same masks and rolls; one pulse of
// 384 darkened enemies (each darkness's pulse handler fired) against
// calling the game's damage routine directly for them with the same record.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/StatusEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Tests/BlockRecorder.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;

namespace {

// Two scene types do the untimed setup, and four benchmark functions time loops over them, in
// pairs that build the same scene type so both sides start from equal state. A scene's constructor
// returns early when a setup step fails, leaving a null pointer or a short list. The benchmark
// tests for that first and skips with an error instead of timing a partial scene. Setup order
// matters: definitions are linked, then folded, then actors are added and buffs applied.
const Kiv::Gameplay::BuffDescriptor kCritical{"Buff_Vonnel_CriticalHitter", 0, 1, 0, 0, {}, 0};

// The world member is initialised before the constructor body runs, so it exists when the actors
// are added. The actor and buff pointers are plain observers, and perks stays null if either actor
// could not be made.
struct HeroWithPerks {
    HeroWithPerks()
    {
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        hero = add({0.0f, 0.0f, 0.0f}, 1);
        enemy = add({2.0f, 0.0f, 0.0f}, 2);
        if (!hero || !enemy)
            return;
        bool created = false;
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = &kCritical;
        args.mStacks = 1;
        Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(hero);
        set->applyBuff(created, args);
        // The buff is looked up again by the hash of its name, mapped to a net id, so the string
        // here must match the one in kCritical.
        perks = set->findByNetId(set->getNetId(hashFnv1a("Buff_Vonnel_CriticalHitter")));
    }

    // An actor with a buff set at the position facing +x, of the team.
    static CActor* add(Kiv::Math::Vector3 position, uint8_t team) { return Kiv::Bench::addBuffSetActor(position, team); }

    // Returns a new record by value, so a flag set during one iteration does not carry into the
    // next and change which masks match.
    Kiv::Gameplay::DamageRecord hit() const
    {
        Kiv::Gameplay::DamageRecord damage;
        damage.mSource.set(hero);
        damage.mTarget.set(enemy);
        damage.mResult[0] = damage.mResult[1] = 100.0f;
        damage.mFlags = 0x40002001; // a chain hit kept from stagger and extra hits
        return damage;
    }

    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions()};
    CActor* hero = nullptr;
    CActor* enemy = nullptr;
    Kiv::Gameplay::CBuff* perks = nullptr;
};

void BM_CriticalHitterHit(benchmark::State& state)
{
    HeroWithPerks scene;
    if (!scene.perks) {
        state.SkipWithError("no critical hitter");
        return;
    }
    for (auto _ : state) {
        Kiv::Gameplay::DamageRecord damage = scene.hit();
        const uint64_t argument = reinterpret_cast<uint64_t>(&damage);
        // Both events receive the address of the same local record as an integer, so whatever the
        // first changes in it is there for the second.
        scene.perks->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, argument, true);
        scene.perks->raiseEvent(Kiv::Gameplay::BuffEvents::kOnDealDamage, argument, true);
        benchmark::DoNotOptimize(damage.mFlags);
    }
}
BENCHMARK(BM_CriticalHitterHit);

void BM_CriticalHitterBaseline(benchmark::State& state)
{
    HeroWithPerks scene;
    if (!scene.perks) {
        state.SkipWithError("no critical hitter");
        return;
    }
    // A handler passes when every bit of all is set, at least one bit of any is set (zero waives
    // this test), and no bit of none is set.
    struct Handler {
        uint64_t all, any, none;
    };
    constexpr Handler kHandlers[9] = {
        {0, 0xd, 0x40000900}, {0x1, 0, 0x40000880}, {0x80, 0, 0x40000800}, {0x1, 0, 0x980}, {0x80, 0, 0x900},
        {0x10, 0, 0x100},     {0x4, 0, 0x100},      {0x8, 0, 0x100},       {0x20000, 0, 0x100},
    };
    for (auto _ : state) {
        Kiv::Gameplay::DamageRecord damage = scene.hit();
        for (const Handler& handler : kHandlers) {
            // Read again for each handler, because a successful roll sets 0x100, which is in the
            // none mask of all but the second and third entries.
            const uint64_t flags = damage.mFlags;
            // With the starting flags 0x40002001, the first two entries are stopped by 0x40000000
            // in their none masks. The fourth passes, since 0x1 is set and 0x980 is clear. The
            // others lack their required bits, so one roll is made per hit.
            if ((flags & handler.all) != handler.all || (handler.any && !(flags & handler.any)) ||
                (flags & handler.none))
                continue;
            if (0.0f >= GameRandom::unit()) // a bearer without attributes
                damage.mFlags |= 0x100;
        }
        benchmark::DoNotOptimize(damage.mFlags);
    }
}
BENCHMARK(BM_CriticalHitterBaseline);

constexpr uint32_t kCrowd = 384;

const Kiv::Gameplay::BuffDescriptor kDarkness{"Buff_PlayerFacing_Darkness", 0, 9, 0, 0, {}, 0};
const Kiv::Gameplay::BuffDescriptor kLingering{"Buff_Astral_023_LingeringDarkness", 0, 3, 0, 0, {}, 0};
// Adds nothing to the buff it is given, so this link brings the lingering darkness no handlers.
void buildCarried(Kiv::Gameplay::CBuff*) {}

// The lingering darkness's and the darkness's records, in one pool image.
bool loadDarknessRecords()
{
    registerStartupTypes();
    // Two zero-filled records of 112 bytes each. The three floats start at byte 36 of the first,
    // and the bonus sits at byte 176, which is 64 bytes into the second. The symbol offsets 0 and
    // 112 below must agree with this layout.
    std::string image(224, '\0');
    const float perSecond[3] = {4.7f, 6.9f, 9.5f};
    std::memcpy(&image[9 * 4], perSecond, sizeof perSecond);
    const float bonus = 0.25f;
    std::memcpy(&image[112 + 16 * 4], &bonus, sizeof bonus);
    // Static, so the bytes passed to loadBlob outlive this call.
    static std::string blob;
    Kiv::Testing::BlobWriter writer;
    writer.addSymbol(0, Kiv::Testing::BlobWriter::typeHash("PowerStats"), "*Buff_Astral_023_LingeringDarkness*");
    writer.addSymbol(112, Kiv::Testing::BlobWriter::typeHash("PowerStats"), "*Buff_Astral_Darkness*");
    writer.addImage(image);
    writer.addPatches({});
    blob = writer.bytes();
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    return pools && pools->pool(0) && pools->pool(0)->loadBlob(blob.data(), blob.size());
}

struct DarkCrowd {
    DarkCrowd()
    {
        // Static, so the link is made once however many crowds are built, and it must precede the
        // fold below.
        static Kiv::Gameplay::BuffDefinitionLink lingering("Buff_Astral_023_LingeringDarkness", &buildCarried);
        StatusEffects::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        source = add({0.0f, 0.0f, 0.0f}, 1);
        // The order of the tests matters: the records are loaded before the first buff is applied,
        // and carry needs a non-null actor.
        if (!loadDarknessRecords() || !source || !carry(source, kLingering, 0))
            return;
        for (uint32_t i = 0; i < kCrowd; ++i) {
            // Fills 16 rows of 24, one unit apart: enemy 77 stands at x = 5, z = 3.
            CActor* actor = add({float(i % 24), 0.0f, float(i / 24)}, 2);
            Kiv::Gameplay::CBuff* darkness = actor ? carry(actor, kDarkness, Kiv::Gameplay::getWorldId(source)) : nullptr;
            // The pulse is the darkness's second handler.
            Kiv::Gameplay::BuffScript* pulse = darkness ? darkness->mpFirstOperation : nullptr;
            pulse = pulse ? pulse->mpNext : nullptr;
            if (!pulse)
                return;
            actors.push_back(actor);
            pulses.push_back(pulse);
            contexts.emplace_back();
            contexts.back().init(darkness);
        }
    }
    // The three vectors grow together, one entry per enemy, so this size vouches for all of them
    // and index i means the same enemy in each.
    bool ready() const { return pulses.size() == kCrowd; }

    static CActor* add(Kiv::Math::Vector3 position, uint8_t team) { return Kiv::Bench::addBuffSetActor(position, team); }
    static Kiv::Gameplay::CBuff* carry(CActor* actor, const Kiv::Gameplay::BuffDescriptor& descriptor,
                                       uint64_t source)
    {
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = &descriptor;
        args.mStacks = 1;
        args.mInstigatorId = source;
        bool created = false;
        return Kiv::Gameplay::findBuffSet(actor)->applyBuff(created, args);
    }

    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&Kiv::Bench::setCrowdCapacities)};
    CActor* source = nullptr;
    std::vector<CActor*> actors;
    std::vector<Kiv::Gameplay::BuffScript*> pulses;
    std::vector<Kiv::Gameplay::EvalContext> contexts;
};

void BM_DarknessPulse384(benchmark::State& state)
{
    DarkCrowd crowd;
    if (!crowd.ready()) {
        state.SkipWithError("crowd not ready");
        return;
    }
    // One iteration covers the whole crowd, so the reported time is for 384 pulses, not one.
    for (auto _ : state) {
        for (uint32_t i = 0; i < kCrowd; ++i)
            crowd.pulses[i]->fire(crowd.contexts[i]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DarknessPulse384);

void BM_DarknessPulse384Baseline(benchmark::State& state)
{
    DarkCrowd crowd;
    if (!crowd.ready()) {
        state.SkipWithError("crowd not ready");
        return;
    }
    // The game's damage routine with the pulse's record, called directly.
    DealDamageParams pulse;
    // Initialised before the setters run, and built once outside the timed loop, as the parameters
    // are the same for every enemy.
    pulse.initClearingBothChoices();
    Kiv::Gameplay::TypedValue32 amount;
    amount.setCallback(&StatusEffects::lingeringDarknessDamage);
    pulse.setAmount(amount).setMultiplier(Kiv::Gameplay::makeFloatValue(0.2f)).setDamageFlags(0x602c0000);
    for (auto _ : state) {
        for (uint32_t i = 0; i < kCrowd; ++i) {
            // Used without a null test because ready() has confirmed that every context was
            // initialised with an applied darkness.
            Kiv::Gameplay::CBuff* darkness = crowd.contexts[i].getOwnerBuff();
            const DamageBlocks::DamageSource source{crowd.source, darkness, darkness->getId(),
                                                    float(darkness->getStackCount()), true};
            DamageBlocks::dealDamage(pulse, crowd.contexts[i], source, crowd.actors[i], {1.0f, 0.0f, 0.0f});
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DarknessPulse384Baseline);

} // namespace
