// Every element kind content definitions use exists on a client that holds
// the authority (the host), once its session has started.
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(ClientTimelineElements, EveryContentKindCreatesAnElement)
{
    // The role decides which element kinds are registered, so the world has to be ready before any
    // is created.
    Kiv::Testing::RoleWorld world(Kiv::Solvane::GameRole::kHost);
    ASSERT_TRUE(world.ready());
    Kiv::Base::LinearArena arena{&Kiv::Base::LinearArena::growHeap, 16000};
    Kiv::Gameplay::ScratchArena scope{};
    // The create calls below are given no allocator. The scope has to be open first so that they
    // can take their memory from this arena.
    Kiv::Gameplay::ScratchArena::open(&scope, &arena);
    const uint32_t kinds[] = {
        0xc1cacf9e, 0xefc15c7c, 0x40ae3055, 0x43f5a878, 0x5c7895a0, 0xf127c1e8, 0x8149e69d, 0x360f10c6,
        0x93018c0f, 0xd06b7545, 0xd25eb241, 0x8cdf42d8, 0xb2e1bd41, 0x21440250, 0x1899530e, 0x02574712,
        0x134ef2dc, 0xd8755cd0, 0x39c73ba1, 0x779f1c3b, 0xa77ac54c, 0xc161092f, 0x9c554fae, 0x909dd4df,
        0x2dee0350, 0xa34d9dfc, 0x87706a46, 0xdfb080a8, 0x55fd6c23, 0x23bfc3b8, 0x7336e233, 0xfa0b8f5e,
        0x502bc704, 0x53a7c08e, 0xa26a612d, 0xed5804ac, 0xcbffeeb0, 0x7132c0fc, 0x85a02bab,
    };
    for (uint32_t kind : kinds) {
        // Ten characters and the terminator fit in 16. The trace names the kind in a failure
        // message.
        char name[16];
        std::snprintf(name, sizeof(name), "0x%08x", kind);
        SCOPED_TRACE(name);
        Kiv::Gameplay::TimelineElement* element = Kiv::Gameplay::createTimelineElement(kind, nullptr);
        // A plain expectation, so one missing kind does not hide those after it.
        EXPECT_NE(element, nullptr);
        // Destroyed in place and not deleted, because the memory belongs to the arena.
        if (element)
            element->~TimelineElement();
    }
    // And the client's presentation blocks of buffs.
    for (const char* block : {"BB_HideMesh", "BB_HidePlaque", "BB_ConfigMesh", "BB_ZoomCamera", "BB_OverrideCamera",
                              "BB_PlayPfx", "BB_Sound3D", "BB_ShaderFlash"}) {
        SCOPED_TRACE(block);
        // Blocks are looked up by the hash of their name, and each name must give exactly one.
        EXPECT_EQ(Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a(block), nullptr).mCount, 1u);
    }
    // The scope refers to the arena, so it is closed before the arena is reset.
    Kiv::Gameplay::ScratchArena::close(&scope);
    arena.reset(false);
}
