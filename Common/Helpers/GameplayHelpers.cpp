/*
 * Answers small questions about actors, buffs, level variables, definitions, locators and groups,
 * and works out the hero indicator colours. The readers look up live state on each call and give a
 * neutral value, such as 0, null or the fallback, when a link of the lookup is absent. radius
 * builds on centroid, and the colour callbacks bind a hero index at compile time to the plain
 * colour functions. The marker buff works differently: a static object links its definition during
 * static initialisation, and afterwards only its id is asked for.
 */
#include "Common/Helpers/GameplayHelpers.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;

namespace ActorHelpers {

uint32_t buffStackCount(CActor* actor, const uint32_t* buffId)
{
    Kiv::Gameplay::CBuffSet* buffs = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    if (!buffs || !buffId)
        return 0;
    return buffs->getStacks(*buffId);
}

uint32_t buffStackCountOrZero(CActor* actor, const uint32_t* buffId)
{
    return actor ? buffStackCount(actor, buffId) : 0;
}

float buffRemainingTime(CActor* actor, const uint32_t* buffId)
{
    if (!buffId || !Kiv::Gameplay::hasBuffDefinition(*buffId))
        return 0.0f;
    // Asking for at least one stack means that a buff held with none reports 0, whatever time it
    // has left.
    if (!actor || !Kiv::Gameplay::hasBuffStacks(actor, *buffId, 1))
        return 0.0f;
    Kiv::Gameplay::CBuffSet* buffs = Kiv::Gameplay::findBuffSet(actor);
    const Kiv::Gameplay::CBuff* buff = buffs ? buffs->findByNetId(buffs->getNetId(*buffId)) : nullptr;
    return buff ? buff->getRemaining() : 0.0f;
}

} // namespace ActorHelpers

namespace LevelVariables {

// The hash comes by pointer so that null can mean "no name"; a hash of 0 is still looked up like
// any other.
int32_t getIntOr(const uint32_t* nameHash, int32_t fallback)
{
    return nameHash ? getInt(*nameHash, fallback) : fallback;
}

float getFloatOr(const uint32_t* nameHash, float fallback)
{
    return nameHash ? getFloat(*nameHash, fallback) : fallback;
}

int32_t getIntOrZero(const uint32_t* nameHash) { return getIntOr(nameHash, 0); }

} // namespace LevelVariables

namespace Tuning {

const void* rowForActor(const CActor* actor, const Kiv::RTTI::TypeInfo** outType)
{
    // Cleared before the early return, so a caller that reuses its variable does not read the type
    // of an earlier row.
    if (outType)
        *outType = nullptr;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!actor || !pools)
        return nullptr;
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* row = pools->find(0, actor->mDefinitionId, &type);
    // The type is handed out only along with a row, so a null row comes with a null type.
    if (outType)
        *outType = row ? type : nullptr;
    return row;
}

} // namespace Tuning

namespace LevelLocators {

Vector3 offsetToNearest(uint32_t nameHash, float x, float y, float z)
{
    const Vector3 point{x, y, z};
    Vector3 target = Vector3::kZero;
    const Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    const Kiv::Gameplay::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    // The alias group is tried first, the single locator of that name second. When both fail,
    // target goes back to the origin whatever the lookups left in it, and the point (3, 0, 4) then
    // gets (-3, 0, -4).
    if (locators && !locators->getNearestPositionByAlias(nameHash, point, target, true)
        && !locators->getPosition(nameHash, target, true))
        target = Vector3::kZero;
    return {target.x - x, target.y - y, target.z - z};
}

} // namespace LevelLocators

namespace ActorGroup {

namespace {
// Calls fn with the position of each entry that still resolves to an actor and returns how many
// did. Averages must divide by this result and not by group.count(), which includes the stale
// entries.
template <class Fn>
uint32_t forEachLive(Kiv::Gameplay::ActorSelection& group, Fn&& fn)
{
    uint32_t live = 0;
    for (uint32_t i = 0; i < group.count(); ++i) {
        if (CActor* actor = Kiv::Gameplay::componentAs<CActor>(group.actorAt(i))) {
            fn(actor->getPosition());
            ++live;
        }
    }
    return live;
}
} // namespace

Vector3 centroid(Kiv::Gameplay::ActorSelection& group)
{
    Vector3 sum = Vector3::kZero;
    const uint32_t live = forEachLive(group, [&](const Vector3& p) {
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
    });
    // Guards the division below. Live actors at x = 2 and x = 6 beside one stale entry give 8 / 2
    // = 4.
    if (live == 0)
        return Vector3::kZero;
    const float n = static_cast<float>(live);
    return {sum.x / n, sum.y / n, sum.z / n};
}

// Walks the group twice, first for the centre and then for the distances. Actors at x = 2 and x =
// 6 have their centre at 4 and so a radius of 2.
float radius(Kiv::Gameplay::ActorSelection& group)
{
    const Vector3 centre = centroid(group);
    float largest = 0.0f;
    const uint32_t live = forEachLive(group, [&](const Vector3& p) {
        const float dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
        largest = std::fmax(largest, std::sqrt(dx * dx + dy * dy + dz * dz));
    });
    return live < 2 ? 0.0f : largest;
}

} // namespace ActorGroup

