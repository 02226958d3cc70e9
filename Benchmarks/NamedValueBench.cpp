// A screen update: setValue of one name that four bindings of a 200-item
// view listen to, against a plain loop that calls the same four member
// setters with the same arguments, in the same run. Both are checked once to
// leave the same member values, and the push is checked once to take no
// engine allocation (a name without '/').
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Memory/Memory.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"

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

} // namespace
