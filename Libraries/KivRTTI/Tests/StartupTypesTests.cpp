#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/PrimitiveTypes.h"
#include "KivRTTI/Schema/StartupTypes.h"
#include "KivRTTI/Schema/TypeRegistration.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kiv::RTTI;

namespace {

uint32_t nameHash(const char* name)
{
    return Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), 0x12345678u);
}

// Stand-ins for a program's own types, registered through the program steps.
StructType gPresentationProbe;
StructType gDesignProbe;
int gPresentationCalls = 0;
int gDesignCalls = 0;

void registerPresentationProbe()
{
    ++gPresentationCalls;
    static const bool registered =
        (registerStructType(gPresentationProbe, "StartupPresentationProbe", 4, 4, nullptr, nullptr), true);
    (void)registered;
}

void registerDesignProbe()
{
    ++gDesignCalls;
    static const bool registered =
        (registerStructType(gDesignProbe, "StartupDesignProbe", 4, 4, nullptr, nullptr), true);
    (void)registered;
}

ProgramTypeSteps probeSteps()
{
    ProgramTypeSteps steps;
    steps.mpPresentationTypes = &registerPresentationProbe;
    steps.mpDesignTypes = &registerDesignProbe;
    return steps;
}

// The fixture of every test of this module: the start-up registration runs
// before the first test, as a program runs it before its first blob.
class StartupTypesEnvironment : public testing::Environment {
public:
    void SetUp() override { registerStartupTypes(probeSteps()); }
};

[[maybe_unused]] testing::Environment* const gEnvironment =
    testing::AddGlobalTestEnvironment(new StartupTypesEnvironment);

int listPosition(const TypeInfo* record)
{
    int position = 0;
    for (const TypeInfo* t = firstType(); t; t = t->next, ++position)
        if (t == record)
            return position;
    return -1;
}

int listLength()
{
    int length = 0;
    for (const TypeInfo* t = firstType(); t; t = t->next)
        ++length;
    return length;
}

} // namespace

TEST(StartupTypes, ProgramTypesComeFirstThenEngineThenBase)
{
    // Nothing registers before the start-up entry: the list opens with the
    // presentation types.
    EXPECT_EQ(firstType(), &gPresentationProbe.value);
    EXPECT_EQ(listPosition(&gDesignProbe.value), 3);
    EXPECT_EQ(gDesignProbe.list.next, &Engine::gAbilityFloatVariable.value);
    EXPECT_LT(listPosition(&Engine::gSimpleLevel.list), listPosition(&gTypeChar));
    EXPECT_EQ(Engine::gSimpleLevel.list.next, &gTypeChar);
    EXPECT_EQ(listPosition(&gTypeCharPointer), listPosition(&gTypeChar) + 10);
}

TEST(StartupTypes, SecondCallRegistersNothing)
{
    const int length = listLength();
    const int presentationCalls = gPresentationCalls;
    registerStartupTypes(probeSteps());
    registerStartupTypes();
    Engine::registerEngineTypes();
    registerPrimitiveTypes();
    EXPECT_EQ(listLength(), length);
    EXPECT_EQ(gPresentationCalls, presentationCalls + 1); // called, but its guard holds
    EXPECT_EQ(findType(nameHash("StartupDesignProbe")), &gDesignProbe.value);
}