namespace HeroColours {

namespace {
struct HeroColour {
    uint8_t mRed, mGreen, mBlue;
    uint8_t mLifetimeAlpha, mPointerAlpha;
};
// Indexed by Hero, so the rows must keep the order of that enum. A hero added there without a row
// here would get zeros: black, and fully transparent for a remote bearer.
constexpr HeroColour kColours[kHeroCount] = {
    {255, 153, 25, 25, 25}, {142, 0, 209, 25, 25}, {26, 155, 234, 51, 25},
    {191, 33, 37, 25, 25},  {40, 157, 159, 25, 25}, {255, 211, 0, 12, 12},
};
constexpr uint32_t kHideIndicator = Kiv::Base::hashFnv1a("Buff_HideHeroIndicator");

// The first hero's 255, 153, 25 with alpha 25 packs to 0x191999FF. Alpha has to fit in eight bits,
// as the shift drops whatever lies above them.
uint32_t pack(const HeroColour& colour, uint32_t alpha)
{
    return uint32_t(colour.mRed) | uint32_t(colour.mGreen) << 8 | uint32_t(colour.mBlue) << 16 | alpha << 24;
}
} // namespace

uint32_t lifetimeColourFor(uint32_t hero, CActor* bearer)
{
    // An index beyond the table takes the first hero's colour instead of reading past the end.
    const HeroColour& colour = kColours[hero < kHeroCount ? hero : 0];
    uint32_t alpha = 255;
    if (!bearer || !Kiv::Gameplay::ActorHelpers::isLocallyControlled(bearer))
        alpha = colour.mLifetimeAlpha;
    // Tested last so that the hide buff overrides both the local and the remote alpha. Only alpha
    // becomes 0; the colour bytes stay. A null bearer has no stacks and keeps the remote alpha.
    if (ActorHelpers::buffStackCount(bearer, &kHideIndicator) > 0)
        alpha = 0;
    return pack(colour, alpha);
}

uint32_t pointerColourFor(uint32_t hero, CActor* bearer)
{
    const HeroColour& colour = kColours[hero < kHeroCount ? hero : 0];
    const bool local = bearer && Kiv::Gameplay::ActorHelpers::isLocallyControlled(bearer);
    return pack(colour, local ? 255 : colour.mPointerAlpha);
}

// The hero is a template argument because the callback receives nothing but the context, which
// does not say whose colour is wanted.
template <uint32_t HeroIndex>
Kiv::Gameplay::ValueWord lifetimeIndicatorColour(Kiv::Gameplay::EvalContext& context)
{
    return {lifetimeColourFor(HeroIndex, context.getBearer()), 0};
}

template <uint32_t HeroIndex>
Kiv::Gameplay::ValueWord pointerColour(Kiv::Gameplay::EvalContext& context)
{
    return {pointerColourFor(HeroIndex, context.getBearer()), 0};
}

// The header only declares these templates, so each hero's callback has to be instantiated here.
// One that is left out fails at link time wherever it is used.
template Kiv::Gameplay::ValueWord lifetimeIndicatorColour<kYuskavarin>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord lifetimeIndicatorColour<kJexamunde>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord lifetimeIndicatorColour<kZevrakin>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord lifetimeIndicatorColour<kPraxton>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord lifetimeIndicatorColour<kUlveyDorsk>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord lifetimeIndicatorColour<kKettlejaw>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord pointerColour<kYuskavarin>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord pointerColour<kJexamunde>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord pointerColour<kZevrakin>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord pointerColour<kPraxton>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord pointerColour<kUlveyDorsk>(Kiv::Gameplay::EvalContext&);
template Kiv::Gameplay::ValueWord pointerColour<kKettlejaw>(Kiv::Gameplay::EvalContext&);

} // namespace HeroColours

namespace MarkerBuffs {

namespace {
constexpr const char* kBossDontSpawnAdds = "Buff_Boss_DontSpawnAdds";

// The buff only marks its bearer: the build opens and closes the scratch
// scope and adds nothing.
void buildBossDontSpawnAdds(Kiv::Gameplay::CBuff* buff)
{
    Kiv::Gameplay::ScratchArena scope{};
    Kiv::Gameplay::ScratchArena::open(&scope, &buff->mArena);
    Kiv::Gameplay::ScratchArena::close(&scope);
}

// Not const, since linkDefinitions takes a span of mutable records, and at namespace scope, so the
// records last as long as the program.
Kiv::Gameplay::BuffDefinitionRecord gBossDontSpawnAdds[] = {{kBossDontSpawnAdds, &buildBossDontSpawnAdds, nullptr}};
struct Linker {
    Linker() { linkDefinitions(std::span<Kiv::Gameplay::BuffDefinitionRecord>(gBossDontSpawnAdds)); }
};
// Its constructor does the linking before main is under way. It has to stand after the array,
// because objects in one source file are initialised in the order of their definitions.
const Linker gLinker;
} // namespace

// Hashes the same constant that names the record, so the id and the definition cannot drift apart.
uint32_t bossDontSpawnAddsId() { return Kiv::Base::hashFnv1a(kBossDontSpawnAdds); }

} // namespace MarkerBuffs

} // namespace Kiv::Solvane
