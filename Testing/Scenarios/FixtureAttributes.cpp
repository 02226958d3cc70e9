/*
 * Finds the attribute set under an actor or creates one, gives an empty set the game's layout, and
 * then writes the fixture's values over it as bases.
 */
#include "Testing/Scenarios/FixtureAttributes.h"

#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

void setAttributeBases(CAttributeSet* set, std::initializer_list<FixtureAttribute> values)
{
    if (!set)
        return;
    for (const FixtureAttribute& value : values)
        set->setBase(value.id, value.value);
}

CAttributeSet* giveAttributes(CActor* actor, std::initializer_list<FixtureAttribute> values)
{
    if (!actor)
        return nullptr;
    auto* set = findChild<CAttributeSet>(actor);
    if (!set)
        set = componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex));
    if (!set)
        return nullptr;
    // A set the game's archetypes filled keeps its values; a bare one takes
    // the game's layout.
    if (set->mAttributes.valueCount() == 0)
        set->initFromSchema(Kiv::Solvane::kDefaultAttributeSchemaName);
    // The bases are written after the layout is in place. Attributes that the list does not name
    // keep what the set already held, and an id listed twice ends with its last value.
    setAttributeBases(set, values);
    return set;
}

} // namespace Kiv::Testing
