#pragma once
// The node actions that belong to the markup layer itself. Both are
// instant: a node's chain runs their update once and moves on.
//
// DispatchEventAction sends a markup event (MarkupEvent) with its id and a
// copy of its text, bubbling, to the node it runs on; the owned copy of the
// triggering event is the sent event's data (valid during the send only) and
// gives it its integer argument.
//
// SelectAndPlayMusicAction lets a music selector pick a track and plays it
// through the audio engine; nothing without an engine. The selector belongs
// to the document's resources, which must stay loaded while it runs.
#include "KivBase/Strings/String.h"
#include "KivComposite/Actions/Action.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::UI {

class MusicSelectorElement;

class DispatchEventAction : public Kiv::Composite::Action {
public:
    // A copy of the triggering event (none without one) is made and owned.
    // Null when the pool has no free slot.
    static DispatchEventAction* create(const Kiv::Composite::Event* trigger, uint32_t eventId,
                                       const Kiv::Base::String& text);
    DispatchEventAction(Kiv::Composite::Event* copy, uint32_t eventId, const Kiv::Base::String& text);
    ~DispatchEventAction() override;

    void update(Kiv::Composite::Node* node, float dt) override;
    const char* getName() const { return "DispatchEventAction"; }

    const Kiv::Composite::Event* eventCopy() const { return mpEvent; }
    uint32_t eventId() const { return mEventId; }
    const Kiv::Base::String& text() const { return mText; }

private:
    Kiv::Composite::Event* mpEvent;
    uint32_t mEventId;
    Kiv::Base::String mText;
};

class SelectAndPlayMusicAction : public Kiv::Composite::Action {
public:
    static SelectAndPlayMusicAction* create(const MusicSelectorElement* selector, float volume);
    SelectAndPlayMusicAction(const MusicSelectorElement* selector, float volume)
        : mpSelector(selector), mVolume(volume)
    {
    }

    void update(Kiv::Composite::Node* node, float dt) override;
    const char* getName() const { return "SelectAndPlayMusicAction"; }

    const MusicSelectorElement* selector() const { return mpSelector; }
    float volume() const { return mVolume; }

private:
    const MusicSelectorElement* mpSelector;
    float mVolume;
};

} // namespace Kiv::UI
