#pragma once
// Test support: a fixture over the build's packed data, every definition
// document of the ROOT bundle in pool 0 and the packed English texts as the
// default table, both let go at the end.
#include "KivBase/Loc/Localization.h"
#include "Testing/DesignPoolScope.h"
#include "Testing/ShippedData.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Testing {

class ShippedTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mPools.ready());
        ASSERT_TRUE(loadShippedDefinitions(0)) << "every document of the ROOT bundle";
        std::string hashed;
        ASSERT_TRUE(readShippedFile("build://Localization/english.strings", hashed, mStrings));
        Kiv::Base::Localization::init();
        ASSERT_TRUE(
            Kiv::Base::Localization::loadTable("english", mStrings.data(), uint32_t(mStrings.size()), true));
        Kiv::Base::Localization::setDefaultTable("english");
    }
    void TearDown() override
    {
        Kiv::Base::Localization::shutdown();
        unmountShippedData();
    }

    DesignPoolScope mPools{32u << 20};
    std::string mStrings;
};

} // namespace Kiv::Testing
