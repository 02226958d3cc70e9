// Plain views in the root view: placement, the constraints that name them,
// and leaving it when removed or destroyed.
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/UIView.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kiv::Platform;

namespace {

// The root view is shared by the whole process, so resetting it on both sides of a test keeps one
// test's views and constraints out of the next.
class UIViewTest : public ::testing::Test {
protected:
    void SetUp() override { RootView::shared().reset(); }
    void TearDown() override { RootView::shared().reset(); }

    // Ties one edge of the view to the same edge of the root view, with factor 1 and offset 0.
    static NSLayoutConstraint edge(const UIView* view, NSLayoutAttribute attribute)
    {
        return {view, attribute, &RootView::shared(), attribute, 1.0, 0.0};
    }
};

TEST_F(UIViewTest, TheRootViewKeepsViewsInOrderAndOnce)
{
    RootView& root = RootView::shared();
    UIView first(root.frame()), second(root.frame());
    EXPECT_EQ(root.frame().mWidth, DeviceProfile::current().mScreenWidth);
    root.addSubview(&first);
    root.addSubview(&second);
    // Adding a view again neither duplicates it nor moves it to the end: the order stays first,
    // second.
    root.addSubview(&first);
    ASSERT_EQ(root.views().size(), 2u);
    EXPECT_EQ(root.views()[0], &first);
    EXPECT_EQ(root.views()[1], &second);
    EXPECT_EQ(first.superview(), &root);
}

TEST_F(UIViewTest, RemovingAViewDropsTheConstraintsThatNameIt)
{
    RootView& root = RootView::shared();
    UIView kept(root.frame());
    auto removed = std::make_unique<UIView>(root.frame());
    root.addSubview(&kept);
    root.addSubview(removed.get());
    // Three constraints go in, one naming the kept view and two the removed one, so exactly one
    // may remain after the removal.
    root.activateConstraints({edge(&kept, NSLayoutAttribute::Top), edge(removed.get(), NSLayoutAttribute::Top),
                              edge(removed.get(), NSLayoutAttribute::Bottom)});
    removed->removeFromSuperview();
    EXPECT_EQ(removed->superview(), nullptr);
    ASSERT_EQ(root.constraints().size(), 1u);
    EXPECT_EQ(root.constraints()[0].mpItem, &kept);

    // A view destroyed while placed leaves the root view with its
    // constraints.
    root.addSubview(removed.get());
    root.activateConstraints({edge(removed.get(), NSLayoutAttribute::Left)});
    // The root view is given a plain pointer, so the view's destruction has to take it out. Two
    // constraints were active here, Top of the kept view and Left of this one; only the first
    // survives.
    removed.reset();
    ASSERT_EQ(root.views().size(), 1u);
    EXPECT_EQ(root.constraints().size(), 1u);
}

TEST_F(UIViewTest, ALayerIsHeldOnce)
{
    UIView view(CGRect{0, 0, 10, 10});
    auto layer = std::make_shared<CALayer>();
    view.addSublayer(layer);
    view.addSublayer(layer);
    // A null layer is ignored, so the count stays at one.
    view.addSublayer(nullptr);
    ASSERT_EQ(view.sublayers().size(), 1u);
    EXPECT_EQ(view.sublayers()[0], layer);
    EXPECT_FALSE(view.isHidden());
    EXPECT_TRUE(view.translatesAutoresizingMaskIntoConstraints());
}

} // namespace
