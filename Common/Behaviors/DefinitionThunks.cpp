#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "KivGameplay/Common/Components/CAbility.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <vector>

namespace Kiv::Solvane {

namespace {

// The build that runs now; builds run on the frame thread, one at a time.
bool gbBuilding = false;

} // namespace

DefinitionBuild::DefinitionBuild(const char* kind, const char* name, uint32_t key, Kiv::Base::LinearArena* arena,
                                 NameOfKey nameOfKey)
{
    using Kiv::Gameplay::ScratchArena;
    if (!arena)
        return;
    ScratchArena* current = ScratchArena::current();
    // A scope on another arena means another definition's build is running
    // (the engine opens one on the instance's own arena before the thunk).
    if (gbBuilding || (current && current->mpArena != arena)) {
        if (!name && nameOfKey)
            name = nameOfKey(key);
        if (name)
            KIV_LOG(Kiv::Base::kLogError, "%s definition \"%s\" not built: another definition is building", kind,
                    name);
        else
            KIV_LOG(Kiv::Base::kLogError, "%s definition 0x%08x not built: another definition is building", kind,
                    key);
        return;
    }
    if (!current) {
        ScratchArena::open(&mScope, arena);
        mbOwnsScope = true;
    }
    gbBuilding = true;
    mbOpen = true;
}

DefinitionBuild::~DefinitionBuild()
{
    if (!mbOpen)
        return;
    if (mbOwnsScope)
        Kiv::Gameplay::ScratchArena::close(&mScope);
    gbBuilding = false;
}

bool DefinitionBuild::isBuilding() { return gbBuilding; }

const char* buffDefinitionName(uint32_t key)
{
    for (const Kiv::Gameplay::BuffDefinitionRecord* record = Kiv::Gameplay::getBuffDefinitionList(); record;
         record = record->mpNext)
        if (Kiv::Base::hashFnv1a(record->mpName) == key)
            return record->mpName;
    return nullptr;
}

const char* levelLogicDefinitionName(uint32_t key)
{
    for (const Kiv::Gameplay::DefinitionListNode* node = Kiv::Gameplay::LevelLogicDefinitionRegistry::list(); node;
         node = node->mpNext)
        if (Kiv::Base::hashFnv1a(node->mpName) == key)
            return node->mpName;
    return nullptr;
}

const char* shotDefinitionName(uint32_t key)
{
    for (const Kiv::Gameplay::ShotDefinitionRecord* record = Kiv::Gameplay::getShotDefinitionList(); record;
         record = record->mpNext)
        if (Kiv::Base::hashFnv1a(record->mpName) == key)
            return record->mpName;
    return nullptr;
}

// A record without a name (an unfilled slot of a fixed-size table) is never
// linked: lookups compare names.
namespace {

// Made on first use: the units link from their static initialisers.
std::vector<const Kiv::Gameplay::BuffDefinitionRecord*>& contentBuffs()
{
    static std::vector<const Kiv::Gameplay::BuffDefinitionRecord*> sRecords;
    return sRecords;
}

} // namespace

void linkDefinitions(std::span<Kiv::Gameplay::BuffDefinitionRecord> records)
{
    for (Kiv::Gameplay::BuffDefinitionRecord& record : records)
        if (record.mpName) {
            Kiv::Gameplay::linkBuffDefinition(&record);
            contentBuffs().push_back(&record);
        }
}

std::span<const Kiv::Gameplay::BuffDefinitionRecord* const> linkedContentBuffs() { return contentBuffs(); }

void linkDefinitions(std::span<Kiv::Gameplay::AbilityDefinitionRecord> records)
{
    for (Kiv::Gameplay::AbilityDefinitionRecord& record : records)
        if (record.mpName)
            Kiv::Gameplay::linkAbilityDefinition(&record);
}

void linkDefinitions(std::span<Kiv::Gameplay::DefinitionListNode> records)
{
    for (Kiv::Gameplay::DefinitionListNode& record : records)
        if (record.mpName)
            Kiv::Gameplay::LevelLogicDefinitionRegistry::link(&record);
}

void linkDefinitions(std::span<Kiv::Gameplay::ShotDefinitionRecord> records)
{
    for (Kiv::Gameplay::ShotDefinitionRecord& record : records)
        if (record.mpName)
            Kiv::Gameplay::linkShotDefinition(&record);
}

void markerBuffThunk(Kiv::Gameplay::CBuff* buff)
{
    if (!buff)
        return;
    DefinitionBuild build("buff", buff->getName(), Kiv::Gameplay::getSlotTag(buff), &buff->mArena,
                          &buffDefinitionName);
}

namespace {

// One wait of no time: the ability finishes in the step that starts it, so
// it can be played again (an ability without any element would stay
// running for good).
void endAtOnce(Kiv::Gameplay::CAbility* ability) { Steps::wait(ability->mTimeline, 0.0f); }

} // namespace

void unscriptedAbilityThunk(Kiv::Gameplay::CAbility* ability) { abilityThunk<&endAtOnce>(ability); }

void unscriptedShotThunk(Kiv::Gameplay::CShot* shot, void* presentation)
{
    static_cast<void>(shot);
    static_cast<void>(presentation);
}

} // namespace Kiv::Solvane
