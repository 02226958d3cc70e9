/*
 * Compares the actors in the world with what the previous call remembered and traces only the
 * differences, so a frame in which nothing changed prints nothing. Each call marks the known
 * wraiths as not live, walks the current actors, and finally drops the wraiths the walk did not
 * mark again. Wraiths and other actors take separate paths: wraiths are followed by position and
 * running abilities, the rest only by the lingering effects they carry. Both memories are keyed by
 * world id, so no actor pointer is kept between calls.
 */
#include "Testing/Scenarios/WraithRunWatch.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cmath>
#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The asterisks are hashed as part of the name and are not wildcards: a definition id must equal
// one of these two hashes exactly.
constexpr const char* kWraiths[] = {"*Miniboss_AstralWraith*", "*AstralWraith*"};
constexpr const char* kMarkers[] = {"Buff_AstralWraith_Marker_Fire", "Buff_AstralWraith_Marker_Lightning",
                                    "Buff_AstralWraith_Marker_Water", "Buff_AstralWraith_Marker_Ooze"};
// A name's index is its bit in Wraith::mRunning, so the list can hold at most 32 names.
constexpr const char* kAbilities[] = {"Astral_LightCast",
                                      "Astral_HeavyCast",
                                      "Astral_Teleport",
                                      "Astral_Teleport_Aggressive",
                                      "Astral_Teleport_Evasive",
                                      "Astral_CloseCombat",
                                      "Astral_CloseCombat_Aggressive",
                                      "GracefulDespawn_AstralWraith"};
constexpr const char* kEffects[] = {"Astral_Secondary_Fire_Heavy", "Astral_Secondary_Lightning_Heavy",
                                    "Astral_Secondary_Water_Heavy", "Astral_Secondary_Ooze_Heavy"};
constexpr uint32_t kMostActors = 512;
// Compared on the x/z plane with a strict greater-than, so a move of exactly 3.0 prints nothing.
constexpr float kJump = 3.0f;

bool isWraith(const G::CActor* actor)
{
    for (const char* name : kWraiths)
        if (actor->mDefinitionId == hashFnv1a(name))
            return true;
    return false;
}

bool bears(G::CActor* actor, const char* buff)
{
    const G::CBuffSet* set = G::findBuffSet(actor);
    return set && set->hasBuff(hashFnv1a(buff));
}

// Attribute 0 is the health; an actor without an attribute set reads as 0.
float health(G::CActor* actor)
{
    const auto* attributes = G::findChild<G::CAttributeSet>(actor);
    return attributes ? attributes->getValue(0) : 0.0f;
}

} // namespace

void WraithRunWatch::frame()
{
    const double now = double(G::getWorldTime());
    for (auto& [id, wraith] : mWraiths)
        wraith.mbLive = false;
    G::Component* all[kMostActors];
    const uint32_t count = G::enumerateComponents(all, kMostActors, G::CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = G::componentAs<G::CActor>(all[i]);
        if (!actor)
            continue;
        const uint64_t id = G::getWorldId(actor);
        const Kiv::Math::Vector3 at = actor->getPosition();
        if (!isWraith(actor)) {
            uint32_t effects = 0;
            // Packs the effects into a mask by list index: the fire and ooze effects together give
            // 1 + 8 = 9.
            for (uint32_t e = 0; e < std::size(kEffects); ++e)
                if (bears(actor, kEffects[e]))
                    effects |= 1u << e;
            auto found = mEffects.find(id);
            // An unknown actor counts as 0, so one first seen without effects prints nothing;
            // going from 9 to 0 prints "no lingering effect".
            const uint32_t before = found == mEffects.end() ? 0u : found->second;
            if (effects != before) {
                std::string line;
                for (uint32_t e = 0; e < std::size(kEffects); ++e)
                    if (effects & (1u << e))
                        line += std::string(" ") + kEffects[e];
                mTrace.line("  %.2f s: #%llu (health %.1f) carries%s", now, static_cast<unsigned long long>(id),
                            double(health(actor)), line.empty() ? " no lingering effect" : line.c_str());
                mEffects[id] = effects;
            }
            continue;
        }
        auto found = mWraiths.find(id);
        if (found == mWraiths.end()) {
            std::string markers;
            for (const char* marker : kMarkers)
                if (bears(actor, marker))
                    markers += std::string(" ") + marker;
            mTrace.line("  %.2f s: wraith #%llu appears at (%.1f, %.1f), health %.1f, markers%s", now,
                        static_cast<unsigned long long>(id), double(at.x), double(at.z), double(health(actor)),
                        markers.empty() ? " none" : markers.c_str());
            // Starting from the current position keeps the first sight from counting as a jump,
            // while mRunning starts at 0, so abilities already running are traced as starts.
            found = mWraiths.emplace(id, Wraith{at}).first;
        }
        Wraith& wraith = found->second;
        wraith.mbLive = true;
        const float dx = at.x - wraith.mAt.x, dz = at.z - wraith.mAt.z;
        if (std::sqrt(dx * dx + dz * dz) > kJump)
            mTrace.line("  %.2f s: wraith #%llu jumps from (%.1f, %.1f) to (%.1f, %.1f)", now,
                        static_cast<unsigned long long>(id), double(wraith.mAt.x), double(wraith.mAt.z),
                        double(at.x), double(at.z));
        // Stored on every call, so slow walking never adds up to a jump.
        wraith.mAt = at;
        uint32_t running = 0;
        for (uint32_t a = 0; a < std::size(kAbilities); ++a) {
            const G::CAbility* ability = G::CAbility::findAbilityInSubtree(actor, hashFnv1a(kAbilities[a]));
            if (ability && ability->isRunning())
                running |= 1u << a;
        }
        // Only a bit newly set prints: from mask 1 to 5, just the third ability is traced. One
        // that stops and restarts between two calls goes unnoticed.
        for (uint32_t a = 0; a < std::size(kAbilities); ++a)
            if ((running & (1u << a)) && !(wraith.mRunning & (1u << a)))
                mTrace.line("  %.2f s: wraith #%llu starts %s", now, static_cast<unsigned long long>(id),
                            kAbilities[a]);
        wraith.mRunning = running;
    }
    // erase returns the next iterator, so the loop advances by itself only past wraiths it keeps.
    // A dropped id that returns is traced as a new appearance.
    for (auto it = mWraiths.begin(); it != mWraiths.end();) {
        if (it->second.mbLive) {
            ++it;
            continue;
        }
        mTrace.line("  %.2f s: wraith #%llu is gone", now, static_cast<unsigned long long>(it->first));
        it = mWraiths.erase(it);
    }
}

} // namespace Kiv::Testing
