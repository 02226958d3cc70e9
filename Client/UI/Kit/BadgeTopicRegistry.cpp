#include "Client/UI/Kit/BadgeTopicRegistry.h"

namespace Kiv::Solvane::BadgeTopicRegistry {

namespace {

TopicMap* gpTopics = nullptr;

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

} // namespace Kiv::Solvane::BadgeTopicRegistry
