// A screen update: setValue of one name that four bindings of a 200-item
// view listen to, against a plain loop that calls the same four member
// setters with the same arguments, in the same run. Both are checked once to
// leave the same member values, and the push is checked once to take no
// engine allocation (a name without '/').
// A markup page's update: pushes by name of a label's text, an image's tint
// and an image's visibility over the real element setters, against a plain
// loop that calls the same three setters directly with the same values;
// both are checked once to leave the same text, colour and visibility.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Memory/Memory.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using namespace Kiv::UI;

constexpr int kItems = 200;
constexpr int kBound = 4;

struct BenchItem : public LayoutItemElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;

    Kiv::Base::HashedString mKeyName;
    int mScore = 0;
};

void declareBenchItem(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::HashedString>(elementMemberOffset(&BenchItem::mKeyName), "mName");
    d->addProperty<int>(elementMemberOffset(&BenchItem::mScore), "mScore");
}

ElementDescriptor<BenchItem, LayoutItemElement, ElementFactoryKind::Registered, &declareBenchItem>
    sBenchItemType("NamedValueBench::BenchItem");
const R::ITypeInfo* BenchItem::getTypeInfo() const { return &sBenchItemType; }

bool setScore(BaseElement* element, C::LayoutItem*, const R::ITypeInfo* type, const void* value, uint32_t key)
{
    int score = 0;
    if (!assignPropertyValue(type, value, R::typeOf<int>(), &score, key))
        return false;
    static_cast<BenchItem*>(element)->mScore = score;
    return true;
}

std::atomic<uint32_t> gAllocations{0};
void countAllocation(void*, size_t, size_t) { ++gAllocations; }

struct Placed {
    Placed() : mItem(&mNode, 0, 0) {}
    BenchItem mElement;
    C::LayoutNode mNode;
    C::LayoutNodeItem mItem;
};

struct ScreenWorld {
    ScreenWorld()
    {
        registerUIMLCoreTypes();
        registerMemberAccessor(&sBenchItemType, "mScore", &setScore);
        for (int i = 0; i < kItems; ++i) {
            auto placed = std::make_unique<Placed>();
            const std::string name = "Item" + std::to_string(i);
            placed->mElement.mKeyName.mHash = Kiv::Base::hashFnv1a(name.c_str());
            if (i % (kItems / kBound) == 0)
                placed->mElement.registerBinding(Kiv::Base::hashFnv1a("mScore"), Kiv::Base::hashFnv1a("Score"), 0);
            else
                placed->mElement.registerBinding(Kiv::Base::hashFnv1a("mScore"),
                                                 Kiv::Base::hashFnv1a(("Other" + std::to_string(i)).c_str()), 0);
            mView.registerItem(&placed->mItem, &placed->mElement);
            if (i % (kItems / kBound) == 0)
                mBound.push_back(placed.get());
            mPlaced.push_back(std::move(placed));
        }
    }

    void pushByName(int value) { mView.setValue(mName, &value, R::typeOf<int>()); }
    void pushDirectly(int value)
    {
        MemberSetter setter = findMemberSetter(&sBenchItemType, Kiv::Base::hashFnv1a("mScore"));
        for (Placed* placed : mBound)
            setter(&placed->mElement, &placed->mItem, R::typeOf<int>(), &value, 0);
    }
    std::vector<int> scores() const
    {
        std::vector<int> values;
        for (const auto& placed : mPlaced)
            values.push_back(placed->mElement.mScore);
        return values;
    }

    ViewController mView;
    std::vector<std::unique_ptr<Placed>> mPlaced;
    std::vector<Placed*> mBound;
    const Kiv::Base::String mName = "Score";
};

// The world, and whether its check passed.
ScreenWorld& world(bool& checkedOut)
{
    static ScreenWorld screen;
    static const bool checked = [] {
        screen.pushByName(41);
        const std::vector<int> byName = screen.scores();
        screen.pushDirectly(0);
        screen.pushDirectly(41);
        const bool same = byName == screen.scores() && screen.mBound.size() == size_t(kBound);
        Kiv::Base::gAllocHook = &countAllocation;
        gAllocations = 0;
        screen.pushByName(42);
        Kiv::Base::gAllocHook = nullptr;
        if (!same || gAllocations != 0)
            std::fprintf(stderr, "NamedValueBench: the push and the plain loop differ (%u allocations)\n",
                         gAllocations.load());
        return same && gAllocations == 0;
    }();
    checkedOut = checked;
    return screen;
}

void BM_SetValueFourBindings(benchmark::State& state)
{
    bool checked = false;
    ScreenWorld& screen = world(checked);
    if (!checked) {
        state.SkipWithError("the push and the plain loop differ");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        screen.pushByName(++value);
        benchmark::DoNotOptimize(screen.mBound.front()->mElement.mScore);
    }
}
BENCHMARK(BM_SetValueFourBindings);

void BM_SetValuePlainLoopBaseline(benchmark::State& state)
{
    bool checked = false;
    ScreenWorld& screen = world(checked);
    if (!checked) {
        state.SkipWithError("the push and the plain loop differ");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        screen.pushDirectly(++value);
        benchmark::DoNotOptimize(screen.mBound.front()->mElement.mScore);
    }
}
BENCHMARK(BM_SetValuePlainLoopBaseline);

constexpr const char* kElementPage = "<LayoutNode><BoxLayout>"
                                     "<Label Name=\"Caption\" Text=\"{Binding Path=Caption}\"/>"
                                     "<Image Name=\"Badge\" Tint=\"{Binding Path=Tint}\"/>"
                                     "<Image Name=\"Flag\" Visible=\"{Binding Path=Shown}\"/>"
                                     "</BoxLayout></LayoutNode>";

