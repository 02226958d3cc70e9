#include "Testing/Scenarios/TestAttributeSchema.h"

#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"

#include <vector>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

void installTestAttributeSchema(const char* layout, std::initializer_list<TestAttribute> attributes)
{
    AttributeSchema* schema = AttributeSchema::create();
    const uint32_t formula = schema->addAggregator(new FormulaAggregator());
    std::vector<AttributeDefinition> definitions(attributes.size());
    std::vector<uint8_t> ids;
    size_t i = 0;
    for (const TestAttribute& attribute : attributes) {
        AttributeDefinition::init(definitions[i++], attribute.id, formula, 0, attribute.name, attribute.value,
                                  attribute.minimum, attribute.maximum);
        ids.push_back(attribute.id);
    }
    schema->addDefinitions(definitions.data(), uint32_t(definitions.size()));
    schema->defineLayout(layout, ids.data(), uint32_t(ids.size()));
    CAttributeSet::setDefaultSchema(schema);
}

void removeTestAttributeSchema()
{
    CAttributeSet::setDefaultSchema(nullptr);
    AttributeSchema::destroy();
}

} // namespace Kiv::Testing
