#pragma once
// Test support for navigation stacks: records the six navigation events as
// each watched node hears them, one line per event with the frame, the
// node's name, the event and its data (the name of a known object, "1" or
// "null").
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Node/Node.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

class NavigationTrace {
public:
    // Listens on the node to all six events under the name.
    void watch(Kiv::Composite::Node* node, const std::string& name)
    {
        mWatched.push_back(name);
        for (const auto& [id, event] : events())
            node->addListener(*id, Kiv::Composite::EventHandler::function(&onEvent, uint64_t(uintptr_t(this))),
                              mWatched.size() - 1);
    }
    // The name event data pointing at the object is shown with.
    void name(const void* object, const std::string& name) { mNames[object] = name; }

    std::string text() const
    {
        std::string all;
        for (const std::string& line : mLines)
            all += line + "\n";
        return all;
    }
    void clear() { mLines.clear(); }

    uint32_t mFrame = 0;
    std::vector<std::string> mLines;

private:
    static const std::vector<std::pair<uint32_t*, const char*>>& events()
    {
        using namespace Kiv::Composite;
        static const std::vector<std::pair<uint32_t*, const char*>> kEvents = {
            {&EVENT_NAVIGATION_WILL_POP, "EVENT_NAVIGATION_WILL_POP"},
            {&EVENT_NAVIGATION_WAS_POPPED, "EVENT_NAVIGATION_WAS_POPPED"},
            {&EVENT_NAVIGATION_WAS_PUSHED, "EVENT_NAVIGATION_WAS_PUSHED"},
            {&EVENT_DISMISS_NAVIGATION, "EVENT_DISMISS_NAVIGATION"},
            {&EVENT_DISMISS_ALL_NAVIGATION, "EVENT_DISMISS_ALL_NAVIGATION"},
            {&EVENT_VISIBILITY_CHANGED, "EVENT_VISIBILITY_CHANGED"},
        };
        return kEvents;
    }

    static void onEvent(uint64_t stored, Kiv::Composite::Event& event, uint64_t watched)
    {
        auto* trace = reinterpret_cast<NavigationTrace*>(uintptr_t(stored));
        const char* eventName = "?";
        for (const auto& [id, name] : events())
            eventName = *id == event.mId ? name : eventName;
        std::string data = "null";
        if (event.getData() == Kiv::Composite::kBecameTop)
            data = "1";
        else if (event.getData())
            data = trace->mNames.count(event.getData()) ? trace->mNames[event.getData()] : "?";
        trace->mLines.push_back("frame " + std::to_string(trace->mFrame) + ": " + trace->mWatched[watched] + " " +
                                eventName + " " + data);
    }

    std::vector<std::string> mWatched;
    std::map<const void*, std::string> mNames;
};

} // namespace Kiv::Testing
