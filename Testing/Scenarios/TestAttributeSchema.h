#pragma once
// The attribute schema of a test world: the game's schema with the
// fixture's attributes (each with the formula aggregator and the fixture's
// default and limits) in place of the game's of the same id, the fixture's
// in one layout of their own beside the game's layout; made the default
// schema of new attribute sets. Removing it puts no default back and
// destroys the schema.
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
// A world's session makes the game's schema in place of the installed one:
// the installed fixture's schema is made again (nothing when none is).
void restoreTestAttributeSchema();
void removeTestAttributeSchema();

} // namespace Kiv::Testing
