// A screen's open time, the walk's own share: instantiate of a 3,000-element
// page that is already loaded, against a plain loop that clears the same view
// and makes the same create, register and finish calls in an order computed
// beforehand, in the same run. The elements' own work is kept small (each
// hands out an item it already holds), so what is timed is the walk. Both
// are checked once to make every element once, finish every element once and
// leave the same named items.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using namespace Kiv::UI;

// 20 groups of 10 rows of 14 cells: 3,000 elements.
constexpr int kGroups = 20;
constexpr int kRows = 10;
constexpr int kCells = 14;
constexpr int kElements = kGroups + kGroups * kRows + kGroups * kRows * kCells;

struct OpenItem : public LayoutItemElement {
    OpenItem() : mItem(&mNode, 0, 0) {}
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;

    C::LayoutItem* createLayoutItem(ViewController*, BaseElement*, C::LayoutItem*) override
    {
        ++mCreated;
        return &mItem;
    }
    void completeLayoutItem(ViewController*, C::LayoutItem*) override { ++mFinished; }

    Kiv::Base::HashedString mKeyName;
    C::LayoutNode mNode;
    C::LayoutNodeItem mItem;
    int mCreated = 0;
    int mFinished = 0;
};

void declareOpenItem(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::HashedString>(elementMemberOffset(&OpenItem::mKeyName), "mName");
}

ElementDescriptor<OpenItem, LayoutItemElement, ElementFactoryKind::Registered, &declareOpenItem>
    sOpenItemType("ScreenOpenBench::OpenItem");
const R::ITypeInfo* OpenItem::getTypeInfo() const { return &sOpenItemType; }

struct Step {
    OpenItem* mpElement;
    BaseElement* mpParent;
    C::LayoutItem* mpParentItem;
};

struct OpenWorld {
    OpenWorld()
    {
        registerUIMLCoreTypes();
        auto* root = new OpenItem();
        mDocument.mpRoot = root;
        int named = 0;
        auto make = [&](BaseElement* parent) {
            auto* element = new OpenItem();
            element->mKeyName.mHash = Kiv::Base::hashFnv1a(("E" + std::to_string(named++)).c_str());
            parent->addChild(element);
            mAll.push_back(element);
            return element;
        };
        for (int g = 0; g < kGroups; ++g) {
            OpenItem* group = make(root);
            mSteps.push_back({group, root, mView.rootItem()});
            for (int r = 0; r < kRows; ++r) {
                OpenItem* row = make(group);
                mSteps.push_back({row, group, &group->mItem});
                for (int c = 0; c < kCells; ++c)
                    mSteps.push_back({make(row), row, &row->mItem});
            }
        }
    }

    void openByWalk() { mView.instantiate(&mDocument); }
    void openByLoop()
    {
        mView.instantiate(nullptr);
        for (const Step& step : mSteps) {
            C::LayoutItem* item = step.mpElement->createLayoutItem(&mView, step.mpParent, step.mpParentItem);
            mView.registerItem(item, step.mpElement);
        }
        for (const Step& step : mSteps)
            step.mpElement->completeLayoutItem(&mView, &step.mpElement->mItem);
    }
    bool eachOnce(int times) const
    {
        for (const OpenItem* element : mAll)
            if (element->mCreated != times || element->mFinished != times)
                return false;
        return true;
    }
    bool allNamed() const
    {
        for (const OpenItem* element : mAll)
            if (!mView.findNamedItem(element->mKeyName.mHash))
                return false;
        return true;
    }

    ViewController mView;
    UIMLDocument mDocument;
    std::vector<OpenItem*> mAll;
    std::vector<Step> mSteps;
};

OpenWorld& world(bool& checkedOut)
{
    static OpenWorld screen;
    static const bool checked = [] {
        const bool sized = screen.mAll.size() == size_t(kElements) && screen.mSteps.size() == size_t(kElements);
        screen.openByWalk();
        const bool walked = screen.eachOnce(1) && screen.allNamed();
        screen.openByLoop();
        const bool looped = screen.eachOnce(2) && screen.allNamed();
        if (!sized || !walked || !looped)
            std::fprintf(stderr, "ScreenOpenBench: the walk and the plain loop differ\n");
        return sized && walked && looped;
    }();
    checkedOut = checked;
    return screen;
}

// Times one way of opening the checked screen.
void timeOpen(benchmark::State& state, void (OpenWorld::*open)())
{
    bool checked = false;
    OpenWorld& screen = world(checked);
    if (!checked) {
        state.SkipWithError("the walk and the plain loop differ");
        return;
    }
    for (auto _ : state) {
        (screen.*open)();
        benchmark::DoNotOptimize(screen.mAll.back()->mCreated);
    }
}

void BM_OpenScreenThreeThousandElements(benchmark::State& state) { timeOpen(state, &OpenWorld::openByWalk); }
BENCHMARK(BM_OpenScreenThreeThousandElements);

void BM_OpenScreenPlainLoopBaseline(benchmark::State& state) { timeOpen(state, &OpenWorld::openByLoop); }
BENCHMARK(BM_OpenScreenPlainLoopBaseline);

} // namespace
