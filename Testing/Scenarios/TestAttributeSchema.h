#pragma once
// The attribute schema of a test world: every attribute with the formula
// aggregator and its default and limits, all of them in one layout, made
// the default schema of new attribute sets. Removing it puts no default
// back and destroys the schema.
#include <cstdint>
#include <initializer_list>

namespace Kiv::Testing {

struct TestAttribute {
    uint8_t id;
    const char* name;
    float value;
    float minimum;
    float maximum;
};

void installTestAttributeSchema(const char* layout, std::initializer_list<TestAttribute> attributes);
void removeTestAttributeSchema();

} // namespace Kiv::Testing
