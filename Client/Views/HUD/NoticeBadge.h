#pragma once
// The red counter on the corner of a button or tab: the sum of the counts
// of the notice topics it follows, on a red notice icon, hidden while the
// sum is 0 (any other sum shows, negatives with their sign). It sits with
// its own anchor point on its parent's anchor point, moved by an offset;
// by default its centre is on the parent's top-right corner. A priority
// holds one topic: adding another under it replaces the earlier one, which
// then no longer counts. Its layout requests stay with it. Frame thread
// only.
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "KivBase/Containers/Array.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kiv::Solvane {

class NoticeBadge : public Kiv::Composite::LayoutNode {
public:
    static constexpr const char* kIconAtlas = "build://MenuImages.atlas";
    static constexpr const char* kIconImage = "NoticeIcon_Red";
    static constexpr const char* kLabelFont = "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font";
    static constexpr float kIconSize = 75.0f;
    // Anchor codes: centre and middle, right and top.
    static constexpr uint32_t kDefaultOwnAnchor = 36;
    static constexpr uint32_t kDefaultParentAnchor = 10;

    // What a badge's topic listener hears: the count of one of its topics
    // changed.
    class TopicListener {
    public:
        virtual ~TopicListener() = default;
        virtual void onTopicChanged() = 0;
    };

    // One followed topic: its count is kept by the registry; a change tells
    // the badge. Leaves every topic when it goes.
    class TopicSubscription : public NoticeTopicSubscriber {
    public:
        explicit TopicSubscription(TopicListener* listener) : mpListener(listener) {}
        void onCountChanged() override;

    private:
        TopicListener* mpListener;
    };

    // Hidden, with the icon and then the label as children.
    NoticeBadge();
    ~NoticeBadge() override;
    NoticeBadge(const NoticeBadge&) = delete;
    NoticeBadge& operator=(const NoticeBadge&) = delete;

    // Takes effect at the next layout.
    void setAlignment(uint32_t ownAnchor, uint32_t parentAnchor, float offsetX, float offsetY);
    // Follows the topic under the priority (replacing the priority's earlier
    // topic), then refreshes. A topic already counting shows at once.
    void addTopic(int32_t priority, const std::string& path);
    // Shows the sum of the topics' counts, or hides the badge for 0.
    virtual void refresh();
    // Sizes the icon and the badge (75 x 75) and the label (its text),
    // places the badge on its parent and centres icon and label on it.
    void onLayout();

    // Marks only the badge as needing layout.
    void invalidateLayout(bool force) override;
    void onLayoutEnd() override;

    int32_t sum() const;
    uint32_t topicCount() const { return uint32_t(mTopics.size()); }
    const Kiv::UI::Image& icon() const { return mIcon; }
    const Kiv::UI::Label& label() const { return mLabel; }

private:
    struct Listener final : TopicListener {
        explicit Listener(NoticeBadge* badge) : mpBadge(badge) {}
        void onTopicChanged() override { mpBadge->refresh(); }
        NoticeBadge* mpBadge;
    };

    uint32_t mOwnAnchor = kDefaultOwnAnchor;
    uint32_t mParentAnchor = kDefaultParentAnchor;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    Kiv::UI::Image mIcon;
    Kiv::UI::Label mLabel;
    std::map<int32_t, std::unique_ptr<TopicSubscription>> mTopics;
    Kiv::Base::Array<int32_t> mPriorities;
    Listener mListener{this};
};

} // namespace Kiv::Solvane
