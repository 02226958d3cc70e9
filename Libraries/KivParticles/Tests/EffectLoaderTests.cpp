/*
 * Loads small effects through the particle system and checks what the loader builds from them. A
 * test registers an effect under a name, from JSON text or from compiled bytes, then asks
 * getEffect for an instance and walks its linked lists of emitters, spawners, attractors and
 * parameters. A System object brings the global particle system up for one test or case and takes
 * it down again. The two material tests also pass in a resource list whose loader only records
 * requests; declare() then fills the shader records by hand, after registration has made them and
 * before getEffect binds parameters to them.
 */
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleSystem.h"
#include "KivParticles/Spawner.h"

#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/LoaderExtras.h"
#include "Libraries/KivParticles/Tests/EffectSources.h"
#include "Testing/EffectWriter.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using Kiv::Particles::EffectInstance;
using Kiv::Particles::Emitter;
using Kiv::Particles::ParticleSystem;

namespace {

// Ties the global particle system to a scope: the constructor starts it and the destructor shuts
// it down, also when an ASSERT leaves the test early. It holds no pointer of its own, so only one
// may be alive at a time, and a material list passed in has to outlive it.
struct System {
    explicit System(bool quality, Kiv::Rasterizer::ResourceList* materials = nullptr)
    {
        ParticleSystem::init(nullptr, materials, quality);
    }
    ~System() { ParticleSystem::shutdown(); }
    ParticleSystem* operator->() const { return ParticleSystem::getInstance(); }
};

using Kiv::Testing::effectSource;

// A conditional emitter full of sub-records ahead of one the test reads.
constexpr char kConditional[] = R"({"emitters": [
    {"render": 4, "condition": %d, "parameters": [{"name": "A"}], "lateParameters": [{"name": "B"}, {"name": "C"}],
     "spawners": [{"shape": "cone"}, {"shape": "ring"}], "attractors": [{"position": [1, 1, 1]}]},
    {"render": 7, "duration": 3, "startDelay": 0.5, "killOnStop": true, "segments": 9, "space": 1, "facing": 2,
     "blend": 3, "anchor": [0.5, 0.25], "cameraOffset": 2, "skipState7": true}]})";

// Fills in the condition of the first emitter. The text is used as a printf format, so a percent
// sign added to it would have to be doubled.
std::string conditional(int condition)
{
    // The two characters of %d go away and eight more are added, so a number of up to ten
    // characters fits together with the terminator.
    char text[sizeof kConditional + 8];
    std::snprintf(text, sizeof text, kConditional, condition);
    return text;
}

} // namespace

TEST(EffectLoader, ConditionalEmittersFollowTheQualityFlagAndTheNextIsReadFromItsPlace)
{
    struct Case {
        int condition;
        bool quality;
        uint32_t emitters;
    };
    // Condition 1 keeps the emitter only with quality on, 2 only with it off; 0 and 9 keep it in
    // the setting tried here. One emitter means that the conditional one was skipped, two that it
    // was built ahead of the plain one.
    const Case cases[] = {{1, false, 1}, {1, true, 2}, {2, true, 1}, {2, false, 2}, {0, false, 2}, {9, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "condition " << c.condition << " quality " << c.quality);
        System system(c.quality);
        ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("fx", conditional(c.condition)));
        EffectInstance* instance = system->getEffect("fx");
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(instance->emitterCount(), c.emitters);
        // A, B and C all belong to the conditional emitter, from both its early and its late list,
        // and the other emitter has none. The total is therefore 3 or 0.
        EXPECT_EQ(instance->parameterCount(), c.emitters == 2 ? 3u : 0u) << "a skipped emitter adds no parameter";
        // The last emitter is the kind 7 one whether or not the first was built. Its values come
        // out right only if the loader passes over exactly the sub-records of a skipped emitter:
        // three parameters, two spawners and an attractor.
        const Emitter* last = instance->firstEmitter();
        while (last->mpNext)
            last = last->mpNext;
        EXPECT_EQ(last->renderKind(), 7u);
        EXPECT_EQ(last->mDuration, 3.0f);
        EXPECT_EQ(last->mStartDelay, 0.5f);
        EXPECT_EQ(last->mKillOnStop, 1u);
        EXPECT_EQ(last->space(), 1u);
        // Several small fields share mRenderFlags. The segment mask is already in place, so it is
        // applied before the shift, while facing (four bits) and blend (two bits) are shifted down
        // first and masked after.
        EXPECT_EQ((last->mRenderFlags & Emitter::kSegmentMask) >> Emitter::kSegmentShift, 9u);
        EXPECT_EQ((last->mRenderFlags >> Emitter::kFacingShift) & 0xfu, 2u);
        EXPECT_EQ((last->mRenderFlags >> Emitter::kBlendShift) & 3u, 3u);
        EXPECT_NE(last->mRenderFlags & Emitter::kCameraOffsetEnabled, 0u);
        EXPECT_NE(last->mRenderFlags & Emitter::kSkipState7, 0u);
        EXPECT_EQ(last->mAnchor[1], 0.25f);
        // The source gives no light values, so these two are the loader's defaults.
        EXPECT_EQ(last->mLightValue, 0.1f);
        EXPECT_EQ(last->mLightFlags, 7u) << "both light flags and mode 1 by default";
        if (c.emitters == 2) {
            const Emitter* first = instance->firstEmitter();
            EXPECT_EQ(first->mSpawnerCount, 2u);
            EXPECT_EQ(first->mAttractorCount, 1u);
            EXPECT_EQ(first->mpFirstSpawner->mShapeKind, Kiv::Particles::Spawner::kCone);
            EXPECT_EQ(first->mpLastSpawner->mShapeKind, Kiv::Particles::Spawner::kRing);
        }
    }
}

