// The particle runtime on its own, on a fixed 1/30 s step:
//   "particles-system": instances of three effects created, updated,
//   released and culled by a camera over 60 frames; per frame the new and
//   active lists, the pools, the free particles and the serials taken.
//   "particles-instance": three instances, updated in place, through play,
//   pause, resume, stop, restart and their ends by time and by emitters;
//   per frame each one's requested and effective state, elapsed and pending
//   time and bounds.
//   "particles-sim": one emitter of Testing/Effects/ParticlesSim.fx.json
//   (a cone spawner, drag, acceleration, an attractor, growth, spin and a
//   colour curve) over 90 frames with a fixed draw sequence; every tenth
//   frame its count and its oldest and newest particle.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "KivBase/Math/Frustum.h"
#include "KivBase/Math/Random.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using Kiv::Particles::EffectInstance;
using Kiv::Particles::ParticleSystem;

constexpr float kStep = 1.0f / 30.0f;

// The presentation start makes the particle system; no renderer runs here.
struct Particles {
    Particles()
    {
        ParticleSystem::init(nullptr, nullptr, true);
        ParticleSystem::getInstance()->setThreaded(false);
        registerFakeEffectSource("build://Effects/Scenario/Spark.pfx",
                                 R"({"culling": 2, "parameters": [{"name": "Color", "value": [1, 1, 1]}],
                                     "emitters": [{"render": 1, "duration": 0.5,
                                                   "spawners": [{"shape": "cone", "rate": 150}]}]})");
        registerFakeEffectSource("build://Effects/Scenario/Smoke.pfx",
                                 R"({"culling": 1, "emitters": [{"render": 1, "startDelay": 0.25,
                                     "spawners": [{"shape": "box"}, {"shape": "ring"}],
                                     "attractors": [{"position": [0, 1, 0]}]}, {"render": 9}]})");
        registerFakeEffectSource("build://Effects/Scenario/Beam.pfx",
                                 R"({"culling": 0, "parameters": [{"name": "beam_target", "value": [0, 0, 5]}],
                                     "emitters": [{"render": 5}]})");
    }
    ~Particles() { ParticleSystem::shutdown(); }
    ParticleSystem* operator->() const { return ParticleSystem::getInstance(); }
};

std::string boundsText(const EffectInstance* instance)
{
    const Kiv::Particles::EffectBounds& box = instance->bounds();
    if (!(box.mMinimum[0] <= box.mMaximum[0] && box.mMinimum[1] <= box.mMaximum[1] &&
          box.mMinimum[2] <= box.mMaximum[2]))
        return "none";
    char text[128];
    std::snprintf(text, sizeof text, "(%.2f %.2f %.2f)-(%.2f %.2f %.2f)", box.mMinimum[0], box.mMinimum[1],
                  box.mMinimum[2], box.mMaximum[0], box.mMaximum[1], box.mMaximum[2]);
    return text;
}

} // namespace

