/*
 * Makes test data straight in memory: a session and level from spawned components, the scrap
 * record as raw bytes in pool 0, and the tier actors in a DesignImage loaded in one go. The arrow
 * probe works in stages: registerArrowProbe gives the block registry a factory, the factory builds
 * a probe holding a copy of the effect's parameters, and each run of that probe may write an entry
 * into the map behind arrowReadings(). That map is static, so its readings outlive the blocks that
 * wrote them.
 */
#include "Testing/Scenarios/PropFixtures.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/DesignImage.h"

#include <cstring>
#include <new>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kScrapRecord = 0x9467744d;

// Runs beside the effect block of the arrows and reads what the effect
// would, every time it runs.
class ArrowProbe : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        read(context);
        return 1;
    }
    void apply(EvalContext& context) override { read(context); }
    void update(EvalContext& context) override { read(context); }

    // Copied by value in makeArrowProbe, so the probe keeps its own fields; what mpPath and
    // mpColorCallback point to is still shared with the source.
    PfxParams mParams;

private:
    void read(EvalContext& context)
    {
        CActor* bearer = context.getBearer();
        // The bearer is needed as the map key. The path test is a substring match, so other
        // effects built from the same block kind leave no reading.
        if (!bearer || !mParams.mpPath || std::strstr(mParams.mpPath, "Indicator_Arrow") == nullptr)
            return;
        // The callback gets a local copy to change, so mParams keeps the base colour for the next
        // run.
        uint8_t rgba[4] = {mParams.mColor[0], mParams.mColor[1], mParams.mColor[2], mParams.mColor[3]};
        if (mParams.mpColorCallback)
            mParams.mpColorCallback(&context, rgba);
        // Red 255, green 128, blue 0, alpha 255 pack to 0xff8000ff. The casts keep the shift by 24
        // out of the sign bit of an int.
        const uint32_t colour = uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
        // Assigning replaces the bearer's earlier entry; two arrows on one bearer would share it,
        // and the later run wins.
        arrowReadings()[getWorldId(bearer)] = {evaluateFloat(mParams.mAlpha, context, bearer), colour,
                                               (mParams.mExtraFlag & 1) != 0};
    }
};

BuildingBlock* makeArrowProbe(const void* params)
{
    // The probe is constructed in arena memory, so it must not be deleted; when the arena has no
    // room the factory returns null.
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(ArrowProbe), 8);
    auto* probe = memory ? new (memory) ArrowProbe() : nullptr;
    if (probe && params)
        probe->mParams = *static_cast<const PfxParams*>(params);
    return probe;
}

} // namespace

CLevel* addSessionLevel()
{
    auto* session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    if (!session || !level)
        return nullptr;
    session->setLevel(level);
    return level;
}

void setLevelInt(CLevel* level, uint32_t key, int32_t value)
{
    if (level)
        ScriptVariables::applyToTable(&level->mVariables, 1, key, value);
}

bool addScrapRecord(float minimum, float maximum)
{
    DefinitionPools* pools = getDefinitionPools();
    DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
    void* memory = pool ? pool->allocate(76, 8) : nullptr;
    if (!memory)
        return false;
    // Zeroed first, so every byte outside the range reads as 0. The two floats fill bytes 68 to
    // 75, the end of the 76.
    std::memset(memory, 0, 76);
    std::memcpy(static_cast<uint8_t*>(memory) + 68, &minimum, 4);
    std::memcpy(static_cast<uint8_t*>(memory) + 72, &maximum, 4);
    return pool->registerSymbolHash(kScrapRecord, memory, nullptr) != DefinitionPool::kNoIndex;
}

bool loadTierActors()
{
    namespace ActorLayout = Kiv::Solvane::ActorLayout;
    constexpr uint32_t kAbilitySize = 272;
    constexpr uint32_t kAbilityKey = 8;
    constexpr uint32_t kAbilityCharges = 72; // max charges, refill amount, recharge duration
    const struct {
        const char* mpName;
        const char* mpDeath;
    } tiers[] = {{"*GenericDestructibleActor_Breakable_Tier2*", "GenericDestructibleActor_Breakable_Tier2_Death"},
                 {"*GenericDestructibleActor_Breakable_Tier1*", "GenericDestructibleActor_Breakable_Tier1_Death"}};
    DesignImage image;
    for (const auto& tier : tiers) {
        // Records are named by offsets into the image, so a field is addressed as record plus
        // field offset.
        const uint32_t actor = image.record(ActorLayout::kSize);
        image.f32(actor + ActorLayout::kBodyScale, 1.0f);
        image.i32(actor + ActorLayout::kHasAttributes, 1);
        image.f32(actor + ActorLayout::kAttributes, 100.0f);
        image.f32(actor + ActorLayout::kAttributes + 4, 100.0f);
        const uint32_t death = image.record(kAbilitySize);
        image.text(death, tier.mpDeath);
        image.text(death + kAbilityKey, "DeathAbility");
        image.f32(death + kAbilityCharges, 1.0f);
        image.f32(death + kAbilityCharges + 4, 1.0f);
        image.f32(death + kAbilityCharges + 8, -1.0f);
        // Ties the tier's own death ability to its actor; without this entry the two records would
        // be unconnected.
        image.list(actor + ActorLayout::kAbilities, {death});
        image.symbol(actor, "Actor", tier.mpName);
    }
    return image.load();
}

std::map<uint64_t, ArrowReading>& arrowReadings()
{
    // Nothing here empties the map; a caller that wants fresh readings alone clears it through the
    // returned reference.
    static std::map<uint64_t, ArrowReading> readings;
    return readings;
}

void registerArrowProbe() { registerBuildingBlock(Kiv::Solvane::PresentationKind::kBuffPlayPfx, &makeArrowProbe); }

} // namespace Kiv::Testing
