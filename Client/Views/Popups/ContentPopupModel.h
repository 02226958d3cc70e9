#pragma once
// The content a content popup hosts: a model that owns its view (a layout
// node the screens fill). Screens derive their own content from it. Frame
// thread only.
namespace Kiv::Composite {
class LayoutNode;
}

namespace Kiv::Solvane {

class ContentPopupModel {
public:
    ContentPopupModel();
    // Deletes the view, taking it out of whatever holds it.
    virtual ~ContentPopupModel();
    ContentPopupModel(const ContentPopupModel&) = delete;
    ContentPopupModel& operator=(const ContentPopupModel&) = delete;

    Kiv::Composite::LayoutNode* view() const { return mpView; }

private:
    Kiv::Composite::LayoutNode* mpView;
};

} // namespace Kiv::Solvane
