/*
 * Builds the world's global objects in dependency order and tears them down again. Set-up takes
 * the block first, carves the definition region and then the component types from it, and records
 * the fill position as a mark. A world reset returns to that mark, which keeps what was carved
 * before it and gives up the rest.
 */
#include "KivBase/World/WorldSetup.h"

#include "KivBase/Components/BoundsRegistry.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Components/VolumeHandlePool.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivBase/World/WorldBlock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldQueues.h"

namespace Kiv::Gameplay {

namespace {

constexpr uint32_t kInitialTypeRoom = 100;

WorldBlock* gBlock = nullptr;
BoundsRegistry* gVolumes = nullptr;
uint32_t gMark = 0;

} // namespace

bool initGameplayWorld(uint32_t blockSize, ComponentRegistrationCallback registration, bool defaultQueue,
                       uint32_t reserved, uint32_t firstPoolBytes)
{
    if (gBlock) {
        KIV_LOG(Kiv::Base::kLogWarning, "World: set up twice; the previous world is torn down");
        shutdownGameplayWorld();
    }

    gBlock = new WorldBlock;
    gBlock->allocate(blockSize);
    void* poolMemory = nullptr;
    // A failed allocation leaves capacity 0, so a nonzero reservation is skipped here and the
    // registry is made without memory.
    if (reserved && gBlock->capacity() >= reserved)
        poolMemory = gBlock->carve(reserved, 16);

    auto* pools = new DefinitionPools(poolMemory, poolMemory ? reserved : 0);
    setDefinitionPools(pools);
    const int32_t firstPool = pools->add(firstPoolBytes);
    setFirstDefinitionPoolIndex(firstPool);
    if (firstPool < 0 && reserved)
        KIV_LOG(Kiv::Base::kLogWarning, "World: no definition pool of %u bytes", firstPoolBytes);

    gVolumes = new BoundsRegistry;
    setVolumeHandlePool(new VolumeHandlePool(gVolumes));
    setComponentTypes({nullptr, 0});
    auto* world = new GameplayWorld{};
    world->mNextId = 1;
    setGameplayWorld(world);
    setTypeHandlerMap(new TypeHandlerMap);
    clearPhaseCallbacks();

    {
        ComponentRegistry registry(kInitialTypeRoom);
        if (registration)
            registration(registry);
        setComponentTypes(layoutComponentTypes(registry, *gBlock));
    }
    // Taken after the component layout, so that a reset keeps the type table and its pools.
    gMark = gBlock->used();
    // The result reports the queues alone: with dispatch off it is false although the world has
    // been set up.
    return createWorldQueues(defaultQueue);
}

void shutdownGameplayWorld()
{
    // Goes first because it drains the update queue, whose jobs may still use the objects deleted
    // below.
    destroyWorldQueues();
    delete getTypeHandlerMap();
    setTypeHandlerMap(nullptr);
    // The handle pool was given gVolumes at construction, so it is deleted before it.
    delete getVolumeHandlePool();
    setVolumeHandlePool(nullptr);
    delete getGameplayWorld();
    setGameplayWorld(nullptr);
    setComponentTypes({nullptr, 0});
    delete gVolumes;
    gVolumes = nullptr;
    // The definition pools lie inside the block and must be destroyed while that memory exists.
    delete getDefinitionPools();
    setDefinitionPools(nullptr);
    setFirstDefinitionPoolIndex(-1);
    delete gBlock;
    gBlock = nullptr;
    gMark = 0;
}

void markWorldBlock()
{
    // Moving the mark forward makes later carvings survive a reset as well.
    if (gBlock)
        gMark = gBlock->used();
}

void resetWorld()
{
    // Components are cleared before the rewind, because space past the mark can be carved again
    // afterwards: with the mark at 600 and 900 used, the next carving starts from 600.
    clearAllComponents();
    if (gBlock)
        gBlock->setUsed(gMark);
}

WorldBlock* getWorldBlock() { return gBlock; }

} // namespace Kiv::Gameplay
