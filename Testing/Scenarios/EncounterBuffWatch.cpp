/*
 * Reduces the watched buffs of the actors it finds to one bit mask per actor and compares that
 * with the mask kept from the previous call, so the trace shows changes rather than states. A buff
 * that comes and goes between two calls leaves no line. Masks are kept by world id, so no actor
 * pointer is held from one call to the next.
 */
#include "Testing/Scenarios/EncounterBuffWatch.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <iterator>
#include <set>
#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The buffs the boss rooms' encounters apply: the hard-mode ones of the
// Docks' Zorva, the Streets' two bosses and Ruzz; the Rooftops encounter's
// phase markers and hard mode on Morthane, the third phase his meditation
// brings and the attunement it chooses.
constexpr const char* kBuffs[] = {"Buff_Zorva_HardMode_Gauntlet",
                                  "Buff_Zorva_HardMode",
                                  "Buff_Zorva_HardMode_Marker",
                                  "Buff_Boss_TW_HardMode",
                                  "Buff_Boss_Ruzz_HardMode",
                                  "Buff_Boss_Morthane_P1",
                                  "Buff_Boss_Morthane_HardMode",
                                  "Buff_Boss_Morthane_P3",
                                  "Buff_SpiritualAttunement_Astral",
                                  "Buff_SpiritualAttunement_Fire",
                                  "Buff_SpiritualAttunement_Ninja",
                                  "Buff_SpiritualAttunement_Water",
                                  "Buff_SpiritualAttunement_Zhelk",
                                  "Buff_SpiritualAttunement_Ooze",
                                  "Buff_SpiritualAttunement_Robotics"};
constexpr uint32_t kMostActors = 512;

// Reads attribute 0; an actor without an attribute set shows as 0.0 in the trace, the same as one
// whose value is zero.
float health(G::CActor* actor)
{
    const auto* attributes = G::findChild<G::CAttributeSet>(actor);
    return attributes ? attributes->getValue(0) : 0.0f;
}

} // namespace

void EncounterBuffWatch::frame()
{
    const double now = double(G::getWorldTime());
    std::set<uint64_t> live;
    G::Component* all[kMostActors];
    const uint32_t count = G::enumerateComponents(all, kMostActors, G::CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = G::componentAs<G::CActor>(all[i]);
        const G::CBuffSet* set = actor ? G::findBuffSet(actor) : nullptr;
        if (!set)
            continue;
        uint32_t carried = 0;
        // Bit b stands for kBuffs[b], so the table's order names the bits and a 32-bit mask has
        // room for at most 32 entries.
        for (uint32_t b = 0; b < std::size(kBuffs); ++b)
            if (set->hasBuff(hashFnv1a(kBuffs[b])))
                carried |= 1u << b;
        const uint64_t id = G::getWorldId(actor);
        // An id not yet in the map counts as carrying nothing, so buffs present at first sight are
        // traced as gains.
        const uint32_t before = mCarried.count(id) ? mCarried[id] : 0u;
        if (carried != before) {
            for (uint32_t b = 0; b < std::size(kBuffs); ++b) {
                const uint32_t bit = 1u << b;
                // XOR leaves just the changed bits: from 0b011 to 0b101 it gives 0b110, so
                // kBuffs[1] is lost and kBuffs[2] gained.
                if ((carried ^ before) & bit)
                    mTrace.line("  %.2f s: #%llu (%08x, health %.1f) %s %s", now, static_cast<unsigned long long>(id),
                                unsigned(actor->mDefinitionId), double(health(actor)),
                                (carried & bit) ? "gains" : "loses", kBuffs[b]);
            }
        }
        if (carried)
            live.insert(id);
        mCarried[id] = carried;
    }
    // Drops the ids that carry nothing or were not met in this pass; an actor that vanishes with
    // its buffs therefore gets no "loses" line.
    for (auto it = mCarried.begin(); it != mCarried.end();)
        it = live.count(it->first) ? std::next(it) : mCarried.erase(it);
}

} // namespace Kiv::Testing