// Names are unique within an instance. Definitions are taken in the order effect, then emitter by
// emitter, and a later one with a known name changes neither value, count nor code.
TEST(EffectLoader, TheFirstDefinitionOfAParameterWins)
{
    System system(true);
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("fx", R"({
        "parameters": [{"name": "Color", "value": [1, 0, 0], "code": 3}, {"name": "Bad", "count": 7, "value": 5}],
        "emitters": [{"parameters": [{"name": "Color", "value": [0, 1, 0, 1]}, {"name": "Radius", "value": 2}]},
                     {"lateParameters": [{"name": "Radius", "value": 9}]}]})"));
    EffectInstance* instance = system->getEffect("fx");
    // Five definitions leave three parameters, listed as first met: Color, Bad, Radius.
    ASSERT_EQ(instance->parameterCount(), 3u);
    const Kiv::Particles::EffectParameter* color = instance->firstParameter();
    EXPECT_EQ(color->mValue[0], 1.0f);
    EXPECT_EQ(color->mValue[1], 0.0f);
    // The effect's own Color has three components. A count of 4 here would mean that the emitter's
    // [0, 1, 0, 1] had got through.
    EXPECT_EQ(color->count(), 3u);
    EXPECT_EQ(color->code(), 3u);
    const Kiv::Particles::EffectParameter* bad = color->mpNext;
    EXPECT_EQ(bad->count(), 0u) << "a count outside 1..4 keeps a zero value";
    EXPECT_EQ(bad->mValue[0], 0.0f);
    float radius = 0.0f;
    // Radius is 2 in the first emitter and 9 in the second one's late list. The 2 stays, so early
    // and late lists share one set of names.
    instance->getParameter(instance->findParameter("Radius"), &radius, 1);
    EXPECT_EQ(radius, 2.0f);
}

