#include "Client/UI/Kit/BadgeTopicRegistry.h"

#include <algorithm>
#include <utility>

namespace Kiv::Solvane {

NoticeTopicSubscriber::~NoticeTopicSubscriber() { BadgeTopicRegistry::unsubscribe(this); }

void NoticeTopicSubscriber::onCountChanged() {}

namespace BadgeTopicRegistry {

namespace {

TopicMap* gpTopics = nullptr;
// The subscribers by topic path.
std::map<std::string, std::vector<NoticeTopicSubscriber*>>* gpSubscribers = nullptr;

std::string parentOf(const std::string& path)
{
    const size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The topic of the path, made with its parents when missing.
BadgeTopic& topicOf(const std::string& path)
{
    auto found = gpTopics->find(path);
    if (found != gpTopics->end())
        return found->second;
    BadgeTopic& topic = (*gpTopics)[path];
    topic.mName = path;
    topic.mParent = parentOf(path);
    if (!topic.mParent.empty())
        topicOf(topic.mParent);
    return (*gpTopics)[path];
}

int32_t childTotals(const std::string& path)
{
    int32_t total = 0;
    for (const auto& [name, topic] : *gpTopics)
        if (topic.mParent == path && name != path)
            total += topic.mTotal;
    return total;
}

void tell(const std::string& path, int32_t count)
{
    auto found = gpSubscribers->find(path);
    if (found == gpSubscribers->end())
        return;
    // A copy: a slot may subscribe or leave.
    const std::vector<NoticeTopicSubscriber*> round = found->second;
    for (NoticeTopicSubscriber* subscriber : round) {
        subscriber->mCount = count;
        subscriber->onCountChanged();
    }
}

} // namespace

void create()
{
    if (!gpTopics)
        gpTopics = new TopicMap();
    if (!gpSubscribers)
        gpSubscribers = new std::map<std::string, std::vector<NoticeTopicSubscriber*>>();
}

void destroy()
{
    delete gpTopics;
    gpTopics = nullptr;
    delete gpSubscribers;
    gpSubscribers = nullptr;
}

TopicMap* get() { return gpTopics; }

bool subscribe(NoticeTopicSubscriber* subscriber, const std::string& path)
{
    if (!gpTopics || !subscriber)
        return false;
    for (const auto& [name, list] : *gpSubscribers)
        if (std::find(list.begin(), list.end(), subscriber) != list.end())
            return true;
    const BadgeTopic& topic = topicOf(path);
    (*gpSubscribers)[path].push_back(subscriber);
    subscriber->mCount = topic.mTotal;
    subscriber->onCountChanged();
    return true;
}

void unsubscribe(NoticeTopicSubscriber* subscriber)
{
    if (!gpSubscribers)
        return;
    for (auto& [name, list] : *gpSubscribers)
        list.erase(std::remove(list.begin(), list.end(), subscriber), list.end());
}

bool set(const std::string& path, int32_t count)
{
    if (!gpTopics)
        return false;
    BadgeTopic& topic = topicOf(path);
    if (topic.mOwn == count)
        return true;
    topic.mOwn = count;
    // The totals from the topic up, then the subscribers of the changed
    // ones in the same order.
    std::vector<std::pair<std::string, int32_t>> changed;
    for (std::string at = path;; at = parentOf(at)) {
        BadgeTopic& along = topicOf(at);
        const int32_t total = along.mOwn + childTotals(at);
        if (total != along.mTotal) {
            along.mTotal = total;
            changed.emplace_back(at, total);
        }
        if (at.empty() || along.mParent.empty())
            break;
    }
    for (const auto& [at, total] : changed)
        tell(at, total);
    return true;
}

std::vector<NoticeTopicSubscriber*> subscribersOf(const std::string& path)
{
    if (!gpSubscribers)
        return {};
    auto found = gpSubscribers->find(path);
    return found == gpSubscribers->end() ? std::vector<NoticeTopicSubscriber*>() : found->second;
}

} // namespace BadgeTopicRegistry

} // namespace Kiv::Solvane
