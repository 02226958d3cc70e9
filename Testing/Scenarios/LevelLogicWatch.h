#pragma once
// What the level logic of a scenario does, traced frame by frame: the actors
// spawned and gone, the level logics that started and ended, the level's
// variables written, the local hero's buffs and those of the actors named
// as worn applied and cancelled; and as
// they happen the HUD's elements shown, hidden, highlighted and closed, the
// charge notices, the announcements, the voice lines offered and the level
// events fired on every level logic. Names come
// from the tables the scenario gives (others print as their hash) and from
// the registered level-logic definitions.
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>

namespace Kiv::Gameplay {
class Component;
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Testing {

class ScenarioTrace;

// A name the game knows by a given hash (its label hashes otherwise).
struct KeyedName {
    uint32_t mKey;
    const char* mpName;
};

struct LevelLogicNames {
    std::span<const char* const> mVariables;
    std::span<const KeyedName> mKeyedVariables;
    std::span<const char* const> mAnnouncements;
    std::span<const char* const> mActors;
    // The level events fired on every level logic, by name; with no names
    // at all the events are not traced.
    std::span<const char* const> mEvents = {};
    std::span<const KeyedName> mKeyedEvents = {};
    // The actors (by symbol) whose buffs are traced as they come and go.
    std::span<const char* const> mWornBy = {};
};

// A hash as eight hexadecimal digits.
std::string hexName(uint32_t hash);

class LevelLogicWatch {
public:
    // Made once the session runs (the level logics' names are registered
    // by then).
    LevelLogicWatch(ScenarioTrace& trace, const LevelLogicNames& names);
    ~LevelLogicWatch();
    LevelLogicWatch(const LevelLogicWatch&) = delete;
    LevelLogicWatch& operator=(const LevelLogicWatch&) = delete;

    // The changes since the last frame.
    void frame();

private:
    static LevelLogicWatch& as(void* self) { return *static_cast<LevelLogicWatch*>(self); }
    static void onVisibility(void* self, int32_t element, bool visible);
    static void onHighlight(void* self, uint8_t highlight, uint32_t element, uint32_t);
    static void onClose(void* self, uint32_t element, Kiv::Gameplay::CActor*);
    static void onAnnouncement(void* self, uint32_t id, Kiv::Gameplay::CActor*, Kiv::Gameplay::CActor*, int8_t,
                               uint32_t, uint32_t, uint32_t, uint8_t);
    static void onVoiceLine(void* self, const char* sound, uint32_t caption, double, double);
    static void onChargeGained(void* self, int32_t code);
    static void onLevelEvent(uint32_t event);

    std::string logicName(uint32_t hash) const;
    std::string actorName(uint32_t definition) const;
    void writeActors();
    void writeLogics();
    void writeVariables();
    void writeHeroBuffs();
    void writeWornBuffs();

    ScenarioTrace& mTrace;
    LevelLogicNames mNames;
    std::map<uint32_t, std::string> mVariableNames;
    std::map<uint32_t, std::string> mEventNames;
    std::map<uint32_t, std::string> mLogicNames;
    std::map<uint64_t, uint32_t> mActors;
    std::map<const Kiv::Gameplay::Component*, uint32_t> mLogics;
    std::map<uint32_t, int32_t> mVariables;
    std::set<std::string> mHeroBuffs;
    // Per actor named in mWornBy, by world id: its buffs at the last frame.
    std::map<uint64_t, std::set<std::string>> mWorn;
    // And the world time it was first seen at.
    std::map<uint64_t, float> mWornSince;
    // The watch the level events go to (one at a time).
    static inline LevelLogicWatch* spWatching = nullptr;
};

} // namespace Kiv::Testing
