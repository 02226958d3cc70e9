/*
 * Builds an attribute schema for tests by laying a small set of fixture attributes over the game's
 * default declarations, then makes it the default of CAttributeSet. Installing keeps a copy of the
 * layout name and attributes in file-level state, so that restoring can build the same schema
 * again without the caller's arguments. Removing drops that state and destroys the schema.
 */
#include "Testing/Scenarios/TestAttributeSchema.h"

#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/GameComponentHooks.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

namespace {

// The installed fixture, kept until it is removed.
bool gbHeld = false;
std::string gLayout;
std::vector<TestAttribute> gAttributes;

bool isFixtures(uint8_t id, const std::vector<TestAttribute>& attributes)
{
    for (const TestAttribute& attribute : attributes)
        if (attribute.id == id)
            return true;
    return false;
}

void buildSchema(const char* layout, const std::vector<TestAttribute>& attributes)
{
    using namespace Kiv::Solvane;
    AttributeSchema* schema = AttributeSchema::create();
    // Maps each AttributeKind value to the index addAggregator returned, so the aggregators must
    // be added before any definition is initialised.
    uint32_t kinds[3];
    kinds[uint32_t(AttributeKind::Plain)] = schema->addAggregator(new CopyAggregator());
    kinds[uint32_t(AttributeKind::Modifiable)] = schema->addAggregator(new FormulaAggregator());
    kinds[uint32_t(AttributeKind::MoveSpeed)] = schema->addAggregator(new MoveSpeedAggregator());
    // The game's declarations the fixture does not set, then the fixture's.
    std::vector<AttributeDefinition> definitions;
    const AttributeDeclaration* declarations = defaultAttributeDeclarations();
    for (uint32_t i = 0; i < kDefaultAttributeCount; ++i) {
        const AttributeDeclaration& row = declarations[i];
        // A fixture attribute replaces the default with the same id: if both declare id 5, the
        // default row is skipped and only the fixture's is added below.
        if (isFixtures(row.mId, attributes))
            continue;
        definitions.emplace_back();
        AttributeDefinition::init(definitions.back(), row.mId, kinds[uint32_t(row.mKind)], row.mFlag, row.mpName,
                                  row.mDefault, row.mMinimum, row.mMaximum);
    }
    std::vector<uint8_t> ids;
    for (const TestAttribute& attribute : attributes) {
        definitions.emplace_back();
        AttributeDefinition::init(definitions.back(), attribute.id, kinds[uint32_t(AttributeKind::Modifiable)], 0,
                                  attribute.name, attribute.value, attribute.minimum, attribute.maximum);
        ids.push_back(attribute.id);
    }
    // Definitions go in before the layouts that refer to them by id.
    schema->addDefinitions(definitions.data(), uint32_t(definitions.size()));
    schema->defineLayout(layout, ids.data(), uint32_t(ids.size()));
    // The default layout keeps its full slot order, including ids whose definitions the fixture
    // replaced.
    schema->defineLayout(kDefaultAttributeSchemaName, defaultAttributeSlotOrder(), kDefaultAttributeCount);
    CAttributeSet::setDefaultSchema(schema);
}

} // namespace

void installTestAttributeSchema(const char* layout, std::initializer_list<TestAttribute> attributes)
{
    gbHeld = true;
    gLayout = layout;
    // Copied because the initializer list's backing array may not outlive the call.
    gAttributes.assign(attributes.begin(), attributes.end());
    buildSchema(gLayout.c_str(), gAttributes);
}

void restoreTestAttributeSchema()
{
    // Without a held fixture this does nothing, leaving the current schema in place.
    if (gbHeld)
        buildSchema(gLayout.c_str(), gAttributes);
}

void removeTestAttributeSchema()
{
    gbHeld = false;
    gAttributes.clear();
    // Cleared before destroy so that CAttributeSet is not left with a destroyed schema as its
    // default.
    CAttributeSet::setDefaultSchema(nullptr);
    AttributeSchema::destroy();
}

} // namespace Kiv::Testing
