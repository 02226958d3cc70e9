#pragma once
// The markup element of the standard game page (tag "BasicPage"), the root
// of a page document. Instantiated into a view it builds the page view in
// that view's node (the page loads its own layout with a background image,
// a background view, a back button, a health bar, a reroll button, a console
// bar and a "Content" area), fills the whole view with it and configures
// its parts once from the members: the background image from
// "mBackgroundSource" ("[scheme://]atlas:frame"; a text that does not
// resolve leaves the page layout's own image), the background view's layout
// from "mBackgroundLayout", the image shown unless only a background layout
// is given, then back button, currency, console bar, health bar and reroll.
// The first layout child of the element becomes the layout of "Content" and
// is set up without a binding context; a later one is declined (its layout
// element logs it and drops it). Values pushed into the view reach the page
// too. The members are plain values, read once: changing one later does not
// change a page that exists.
#include "KivBase/Strings/String.h"
#include "KivUIML/Elements/ContentPageElement.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::Composite {
class LayoutNode;
class Node;
}

namespace Kiv::Solvane {

// What the element configures of the page; the page view implements it and
// registers its maker at start-up (the kit does not link the views).
class BasicPageParts {
public:
    virtual ~BasicPageParts() = default;
    virtual Kiv::UI::ViewController& pageController() = 0;
    // The "Content" part; null without it.
    virtual Kiv::Composite::LayoutNode* contentNode() const = 0;
    virtual void setBackgroundImage(const char* atlas, const char* frame) = 0;
    virtual void setBackgroundLayout(const char* url) = 0;
    virtual void setBackgroundVisible(bool on) = 0;
    virtual void setBackButtonVisible(bool on) = 0;
    virtual void setCurrencyVisible(bool on) = 0;
    virtual void setConsoleBarVisible(bool on) = 0;
    virtual void setHealthBarVisible(bool on) = 0;
    virtual void setRerollVisible(bool on) = 0;
};

class BasicPageElement : public Kiv::UI::ContentPageElement {
public:
    // Makes a page whose view becomes the parent's last child, owned by it;
    // null when it cannot.
    using PageMaker = BasicPageParts* (*)(Kiv::Composite::Node* parent);
    static void setPageMaker(PageMaker maker);
    static PageMaker pageMaker();
    // The page a view instantiated from a basic page holds; null otherwise.
    static BasicPageParts* pageOf(const Kiv::UI::ViewController& view);

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    bool attachLayout(Kiv::UI::ViewController* view, Kiv::Composite::LayoutItem* item,
                      Kiv::Composite::Layout* layout, Kiv::UI::BaseElement* layoutElement) override;
    Kiv::UI::PageContext* createPageContext(Kiv::UI::ViewController* view) const override;

    // The booleans as consecutive bytes: currency, back button, health bar,
    // reroll, console bar.
    bool mCurrencyVisible = false;
    bool mBackButtonVisible = true;
    bool mHealthBarVisible = false;
    bool mRerollVisible = false;
    bool mConsoleBarVisible = false;
    Kiv::Base::String mBackgroundSource;
    Kiv::Base::String mBackgroundLayout;
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::BasicPageElement>();
} // namespace Kiv::RTTI
