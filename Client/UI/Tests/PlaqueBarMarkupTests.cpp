// The plaque bar as a markup tag once the game's markup types are
// registered: the element makes the gameplay client's bar, with only its
// style and the layout-node members, and theme documents declare its styles
// by name without their setters taking effect.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/PlaqueBarMarkup.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/PlaqueBarElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
using Kiv::Base::hashFnv1a;
namespace C = Kiv::Composite;

// Gives each test a harness, the registered markup types and a theme of its own. Tests either show
// a document through mView or call the style hooks directly on mpTheme.
class PlaqueBarMarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        Kiv::Solvane::registerGameMarkupTypes();
        // The registry has to exist before a theme can be registered in it; TearDown destroys it
        // again, so mpTheme is valid only within one test.
        createThemeRegistry();
        mpTheme = registerTheme(hashFnv1a("plaque-test"));
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // The view is detached first because it is a plain member that lives on after the document
        // is reset; it must not keep a document that is gone.
        mView.instantiate(nullptr);
        mDocument.reset();
        // The style set is reached through a static call and so is shared between tests. Without
        // the clear, a "boss" left by one test could make the next test's first registration of
        // that key fail.
        PlaqueBar::styles().clear();
        destroyThemeRegistry();
        mpHarness.reset();
    }

    // Parses the markup and instantiates it in mView, returning the view's root node. A null
    // result means the text gave no root element, so callers assert on it before looking up names.
    // The document is kept in mDocument because the view goes on using it.
    C::LayoutNode* show(const std::string& xml)
    {
        mDocument = std::make_unique<UIMLDocument>();
        UIMLTextDataLoader reader;
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        if (!mDocument->mpRoot)
            return nullptr;
        mView.instantiate(mDocument.get());
        return mView.getView();
    }

    // Builds a style element as a theme document would give it, with a key, a parent name and
    // three setters. The setters are there so that a test can show they leave the style record at
    // its defaults.
    static std::unique_ptr<StyleElement> style(const char* key, const char* parent)
    {
        auto made = std::make_unique<StyleElement>();
        made->mKey = key;
        made->mParent = parent;
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"Kind", "0"}, {"TickAlpha", "0.5"},
                                          {"TrailMaximum", "0.25"}}) {
            // Allocated raw because its fate depends on addChild: a setter the element accepts is
            // left to it, and one it refuses is deleted below.
            auto* setter = new SetterElement();
            setter->mProperty = name;
            setter->mValue = value;
            // A style keeps its setters' values; the setter is the giver's.
            if (!made->addChild(setter))
                delete setter;
        }
        return made;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<UIMLDocument> mDocument;
    ViewController mView;
    Theme* mpTheme = nullptr;
};

TEST_F(PlaqueBarMarkupTest, TheGameRegistersTheCreatorAndTheStylePairOnce)
{
    // The creator is looked up by the element's reflected type, while the style hooks below are
    // looked up by the hash of the tag name.
    EXPECT_NE(findLayoutItemCreator(Kiv::RTTI::typeOf<PlaqueBarElement>()), nullptr);
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    EXPECT_EQ(registry.styleReaderForTag(hashFnv1a("PlaqueBar")), &Kiv::Solvane::registerPlaqueBarStyle);
    EXPECT_EQ(registry.styleRemoverForTag(hashFnv1a("PlaqueBar")), &Kiv::Solvane::unregisterPlaqueBarStyle);
    EXPECT_TRUE(Kiv::Solvane::registerPlaqueBarMarkup()) << "a second call finds everything in place";
    // The registry itself refuses a second registration for a tag, even with the same two
    // functions, whereas registerPlaqueBarMarkup above reports success on a repeat.
    EXPECT_FALSE(UIMLTypeRegistry::get().registerStyleHooks(hashFnv1a("PlaqueBar"), &Kiv::Solvane::registerPlaqueBarStyle,
                                                            &Kiv::Solvane::unregisterPlaqueBarStyle))
        << "a tag keeps its first hooks";
}

TEST_F(PlaqueBarMarkupTest, TheElementMakesAPlaqueBarThatKeepsItsStyleUnlessGivenOne)
{
    // P has no Style attribute and Q names one. No style called "boss" is registered here, so only
    // the id taken from the name can be checked, not a resolved style.
    C::LayoutNode* content =
        show("<LayoutNode><PlaqueBar Name=\"P\" Width=\"80\"/><PlaqueBar Name=\"Q\" Style=\"boss\"/></LayoutNode>");
    ASSERT_NE(content, nullptr);
    auto* plain = dynamic_cast<PlaqueBar*>(mView.findInstanceNode("P"));
    auto* styled = dynamic_cast<PlaqueBar*>(mView.findInstanceNode("Q"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(plain->defaultStyleId(), 0xcd9723c7u);
    // Compared with a freshly constructed bar, so the test holds whatever the default id is:
    // markup without a Style must leave the member untouched.
    EXPECT_EQ(plain->mStyleId, PlaqueBar().mStyleId);
    EXPECT_EQ(plain->mMinWidth, 80u) << "the layout-node members are applied";
    EXPECT_TRUE(plain->hasFlag(C::kNodeOwnedByParent));
    EXPECT_EQ(styled->mStyleId, hashFnv1a("boss"));
}

TEST_F(PlaqueBarMarkupTest, AMarkupStyleSetsOnlyItsKeyAndParent)
{
    AttachHook reader = UIMLTypeRegistry::get().styleReaderForTag(hashFnv1a("PlaqueBar"));
    ASSERT_NE(reader, nullptr);
    // Two elements with the same key but different parents: the parent id read back later tells
    // which of them was kept.
    auto first = style("boss", "base");
    auto second = style("boss", "");
    ASSERT_TRUE(reader(mpTheme, first.get()));
    EXPECT_FALSE(reader(mpTheme, second.get())) << "the first style of a key stays";
    StyleTable* table = PlaqueBar::styles().findTable(mpTheme->getId());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->contains(hashFnv1a("boss")));

    PlaqueBar bar;
    bar.setStyleName("boss");
    // setStyleName only names the style; mpStyle is checked after applyStyle, which has to find
    // the record the reader registered.
    bar.applyStyle();
    ASSERT_NE(bar.mpStyle, nullptr);
    EXPECT_EQ(bar.mpStyle->mParentId, hashFnv1a("base"));
    const PlaqueBarStyle& record = PlaqueBar::Styles::of(bar.mpStyle)->mData;
    // A default-constructed record is the reference: the Kind, TickAlpha and TrailMaximum setters
    // given by style() must not have changed these fields.
    const PlaqueBarStyle initial;
    EXPECT_EQ(record.mKind, initial.mKind);
    EXPECT_EQ(record.mTickAlpha, initial.mTickAlpha);
    EXPECT_EQ(record.mTrailMaximum, initial.mTrailMaximum);

    // The remover takes the style's name as text, where the reader took the whole element. The
    // table pointer found earlier is used again to see the key disappear.
    UIMLTypeRegistry::get().styleRemoverForTag(hashFnv1a("PlaqueBar"))(mpTheme, "boss");
    EXPECT_FALSE(table->contains(hashFnv1a("boss")));
}

} // namespace
