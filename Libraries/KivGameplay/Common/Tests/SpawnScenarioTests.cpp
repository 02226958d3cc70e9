// The client's spawn of a standard actor, traced from start to end: world
// start with the client's configuration, the built-in archetypes, a
// SimpleActor definition in pool 0, then the spawn. The trace is compared
// with SpawnScenario.csv beside this file.
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// Finished rows in the order things happened, without the CSV header. It is a global because the
// hooks are plain functions with nowhere to carry a pointer to a trace.
std::vector<std::string> gTrace;
std::map<uint32_t, std::string> gClassNames;

// Gives "-" for a null component or one without a type, and "?" for a type the test has not named,
// so an unexpected class shows up in the trace rather than stopping it.
std::string classOf(const Component* component)
{
    const ComponentType* type = component ? component->type() : nullptr;
    if (!type)
        return "-";
    const auto found = gClassNames.find(type->mTypeIndex);
    return found == gClassNames.end() ? "?" : found->second;
}

void record(const std::string& kind, const std::string& subject, const std::string& detail)
{
    // The step is the row count before the push plus one: an empty trace gives step 1, and after
    // seven rows the next is step 8. One extra or lost row therefore changes the number of every
    // row after it.
    gTrace.push_back(std::to_string(gTrace.size() + 1) + "," + kind + "," + subject + "," + detail);
}

void traceCreated(Component* component) { record("created", classOf(component), "-"); }

void traceSpawnedMessage(Component* component, uint32_t hash, ...)
{
    // "0x", eight hex digits and the terminator take 11 of the 16 bytes.
    char detail[16];
    std::snprintf(detail, sizeof(detail), "0x%08x", hash);
    record("message", classOf(component), std::string(detail) + " parent " + classOf(component->parent()));
}

void traceSpawnedEvent(void*, uint32_t archetypeId, Component* object)
{
    char subject[16];
    std::snprintf(subject, sizeof(subject), "0x%08x", archetypeId);
    record("event", subject, classOf(object));
}

// Hooks every type of the world: created handler and spawned message.
void hookTypes()
{
    const ComponentTypeTable table = getComponentTypes();
    for (uint32_t i = 0; i < table.mCount; ++i) {
        // A reference, so the edits below land in the world's own type entry and not in a copy.
        ComponentType& type = table.mpTypes[i];
        // This slot holds a single handler, so the assignment replaces what was there, while the
        // message handler below is added after the existing ones.
        type.mInstanceHandlers[kPhaseCreated] = &traceCreated;
        ASSERT_LT(type.mMessageHandlerCount, kMaxMessageHandlers);
        // Writes at the old count, then raises it: with 3 handlers, slot 3 is filled and the count
        // becomes 4. The check above keeps that slot inside the array.
        type.mMessageHandlers[type.mMessageHandlerCount++] = {ArchetypeSpawnedMessage, &traceSpawnedMessage};
    }
}

template <class T>
void nameClass(const char* name)
{
    gClassNames[T::sTypeIndex] = name;
}

std::vector<std::string> readLines(const char* path)
{
    // A file that cannot be opened yields no lines, which the test reports as a missing golden
    // file.
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // Strips the carriage return of CRLF files before the empty check, so a blank CRLF line is
        // dropped too.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

const Kiv::Testing::TestActor kHero{
    "Hero",
    0.75f,
    {{"CenterBody", {"Body"}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
    {{"Slash", "Primary"}},
    "",
};

} // namespace

TEST(SpawnScenario, StandardActorTraceMatchesTheGoldenFile)
{
    gTrace.clear();
    Kiv::Testing::ActorScene scene({kHero});
    ASSERT_TRUE(scene.loaded());
    EXPECT_TRUE(hasLocalPlayerAuthority());
    EXPECT_FALSE(isNetworkedNonHost());

    gClassNames.clear();
    nameClass<CActor>("CActor");
    nameClass<CAbilitySet>("CAbilitySet");
    nameClass<CAbility>("CAbility");
    nameClass<CAbilityCharge>("CAbilityCharge");
    nameClass<CAttributeSet>("CAttributeSet");
    nameClass<CBuffSet>("CBuffSet");
    nameClass<CLocatorSet>("CLocatorSet");
    nameClass<CNavAgent>("CNavAgent");
    hookTypes();
    // Only its address matters, as the key for subscribing and unsubscribing.
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, ArchetypeSpawnedEvent, &traceSpawnedEvent);

    CActor* hero = scene.spawnStandard("Hero", {1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f});
    // Comes before the assertion, which returns from the test on failure and would leave the bus
    // holding the address of a dead local.
    Kiv::Base::gGameEventBus.unsubscribe(&subscriber, ArchetypeSpawnedEvent);
    ASSERT_NE(hero, nullptr);

    // The finished actor and its tree, children in list order (the newest
    // child first).
    char actor[256];
    const Kiv::Math::Vector3 position = hero->getPosition();
    // %g drops trailing zeros, so 2.0f is written as 2 and the golden row must use the same form.
    std::snprintf(actor, sizeof(actor), "definition 0x%08x radius %g scale %g at %g %g %g", hero->mDefinitionId,
                  hero->mRadius, hero->mScale, position.x, position.y, position.z);
    record("actor", "CActor", actor);
    // Walks direct children only; anything deeper shows just as "with children".
    for (Component* child = hero->firstChild(); child; child = child->nextSibling())
        record("child", classOf(child), child->firstChild() ? "with children" : "no children");

    const std::string golden = Kiv::Testing::sourcePath("Libraries/KivGameplay/Common/Tests/SpawnScenario.csv");
    std::vector<std::string> expected = readLines(golden.c_str());
    ASSERT_FALSE(expected.empty()) << "golden file missing: " << golden;
    ASSERT_EQ(expected.front(), "step,kind,subject,detail");
    // The trace has no header row, so it must go before the two are compared.
    expected.erase(expected.begin());
    std::ostringstream actual;
    for (const std::string& line : gTrace)
        actual << line << "\n";
    EXPECT_EQ(gTrace, expected) << "trace:\nstep,kind,subject,detail\n" << actual.str();
}
