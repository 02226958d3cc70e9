#pragma once
// The badge topic registry: a process-wide tree of named counters under
// '/'-separated paths ("news/unread"). Each topic's total is its own count
// plus the totals of the topics below it; listeners follow one topic's
// total each. Empty segments are skipped, so "a//b" is "a/b", and a path
// without a non-empty segment names no topic. Made by the client models
// before any model publishes, destroyed when they go. Frame thread only.
#include "KivBase/Containers/Array.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class BadgeTopicListener;

struct BadgeTopic {
    std::string mName;   // the full path
    std::string mParent; // the path without its last segment, "" at the top
    int32_t mOwn = 0;    // the count published for exactly this path
    int32_t mTotal = 0;  // own count plus the totals of the children
    std::set<std::string> mChildren;
    // Not owned; a listener leaving gives its place to the last one.
    Kiv::Base::Array<BadgeTopicListener*> mListeners;
};

// What follows a topic: count() is the last total it was told. It leaves
// every topic when it goes (its count then reads 0); after the registry is
// destroyed that does nothing.
class BadgeTopicListener {
public:
    BadgeTopicListener() = default;
    virtual ~BadgeTopicListener();
    BadgeTopicListener(const BadgeTopicListener&) = delete;
    BadgeTopicListener& operator=(const BadgeTopicListener&) = delete;

    virtual void onCountChanged();
    int32_t count() const { return mCount; }

private:
    friend struct BadgeTopicListenerAccess;
    int32_t mCount = 0;
    // Set at each subscription, so a pass can tell a listener that joined
    // during it from the one it listed.
    uint64_t mSerial = 0;
};

// The notice badges' name for a topic listener.
using NoticeTopicSubscriber = BadgeTopicListener;

namespace BadgeTopicRegistry {

using TopicMap = std::map<std::string, BadgeTopic>;

// Makes the empty map; a second create keeps the map and its topics.
void create();
// Frees the map and its topics (not the listeners); nothing without one.
void destroy();
// The map, or null outside create .. destroy.
TopicMap* get();

// Gives every prefix of the path a topic linked to its parent and
// recomputes their totals, telling nobody. The prefixes, shortest first;
// none without a registry.
std::vector<std::string> ensurePath(const std::string& path);
// Stores the path's own count and, unless it was already that count,
// recomputes the totals from the path up to its first segment, telling
// each topic's listeners as its total is recomputed. A listener that joins
// during a pass is not told in it; one that leaves is not told after. False
// without a registry; a path without a segment publishes nothing.
bool setCount(const std::string& path, int32_t count);
// Adds the listener to the path's topic (null reads as ""), copies the
// total into it and calls it once. A listener under any topic already is
// left as it is. False without a registry.
bool subscribe(BadgeTopicListener* listener, const char* path);
inline bool subscribe(BadgeTopicListener* listener, const std::string& path)
{
    return subscribe(listener, path.c_str());
}
// Takes the listener off every topic; the last listener of a list takes
// the freed place.
void unsubscribe(BadgeTopicListener* listener);
// The listeners of a path's topic, in list order.
std::vector<BadgeTopicListener*> subscribersOf(const std::string& path);

} // namespace BadgeTopicRegistry

} // namespace Kiv::Solvane