TEST(EffectLoader, TransformsAttractorsAndSpawnersFromTheFile)
{
    System system(true);
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("fx", effectSource("LoaderTransforms.fx.json")));
    EffectInstance* instance = system->getEffect("fx");
    ASSERT_NE(instance, nullptr);
    // All three transform kernels: the identity, the constants unused.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(instance->localTransform()[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    // With a kernel for each of the three parts the file's constants are left out of the local
    // matrix, which is why the loop above finds the identity.
    EXPECT_NE(instance->mPositionKernel, nullptr);
    EXPECT_NE(instance->mRotationKernel, nullptr);
    EXPECT_NE(instance->mScaleKernel, nullptr);
    // The emitter's rotation (90, 0, 0) and scale (2, 3, 4) at (4, 5, 6).
    const Emitter* emitter = instance->firstEmitter();
    ASSERT_NE(emitter, nullptr);
    // Each row is a scaled axis. A quarter turn about X leaves X alone, giving (2, 0, 0), takes Y
    // to Z, giving (0, 0, 3), and takes Z to minus Y, giving (0, -4, 0). The position fills
    // elements 12 to 14. The comparison needs a tolerance because the cosine of 90 degrees does
    // not come out as an exact zero in floating point.
    const float expected[16] = {2, 0, 0, 0, 0, 0, 3, 0, 0, -4, 0, 0, 4, 5, 6, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(emitter->mLocalMatrix[i], expected[i], 1e-6f) << i;
    EXPECT_EQ(emitter->mbFirstFrame, 1u);
    // The spawner: its scale kernel set, so the constant scale is unit.
    const Kiv::Particles::Spawner* spawner = emitter->mpFirstSpawner;
    ASSERT_NE(spawner, nullptr);
    EXPECT_NE(spawner->mTransformKernels[2], nullptr);
    // Element 0 is the X scale, left at 1 because the kernel supplies the scale. Element 12 is the
    // X position, which still comes from the file.
    EXPECT_EQ(spawner->mShapeTransform[0], 1.0f);
    EXPECT_EQ(spawner->mShapeTransform[12], 1.0f);
    // Attractors: a translation to their position, the strength kernel.
    const Kiv::Particles::Attractor* attractor = emitter->mpFirstAttractor;
    // Checked before the list is followed, since the lines below read the second attractor through
    // mpNext.
    ASSERT_EQ(emitter->mAttractorCount, 2u);
    const float translated[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(attractor->mMatrix[i], translated[i]) << i;
    // Only the first attractor has a strength kernel. The second must show null, so a kernel does
    // not carry over from one record to the next.
    EXPECT_NE(attractor->mStrengthKernel, nullptr);
    EXPECT_EQ(attractor->mpNext->mStrengthKernel, nullptr);
    EXPECT_EQ(attractor->mpNext->mMatrix[12], -1.0f);
}

TEST(EffectLoader, ABadShapeBuildsNoSpawnerAndLightEmittersTakeABlock)
{
    System system(true);
    std::vector<uint8_t> bytes = Kiv::Testing::compileEffectBytes(
        R"({"emitters": [{"render": 9, "spawners": [{"shape": "box"}, {"shape": "cone"}, {"shape": "ring"}]}]})");
    ASSERT_FALSE(bytes.empty());
    // The sum is 741, a fixed place in the compiled bytes. It depends on the size of everything
    // written before it, so a change to the format or to this source moves the byte, and the test
    // would then patch some other field.
    bytes[63 + 459 + 159 + 60] = 4; // the second spawner's shape
    ASSERT_TRUE(system->registerEffectData("fx", bytes.data(), uint32_t(bytes.size())));
    EffectInstance* instance = system->getEffect("fx");
    const Emitter* emitter = instance->firstEmitter();
    ASSERT_EQ(emitter->mSpawnerCount, 2u) << "the out-of-range shape is skipped";
    EXPECT_EQ(emitter->mpFirstSpawner->mShapeKind, Kiv::Particles::Spawner::kBox);
    EXPECT_EQ(emitter->mpFirstSpawner->mpNext->mShapeKind, Kiv::Particles::Spawner::kRing)
        << "the record after it is read from its place";
    // A kind 9 emitter gets its block of light slots when it is built. The slots start out null,
    // as no particle exists yet to own a light.
    ASSERT_NE(emitter->mpLightSlots, nullptr);
    for (void* light : emitter->mpLightSlots->mLights)
        ASSERT_EQ(light, nullptr);
    EXPECT_EQ(system->poolUsage().mLightSlots, 1);
    // Two and not three: a skipped spawner takes nothing from the pool.
    EXPECT_EQ(system->poolUsage().mSpawners, 2);
}

TEST(EffectLoader, PoolsThatRunEmptySkipTheirPartAndTheInstanceIsStillBuilt)
{
    System system(true);
    // 128 attractors in all: the 65th instance of two attractors gets none.
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(
        "fx", R"({"emitters": [{"attractors": [{"position": [0, 0, 0]}, {"position": [0, 0, 0]}]}]})"));
    // The instances are kept and not released, because giving one back could return attractors to
    // the pool and spoil the count.
    std::vector<EffectInstance*> instances;
    for (int i = 0; i < 64; ++i)
        instances.push_back(system->getEffect("fx"));
    // The first 64 instances take 64 x 2 = 128 attractors, which leaves none for this one. It
    // still comes back built and usable, only with an empty attractor list.
    EffectInstance* late = system->getEffect("fx");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->isInstantiated());
    EXPECT_EQ(late->firstEmitter()->mAttractorCount, 0u);
    // The 64th instance took the last two, so the pool runs out exactly between it and the next.
    EXPECT_EQ(instances.back()->firstEmitter()->mAttractorCount, 2u);
    EXPECT_EQ(system->poolUsage().mAttractors, 128);
}

