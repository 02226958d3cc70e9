/*
 * Walks the process-wide gameplay state through a session: registering installs the archetype
 * registry and the attribute schema, clearing keeps a registry but drops its factories, and
 * unregistering takes both away. The server role is switched on and off in the same manner.
 */
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Helpers/GameModule.h"

#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/AttributeSet.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// Only its address counts: the test registers it and looks it up, but never calls it.
Component* makeNothing(const uint32_t*, const void*) { return nullptr; }

} // namespace

TEST(GameModule, TypesComeAndGoWithTheSession)
{
    registerGameplayTypes();
    ArchetypeRegistry* registry = getArchetypeRegistry();
    ASSERT_NE(registry, nullptr);
    ASSERT_NE(AttributeSchema::get(), nullptr);
    AttributeSet set;
    set.init(AttributeSchema::get(), "Solvane::DefaultAttributeSchema");
    EXPECT_NE(set.findValue(kAttributeHealth), nullptr);
    EXPECT_NE(set.findValue(kAttributeStance), nullptr);

    // Clearing leaves an empty archetype registry behind.
    registry->registerFactory(0x9909524d, &makeNothing);
    clearRegistries();
    // Fetched again after the clear, so the check holds whether the registry was emptied in place
    // or replaced.
    ASSERT_NE(getArchetypeRegistry(), nullptr);
    EXPECT_EQ(getArchetypeRegistry()->findFactory(0x9909524d), nullptr);

    unregisterGameplayTypes();
    EXPECT_EQ(getArchetypeRegistry(), nullptr);
    EXPECT_EQ(AttributeSchema::get(), nullptr);
}

TEST(GameModule, TheServerRoleIsSwitchedOnAndOff)
{
    ASSERT_FALSE(isServer());
    enableServerRole();
    EXPECT_TRUE(isServer());
    disableServerRole();
    EXPECT_FALSE(isServer());
}
