#pragma once
// The view of the window's root view controller as UIKit subviews see it:
// the text fields added to it, its safe area, and the engine's content scale
// that the game view keeps (1 until set). Main thread only.
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/UIView.h"

#include <vector>

namespace Kiv::Platform {

class VirtualTextField;

class RootView {
public:
    static RootView& shared();

    // Fields are kept in the order they were added; a field added again
    // keeps its place. Adding takes a field out of any other view.
    void addSubview(VirtualTextField* field);
    void removeSubview(VirtualTextField* field);
    const std::vector<VirtualTextField*>& textFields() const { return mTextFields; }
    // The field added last, or null.
    VirtualTextField* topTextField() const;
    // The field holding the keyboard focus, or null.
    VirtualTextField* firstResponderField() const;

    // Plain views, in the order added (the last one on top). Adding takes
    // a view out of any other place; removing drops the constraints that
    // name it.
    void addSubview(UIView* view);
    void removeSubview(UIView* view);
    const std::vector<UIView*>& views() const { return mViews; }
    // The view's frame: the screen's bounds (points).
    CGRect frame() const;
    // Records constraints as active.
    void activateConstraints(const std::vector<NSLayoutConstraint>& constraints);
    const std::vector<NSLayoutConstraint>& constraints() const { return mConstraints; }

    // The screen's safe area while the view fills it (points).
    UIEdgeInsets safeAreaInsets() const { return DeviceProfile::current().mSafeArea; }

    // The content scale of the game view: the factor that the engine puts
    // between its drawable and the screen's native pixels.
    float contentScale() const { return mContentScale; }
    void setContentScale(float scale) { mContentScale = scale; }

    // No fields or views (they are not destroyed), no constraints, content
    // scale 1 (tests).
    void reset();

private:
    std::vector<VirtualTextField*> mTextFields;
    std::vector<UIView*> mViews;
    std::vector<NSLayoutConstraint> mConstraints;
    float mContentScale = 1.0f;
};

} // namespace Kiv::Platform
