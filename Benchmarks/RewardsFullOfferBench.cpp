// The Rewards screen opened on a full offer (four rewards, one of them
// gated) over the shipped layouts: its model controller built (the screen's
// layout with its details item and compare cards, and its four cards), the
// offer set and the screen shown, through the frame that draws it and the
// frames of the cards' fade-in until it ends, against bare view controllers
// that load the same layouts (the screen's, and the card's four times into
// its item container), receive the same values by name and play the same
// fade-in on their cards, in the same run (expected within 1.5x). The two
// sides take turns at going first. Checked once before timing: both show
// the same names, prices and gate on the cards, and the cards of both fade
// in over the same frames. Counters "screen_ms", "bare_ms" and
// "screen_over_bare".
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/Store/RewardsMC.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/StoreWorld.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include "Benchmarks/ScreenOpenCounters.h"
#include "Benchmarks/ScreenOpenValues.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
using S::Testing::StoreWorld;

constexpr const char* kRewards[] = {"Bench_Iron_Skin", "Bench_Coin_Purse", "Bench_Ember_Blade", "Bench_Frost_Ring"};
constexpr const char* kCardLayout = S::StoreItemWidgetV2::kLayoutPath;
constexpr const char* kFadeIn = "OnItemFadeIn";
// Frames the fade-in may take at most before the opening counts as stuck.
constexpr uint32_t kMaxFadeFrames = 600;

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool running(const std::vector<const C::Node*>& cards)
{
    for (const C::Node* card : cards)
        if (card && card->mpActions)
            return true;
    return false;
}

// Frames until no card runs an action; the count, or kMaxFadeFrames + 1
// when they still run then.
uint32_t stepThroughFadeIn(Kiv::Testing::UiHarness& harness, const std::vector<const C::Node*>& cards)
{
    uint32_t frames = 0;
    while (running(cards) && frames <= kMaxFadeFrames) {
        harness.step(1);
        ++frames;
    }
    return frames;
}

// Whether every card stands at full size.
bool fullSize(const std::vector<const C::Node*>& cards)
{
    for (const C::Node* card : cards)
        if (!card || card->mScale.x != 1.0f || card->mScale.y != 1.0f)
            return false;
    return true;
}

