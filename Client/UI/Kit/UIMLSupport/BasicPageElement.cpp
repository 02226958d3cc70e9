#include "Client/UI/Kit/UIMLSupport/BasicPageElement.h"

#include "Client/App/HostHooks.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUIML/Elements/ImageElement.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;

GameElementPointerType<BasicPageElement> sBasicPageElementPointerType("Kiv::Solvane::BasicPageElement*");
GameElementType<BasicPageElement, UI::ContentPageElement, &BasicPageElement::declareMembers> sBasicPageElementType(
    "Kiv::Solvane::BasicPageElement");

BasicPageElement::PageMaker sPageMaker = nullptr;

// The context a basic page leaves in its view: the page, whose view
// belongs to the view's node tree (the context does not own it).
class BasicPageContext : public UI::PageContext {
public:
    BasicPageContext(UI::ViewController* view, BasicPageParts* page) : PageContext(view), mpPage(page) {}
    UI::ViewController* nestedViewController() const override { return mpPage ? &mpPage->pageController() : nullptr; }

    BasicPageParts* mpPage;
};

// The page's view fills the view it is placed in.
void fillView(C::LayoutNode& view, C::LayoutNode& pageView)
{
    C::LayoutStacked* stack = C::LayoutStacked::create();
    if (!stack)
        return;
    // Placed by its centre, whatever its own anchor.
    stack->addNode(&pageView, C::ALIGN_CENTER, 0, 0, 0, 0, true, true);
    view.setLayout(stack);
}

} // namespace

void BasicPageElement::setPageMaker(PageMaker maker) { sPageMaker = maker; }

BasicPageElement::PageMaker BasicPageElement::pageMaker() { return sPageMaker; }

BasicPageParts* BasicPageElement::pageOf(const UI::ViewController& view)
{
    auto* context = dynamic_cast<BasicPageContext*>(view.pageContext());
    return context ? context->mpPage : nullptr;
}

const Kiv::RTTI::ITypeInfo* BasicPageElement::getTypeInfo() const { return &sBasicPageElementType; }

void BasicPageElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    using E = BasicPageElement;
    registerGameMember(d, &E::mBackgroundSource, "mBackgroundSource");
    registerGameMember(d, &E::mBackgroundLayout, "mBackgroundLayout");
    registerGameMember(d, &E::mCurrencyVisible, "mCurrencyVisible");
    registerGameMember(d, &E::mRerollVisible, "mRerollVisible");
    registerGameMember(d, &E::mBackButtonVisible, "mBackButtonVisible");
    registerGameMember(d, &E::mHealthBarVisible, "mHealthBarVisible");
    registerGameMember(d, &E::mConsoleBarVisible, "mConsoleBarVisible");
}

UI::PageContext* BasicPageElement::createPageContext(UI::ViewController* view) const
{
    C::LayoutNode* node = view ? view->getView() : nullptr;
    // 1. The page in the view's node.
    BasicPageParts* page = node && sPageMaker ? sPageMaker(node) : nullptr;
    if (!page)
        return new UI::PageContext(view);
    if (C::LayoutNode* pageView = page->pageController().getView())
        fillView(*node, *pageView);
    // The view is placed by its centre, as a page whose layout child sets up
    // its view is.
    node->setAnchor({0.5f, 0.5f});
    // 2. The background image, when the source resolves.
    if (!mBackgroundSource.empty()) {
        char atlas[UI::kImageSourceFieldSize] = {};
        char frame[UI::kImageSourceFieldSize] = {};
        if (UI::resolveImageSource(mBackgroundSource.c_str(), atlas, frame))
            page->setBackgroundImage(atlas, frame);
    }
    // 3. The background view's layout.
    if (!mBackgroundLayout.empty())
        page->setBackgroundLayout(mBackgroundLayout.c_str());
    // 4. The image hides only when a background layout alone is given.
    page->setBackgroundVisible(!mBackgroundSource.empty() || mBackgroundLayout.empty());
    // 5-9.
    page->setBackButtonVisible(mBackButtonVisible);
    page->setCurrencyVisible(mCurrencyVisible);
    page->setConsoleBarVisible(mConsoleBarVisible);
    page->setHealthBarVisible(mHealthBarVisible);
    page->setRerollVisible(mRerollVisible);
    traceLine("basic page made: background \"%s\", background layout \"%s\", back button %d, reroll %d, health "
              "bar %d, console bar %d",
              mBackgroundSource.c_str(), mBackgroundLayout.c_str(), int(mBackButtonVisible), int(mRerollVisible),
              int(mHealthBarVisible), int(mConsoleBarVisible));
    return new BasicPageContext(view, page);
}

bool BasicPageElement::attachLayout(UI::ViewController* view, C::LayoutItem*, C::Layout* layout,
                                    UI::BaseElement* layoutElement)
{
    BasicPageParts* page = view && layout ? pageOf(*view) : nullptr;
    C::LayoutNode* content = page ? page->contentNode() : nullptr;
    if (!content || content->mpLayout)
        return false;
    content->setLayout(layout);
    // Set up with no view: no binding context.
    if (layoutElement)
        layoutElement->setupLayoutItem(nullptr, content);
    return true;
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::BasicPageElement>() { return &Kiv::Solvane::sBasicPageElementType; }
} // namespace Kiv::RTTI
