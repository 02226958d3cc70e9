#pragma once
// A room of 64 fighting actors, each with the plaque the actor decorator
// gives it, a counted text overlay and a buff counter on the plaque, for
// 60 s at 60 Hz, simulated headless on one core: the world's phases place
// and feed the plaques, then the plaque layer's passes run. Reported as a
// multiple of real time ("x_realtime", goal at least 100).
//
// The baseline room runs the same world without the plaque components and
// does their work in a plain loop over its own widgets: the projection, the
// top-edge clamp, the bars from the attributes, the row layout, the two
// attachments sized and placed, the counter's number set. Checked once
// before timing: both rooms place their widgets and attachments at the
// same points and show the same health after every frame of a first
// second. Rooms that hold more (a level) set it up before their actors.
#include "Client/Helpers/BuffCounterAttachment.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CTextOverlayPlaqueAttachment.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Client/Tests/StillCamera.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivUI/Theme.h"
#include "Testing/PlaqueStyleFixtures.h"
#include "Testing/RecordingBackend.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/UiStyleFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace Kiv::Bench::PlaqueRoom {


using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
namespace Attr = Kiv::Solvane;

constexpr uint32_t kActors = 64;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kFrames = 60 * 60;
constexpr uint32_t kCheckFrames = 60;
constexpr double kGoal = 100.0;