template <class T>
void push(Kiv::UI::ViewController& view, const char* name, const T& value)
{
    if (view.document())
        view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

// What a card shows, as the screen worked it out.
struct CardValues {
    Kiv::Base::WString mName, mDescription, mCategory, mGate;
    Kiv::Base::String mSlot, mIcon, mTag, mGateIcon;
    int32_t mRarity = 0, mPrice = 0;
    bool mbAvailable = true, mbGated = false;
};

CardValues valuesOf(const S::StoreItemWidgetV2& card)
{
    return {card.mItemName, card.mItemDescription, card.mItemCategory, card.mGateReason,
            card.mItemSlotSource, card.mIconSource, card.mButtonTag, card.mGateIcon,
            card.mRarity, card.mPrice, card.mbAvailable, card.mbGateEnabled};
}

// The screen's layout and four bare cards in its item container, shown with
// the same values the screen's cards received.
class BareScreen {
public:
    BareScreen(Kiv::Testing::UiHarness& harness, const Kiv::Base::WString& title,
               const std::vector<CardValues>& cards)
        : mHarness(harness)
    {
        mScreen.setLayout(S::BaseStoreVCV2::kLayoutPath);
        auto* view = mScreen.getView();
        C::LayoutNode* container = view ? view->existingMember(Kiv::Base::hashFnv1a("ItemContainer")) : nullptr;
        for (Kiv::UI::ViewController& card : mCards) {
            card.setLayout(kCardLayout);
            C::LayoutNode* node = card.getView();
            if (!container || !node)
                continue;
            // Into the container's layout, as the screen adds its cards.
            if (auto* box = dynamic_cast<C::LayoutBox*>(container->mpLayout))
                box->addNode(node);
            else if (auto* stack = dynamic_cast<C::LayoutStacked*>(container->mpLayout))
                stack->addNode(node, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
            if (node->mpParent != container)
                container->addChild(node, true);
        }
        push(mScreen, "HeaderTitle", title);
        push(mScreen, "PurchaseEnabled", true);
        for (size_t i = 0; i < cards.size() && i < S::BaseStoreVCV2::kCardCount; ++i) {
            Kiv::UI::ViewController& card = mCards[i];
            const CardValues& values = cards[i];
            push(card, "ItemName", values.mName);
            push(card, "ItemDescription", values.mDescription);
            push(card, "ItemCategory", values.mCategory);
            push(card, "ItemSlotSource", values.mSlot);
            push(card, "IconSource", values.mIcon);
            push(card, "ButtonTag", values.mTag);
            push(card, "ItemRarity", values.mRarity);
            push(card, "IsItemAvailable", values.mbAvailable);
            push(card, "GateEnabled", values.mbGated);
            if (values.mbGated) {
                push(card, "GateReason", values.mGate);
                push(card, "GateReasonIcon", values.mGateIcon);
            }
            push(card, "Price", values.mPrice);
            push(card, "PriceEnabled", values.mPrice >= 1);
            push(card, "ButtonEnabled", false);
        }
        if (view)
            mHarness.host(*view);
        // The cards' fade-in, as the screen's opening plays it.
        static const uint32_t sFadeIn = Kiv::Base::hashFnv1a(kFadeIn);
        for (Kiv::UI::ViewController& card : mCards)
            if (card.document())
                card.playAction(card.getView(), &sFadeIn, false);
        mHarness.step(1);
    }
    ~BareScreen()
    {
        for (Kiv::UI::ViewController& card : mCards)
            if (C::LayoutNode* node = card.getView())
                node->removeFromParent(false);
        if (C::LayoutNode* view = mScreen.getView())
            mHarness.unhost(*view);
    }
    BareScreen(const BareScreen&) = delete;
    BareScreen& operator=(const BareScreen&) = delete;

    std::string cardText(size_t card, const char* name) const { return labelText(mCards[card], name); }
    std::vector<const C::Node*> cardNodes() const
    {
        std::vector<const C::Node*> nodes;
        for (const Kiv::UI::ViewController& card : mCards)
            nodes.push_back(card.getView());
        return nodes;
    }
    uint32_t stepThroughFadeIn() { return ::stepThroughFadeIn(mHarness, cardNodes()); }

    static std::string labelText(const Kiv::UI::ViewController& view, const char* name)
    {
        auto* label = dynamic_cast<const Kiv::UI::Label*>(view.findNamedNode(Kiv::Base::hashFnv1a(name)));
        return label ? label->getText().str() : "<none>";
    }

private:
    Kiv::Testing::UiHarness& mHarness;
    Kiv::UI::ViewController mScreen;
    Kiv::UI::ViewController mCards[S::BaseStoreVCV2::kCardCount];
};

// The rewards screen built, given the offer and shown, through its frame.
class OpenScreen {
public:
    OpenScreen(Kiv::Testing::UiHarness& harness, Kiv::Gameplay::CActor* hero, const S::StoreOffer& offer)
        : mHarness(harness), mRewards()
    {
        mRewards.setOffer(0, hero, offer);
        mRewards.view()->show();
        mHarness.host(*mRewards.view()->getView());
        mHarness.step(1);
    }
    ~OpenScreen()
    {
        mHarness.unhost(*mRewards.view()->getView());
        C::Scheduler::cancelAllFor(mRewards.view());
    }
    OpenScreen(const OpenScreen&) = delete;
    OpenScreen& operator=(const OpenScreen&) = delete;

    const S::BaseStoreVCV2& view() const { return *mRewards.view(); }
    std::vector<const C::Node*> cardNodes() const
    {
        std::vector<const C::Node*> nodes;
        for (const S::StoreItemWidgetV2* card : view().cards())
            nodes.push_back(card->getView());
        return nodes;
    }
    uint32_t stepThroughFadeIn() { return ::stepThroughFadeIn(mHarness, cardNodes()); }

private:
    Kiv::Testing::UiHarness& mHarness;
    S::RewardsMC mRewards;
};

void BM_RewardsOpenFullOffer(benchmark::State& state)
{
    Kiv::Testing::UserSettingsFile user;
    C::Scheduler::create();
    std::string error;
    {
        StoreWorld world;
        Kiv::Testing::UiHarness harness(1024, 512);
        Kiv::Testing::SplashScreens screens;
        // The game's own markup (the plaque bars of the screen's page), as
        // the client's start-up registers it.
        S::registerGameMarkupTypes();
        screens.serve(*harness.textures());
        Kiv::Testing::serveShippedPictures(*harness.textures());
        const bool loaded =
            world.ready() && screens.ok() &&
            world.loadTexts({{"bench_iron_skin", "Iron Skin"},
                             {"bench_coin_purse", "Coin Purse"},
                             {"bench_ember_blade", "Ember Blade"},
                             {"bench_frost_ring", "Frost Ring"}}) &&
            // The top level's fourth slot opens for 25 shadow tokens.
            world.loadDesign({{kRewards[0], 1, 1, 30, 1, "bench_iron_skin"},
                              {kRewards[1], 3, 1, 45, 1, "bench_coin_purse"},
                              {kRewards[2], 4, 1, 60, 1, "bench_ember_blade"},
                              {kRewards[3], 1, 2, 20, 1, "bench_frost_ring"}},
                             {}, {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {25, 2}});
        Kiv::Gameplay::CActor* hero = loaded ? world.addHero(100) : nullptr;
        if (!hero)
            error = "the store world, its records or the shipped layouts did not load";
        S::StoreOffer offer;
        for (uint32_t i = 0; i < 4; ++i)
            offer.mRewards[i] = StoreWorld::id(kRewards[i]);
        offer.mRewardsSlotLocked = 1;

        // Checked once: the bare cards show what the screen's cards show.
        std::vector<CardValues> values;
        Kiv::Base::WString title;
        if (error.empty()) {
            OpenScreen screen(harness, hero, offer);
            const auto& cards = screen.view().cards();
            const bool screenFading = running(screen.cardNodes());
            const uint32_t screenFrames = screen.stepThroughFadeIn();
            if (!screenFading || screenFrames > kMaxFadeFrames || !fullSize(screen.cardNodes()))
                error = "the screen's cards did not fade in to full size";
            for (uint32_t i = 0; i < cards.size(); ++i)
                if (cards[i]->getView()->isVisible())
                    values.push_back(valuesOf(*cards[i]));
            if (error.empty() && (values.size() != 4 || !values[3].mbGated))
                error = "the screen did not show the four rewards, the last gated";
            if (auto* label = dynamic_cast<const Kiv::UI::Label*>(
                    screen.view().findNamedNode(Kiv::Base::hashFnv1a("HeaderTitle"))))
                title = label->getText();
            BareScreen bare(harness, title, values);
            const bool bareFading = running(bare.cardNodes());
            const uint32_t bareFrames = bare.stepThroughFadeIn();
            if (error.empty() && (!bareFading || bareFrames != screenFrames || !fullSize(bare.cardNodes())))
                error = "the bare cards did not fade in over the screen's " + std::to_string(screenFrames) +
                        " frames (" + std::to_string(bareFrames) + ")";
            for (uint32_t i = 0; i < values.size() && error.empty(); ++i)
                for (const char* name : {"ItemName", "Price", "GateReason"}) {
                    const std::string onScreen = BareScreen::labelText(*cards[i], name);
                    if (onScreen != bare.cardText(i, name))
                        error = "card " + std::to_string(i) + " shows another " + name + ": \"" + onScreen +
                                "\" against \"" + bare.cardText(i, name) + "\"";
                }
            if (error.empty() && BareScreen::labelText(*cards[0], "ItemName") != "Iron Skin")
                error = "the first card is not the first reward";
        }
        if (error.empty()) {
            double screenSeconds = 0.0, bareSeconds = 0.0;
            bool screenFirst = true;
            for (auto _ : state) {
                // Each side is closed before the other opens, untimed, so
                // that neither's frames draw the other.
                Kiv::Benchmarks::takeTurns(
                    screenFirst,
                    [&] {
                        const double start = seconds();
                        auto screen = std::make_unique<OpenScreen>(harness, hero, offer);
                        screen->stepThroughFadeIn();
                        screenSeconds += seconds() - start;
                        state.PauseTiming();
                        screen.reset();
                        state.ResumeTiming();
                    },
                    [&] {
                        const double start = seconds();
                        auto bare = std::make_unique<BareScreen>(harness, title, values);
                        bare->stepThroughFadeIn();
                        bareSeconds += seconds() - start;
                        state.PauseTiming();
                        bare.reset();
                        state.ResumeTiming();
                    });
            }
            Kiv::Benchmarks::reportScreenOverBare(state, screenSeconds, bareSeconds);
        }
    }
    C::Scheduler::destroy();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

} // namespace

BENCHMARK(BM_RewardsOpenFullOffer)->Unit(benchmark::kMicrosecond);
