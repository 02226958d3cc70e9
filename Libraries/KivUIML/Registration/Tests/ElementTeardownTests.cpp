// How elements leave: each class level releases what it owns after the
// levels derived from it, ending with the children of the base element;
// and the small companions that go with the elements.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Memory/Memory.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Node/Node.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/BoxLayoutElement.h"
#include "KivUIML/Elements/CheckBoxElement.h"
#include "KivUIML/Elements/FocusElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

// Watches the release of a few blocks and notes the order in which they go.
// The hook runs inside the allocator, so it only touches fixed storage.
struct ReleaseOrder {
    static constexpr int kMax = 16;
    const void* mWatched[kMax] = {};
    int mOrder[kMax] = {};
    int mWatchedCount = 0;
    int mReleased = 0;

    static ReleaseOrder* sActive;
    static void onFree(void* block)
    {
        ReleaseOrder* self = sActive;
        if (!self || !block)
            return;
        for (int i = 0; i < self->mWatchedCount; ++i)
            if (self->mWatched[i] == block && self->mReleased < kMax)
                self->mOrder[self->mReleased++] = i;
    }

    // The index of the block in the watch list.
    int watch(const void* block)
    {
        mWatched[mWatchedCount] = block;
        return mWatchedCount++;
    }
    void start()
    {
        sActive = this;
        mPrevious = Kiv::Base::gFreeHook;
        Kiv::Base::gFreeHook = &onFree;
    }
    void stop()
    {
        Kiv::Base::gFreeHook = mPrevious;
        sActive = nullptr;
    }

    Kiv::Base::FreeHook mPrevious = nullptr;
};
ReleaseOrder* ReleaseOrder::sActive = nullptr;

bool convertNothing(const R::ITypeInfo*, const void*, const R::ITypeInfo*, void*) { return false; }

// Gives the holder a text too long to live inside the string and answers
// the block that holds it.
const void* giveText(BaseProperty& holder, const char* level)
{
    const std::string text = std::string(level) + " level holder text, long enough for the heap";
    holder.parse(text.c_str());
    return holder.text().data();
}

TEST(ElementTeardown, ACheckBoxReleasesItsLevelsMostDerivedFirst)
{
    auto* box = new CheckBoxElement;
    ReleaseOrder order;
    // Two holders of the toggle level show its reverse declaration order.
    const int toggleSelected = order.watch(giveText(box->mSelected, "toggle selected"));
    const int toggleGroup = order.watch(giveText(box->mGroupName, "toggle group"));
    auto* label = new LabelElement;
    box->mLabel = label;
    const int pushLabel = order.watch(giveText(label->mUserTag, "push label"));
    const int pushEnabled = order.watch(giveText(box->mEnabled, "push enabled"));
    const int image = order.watch(giveText(box->mSource, "image"));
    const int node = order.watch(giveText(box->mHitMargins, "layout node"));
    const int item = order.watch(giveText(box->mUserTag, "layout item"));
    auto* child = new LabelElement;
    ASSERT_TRUE(box->addChild(child));
    const int base = order.watch(giveText(child->mUserTag, "base child"));

    order.start();
    delete box;
    order.stop();

    const int expected[] = {toggleSelected, toggleGroup, pushLabel, pushEnabled, image, node, item, base};
    ASSERT_EQ(order.mReleased, int(std::size(expected)));
    for (int i = 0; i < order.mReleased; ++i)
        EXPECT_EQ(order.mOrder[i], expected[i]) << "release " << i;
}

TEST(ElementTeardown, ABoxLayoutReleasesBoxLayoutItemAndBaseInThatOrder)
{
    auto* box = new BoxLayoutElement;
    ReleaseOrder order;
    // Two holders of the box level show its reverse declaration order.
    const int boxPadding = order.watch(giveText(box->mPaddingLeft, "box padding"));
    const int boxSpacing = order.watch(giveText(box->mSpacing, "box spacing"));
    const int layout = order.watch(giveText(box->mRespectSafeArea, "layout"));
    const int item = order.watch(giveText(box->mUserTag, "layout item"));
    auto* child = new LabelElement;
    ASSERT_TRUE(box->addChild(child));
    const int base = order.watch(giveText(child->mUserTag, "base child"));

    order.start();
    delete box;
    order.stop();

    const int expected[] = {boxPadding, boxSpacing, layout, item, base};
    ASSERT_EQ(order.mReleased, int(std::size(expected)));
    for (int i = 0; i < order.mReleased; ++i)
        EXPECT_EQ(order.mOrder[i], expected[i]) << "release " << i;
}

