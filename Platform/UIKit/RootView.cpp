/*
 * Keeps non-owning lists of text fields and plain views, with the constraints recorded between
 * views, and holds each child's mpSuperview in step with them. Adding detaches the child from its
 * former parent, appends it and sets the link; removing undoes both. The checks on mpSuperview
 * keep a child from being listed twice.
 */
#include "Platform/UIKit/RootView.h"

#include "Platform/UIKit/VirtualTextField.h"

#include <algorithm>

namespace Kiv::Platform {

RootView& RootView::shared()
{
    static RootView sView;
    return sView;
}

void RootView::addSubview(VirtualTextField* field)
{
    if (!field || field->mpSuperview == this)
        return;
    // The old link has to go before the new one is written below, or the former parent would go on
    // listing the field.
    field->removeFromSuperview();
    mTextFields.push_back(field);
    field->mpSuperview = this;
}

void RootView::removeSubview(VirtualTextField* field)
{
    if (!field || field->mpSuperview != this)
        return;
    mTextFields.erase(std::remove(mTextFields.begin(), mTextFields.end(), field), mTextFields.end());
    field->mpSuperview = nullptr;
}

void RootView::addSubview(UIView* view)
{
    if (!view || view->mpSuperview == this)
        return;
    view->removeFromSuperview();
    mViews.push_back(view);
    view->mpSuperview = this;
}

void RootView::removeSubview(UIView* view)
{
    if (!view || view->mpSuperview != this)
        return;
    mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
    // A constraint can name the view at either end, so both are compared; one left behind would
    // keep a pointer to a view that may since be destroyed.
    mConstraints.erase(std::remove_if(mConstraints.begin(), mConstraints.end(),
                                      [view](const NSLayoutConstraint& c) {
                                          return c.mpItem == view || c.mpToItem == view;
                                      }),
                       mConstraints.end());
    view->mpSuperview = nullptr;
}

CGRect RootView::frame() const
{
    const DeviceProfile& profile = DeviceProfile::current();
    return CGRect{0.0, 0.0, profile.mScreenWidth, profile.mScreenHeight};
}

void RootView::activateConstraints(const std::vector<NSLayoutConstraint>& constraints)
{
    mConstraints.insert(mConstraints.end(), constraints.begin(), constraints.end());
}

VirtualTextField* RootView::topTextField() const { return mTextFields.empty() ? nullptr : mTextFields.back(); }

VirtualTextField* RootView::firstResponderField() const
{
    for (VirtualTextField* field : mTextFields) {
        if (field->isFirstResponder())
            return field;
    }
    return nullptr;
}

void RootView::reset()
{
    // Children are unlinked here without removeSubview, which would erase from the vector being
    // walked.
    for (VirtualTextField* field : mTextFields)
        field->forgetSuperview();
    mTextFields.clear();
    for (UIView* view : mViews)
        view->mpSuperview = nullptr;
    mViews.clear();
    mConstraints.clear();
    mContentScale = 1.0f;
}

} // namespace Kiv::Platform
