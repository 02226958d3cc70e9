#pragma once
// The registry map of the game's badge elements: the named counters badges
// show, by '/'-separated topic path ("news/unread"), an ordered map in a
// global between create and destroy, and the subscribers that follow a
// topic's total. Frame thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {

struct BadgeTopic {
    std::string mName;   // the full path
    std::string mParent; // the path without its last segment, "" at the top
    int32_t mOwn = 0;    // the count published for exactly this path
    int32_t mTotal = 0;  // own count plus the totals of the children
};

// What follows a topic: its count is the topic's total, kept by the
// registry, which calls onCountChanged after each change. A subscriber
// leaves every topic when it goes.
class NoticeTopicSubscriber {
public:
    NoticeTopicSubscriber() = default;
    virtual ~NoticeTopicSubscriber();
    NoticeTopicSubscriber(const NoticeTopicSubscriber&) = delete;
    NoticeTopicSubscriber& operator=(const NoticeTopicSubscriber&) = delete;

    virtual void onCountChanged();
    int32_t getCount() const { return mCount; }

    int32_t mCount = 0;
};

namespace BadgeTopicRegistry {

using TopicMap = std::map<std::string, BadgeTopic>;

// Makes the empty map; a second create keeps the map and its topics.
void create();
// Frees the map and its topics; nothing without one.
void destroy();
// The map, or null outside create .. destroy.
TopicMap* get();

// Adds the subscriber to the topic (made with count 0 when missing), copies
// the topic's total into it and calls its slot once. A subscriber listed
// under any topic already is left as it is. False without a map.
bool subscribe(NoticeTopicSubscriber* subscriber, const std::string& path);
// Takes the subscriber off every topic.
void unsubscribe(NoticeTopicSubscriber* subscriber);
// Stores the topic's own count (the topic is made when missing), updates
// the totals up the path (each ancestor's total is its own count plus its
// children's totals) and tells the subscribers of every topic whose total
// changed, the topic first. A count equal to the stored one changes
// nothing and tells nobody. False without a map.
bool set(const std::string& path, int32_t count);
// The subscribers of a topic, in subscription order.
std::vector<NoticeTopicSubscriber*> subscribersOf(const std::string& path);

} // namespace BadgeTopicRegistry

} // namespace Kiv::Solvane
