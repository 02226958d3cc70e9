/*
 * Keeps named groups of meshes, particle effects, animation clips and skeletons referenced, so
 * that they are already loaded when something needs them. Adding by name looks the definition up
 * and passes it to the other add, which walks its four lists and either loads each entry at once
 * or queues it. process later drains the queues through the same load switch under a time budget.
 * remove and clear give the references back through release. The state is one list of sets and one
 * reserved count, neither of them locked.
 */
#include "KivGameplay/Client/PreloadSets.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "KivVFS/FileSystem.h"

#include <cstring>

#include <vector>

namespace Kiv::Gameplay {

namespace {

// The sets live in one process-wide array, freed at exit.
Kiv::Base::Array<PreloadSet>& sets()
{
    static Kiv::Base::Array<PreloadSet> sSets;
    return sSets;
}

// The largest count ever asked for: after reserve(4) and reserve(2) it is still 4. clear does not
// reset it.
uint32_t gReserved = 0;

// The result points into the array, so it holds only until a set is added or removed.
PreloadSet* findSet(const char* name)
{
    for (PreloadSet& set : sets())
        if (set.mName == name)
            return &set;
    return nullptr;
}

void loadMesh(PreloadSet& set, const std::string& name)
{
    // The binding lives on the heap so that its address stays the same when the mesh array grows
    // or its entries move.
    auto binding = std::make_unique<Kiv::Rasterizer::MeshBinding>();
    Kiv::Rasterizer::acquireMesh(*binding, name.c_str(), nullptr);
    set.mMeshes.add(PreloadSet::Mesh{name, std::move(binding)});
}

void loadEffect(PreloadSet& set, const std::string& name)
{
    // The buffer belongs to this function and is freed below whenever a size came back, whether or
    // not the data was registered.
    void* data = nullptr;
    const uint64_t size = Kiv::VFS::loadFile(name.c_str(), data, false);
    // Registration takes a 32-bit size. An empty result or a file of 4 GiB or more is not
    // registered, as the cast would cut its size.
    if (size && size <= UINT32_MAX)
        if (Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance())
            system->registerEffectData(name.c_str(), data, uint32_t(size)); // a name already there is refused
    if (size)
        Kiv::Base::memFreeArray(data);
    set.mEffects.add(name); // kept even when refused
}

void loadClip(PreloadSet& set, const std::string& name)
{
    Kiv::Rasterizer::AnimationManager* manager = Kiv::Rasterizer::AnimationManager::getInstance();
    // Without a manager the clip is stored as null, which release skips.
    set.mClips.add(PreloadSet::Clip{name, manager ? manager->acquireClip(name.c_str()) : nullptr});
}

void loadSkeleton(PreloadSet& set, const std::string& name)
{
    set.mSkeletons.add(PreloadSet::Skeleton{name, Kiv::Rasterizer::AnimSkeletonCache::acquire(name.c_str())});
}

void load(PreloadSet& set, PreloadKind kind, const std::string& name)
{
    switch (kind) {
    case PreloadKind::Mesh:
        loadMesh(set, name);
        break;
    case PreloadKind::Effect:
        loadEffect(set, name);
        break;
    case PreloadKind::Clip:
        loadClip(set, name);
        break;
    case PreloadKind::Skeleton:
        loadSkeleton(set, name);
        break;
    }
}

void addList(PreloadSet& set, const PreloadEntry* const* list, PreloadKind kind, bool deferred)
{
    // A null list counts as an empty one, and an entry without a path goes on with an empty name.
    for (uint32_t i = 0; list && list[i]; ++i) {
        const char* name = list[i]->mpName ? list[i]->mpName : "";
        if (deferred)
            set.mPending.add(PreloadSet::Pending{kind, name});
        else
            load(set, kind, name);
    }
}

// Effects are given back by name, the other kinds by the binding or pointer kept at load time.
// Queued entries hold no reference yet and are simply dropped. The lists end up empty, so
// releasing the same set again would give nothing back twice.
void release(PreloadSet& set)
{
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    for (const std::string& name : set.mEffects)
        if (system)
            system->unregisterEffectData(name.c_str());
    for (PreloadSet::Mesh& mesh : set.mMeshes)
        Kiv::Rasterizer::releaseMesh(*mesh.mpBinding);
    Kiv::Rasterizer::AnimationManager* manager = Kiv::Rasterizer::AnimationManager::getInstance();
    for (PreloadSet::Clip& clip : set.mClips)
        if (manager && clip.mpClip)
            manager->releaseClip(clip.mpClip);
    for (PreloadSet::Skeleton& skeleton : set.mSkeletons)
        Kiv::Rasterizer::AnimSkeletonCache::release(skeleton.mpSkeleton);
    set.mEffects.clear();
    set.mMeshes.clear();
    set.mClips.clear();
    set.mSkeletons.clear();
    set.mPending.clear();
}

} // namespace

void PreloadSets::reserve(uint32_t count)
{
    if (count > gReserved)
        gReserved = count;
    sets().reserve(count);
}

uint32_t PreloadSets::reserved() { return gReserved; }

void PreloadSets::add(const char* name, bool deferred)
{
    if (!name || findSet(name))
        return;
    // Two different hashes are at work: the definition is found by the FNV-1a hash of its name,
    // its type is checked by a seeded Lookup2 hash.
    const DefinitionPools* pools = getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* found = pools ? pools->find(0, Kiv::Base::hashFnv1a(name), &type) : nullptr;
    // Only a definition of the preload type is read as one.
    static const uint32_t kTypeHash = Kiv::Base::hashLookup2(
        kPreloadTypeName, uint32_t(std::strlen(kPreloadTypeName)), Kiv::Base::kLookup2TypeSeed);
    if (found && type && type->nameHash == kTypeHash)
        add(name, *static_cast<const PreloadDefinition*>(found), deferred);
}

void PreloadSets::add(const char* name, const PreloadDefinition& definition, bool deferred)
{
    // Checked here as well because this overload can be called directly. The first set of a name
    // wins; a second add changes nothing.
    if (!name || findSet(name))
        return;
    PreloadSet* set = sets().add();
    if (!set)
        return;
    set->mName = name;
    set->mMeshes.reserve(PreloadSet::kListCapacity);
    set->mClips.reserve(PreloadSet::kListCapacity);
    set->mSkeletons.reserve(PreloadSet::kListCapacity);
    set->mEffects.reserve(PreloadSet::kListCapacity);
    set->mPending.reserve(PreloadSet::kPendingCapacity);
    // This order is reversed for deferred sets, since process takes from the end: meshes A and B
    // and skeleton S queue as A, B, S and load as S, B, A.
    addList(*set, definition.mpMeshes, PreloadKind::Mesh, deferred);
    addList(*set, definition.mpEffects, PreloadKind::Effect, deferred);
    addList(*set, definition.mpClips, PreloadKind::Clip, deferred);
    addList(*set, definition.mpSkeletons, PreloadKind::Skeleton, deferred);
}

bool PreloadSets::process(double budgetSeconds)
{
    uint64_t start = 0;
    Kiv::Base::highResTicks(start);
    bool spent = false;
    for (PreloadSet& set : sets()) {
        while (!spent && !set.mPending.empty()) {
            const uint32_t last = set.mPending.count() - 1;
            // The entry is moved out and removed before it is loaded, so it can't be taken a
            // second time.
            PreloadSet::Pending entry = std::move(set.mPending[last]);
            set.mPending.removeAt(last);
            load(set, entry.mKind, entry.mName);
            uint64_t now = 0;
            Kiv::Base::highResTicks(now);
            // The clock is read after a load, so a single slow asset can overrun the budget. With
            // a budget of 0.002 s and loads of 0.0015 s, the first leaves time (0.0015) and the
            // second ends the call (0.0030).
            spent = Kiv::Base::ticksToSeconds(now - start) > budgetSeconds;
        }
        if (spent)
            break;
    }
    // Counted afresh over all sets, so the answer is also true when the budget ran out on the very
    // last entry.
    return pendingCount() == 0;
}

void PreloadSets::remove(const char* name)
{
    auto& list = sets();
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (name && list[i].mName == name) {
            release(list[i]);
            // The search must stop here, as index i now holds another set. Names are unique, so
            // there is no second match to look for.
            list.removeAt(i);
            return;
        }
    }
}

void PreloadSets::clear()
{
    auto& list = sets();
    for (PreloadSet& set : list)
        release(set);
    list.clear();
    if (Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance())
        system->clearEffectData();
}

Kiv::Base::Array<std::string> PreloadSets::listNames()
{
    // The names are copies and stay valid when their sets are removed.
    Kiv::Base::Array<std::string> names;
    for (const PreloadSet& set : sets())
        names.add(set.mName);
    return names;
}

uint32_t PreloadSets::count() { return sets().count(); }

const PreloadSet* PreloadSets::find(const char* name) { return name ? findSet(name) : nullptr; }

uint32_t PreloadSets::pendingCount()
{
    uint32_t pending = 0;
    for (const PreloadSet& set : sets())
        pending += set.mPending.count();
    return pending;
}

} // namespace Kiv::Gameplay
