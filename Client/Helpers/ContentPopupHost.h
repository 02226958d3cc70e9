#pragma once
// A popup that hosts one content model (ContentPopupModel or a model
// derived from it) and shows the model's view. Every host of one kind of
// content reports the same kind id within the process: the lookup2 hash
// (initial value 0x12345678) of the 8 bytes of the address of a tag of that
// kind. The three flags are the popup manager's answers: flag A whether the
// popup can be dismissed, flag B whether a tap outside closes it, flag C
// whether it is sticky. Frame thread only.
#include "KivUI/Popups/Popup.h"

#include <cstdint>

namespace Kiv::Solvane {

class ContentPopupModel;

// The kind id of the content whose tag lies at `tag`.
uint32_t contentKindId(const void* tag);

template <class Content = ContentPopupModel>
class ContentPopupHost : public Kiv::UI::Popup {
public:
    ContentPopupHost() = default;
    // The content model goes first, then the popup.
    ~ContentPopupHost() override { delete mpContent; }
    ContentPopupHost(const ContentPopupHost&) = delete;
    ContentPopupHost& operator=(const ContentPopupHost&) = delete;

    // The id every host of this content reports.
    static uint32_t kindId() { return contentKindId(&sKindTag); }

    // Keeps the flags, makes a new content model (the previous one goes) and
    // shows its view as the popup's content.
    virtual void setUp(bool flagA, bool flagB, bool flagC)
    {
        mFlagA = flagA ? 1 : 0;
        mFlagB = flagB ? 1 : 0;
        mFlagC = flagC ? 1 : 0;
        delete mpContent;
        mpContent = new Content();
        mKindId = kindId();
        bindCloseHandler(mpContent->view());
    }
    virtual bool isKind(uint32_t id) const { return id == mKindId; }
    virtual Content* content() const { return mpContent; }
    virtual Kiv::Composite::LayoutNode* contentView() const { return mpContent ? mpContent->view() : nullptr; }
    virtual bool getFlagA() const { return mFlagA != 0; }
    virtual bool getFlagB() const { return mFlagB != 0; }
    virtual bool getFlagC() const { return mFlagC != 0; }

    void build(bool canDismiss, bool closesOnOutsideTap, bool isSticky) override
    {
        setUp(canDismiss, closesOnOutsideTap, isSticky);
    }
    bool matchesId(uint32_t typeId) const override { return isKind(typeId); }
    Kiv::UI::ViewController* viewController() const override { return nullptr; }
    Kiv::Composite::Node* contentNode() const override { return contentView(); }
    bool canDismiss() const override { return getFlagA(); }
    bool closesOnOutsideTap() const override { return getFlagB(); }
    bool isSticky() const override { return getFlagC(); }

private:
    static inline const char sKindTag = 0;

    Content* mpContent = nullptr;
    uint8_t mFlagB = 0;
    uint8_t mFlagA = 0;
    uint8_t mFlagC = 0;
    uint32_t mKindId = 0;
};

} // namespace Kiv::Solvane
