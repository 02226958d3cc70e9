#pragma once
// A bare popup of a given kind for tests and scenarios: an empty content
// node, dismissable; kind 0 stands for a popup made without a kind, which
// matches every kind.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Popups/Popup.h"

#include <cstdint>

namespace Kiv::Testing {

class KindPopup : public Kiv::UI::Popup {
public:
    explicit KindPopup(uint32_t kind) : mKind(kind), mpView(new Kiv::Composite::LayoutNode())
    {
        build(true, true, false);
        bindCloseHandler(mpView);
    }
    ~KindPopup() override
    {
        if (!mpView->mpParent)
            Kiv::Composite::deleteNode(mpView);
    }
    void build(bool, bool, bool) override {}
    bool matchesId(uint32_t typeId) const override { return mKind == 0 || typeId == mKind; }
    Kiv::UI::ViewController* viewController() const override { return nullptr; }
    Kiv::Composite::Node* contentNode() const override { return mpView; }
    bool isSticky() const override { return false; }

    uint32_t mKind;
    Kiv::Composite::LayoutNode* mpView;
};

} // namespace Kiv::Testing