// The three values of one update, by turns of an even and an odd step.
struct ElementValues {
    explicit ElementValues(int step)
        : mCaption(step % 2 ? "Score 1" : "Score 2"), mTint(step % 2 ? "#FF204080" : "#80FFFFFF"), mbShown(step % 2)
    {
    }
    Kiv::Base::String mCaption;
    Kiv::Base::String mTint;
    bool mbShown;
};

struct ElementPageWorld {
    struct Target {
        NamedItem mEntry;
        MemberSetter mSetter = nullptr;
    };

    ElementPageWorld()
    {
        registerUIMLCoreTypes();
        UIMLTextDataLoader reader;
        const std::string xml = kElementPage;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        if (!mDocument.mpRoot) {
            std::fprintf(stderr, "NamedValueBench: the element page was not read\n");
            return;
        }
        mView.instantiate(&mDocument);
        const char* const names[3] = {"Caption", "Badge", "Flag"};
        const char* const members[3] = {"mText", "mTint", "mVisible"};
        for (int i = 0; i < 3; ++i) {
            const NamedItem* entry = mView.findNamedItem(Kiv::Base::hashFnv1a(names[i]));
            if (!entry || !entry->mpElement) {
                std::fprintf(stderr, "NamedValueBench: %s is not named in the page\n", names[i]);
                return;
            }
            mTargets[i].mEntry = *entry;
            mTargets[i].mSetter =
                findMemberSetter(entry->mpElement->getTypeInfo(), Kiv::Base::hashFnv1a(members[i]));
            if (!mTargets[i].mSetter) {
                std::fprintf(stderr, "NamedValueBench: %s has no setter\n", members[i]);
                return;
            }
        }
        mbReady = true;
    }
    ~ElementPageWorld()
    {
        mView.instantiate(nullptr);
    }

    void pushByName(const ElementValues& values)
    {
        mView.setValue(mCaptionName, &values.mCaption, R::typeOf<Kiv::Base::String>());
        mView.setValue(mTintName, &values.mTint, R::typeOf<Kiv::Base::String>());
        mView.setValue(mShownName, &values.mbShown, R::typeOf<bool>());
    }
    void pushDirectly(const ElementValues& values)
    {
        const void* const given[3] = {&values.mCaption, &values.mTint, &values.mbShown};
        const R::ITypeInfo* const types[3] = {R::typeOf<Kiv::Base::String>(), R::typeOf<Kiv::Base::String>(),
                                              R::typeOf<bool>()};
        for (int i = 0; i < 3; ++i)
            mTargets[i].mSetter(mTargets[i].mEntry.mpElement, mTargets[i].mEntry.mpItem, types[i], given[i], 0);
    }
    // The label's text, the tint and the visibility the setters left.
    std::string state()
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(mView.findInstanceNode("Caption"));
        auto* badge = dynamic_cast<Kiv::UI::Image*>(mView.findInstanceNode("Badge"));
        auto* flag = dynamic_cast<Kiv::UI::Image*>(mView.findInstanceNode("Flag"));
        if (!label || !badge || !flag)
            return "missing";
        return std::string(label->getText().str().c_str()) + " " + std::to_string(badge->getColor()) + " " +
               (flag->isVisible() ? "shown" : "hidden");
    }

    // The root the page's controls are made under.
    Kiv::Testing::UiHarness mHarness;
    // Owns the page's elements; goes after the view.
    UIMLDocument mDocument;
    ViewController mView;
    Target mTargets[3];
    bool mbReady = false;
    const Kiv::Base::String mCaptionName = "Caption";
    const Kiv::Base::String mTintName = "Tint";
    const Kiv::Base::String mShownName = "Shown";
};

// Whether the page is built and both ways leave the same state for each of
// the two updates, which differ. Each benchmark run makes a page of its own
// and checks it before timing; the page goes with the run.
bool checkElementPage(ElementPageWorld& page)
{
    if (!page.mbReady)
        return false;
    std::string byName[2], direct[2];
    for (int step = 0; step < 2; ++step) {
        page.pushByName(ElementValues(step));
        byName[step] = page.state();
        page.pushDirectly(ElementValues(step + 1));
        page.pushDirectly(ElementValues(step));
        direct[step] = page.state();
    }
    const bool same =
        byName[0] == direct[0] && byName[1] == direct[1] && byName[0] != byName[1] && byName[0] != "missing";
    if (!same)
        std::fprintf(stderr, "NamedValueBench: the element push and the plain loop differ (%s | %s)\n",
                     byName[0].c_str(), direct[0].c_str());
    return same;
}

// Both sides push the same two value sets by turns into one checked page:
// by name through the view, or by calling the element setters directly.
void pushElementValues(benchmark::State& state, void (ElementPageWorld::*push)(const ElementValues&))
{
    ElementPageWorld page;
    if (!checkElementPage(page)) {
        state.SkipWithError("the element push and the plain loop differ");
        return;
    }
    const ElementValues values[2] = {ElementValues(0), ElementValues(1)};
    int step = 0;
    for (auto _ : state) {
        (page.*push)(values[++step & 1]);
        benchmark::ClobberMemory();
    }
}

void BM_SetValueElementSetters(benchmark::State& state) { pushElementValues(state, &ElementPageWorld::pushByName); }
BENCHMARK(BM_SetValueElementSetters);

void BM_ElementSettersPlainLoopBaseline(benchmark::State& state)
{
    pushElementValues(state, &ElementPageWorld::pushDirectly);
}
BENCHMARK(BM_ElementSettersPlainLoopBaseline);

} // namespace