namespace {

// Requests are recorded; the shaders never finish loading, so their
// records stay for the test to fill.
class RecordingLoader : public Kiv::Rasterizer::ShaderLoaderExtras {
public:
    // Returning true accepts the request, but the record is left alone. A test can therefore put
    // its own program into it with declare().
    bool request(const char* url, Kiv::Rasterizer::ShaderRecord*) override
    {
        mUrls.insert(url);
        return true;
    }
    // A set, so repeated requests for one material collapse. It shows which files were asked for,
    // not how often.
    std::set<std::string> mUrls;
};

// A forward-high program whose table declares the named parameters.
void declare(Kiv::Rasterizer::ResourceList& list, const char* path, std::initializer_list<const char*> names)
{
    Kiv::Rasterizer::ShaderRecord* record = list.findRecord(path);
    // The record exists only once a registered effect has asked for the material, so registration
    // comes first. A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_NE(record, nullptr) << path;
    Kiv::Rasterizer::ShaderParamTable* table = Kiv::Rasterizer::ShaderParamTable::create();
    const float zero[4] = {0, 0, 0, 0};
    uint32_t slot = 0;
    // Names take slots 0, 1, 2 and so on in the order given, each with three zero components. That
    // 3 later becomes the count of a parameter made from the table.
    for (const char* name : names)
        table->setValue(slot++, zero, 3, true, Kiv::Particles::parameterHash(name));
    auto* program = new Kiv::Rasterizer::ShaderProgram();
    // The block is compiled before the table is destroyed, and the program keeps the block, not
    // the table.
    program->mpBlock = table->compile();
    Kiv::Rasterizer::ShaderParamTable::destroy(&table);
    const uint32_t hashes[1] = {Kiv::Rasterizer::kPassForwardHigh};
    // The program has to sit at the index found for its pass hash, as that is how a record's
    // programs are told apart.
    record->mpPrograms[Kiv::Rasterizer::findPassIndex(hashes, 1)] = program;
}

} // namespace

TEST(EffectLoader, MaterialsAreRequestedForTheKindsThatDrawWithOneAndBindTheParametersTheyDeclare)
{
    RecordingLoader loader;
    Kiv::Rasterizer::ResourceList materials;
    materials.create(nullptr);
    materials.setLoader(&loader);
    {
        // The inner scope shuts the particle system down before the handles are counted below;
        // while it runs, effect data may still hold some.
        System system(true, &materials);
        std::string source = R"({"parameters": [{"name": "Glow", "value": 1}, {"name": "Tint", "value": [1, 1, 1]}],
            "emitters": [)";
        for (int kind = 0; kind <= 9; ++kind)
            source += "{\"render\": " + std::to_string(kind) + ", \"material\": \"Materials/K" + std::to_string(kind) +
                      ".mat\"}, ";
        // Two special cases end the list: a kind 1 emitter without a material name, and a second
        // user of K5 whose condition drops it with quality on. That makes 12 emitters in the
        // source and 11 in the instance.
        source += R"({"render": 1}, {"render": 5, "material": "Materials/K5.mat", "condition": 2}]})";
        ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("fx", source));
        const std::set<std::string> expected = {"build://Materials/K1.mat", "build://Materials/K4.mat",
                                                "build://Materials/K5.mat", "build://Materials/K6.mat",
                                                "build://Materials/K7.mat", "build://Materials/K8.mat"};
        EXPECT_EQ(loader.mUrls, expected) << "kinds 1 and 4 to 8 with a name";
        // Ten names are given for kinds 0 to 9, but kinds 0, 2, 3 and 9 ask for nothing, and the
        // repeated K5 adds no seventh entry.
        EXPECT_EQ(system->findEffectData("fx")->mMaterials.size(), 6u);
        // The tables must be in place before getEffect, since the binding counts are read straight
        // from the new instance. K4 and K6 declare Heat, which the effect itself does not define.
        declare(materials, "build://Materials/K1.mat", {"Glow"});
        declare(materials, "build://Materials/K4.mat", {"Glow", "Tint", "Heat"});
        declare(materials, "build://Materials/K6.mat", {"Heat"});

        EffectInstance* instance = system->getEffect("fx");
        ASSERT_EQ(instance->emitterCount(), 11u) << "the condition-2 emitter is skipped";
        std::vector<uint32_t> bindings;
        for (const Emitter* emitter = instance->firstEmitter(); emitter; emitter = emitter->mpNext)
            bindings.push_back(emitter->mBindingCount);
        // Kind 1 binds Glow, and kind 4 binds Glow and Tint. Heat does not count yet, so kind 6
        // has 0. The last entry is the emitter without a material.
        EXPECT_EQ(bindings, (std::vector<uint32_t>{0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0}));

        // A name only a material declares: made on first use with code 63,
        // bound to every emitter whose material declares it, never written to
        // the parameter block.
        const int32_t heat = instance->findParameter("Heat");
        EXPECT_EQ(heat, 2);
        EXPECT_EQ(instance->findParameter("Heat"), 2) << "found by the list walk the second time";
        const Kiv::Particles::EffectParameter* made = instance->firstParameter()->mpNext->mpNext;
        EXPECT_EQ(made->code(), 63u);
        EXPECT_EQ(made->count(), 3u) << "the table's component count";
        // Four steps from kind 0 lead to kind 4, whose two bindings become three. Six steps lead
        // to kind 6, which goes from none to one.
        EXPECT_EQ(instance->firstEmitter()->mpNext->mpNext->mpNext->mpNext->mBindingCount, 3u);
        const Emitter* sixth = instance->firstEmitter();
        for (int i = 0; i < 6; ++i)
            sixth = sixth->mpNext;
        EXPECT_EQ(sixth->mBindingCount, 1u);
        // No effect parameter and no material has this name, so the lookup gives -1 and not an
        // index.
        EXPECT_EQ(instance->findParameter("Nowhere"), -1);
        instance->release();
        system->update(nullptr, 0.0f, 0.0f);
        EXPECT_TRUE(system->unregisterEffectData("fx"));
    }
    EXPECT_EQ(materials.handlesInUse(), 0u) << "every handle was given back";
    materials.setLoader(nullptr);
    materials.destroy();
}

