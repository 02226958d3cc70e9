#pragma once
// Recording factories for the block registries: every block created records
// its name and what the test needs of its parameter record, in creation
// order. The registries are emptied when the recorder is made and dropped.
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing {

// One entry per factory call. The decoded fields keep their zero defaults for names that decode()
// has no case for.
struct CreatedBlock {
    std::string name;
    const void* block = nullptr;
    // Decoded from the record, where the test knows its type.
    uint32_t id = 0;      // buff, event, concept or shot hash
    float value = 0.0f;   // duration or angle
    uint32_t target = 0;  // target mode or aim mode
    // The pre-query callback of a BB_ResponseTrigger record, held as a plain address for
    // comparing.
    const void* callback = nullptr;
};

inline std::vector<CreatedBlock>& createdBlocks()
{
    // An inline function's static is one object for all translation units, so factories and tests
    // see the same list. A push_back may move the elements, so don't keep pointers to entries
    // while blocks are still being created.
    static std::vector<CreatedBlock> blocks;
    return blocks;
}

inline float floatOf(const Kiv::Gameplay::TypedValue32& value)
{
    // The constant holds the float's bit pattern, not a number to convert: 0x3f800000 must come
    // out as 1.0f. Copying the bytes avoids the aliasing trouble of a pointer cast.
    const uint32_t bits = value.constant();
    float result = 0.0f;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

inline void decode(CreatedBlock& created, const void* params)
{
    using namespace Kiv::Gameplay;
    // A block created without a record still gets its entry, with name and address but no decoded
    // values.
    if (!params)
        return;
    // The name alone picks the record type for the cast, so a name added here must really be
    // created with that parameter struct. Both apply-buff names share ApplyBuffParams.
    if (created.name == "BB_ApplyBuff" || created.name == "LB_ApplyBuff") {
        const auto* p = static_cast<const ApplyBuffParams*>(params);
        created.id = p->mBuff.constant();
        created.value = floatOf(p->mDuration);
        created.target = p->mTarget;
    } else if (created.name == "BB_CustomBuffEvent") {
        const auto* p = static_cast<const CustomBuffEventParams*>(params);
        created.id = p->mEvent;
        created.target = p->mTarget;
    } else if (created.name == "BB_ResponseTrigger") {
        const auto* p = static_cast<const ResponseTriggerParams*>(params);
        created.id = p->mConcept.constant();
        created.target = p->mTarget;
        created.callback = reinterpret_cast<const void*>(p->mPreQueryCallback.mpfn);
    } else if (created.name == "BB_ShootProjectile") {
        const auto* p = static_cast<const ShootProjectileParams*>(params);
        created.id = p->mShot.constant();
        created.value = floatOf(p->mAngleA);
        created.target = p->mAimMode;
    }
}

// The names the recorder registers, each kind in its registry.
inline constexpr const char* kRecordedNames[] = {
    "BB_ResponseTrigger", "BB_ApplyBuff",  "BB_CustomBuffEvent", "BB_ShootProjectile", "BB_CancelThisBuff",
    "LB_CancelBuff",      "LB_Callback",   "LB_If",              "LB_Delay",           "LB_SelectTrackedActors",
    "LB_Trace",           "LB_ApplyBuff",  "LB_ClearSelection",  "LB_BehaviorList",    "LB_DestroyActor",
    "LB_ModifyInt",       "LB_SpawnActor", "LB_CustomBuffEvent", "SB_Detonate",        "SB_DealDamage",
    "BB_ModifyInt",       "BB_SelectActorsFromFilter", "BB_DealDamage", "BB_If",
    "BB_SelectBearer",    "BB_ClearSelection",
    "LB_TriggerCustomEvent", "LB_CloseBossHUDHealth", "LB_SelectActorsFromFilter", "LB_IncPlayerStat",
    "LB_DestroyThisLevelLogic",
};

// The factory signature carries only the record, so the name's index is baked in as a template
// argument.
template <size_t I>
void record(const void* block, const void* params)
{
    CreatedBlock created;
    created.name = kRecordedNames[I];
    created.block = block;
    decode(created, params);
    createdBlocks().push_back(created);
}

// The block is built as a plain BuildingBlock with a null record; the real params go to the
// recording alone.
template <size_t I>
Kiv::Gameplay::BuildingBlock* recordBuff(const void* params)
{
    Kiv::Gameplay::BuildingBlock* block = Kiv::Gameplay::makeBuffBlock<Kiv::Gameplay::BuildingBlock>(nullptr);
    record<I>(block, params);
    return block;
}

// Level-logic "LB_If" blocks keep their record's branches so tests can walk
// them.
template <size_t I>
Kiv::Gameplay::LevelLogicBlock* recordLevel(const void* params)
{
    Kiv::Gameplay::LevelLogicBlock* block;
    // Compared at run time, so both branches are compiled for each index.
    if (std::string(kRecordedNames[I]) == "LB_If")
        block = Kiv::Gameplay::makeLevelLogicBlock<Kiv::Gameplay::LB_If, Kiv::Gameplay::IfParams>(params);
    else
        block = Kiv::Gameplay::makeLevelLogicBlock<Kiv::Gameplay::LevelLogicBlock>(nullptr);
    record<I>(block, params);
    return block;
}

template <size_t I>
Kiv::Gameplay::ShotBlock* recordShot(const void* params)
{
    Kiv::Gameplay::ShotBlock* block = Kiv::Gameplay::makeShotBlock<Kiv::Gameplay::ShotBlock>(nullptr);
    record<I>(block, params);
    return block;
}

inline void clearRegistries()
{
    Kiv::Gameplay::clearBuildingBlockFactories();
    Kiv::Gameplay::LevelLogicBlockRegistry::clear();
    Kiv::Gameplay::ShotBlockRegistry::clear();
    Kiv::Gameplay::clearTimelineElementFactories();
}

class BlockRecorder {
public:
    // Registers every recorded name except `missing`.
    explicit BlockRecorder(const char* missing = "")
    {
        clearRegistries();
        // Entries left by earlier factory calls would otherwise appear in names().
        createdBlocks().clear();
        registerAll(missing, std::make_index_sequence<std::size(kRecordedNames)>());
    }
    ~BlockRecorder()
    {
        clearRegistries();
        createdBlocks().clear();
    }
    // A copy's destructor would empty the registries while the first recorder still relies on
    // them.
    BlockRecorder(const BlockRecorder&) = delete;
    BlockRecorder& operator=(const BlockRecorder&) = delete;

    // Returns copies in creation order, so the result outlives the recorder.
    static std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const CreatedBlock& created : createdBlocks())
            out.push_back(created.name);
        return out;
    }

private:
    template <size_t... I>
    static void registerAll(const char* missing, std::index_sequence<I...>)
    {
        (registerOne<I>(missing), ...);
    }
    template <size_t I>
    static void registerOne(const char* missing)
    {
        const std::string name = kRecordedNames[I];
        // An exact match leaves this one name without a factory, which lets a test see how a
        // missing block is handled.
        if (name == missing)
            return;
        const uint32_t hash = Kiv::Base::hashFnv1a(kRecordedNames[I]);
        // rfind with position 0 is a prefix test. Names starting with neither BB_ nor LB_ fall
        // through to the shot registry, so a timeline element name must not be added to the table
        // as it stands.
        if (name.rfind("BB_", 0) == 0)
            Kiv::Gameplay::registerBuildingBlock(hash, &recordBuff<I>);
        else if (name.rfind("LB_", 0) == 0)
            Kiv::Gameplay::LevelLogicBlockRegistry::registerFactory(hash, &recordLevel<I>);
        else
            Kiv::Gameplay::ShotBlockRegistry::registerFactory(hash, &recordShot<I>);
    }
};

} // namespace Kiv::Solvane::Testing
