#include "Client/UI/Kit/BadgeTopicRegistry.h"

#include <utility>

namespace Kiv::Solvane {

struct BadgeTopicListenerAccess {
    static void setCount(BadgeTopicListener* listener, int32_t count) { listener->mCount = count; }
    static uint64_t serial(const BadgeTopicListener* listener) { return listener->mSerial; }
    static void setSerial(BadgeTopicListener* listener, uint64_t serial) { listener->mSerial = serial; }
};

BadgeTopicListener::~BadgeTopicListener()
{
    BadgeTopicRegistry::unsubscribe(this);
    mCount = 0;
}

void BadgeTopicListener::onCountChanged() {}

namespace BadgeTopicRegistry {

namespace {

using Access = BadgeTopicListenerAccess;

TopicMap* gpTopics = nullptr;
uint64_t gNextSerial = 0;

// The topic of a normalised path, made empty when missing.
BadgeTopic& topicAt(const std::string& name, const std::string& parent)
{
    auto [found, made] = gpTopics->try_emplace(name);
    if (made) {
        found->second.mName = name;
        found->second.mParent = parent;
    }
    return found->second;
}

std::string parentOf(const std::string& path)
{
    const size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Own count plus the children's totals; a child named but missing is made.
int32_t totalOf(BadgeTopic& topic)
{
    int64_t total = topic.mOwn;
    for (const std::string& child : topic.mChildren)
        total += topicAt(child, topic.mName).mTotal;
    return int32_t(total);
}

bool listens(const BadgeTopic& topic, const BadgeTopicListener* listener)
{
    for (const BadgeTopicListener* listed : topic.mListeners)
        if (listed == listener)
            return true;
    return false;
}

// Tells the topic's listeners its total. The pass walks the list as it
// stood before the first call: a listener called may destroy another or
// subscribe a new one, which moves or regrows the list. One that left is
// skipped; one that joined (even at a freed one's address) waits.
void tell(const std::string& name)
{
    struct Listed {
        BadgeTopicListener* mpListener;
        uint64_t mSerial;
    };
    std::vector<Listed> round;
    {
        const BadgeTopic& topic = gpTopics->at(name);
        round.reserve(topic.mListeners.count());
        for (BadgeTopicListener* listener : topic.mListeners)
            round.push_back({listener, Access::serial(listener)});
    }
    for (const Listed& listed : round) {
        if (!gpTopics)
            return; // a listener destroyed the registry
        auto found = gpTopics->find(name);
        if (found == gpTopics->end())
            return;
        const BadgeTopic& topic = found->second;
        if (!listens(topic, listed.mpListener) || Access::serial(listed.mpListener) != listed.mSerial)
            continue;
        Access::setCount(listed.mpListener, topic.mTotal);
        listed.mpListener->onCountChanged();
    }
}

} // namespace

void create()
{
    if (!gpTopics)
        gpTopics = new TopicMap();
}

void destroy()
{
    delete gpTopics;
    gpTopics = nullptr;
}

TopicMap* get() { return gpTopics; }

std::vector<std::string> ensurePath(const std::string& path)
{
    std::vector<std::string> prefixes;
    if (!gpTopics)
        return prefixes;
    std::string prefix;
    for (size_t at = 0; at <= path.size();) {
        size_t cut = path.find('/', at);
        if (cut == std::string::npos)
            cut = path.size();
        if (cut > at) {
            std::string parent = prefix;
            prefix = parent.empty() ? path.substr(at, cut - at) : parent + '/' + path.substr(at, cut - at);
            topicAt(prefix, parent);
            prefixes.push_back(prefix);
        }
        at = cut + 1;
    }
    // Longest first: link each to the one below and recompute.
    const std::string* below = nullptr;
    for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it) {
        BadgeTopic& topic = topicAt(*it, parentOf(*it));
        if (below)
            topic.mChildren.insert(*below);
        topic.mTotal = totalOf(topic);
        below = &*it;
    }
    return prefixes;
}

bool setCount(const std::string& path, int32_t count)
{
    if (!gpTopics)
        return false;
    const std::vector<std::string> prefixes = ensurePath(path);
    if (prefixes.empty())
        return true;
    BadgeTopic& topic = gpTopics->at(prefixes.back());
    if (topic.mOwn == count)
        return true;
    topic.mOwn = count;
    for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it) {
        if (!gpTopics)
            break;
        auto found = gpTopics->find(*it);
        if (found == gpTopics->end())
            break;
        found->second.mTotal = totalOf(found->second);
        tell(*it);
    }
    return true;
}

bool subscribe(BadgeTopicListener* listener, const char* path)
{
    if (!gpTopics || !listener)
        return false;
    for (const auto& [name, topic] : *gpTopics)
        if (listens(topic, listener))
            return true;
    const std::string text = path ? path : "";
    auto found = gpTopics->find(text);
    BadgeTopic* topic = found != gpTopics->end() ? &found->second : nullptr;
    if (!topic) {
        // "a//b" is the topic "a/b"; a path without a segment keeps its own
        // (empty) topic, which no count ever reaches.
        const std::vector<std::string> prefixes = ensurePath(text);
        topic = prefixes.empty() ? &topicAt(text, std::string()) : &gpTopics->at(prefixes.back());
    }
    if (!topic->mListeners.add(listener))
        return false;
    Access::setSerial(listener, ++gNextSerial);
    Access::setCount(listener, topic->mTotal);
    listener->onCountChanged();
    return true;
}

void unsubscribe(BadgeTopicListener* listener)
{
    if (!gpTopics)
        return;
    for (auto& [name, topic] : *gpTopics)
        for (uint32_t i = topic.mListeners.count(); i-- > 0;)
            if (topic.mListeners[i] == listener)
                topic.mListeners.removeAt(i);
}

std::vector<BadgeTopicListener*> subscribersOf(const std::string& path)
{
    std::vector<BadgeTopicListener*> listeners;
    if (!gpTopics)
        return listeners;
    auto found = gpTopics->find(path);
    if (found != gpTopics->end())
        listeners.assign(found->second.mListeners.begin(), found->second.mListeners.end());
    return listeners;
}

} // namespace BadgeTopicRegistry

} // namespace Kiv::Solvane