TEST(EffectLoader, TheStepCompilesTheBoundParametersIntoTheMaterialAndUpdatesThemInPlace)
{
    RecordingLoader loader;
    Kiv::Rasterizer::ResourceList materials;
    materials.create(nullptr);
    materials.setLoader(&loader);
    {
        System system(true, &materials);
        ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(
            "fx", R"({"parameters": [{"name": "Glow", "value": [1, 2, 3]}],
                      "emitters": [{"render": 1, "material": "Materials/Bound.mat"}]})"));
        declare(materials, "build://Materials/Bound.mat", {"Glow", "Heat"});
        EffectInstance* instance = system->getEffect("fx");
        ASSERT_NE(instance, nullptr);
        Emitter* emitter = instance->firstEmitter();
        ASSERT_EQ(emitter->mBindingCount, 1u);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Steps the emitter alone, with time 0 and delta 0.1, so a change seen between two calls
        // comes from the bindings and not from the clock.
        auto step = [&] {
            emitter->step(system->store(), true, *instance, nullptr, identity, 0.0f, 0.0f, 0.1f);
        };
        auto glow = [&](const Kiv::Rasterizer::ShaderParamBlock* block) {
            // The values start at -1, so a block without Glow shows up as -1 and not as stale
            // numbers.
            float value[3] = {-1, -1, -1};
            block->get(Kiv::Particles::parameterHash("Glow"), 3, value);
            return std::vector<float>(value, value + 3);
        };
        step();
        const auto* compiled = static_cast<const Kiv::Rasterizer::ShaderParamBlock*>(emitter->mpCompiledBindings);
        ASSERT_NE(compiled, nullptr);
        EXPECT_EQ(emitter->mpMaterial->mpOverrides, compiled) << "kept in the material handle too";
        EXPECT_EQ(glow(compiled), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(emitter->mbBindingsDirty, 0);

        const float changed[3] = {4, 5, 6};
        // Index 0 is Glow, the only parameter so far. A new value alone does not call for a new
        // block.
        instance->setParameterValue(0, changed, 3);
        step();
        EXPECT_EQ(emitter->mpCompiledBindings, compiled) << "a changed value is copied in place";
        EXPECT_EQ(glow(compiled), (std::vector<float>{4, 5, 6}));

        // Looking the name up has a side effect: Heat is made at index 1 and bound to this
        // emitter, which marks its bindings dirty until the next step.
        EXPECT_EQ(instance->findParameter("Heat"), 1);
        EXPECT_EQ(emitter->mbBindingsDirty, 1) << "binding a new parameter";
        step();
        // The pointer is read again, since a rebuild may replace the block and compiled must not
        // be used after it. Glow still has its changed value, so the rebuild reads the current
        // parameters.
        const auto* rebuilt = static_cast<const Kiv::Rasterizer::ShaderParamBlock*>(emitter->mpCompiledBindings);
        EXPECT_EQ(rebuilt->entryCount(), 2u) << "rebuilt once with both";
        EXPECT_EQ(emitter->mpMaterial->mpOverrides, rebuilt);
        EXPECT_EQ(glow(rebuilt), (std::vector<float>{4, 5, 6}));
        instance->release();
        system->update(nullptr, 0.0f, 0.0f);
        EXPECT_TRUE(system->unregisterEffectData("fx"));
    }
    EXPECT_EQ(materials.handlesInUse(), 0u);
    materials.setLoader(nullptr);
    materials.destroy();
}
