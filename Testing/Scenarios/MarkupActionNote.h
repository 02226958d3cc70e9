#pragma once
// An action element of the markup scenarios: asked for an action, it writes
// down its name and the event's name and builds none.
#include "KivComposite/Events/Event.h"
#include "KivUIML/Core/BaseElement.h"
#include "Testing/UiHarness.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

struct MarkupActionNote : public Kiv::UI::ActionElement {
    MarkupActionNote(std::vector<std::string>* notes, const char* name) : mpNotes(notes), mpName(name) {}
    Kiv::Composite::Action* createAction(Kiv::UI::ViewController*, Kiv::UI::BaseElement*, Kiv::Composite::Node*,
                                         Kiv::Composite::Event* event) override
    {
        mpNotes->push_back(std::string(mpName) + "(" + (event ? UiHarness::eventName(event->mId) : "-") + ")");
        return nullptr;
    }
    std::vector<std::string>* mpNotes;
    const char* mpName;
};

// The notes joined by spaces; the list is emptied.
inline std::string takeNotes(std::vector<std::string>& notes)
{
    std::string joined;
    for (const std::string& note : notes)
        joined += (joined.empty() ? "" : " ") + note;
    notes.clear();
    return joined;
}

} // namespace Kiv::Testing
