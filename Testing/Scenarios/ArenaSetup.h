#pragma once
// Test content of the arena: arena design records written into definition
// pool 0 (challenges under their ids, the other records under their names)
// and an observer of level-logic starts that logs, in order, every start of
// the arena flow's names (a blocker logic with its two variables). It
// registers nothing: the game's own definitions run.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct ArenaSequenceDesc {
    uint32_t type = 0;
    std::string room;
    std::string encounter;
};

struct ArenaPoolEntryDesc {
    std::string encounter; // an ArenaEncounterEntry's name
    std::vector<std::string> rooms;
};

struct ArenaPoolDesc {
    uint32_t random = 0;
    std::vector<ArenaPoolEntryDesc> entries;
};

// The ArenaConfig's ten fields, in record order.
struct ArenaConfigDesc {
    int32_t stageCount = 0, shops = 0, preferred = 0, combats = 0, minibosses = 0, bosses = 0, runLength = 0,
            leadPreferred = 0, spacing = 0;
    bool countDriven = false;
};

struct ArenaRoomSetDesc {
    uint32_t randomCombat = 0;
    uint32_t randomSpecial = 0;
    std::vector<std::string> shops, combats, specials;
    ArenaConfigDesc config;
    std::vector<ArenaSequenceDesc> sequence;
    // Base, step, cap; each movement speed, health, damage.
    float scaling[9] = {1, 1, 1, 0, 0, 0, 1, 1, 1};
    ArenaPoolDesc pools[4];
};

class ArenaDesign {
public:
    ArenaDesign();
    ~ArenaDesign();
    ArenaDesign(const ArenaDesign&) = delete;
    ArenaDesign& operator=(const ArenaDesign&) = delete;

    void room(const std::string& name, const std::string& portal, const std::vector<std::string>& blockers = {},
              const std::vector<std::string>& spawns = {});
    void blocker(const std::string& name, const std::vector<std::string>& buffs, const std::string& locator);
    void encounter(const std::string& name, const std::string& logic, float health, float movementSpeed,
                   float damage);
    void roomSet(const std::string& name, const ArenaRoomSetDesc& desc);
    void challenge(uint32_t id, const std::vector<std::string>& roomSets, const std::string& rules);
    // Into definition pool 0.
    bool load() const;

private:
    struct Image;
    Image* mpImage;
};

// Watches the starts of the arena flow's level logics (and of the given
// encounter logics) while it lives; one log at a time.
class ArenaLogicLog {
public:
    explicit ArenaLogicLog(const std::vector<std::string>& encounters = {});
    ~ArenaLogicLog();
    ArenaLogicLog(const ArenaLogicLog&) = delete;
    ArenaLogicLog& operator=(const ArenaLogicLog&) = delete;

    // Each start as its name; a blocker as "Arena_Create_Blocker
    // archetype=NAME locator=0xHASH" (a symbol outside the known names as
    // its hash).
    const std::vector<std::string>& starts() const;
    // The starts since the last take, emptied.
    std::vector<std::string> take();
    // Names a hash in the blocker lines.
    void nameBuff(const std::string& name);
};

} // namespace Kiv::Testing