void runParticlesSystem(ScenarioTrace& trace)
{
    Particles system;
    Kiv::Math::Frustum camera;
    camera.setPerspective({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1.0f, 100.0f, 1.0f, 60.0f);
    const char* names[3] = {"build://Effects/Scenario/Spark.pfx", "build://Effects/Scenario/Smoke.pfx",
                            "build://Effects/Scenario/Beam.pfx"};
    std::vector<EffectInstance*> live;
    for (int frame = 1; frame <= 60; ++frame) {
        std::string created;
        // Two new instances on even frames, one on odd ones, each placed in
        // front of the camera or behind it.
        for (int k = 0; k < (frame % 2 ? 1 : 2); ++k) {
            const int which = (frame + k) % 3;
            EffectInstance* instance = system->getEffect(names[which]);
            if (!instance)
                continue;
            instance->start();
            const float z = (frame + k) % 4 == 0 ? 20.0f : -20.0f;
            instance->mTransform[14] = z;
            instance->mBounds = {{-1, -1, z - 1}, {1, 1, z + 1}}; // particles come later: a fixed box
            live.push_back(instance);
            char entry[48];
            std::snprintf(entry, sizeof entry, " %c%u", "SMB"[which], instance->serial());
            created += entry;
        }
        // Release the oldest every third frame.
        std::string released;
        if (frame % 3 == 0 && !live.empty()) {
            char entry[32];
            std::snprintf(entry, sizeof entry, " #%u", live.front()->serial());
            released = entry;
            live.front()->release();
            live.erase(live.begin());
        }
        system->update(frame < 40 ? &camera : nullptr, kStep, kStep);
        uint32_t culled = 0;
        for (const EffectInstance* instance : live)
            culled += instance->isCulled() ? 1 : 0;
        const Kiv::Particles::ParticlePoolUsage pools = system->poolUsage();
        trace.line("frame %d: created%s | released%s | new %u active %u culled %u | pools instances %d emitters %d "
                   "spawners %d parameters %d attractors %d lights %d | free particles %d",
                   frame, created.empty() ? " none" : created.c_str(), released.empty() ? " none" : released.c_str(),
                   system->newCount(), system->activeCount(), culled, pools.mInstances, pools.mEmitters,
                   pools.mSpawners, pools.mParameters, pools.mAttractors, pools.mLightSlots, pools.mFreeParticles);
    }
    for (EffectInstance* instance : live)
        instance->release();
    system->update(nullptr, kStep, kStep);
    const Kiv::Particles::ParticlePoolUsage pools = system->poolUsage();
    trace.line("all released: instances %d emitters %d spawners %d parameters %d attractors %d lights %d", pools.mInstances,
               pools.mEmitters, pools.mSpawners, pools.mParameters, pools.mAttractors, pools.mLightSlots);
}

void runParticlesInstance(ScenarioTrace& trace)
{
    Particles system;
    registerFakeEffectSource("build://Effects/Scenario/Timed.pfx",
                             R"({"emitters": [{"startDelay": 0.2, "duration": 0.5}]})");
    // A plays, pauses (emission only), resumes, stops; B ends by its time;
    // C ends when its emitter is done and is restarted.
    EffectInstance* a = system->getEffect("build://Effects/Scenario/Smoke.pfx");
    EffectInstance* b = system->getEffect("build://Effects/Scenario/Spark.pfx");
    EffectInstance* c = system->getEffect("build://Effects/Scenario/Timed.pfx");
    EffectInstance* all[3] = {a, b, c};
    a->start();
    b->start();
    b->setLifetime(0.5f);
    c->mEndTime = 0.0f;
    c->start();
    for (int frame = 1; frame <= 40; ++frame) {
        if (frame == 8)
            a->pause(false);
        if (frame == 12)
            a->resume();
        if (frame == 20)
            a->stop();
        if (frame == 30)
            c->restart();
        if (frame == 34)
            b->restart();
        system->update(nullptr, kStep, kStep);
        std::string text;
        for (int i = 0; i < 3; ++i) {
            const EffectInstance* instance = all[i];
            char entry[192];
            std::snprintf(entry, sizeof entry, " | %c: state %u effective %u serial %u elapsed %.4f pending %.4f bounds %s",
                          "ABC"[i], unsigned(instance->requestedState()), unsigned(instance->runState()),
                          instance->serial(), instance->time(), instance->getPendingTime(),
                          boundsText(instance).c_str());
            text += entry;
        }
        trace.line("frame %d:%s", frame, text.c_str());
    }
}

namespace {

uint32_t gSimSeed = 1;
int simDraw()
{
    gSimSeed = gSimSeed * 1103515245u + 12345u;
    return int((gSimSeed >> 1) & 0x7fffffffu);
}

std::string particleText(const Kiv::Particles::ParticleStore& store, uint16_t index)
{
    char text[192];
    const float* p = store.mPosition[index];
    const float* c = store.mColour[index];
    std::snprintf(text, sizeof text, "(%.3f %.3f %.3f) size %.3f %.3f rotation %.1f colour %.3f %.3f %.3f %.3f", p[0],
                  p[1], p[2], store.mSize[index][0], store.mSize[index][1], store.mRotation[index], c[0], c[1], c[2],
                  c[3]);
    return text;
}

} // namespace

void runParticlesSim(ScenarioTrace& trace)
{
    gSimSeed = 1;
    Kiv::Base::setPresentationRandomSource(&simDraw);
    {
        Particles system;
        std::ifstream in(sourcePath("Testing/Effects/ParticlesSim.fx.json"), std::ios::binary);
        std::ostringstream source;
        source << in.rdbuf();
        if (!registerFakeEffectSource("build://Effects/Scenario/Sim.pfx", source.str())) {
            trace.line("the effect source does not compile");
            Kiv::Base::setPresentationRandomSource(nullptr);
            return;
        }
        EffectInstance* instance = system->getEffect("build://Effects/Scenario/Sim.pfx");
        instance->start();
        const Kiv::Particles::ParticleStore& store = system->store();
        for (int frame = 1; frame <= 90; ++frame) {
            system->update(nullptr, kStep, kStep);
            if (frame % 10 != 0)
                continue;
            const Kiv::Particles::Emitter* emitter = instance->firstEmitter();
            const uint32_t count = emitter->mParticleCount;
            if (count == 0) {
                trace.line("frame %d: count 0", frame);
                continue;
            }
            trace.line("frame %d: count %u | first %s | last %s", frame, count,
                       particleText(store, emitter->mParticles[0]).c_str(),
                       particleText(store, emitter->mParticles[count - 1]).c_str());
        }
        instance->release();
        system->update(nullptr, kStep, kStep);
        trace.line("released: free particles %d", system->store().freeCount());
    }
    Kiv::Base::setPresentationRandomSource(nullptr);
}

} // namespace Kiv::Testing
