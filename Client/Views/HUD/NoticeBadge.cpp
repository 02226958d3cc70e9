/*
 * Keeps a badge's number in step with the notice topics it follows. A change in a topic's count
 * goes from its subscription through the badge's listener to refresh, which adds all counts up
 * again and then either hides the badge or writes the number and lays the parts out. The same
 * layout runs again at the end of a layout pass, so the badge keeps its place on its parent.
 */
#include "Client/Views/HUD/NoticeBadge.h"

#include "KivBase/Text/WString.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;


void NoticeBadge::TopicSubscription::onCountChanged()
{
    if (mpListener)
        mpListener->onTopicChanged();
}

NoticeBadge::NoticeBadge()
{
    mIcon.setImage(kIconAtlas, kIconImage);
    mLabel.setFont(kLabelFont, 0xFFFFFFFFu);
    addChild(&mIcon, true);
    addChild(&mLabel, true);
    setFlag(C::kNodeVisible, false);
}

NoticeBadge::~NoticeBadge()
{
    // The subscriptions leave the registry before the badge's parts go.
    mTopics.clear();
    mPriorities.clear();
    // Both children are members, destroyed before the node base that lists them, so they leave the
    // child list first.
    mLabel.removeFromParent(false);
    mIcon.removeFromParent(false);
}

void NoticeBadge::setAlignment(uint32_t ownAnchor, uint32_t parentAnchor, float offsetX, float offsetY)
{
    mOwnAnchor = ownAnchor;
    mParentAnchor = parentAnchor;
    mOffsetX = offsetX;
    mOffsetY = offsetY;
}

void NoticeBadge::addTopic(int32_t priority, const std::string& path)
{
    auto subscription = std::make_unique<TopicSubscription>(&mListener);
    TopicSubscription* added = subscription.get();
    // A priority holds one topic and is listed once: the replaced topic no
    // longer counts, and the new one counts once.
    const bool known = mTopics.count(priority) != 0;
    // Assigning destroys the priority's earlier subscription, if it had one.
    mTopics[priority] = std::move(subscription);
    if (!known)
        mPriorities.add(priority);
    BadgeTopicRegistry::subscribe(added, path);
    refresh();
}

int32_t NoticeBadge::sum() const
{
    int32_t total = 0;
    for (uint32_t i = mPriorities.count(); i-- > 0;) {
        const auto found = mTopics.find(mPriorities[i]);
        if (found != mTopics.end())
            total += found->second->count();
    }
    return total;
}

void NoticeBadge::refresh()
{
    const int32_t total = sum();
    if (total == 0) {
        setFlag(C::kNodeVisible, false);
        mIcon.C::Node::setFlag(C::kNodeVisible, false);
        return;
    }
    char text[16];
    // The longest sum, -2147483648, takes 12 bytes with its terminator, so the buffer holds any
    // value.
    std::snprintf(text, sizeof(text), "%d", int(total));
    mLabel.setText(Kiv::Base::WString(text), true);
    setFlag(C::kNodeVisible, true);
    mIcon.C::Node::setFlag(C::kNodeVisible, true);
    onLayout();
}

void NoticeBadge::onLayout()
{
    mIcon.setSize(kIconSize, kIconSize);
    // The badge is as large as its icon, so its anchor points are the
    // icon's.
    setSize(kIconSize, kIconSize);
    // The label's size comes from its current text, so refresh sets the text before it calls this.
    const C::LayoutSize text = mLabel.sizeHint();
    mLabel.setSize(float(text.mWidth), float(text.mHeight));
    // Without a parent the badge keeps its position, but icon and label are still centred on it.
    if (mpParent)
        alignTo(mOwnAnchor, mpParent, mParentAnchor, mOffsetX, mOffsetY);
    mIcon.alignTo(kDefaultOwnAnchor, this, kDefaultOwnAnchor, 0.0f, 0.0f);
    mLabel.alignTo(kDefaultOwnAnchor, this, kDefaultOwnAnchor, 0.0f, 0.0f);
}

void NoticeBadge::invalidateLayout(bool)
{
    setFlag(C::kNodeLayoutRequested, true);
}

void NoticeBadge::onLayoutEnd()
{
    C::LayoutNode::onLayoutEnd();
    onLayout();
}

} // namespace Kiv::Solvane