inline Kiv::Testing::RoleWorldOptions roomOptions()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Fighter";
    actor.locators.push_back({"Plaque", {}, {0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    Kiv::Testing::RoleWorldOptions options;
    options.mDefinitionBytes = 1u << 20;
    options.mDefinitionBlob = Kiv::Testing::actorDefinitionBlob({actor});
    return options;
}

// The damage an actor takes on a frame: a blow every half second, in turns.
inline float damageAt(uint32_t actor, uint32_t frame) { return (frame + actor) % 30 == 0 ? 7.0f + float(actor % 5) : 0.0f; }

struct Room {
    // beforeActors runs once the world is up, before the actors come; false
    // leaves the room not ready.
    explicit Room(bool presented, const std::function<bool()>& beforeActors = {}) : mbPresented(presented)
    {
        if (!mWorld.ready())
            return;
        if (beforeActors && !beforeActors())
            return;
        mCamera.emplace();
        mView.mCamera.set(&*mCamera);
        for (uint32_t i = 0; i < kActors; ++i) {
            const Vector3 at{float(int32_t(i % 8) - 4) * 1.5f, float(int32_t(i / 8)) * 0.5f - 2.0f,
                             -6.0f - float(i % 3)};
            CActor* actor = Kiv::Testing::spawnStandardActor("Fighter", at, {0, 0, 1});
            CPlaque* plaque = actor ? CPlaque::of(actor) : nullptr;
            if (!plaque)
                return;
            auto* attributes = findChild<CAttributeSet>(actor);
            if (!attributes)
                attributes = componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex));
            if (!attributes)
                return;
            attributes->initFromSchema(Attr::kDefaultAttributeSchemaName);
            attributes->setOverride(Attr::kAttributeHealthMax, 1000.0f);
            attributes->setOverride(Attr::kAttributeHealth, 1000.0f);
            mActors.push_back(actor);
            mAttributes.push_back(attributes);
            if (presented) {
                plaque->mpView = &mView;
                plaque->setStyleName("plaque");
                EvalContext context;
                context.init(actor);
                BB_SetPlaqueTextOverlay overlay;
                overlay.mParams.init("ROOM_LEFT", 0, 0).setValue(makeIntValue(int32_t(i)));
                overlay.execute(context);
                auto* counter = componentAs<CBuffCounterPlaque>(createComponent(actor, CBuffCounterPlaque::sTypeIndex));
                if (!counter)
                    return;
                Kiv::Client::watchBuff(*counter, 0x1234u, 0, false, false);
                mPlaques.push_back(plaque);
            } else {
                plaque->destroy(0);
                auto widget = std::make_unique<PlaqueWidget>();
                widget->setStyleName("plaque");
                auto attached = std::make_unique<Attached>();
                attached->mText.setup(BB_SetPlaqueTextOverlay::kStyleValue, counterText("ROOM_LEFT", int64_t(i)), 0);
                widget->mAttachments.addChild(&attached->mText, true);
                widget->mAttachments.addChild(&attached->mCounter, true);
                mWidgets.push_back(std::move(widget));
                mAttached.push_back(std::move(attached));
            }
        }
        mbReady = true;
    }

    PlaqueWidget& widget(uint32_t i) { return mbPresented ? mPlaques[i]->mWidget : *mWidgets[i]; }

    void frame(uint32_t number)
    {
        for (uint32_t i = 0; i < kActors; ++i) {
            const float damage = damageAt(i, number);
            if (damage <= 0.0f)
                continue;
            const float health = mAttributes[i]->getValue(Attr::kAttributeHealth);
            mAttributes[i]->setOverride(Attr::kAttributeHealth, health > damage ? health - damage : 1000.0f);
        }
        beginWorldFrame(16, 16, getFrameNumber() + 1, kFrameTime, kFrameTime);
        updateWorld();
        lateUpdateWorld();
        if (!mbPresented)
            plainPlaques(number);
        // The plaque layer's passes.
        for (uint32_t i = 0; i < kActors; ++i) {
            widget(i).update(kFrameTime);
            widget(i).runLayoutPass(kFrameTime);
        }
    }

    // What the plaque components do, as a plain loop.
    void plainPlaques(uint32_t number)
    {
        const Vector2 screen = Kiv::Composite::getScreenSize();
        const bool animated = number >= uint32_t(CPlaque::kInitialCountdown);
        for (uint32_t i = 0; i < kActors; ++i) {
            PlaqueWidget& w = *mWidgets[i];
            const Vector3 at = mActors[i]->getPosition();
            Vector3 point{0.0f, 0.0f, 0.0f};
            Attached& attached = *mAttached[i];
            Kiv::Composite::LayoutNode* attachments[] = {&attached.mText, &attached.mCounter};
            if (!mCamera->worldToScreen(point, {at.x, at.y + 1.5f, at.z}, uint32_t(screen.x), uint32_t(screen.y))) {
                Kiv::UI::setNodeVisible(&w, false);
                for (Kiv::Composite::LayoutNode* node : attachments)
                    Kiv::UI::setNodeVisible(node, false);
                continue;
            }
            const float half = 0.5f * w.preferredSize().y * w.mScale.y;
            const float offset = float(w.mVerticalOffset) - CPlaque::kBaseOffset;
            float top = offset + point.y - half;
            if (top < CPlaque::kTopEdge) {
                const float push = offset * CPlaque::kPushFactor;
                top = CPlaque::kTopEdge - top <= push ? CPlaque::kTopEdge : top + push;
            }
            if (w.mPosition.x != point.x || w.mPosition.y != top + half)
                w.setPosition({point.x, top + half});
            Kiv::UI::setNodeVisible(&w, true);
            const CAttributeSet& a = *mAttributes[i];
            const float maximum = a.getValue(Attr::kAttributeHealthMax);
            w.setSlotMaximum(0, 0, maximum);
            w.setSlotValue(0, 0, std::min(a.getValue(Attr::kAttributeHealth), maximum), animated);
            const float barrierMax = a.getValue(Attr::kAttributeBarrierMax);
            w.setSlotMaximum(0, 1, barrierMax);
            w.setSlotValue(0, 1, std::min(a.getValue(Attr::kAttributeBarrier), barrierMax), animated);
            w.showRow(false, 1);
            w.layoutRows();
            for (Kiv::Composite::LayoutNode* node : attachments) {
                node->setSizePair2(node->sizeHint());
                node->alignTo(Kiv::Composite::kAnchorBottom | Kiv::Composite::kAnchorCentre, &w,
                              Kiv::Composite::kAnchorTop | Kiv::Composite::kAnchorCentre, 0.0f, 0.0f);
                Kiv::UI::setNodeVisible(node, true);
            }
        }
        // The counters' number, every frame: the actors carry no such buff.
        if (CBuffCounterPlaque::CountSetter setter = CBuffCounterPlaque::countSetter())
            for (const std::unique_ptr<Attached>& attached : mAttached)
                setter(attached->mCounter, 0);
    }

    // Where every widget stands and the health it shows.
    std::vector<float> shown()
    {
        std::vector<float> out;
        for (uint32_t i = 0; i < kActors; ++i) {
            PlaqueWidget& w = widget(i);
            out.push_back(w.mPosition.x);
            out.push_back(w.mPosition.y);
            out.push_back(w.row(0)->slot(0).mValue);
            out.push_back(w.row(0)->slot(0).mTrail);
            for (Kiv::Composite::Node* node = w.mAttachments.mpFirstChild; node; node = node->mpNextSibling) {
                out.push_back(node->mPosition.x);
                out.push_back(node->mPosition.y);
            }
        }
        return out;
    }

    Kiv::Testing::RoleWorld mWorld{Kiv::Solvane::GameRole::kHost, roomOptions()};
    bool mbPresented;
    std::optional<Kiv::Testing::StillCamera> mCamera;
    GameWorldView mView;
    std::vector<CActor*> mActors;
    std::vector<CAttributeSet*> mAttributes;
    std::vector<CPlaque*> mPlaques;
    // The baseline's attachments, as the plaque components hold them.
    struct Attached {
        TextOverlayWidget mText;
        BuffCounterControl mCounter;
    };
    std::vector<std::unique_ptr<PlaqueWidget>> mWidgets;
    std::vector<std::unique_ptr<Attached>> mAttached;
    bool mbReady = false;
};