TEST(ElementTeardown, APushButtonFreesItsLabelAndIconElements)
{
    // LSan sees the elements and their texts if the button keeps them.
    auto button = std::make_unique<PushButtonElement>();
    button->mLabel = new LabelElement;
    giveText(button->mLabel->mUserTag, "label");
    button->mIcon = new ImageElement;
    giveText(button->mIcon->mSource, "icon");
    button->mClicked.mpAction = nullptr;
    giveText(button->mText, "text");
    button.reset();
}

TEST(ElementTeardown, AnAttributeReferenceFreesItsText)
{
    auto reference = std::make_unique<AttributeReference>();
    ReleaseOrder order;
    const int text = order.watch(giveText(reference->mValue, "attribute"));
    order.start();
    reference.reset();
    order.stop();
    ASSERT_EQ(order.mReleased, 1);
    EXPECT_EQ(order.mOrder[0], text);
}

TEST(ElementTeardown, TheTypeRegistryFreesEveryTableItFilled)
{
    // A registry of its own, filled in every table, the two nested ones
    // included (converters by source and by destination, members by type);
    // LSan sees what its destruction leaves.
    registerUIMLCoreTypes();
    auto registry = std::make_unique<UIMLTypeRegistry>();
    const FactoryEntry* entry = UIMLTypeRegistry::get().findFactory(Kiv::Base::hashFnv1a("CheckBox"));
    ASSERT_NE(entry, nullptr);
    registry->registerElement(Kiv::Base::hashFnv1a("CheckBox"), R::typeOf<CheckBoxElement>(), entry->mpFactory,
                              nullptr, nullptr);
    registry->buildMemberIndex(R::typeOf<CheckBoxElement>());
    registry->registerConverter(R::typeOf<Kiv::Base::String>(), R::typeOf<int>(), &convertNothing);
    registry->registerConverter(R::typeOf<Kiv::Base::String>(), R::typeOf<float>(), &convertNothing);
    registry->registerConverter(R::typeOf<int>(), R::typeOf<float>(), &convertNothing);
    registry->registerKeyedConverter(Kiv::Base::hashFnv1a("Px"), &convertNothing);
    EXPECT_EQ(registry->tagCount(), 1u);
    EXPECT_EQ(registry->converterCount(), 3u);
    registry.reset();
}

TEST(ElementTeardown, AViewsRootItemMeasuresNothingAndIsEmptyWithoutItsView)
{
    namespace C = Kiv::Composite;
    C::LayoutNode view;
    struct Row {
        C::LayoutNode* view;
        bool empty;
    } rows[] = {{&view, false}, {nullptr, true}};
    for (const Row& row : rows) {
        ViewRootItem item(row.view);
        for (C::LayoutSize size : {item.sizeHint(), item.minimumSize(), item.maximumSize()}) {
            EXPECT_EQ(size.mWidth, 0u);
            EXPECT_EQ(size.mHeight, 0u);
        }
        EXPECT_EQ(item.expandingDirections(), 3u);
        EXPECT_EQ(item.getNode(), row.view);
        EXPECT_EQ(item.isEmpty(), row.empty);
    }
}

TEST(ElementTeardown, ALayoutNodeDeletesItsFocusLinks)
{
    // The node element owns its focus element; LSan sees one left behind.
    auto element = std::make_unique<LayoutNodeElement>();
    element->mFocus = new FocusElement();
    element->mFocus->mUp = "a name long enough to live outside the string itself";
    element.reset();
    SUCCEED();
}

// A receiver whose handler is virtual: the bound member function reaches
// the class of the object, with the event and the user value.
struct Receiver {
    virtual ~Receiver() = default;
    virtual void onEvent(Kiv::Composite::Event& event, uint64_t userValue)
    {
        mSeen = "base";
        mId = event.mId;
        mUserValue = userValue;
    }
    std::string mSeen;
    uint32_t mId = 0;
    uint64_t mUserValue = 0;
};
struct DerivedReceiver : Receiver {
    void onEvent(Kiv::Composite::Event& event, uint64_t userValue) override
    {
        Receiver::onEvent(event, userValue);
        mSeen = "derived";
    }
};

TEST(ElementTeardown, ABoundMemberFunctionRunsOnItsReceiversClass)
{
    DerivedReceiver receiver;
    Kiv::Composite::Node node;
    node.addListener(77, Kiv::Composite::EventHandler::member<&Receiver::onEvent>(static_cast<Receiver*>(&receiver)),
                     0x1234);
    Kiv::Composite::Event event(77);
    node.sendEvent(event, false);
    EXPECT_EQ(receiver.mSeen, "derived");
    EXPECT_EQ(receiver.mId, 77u);
    EXPECT_EQ(receiver.mUserValue, 0x1234u);
}

} // namespace
