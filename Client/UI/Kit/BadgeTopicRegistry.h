#pragma once
// The registry map of the game's badge elements: the named counters badges
// show, by '/'-separated topic path ("news/unread"). This is its least form:
// an empty ordered map in a global between create and destroy; publishing
// counts and listening to topics come with the badges. Frame thread only.
#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Solvane {

struct BadgeTopic {
    std::string mName;   // the full path
    std::string mParent; // the path without its last segment, "" at the top
    int32_t mOwn = 0;    // the count published for exactly this path
    int32_t mTotal = 0;  // own count plus the totals of the children
};

namespace BadgeTopicRegistry {

using TopicMap = std::map<std::string, BadgeTopic>;

// Makes the empty map; a second create keeps the map and its topics.
void create();
// Frees the map and its topics; nothing without one.
void destroy();
// The map, or null outside create .. destroy.
TopicMap* get();

} // namespace BadgeTopicRegistry

} // namespace Kiv::Solvane
