#pragma once
// Every design-data test runs after the game's start-up registration, as the
// game runs it before its first definition blob.
#include "Common/DesignData/StartupTypes.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane::Testing {

class StartupTypesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { registerStartupTypes(); }
};

inline ::testing::Environment* const gStartupTypesEnvironment =
    ::testing::AddGlobalTestEnvironment(new StartupTypesEnvironment);

} // namespace Kiv::Solvane::Testing
