/*
 * Checks how a gear item passes to and from save-record JSON: repeated writes into one object, a
 * definition given by hash, and the error logged when no definition is given.
 */
#include "Common/Models/GearItem.h"
#include "Common/Models/SaveFile.h"
#include "Common/Tests/SaveFileFixtures.h"

#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Solvane;

TEST(GearItem, WritingTwiceIntoOneObjectKeepsOneMemberPerKey)
{
    GearItem item;
    item.mXp = 5;
    item.mLevel = 2;
    item.mDefinitionId = "Sword";
    SaveFile file;
    item.toJson(file);
    item.mXp = 6;
    item.mDefinitionId = "Axe";
    item.toJson(file);
    // The second write replaces values in place, so "xp" goes from 5 to 6 and keeps its first
    // position.
    EXPECT_EQ(file.toJsonText(), R"({"xp":6,"level":2,"definition_id":"Axe"})");
}

TEST(GearItem, ReadingByHashKeepsTheDefinitionText)
{
    GearItem item;
    item.mDefinitionId = "kept";
    Kiv::Solvane::Testing::readRecordText(item, R"({"xp":5,"level":2,"def_hash":77,"definition_id":"Sword"})");
    EXPECT_EQ(item.mXp, 5);
    EXPECT_EQ(item.mLevel, 2);
    EXPECT_EQ(item.mDefinitionSymbol, 77u);
    EXPECT_EQ(item.mDefinitionId, "kept");
}

TEST(GearItem, TheMissingDefinitionLinePrintsASafeItemId)
{
    // The id is cleaned for the log: newline, 0x01 and 0x7f each become '?', and 100 characters
    // are cut to 64. The literal is split after \x01 because the hex escape would otherwise
    // swallow the 'c'.
    const struct {
        std::string itemId;
        std::string shown;
    } cases[] = {
        {"item-1", "item-1"},
        {std::string("a\nb\x01" "c\x7f", 6), "a?b?c?"},
        {std::string(100, 'x'), std::string(64, 'x')},
    };
    for (const auto& c : cases) {
        GearItem item;
        item.mItemId = c.itemId;
        Kiv::Testing::LogCapture log;
        Kiv::Solvane::Testing::readRecordText(item, R"({"definition_id":""})");
        EXPECT_EQ(item.mDefinitionSymbol, 0u);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "No Definition Id on item id (\"" + c.shown + "\")"), 1u)
            << c.shown;
    }
}