// The styles, their atlas and the task system the widgets load them with.
struct Ui {
    Ui()
    {
        mbOwnTasks = !Kiv::Base::TaskSystem::exists();
        if (mbOwnTasks && !Kiv::Base::TaskSystem::create(1 << 20))
            return;
        mpTextures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
        Kiv::UI::Theme* theme = Kiv::Testing::registerPlaqueTestTheme();
        Kiv::Composite::ActionPool::create();
        mbReady = theme != nullptr;
    }
    ~Ui()
    {
        Kiv::Testing::clearPlaqueTestTheme();
        mpTextures.reset();
        Kiv::Composite::ActionPool::destroy();
        if (mbOwnTasks)
            Kiv::Base::TaskSystem::destroy();
    }
    Kiv::Testing::RecordingBackend mBackend;
    std::unique_ptr<Kiv::Testing::UiAtlasTextures> mpTextures;
    bool mbOwnTasks = false;
    bool mbReady = false;
};

inline bool sameWork(const std::function<bool()>& beforeActors = {})
{
    std::vector<std::vector<float>> presented;
    for (bool form : {true, false}) {
        Room room(form, beforeActors);
        if (!room.mbReady)
            return false;
        for (uint32_t frame = 0; frame < kCheckFrames; ++frame) {
            room.frame(frame);
            if (form)
                presented.push_back(room.shown());
            else if (room.shown() != presented[frame])
                return false;
        }
    }
    return true;
}

inline void runRoom(benchmark::State& state, bool presented, const std::function<bool()>& beforeActors = {})
{
    Ui ui;
    setClient(true);
    if (!ui.mbReady || !sameWork(beforeActors)) {
        state.SkipWithError("the plain loop does not show what the plaques show");
        setClient(false);
        return;
    }
    double wall = 0.0;
    for (auto _ : state) {
        Room room(presented, beforeActors);
        if (!room.mbReady) {
            state.SkipWithError("the room did not start");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        for (uint32_t frame = 0; frame < kFrames; ++frame)
            room.frame(frame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(room.shown());
    }
    if (wall > 0.0) {
        state.counters["x_realtime"] = double(state.iterations()) * kFrames * kFrameTime / wall;
        state.counters["goal_x"] = kGoal;
    }
    setClient(false);
}

} // namespace Kiv::Bench::PlaqueRoom
