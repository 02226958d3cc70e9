/*
 * Gives an actor its visible and audible form. init builds the mesh, its shader parameters, an
 * animation set or graph, the locators and the sound bank from design data. After that
 * updateTransform places the mesh at the actor, or at a bone of the representation it is attached
 * to, and adds the shake; updateFlash runs a timed blend of one shader value. Messages change tint
 * and visibility and are passed on to child components. Most setters do nothing without a mesh, so
 * init has to come first.
 */
#include "KivGameplay/Client/Presentation/CActorRep.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivSound/SoundLayer.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace Kiv::Gameplay {

uint32_t CActorRep::sTypeIndex = kNoTypeIndex;

namespace {

constexpr int32_t kGraphDefinitionPool = 0;
// The shader writers and getShaderParam hash parameter names with this same seed; one that used
// another would look for a different key.
constexpr uint32_t kShaderNameSeed = 0x12345678;

bool isEmpty(const char* text) { return !text || !*text; }

// The id goes in as the seed of the hash. init and getLocator both have to build their keys here,
// or lookups would miss.
uint32_t locatorKey(uint32_t id) { return Kiv::Base::hashLookup2("", 0, id); }

// Axes scaled, then raised by the offset.
void placed(float* out, const float* matrix, float heightOffset, float scale)
{
    std::memcpy(out, matrix, sizeof(float) * 16);
    // The translation row is not scaled, so the mesh grows about its own origin, and the offset is
    // not scaled either. With scale 2, offset 1.5 and a height of 10, the axes double and the
    // height becomes 11.5.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] *= scale;
    out[13] += heightOffset;
}

Kiv::Math::Vector3 normalisedOrAsIs(const Kiv::Math::Vector3& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    const float length = std::sqrt(squared);
    // A vector shorter than 0.01 (squared 0.0001) comes back unchanged, since dividing by so small
    // a length is meaningless or a division by zero. A vector of 3, 4, 0 becomes 0.6, 0.8, 0.
    if (squared < 1e-4f || length < 1.1920929e-7f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

// The camera a representation's shake is seen through.
Camera* shakeCamera()
{
    Component* camera = nullptr;
    // There is room for one result, so the first camera found is used.
    if (enumerateComponents(&camera, 1, CCamera3D::sTypeIndex, false) == 0 || !camera)
        return nullptr;
    return static_cast<CCamera3D*>(camera);
}

} // namespace

CActorRep::CActorRep() = default;

CActorRep::~CActorRep()
{
    if (mpShaderParams) {
        // The mesh is a child component and may be gone already, so the pointer is compared with
        // the present child before it is used. A mesh that still exists must let go of the
        // parameters before they are deleted.
        if (mpMesh && findChild<CMesh>(this) == mpMesh)
            mpMesh->setParameters(nullptr);
        mpShaderParams->release();
        delete mpShaderParams;
        mpShaderParams = nullptr;
    }
    if (mSoundBank != kNoBank)
        Kiv::Sound::unloadBank(mSoundBank);
    mLocators.clear();
}

uint32_t CActorRep::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CActorRep>(registry, "CActorRep", kDefaultCapacity);
    registry.setHandler(4, &CActorRep::updateFlash, false);
    registry.setHandler(6, &CActorRep::updateTransform, false);
    // A message reaches onMessage only if its hash is in this list; a new case in the switch needs
    // an entry here too.
    for (uint32_t hash : kMessages)
        registry.addMessageHandler(hash, &CActorRep::onMessage);
    return index;
}

CActorRep* CActorRep::of(const Component* actor) { return actor ? findChild<CActorRep>(actor) : nullptr; }

// An earlier call that left no mesh, no parameters and no bank behind does not count as a first
// one, so a later call still takes effect.
void CActorRep::init(const ActorRep* definition, const char* meshOverride, const char* skeletonOverride)
{
    // What a first init built is owned: a second one would lose it.
    if (mpMesh || mpShaderParams || mSoundBank != kNoBank) {
        KIV_LOG(Kiv::Base::kLogWarning, "CActorRep: initialised twice; the second definition is ignored");
        return;
    }
    mpDefinition = definition;
    // Negative means that the data fixes no state. The shader then starts with 1, and setTeamTint
    // later picks the value by team.
    mState = definition ? definition->mState : -1.0f;
    // An override that is not empty wins over the definition. Without a name from either there is
    // no mesh, and so no parameters, animation or locators, but the sound bank is still loaded.
    const char* meshName = !isEmpty(meshOverride) ? meshOverride : definition ? definition->mpMeshName : nullptr;
    if (!isEmpty(meshName)) {
        mpMesh = componentAs<CMesh>(createComponent(this, CMesh::sTypeIndex));
        if (mpMesh) {
            mpMesh->setMesh(meshName);
            mpMesh->setSceneFlags(definition && definition->mbCastsShadows ? kSceneFlagsWithShadows
                                                                           : kSceneFlagsWithoutShadows);
            const float grey[3] = {155.0f, 155.0f, 155.0f};
            const float white[3] = {255.0f, 255.0f, 255.0f};
            const float state = mState >= 0.0f ? mState : 1.0f;
            const float palette = 1.0f;
            const float flash = 0.0f;
            // The table is just a builder: compile produces the block kept in mpShaderParams, and
            // the table is destroyed right after. Colours are written on a scale up to 255, not 1.
            // The grey tint stays until a team or colour message replaces it.
            Kiv::Rasterizer::ShaderParamTable* table = Kiv::Rasterizer::ShaderParamTable::create();
            table->setValueByName(0, grey, 3, true, "u_tint_color");
            table->setValueByName(1, &state, 1, true, "u_state");
            table->setValueByName(2, &palette, 1, true, "u_colorpalette");
            table->setValueByName(3, &flash, 1, true, "u_flash_value");
            table->setValueByName(4, white, 3, true, "u_flash_color_start");
            table->setValueByName(5, white, 3, true, "u_flash_color_end");
            mpShaderParams = table->compile();
            Kiv::Rasterizer::ShaderParamTable::destroy(&table);
            mpMesh->setParameters(mpShaderParams);

            const char* skeletonName = !isEmpty(skeletonOverride) ? skeletonOverride
                                       : definition                ? definition->mpSkeletonName
                                                                   : nullptr;
            if (!isEmpty(skeletonName)) {
                // The graph name decides how the actor is animated: without one, named slots in an
                // animation set with a controller; with one, a graph. The two are not built
                // together, and mpAnimSet stays null beside a graph, which playAnimation relies
                // on.
                if (isEmpty(definition ? definition->mpGraphName : nullptr)) {
                    mpAnimSet = componentAs<CAnimSet>(createComponent(this, CAnimSet::sTypeIndex));
                    if (mpAnimSet) {
                        mpAnimSet->attach();
                        mpAnimSet->setSkeleton(skeletonName);
                        if (definition && definition->mppSlots)
                            for (const ActorRepSlot* const* slot = definition->mppSlots; *slot; ++slot) {
                                const ActorRepSlot& s = **slot;
                                mpAnimSet->addSlot(s.mpSlotName, s.mpClipName, true, s.mSpeed, s.mFadeTime, 1.0f);
                                // Variants are added under the slot's name, so the slot itself
                                // goes in first.
                                if (s.mppVariants)
                                    for (const ActorRepVariant* const* v = s.mppVariants; *v; ++v)
                                        mpAnimSet->addVariant(s.mpSlotName, (*v)->mpClipName, (*v)->mSpeed,
                                                              (*v)->mFadeTime, (*v)->mWeight);
                            }
                        if (definition && definition->mppChainRules)
                            for (const ActorRepChainRule* const* rule = definition->mppChainRules; *rule; ++rule)
                                mpAnimSet->addChainRule((*rule)->mpRuleName,
                                                        Kiv::Base::hashFnv1a((*rule)->mpNextName ? (*rule)->mpNextName
                                                                                                 : ""),
                                                        (*rule)->mTime, (*rule)->mFadeTime);
                        if (auto* controller =
                                componentAs<CAnimController>(createComponent(this, CAnimController::sTypeIndex)))
                            controller->attach();
                    }
                } else if (auto* graph = componentAs<CAnimGraph>(createComponent(this, CAnimGraph::sTypeIndex))) {
                    // This branch needs a graph name, which comes from the definition alone, so
                    // the definition can't be null here. If the pools or the graph are not found,
                    // build still runs, with null tuning.
                    const DefinitionPools* pools = getDefinitionPools();
                    const auto* tuning = static_cast<const AnimGraphTuning*>(
                        pools ? pools->findByName(kGraphDefinitionPool, definition->mpGraphName, nullptr) : nullptr);
                    graph->build(skeletonName, tuning, Kiv::Base::hashFnv1a(definition->mpGraphName),
                                 kGraphStartNode);
                }
                if (definition && definition->mppLocators)
                    for (const ActorRepLocator* const* locator = definition->mppLocators; *locator; ++locator) {
                        Kiv::Base::HashPair* pair = mLocators.insert(locatorKey((*locator)->mId));
                        // Only a key that is new has no index yet. When two locators share an id
                        // the first one stays and the second is ignored.
                        if (pair && pair->index == Kiv::Base::HashRegistry::kNone) {
                            const ActorRepLocator* entry = *locator;
                            // What is stored is the pointer to the design data, not a copy of the
                            // locator, so that data has to outlive this component.
                            pair->index = mLocators.append(&entry);
                        }
                    }
            }
        }
    }
    // Outside the mesh branch on purpose of the flow: a definition with a bank but no mesh still
    // gets its sounds.
    if (definition && !isEmpty(definition->mpSoundBankName))
        mSoundBank = Kiv::Sound::loadBank(definition->mpSoundBankName, 0);
}

void CActorRep::attachTo(CActorRep* parent, uint32_t boneHash)
{
    // This just records the link; the mesh moves at the next updateTransform, which resolves the
    // parent anew each time.
    mAttachParent.set(parent);
    mAttachLocator = boneHash;
}

void CActorRep::attachTo(CActorRep* parent, const char* boneName)
{
    attachTo(parent, Kiv::Base::hashFnv1a(boneName ? boneName : ""));
}

void CActorRep::setTransform(const float* matrix)
{
    if (!mpMesh || !matrix)
        return;
    float out[16];
    // Height offset and scale are applied here and nowhere else, so callers pass the plain actor
    // or bone matrix. Passing a matrix that was already placed would apply both twice.
    placed(out, matrix, mHeightOffset, mScale);
    mpMesh->setTransform(out);
}

void CActorRep::setVisible(bool visible, bool notify)
{
    if (!mpMesh)
        return;
    // The answer of isHidden is compared before and after the change, and children are told only
    // if it differs. Repeating the same call therefore sends nothing.
    const bool wasHidden = isHidden();
    mbHidden = visible ? 0 : 1;
    if (isHidden())
        mpMesh->hide();
    else
        mpMesh->show();
    if (notify && wasHidden != isHidden())
        sendToChildren(this, MsgSetVisible, isHidden() ? 0 : 1);
}

bool CActorRep::setHidden(bool hidden)
{
    // Showing is refused, with false, while the actor's client visibility says it is not visible.
    // Hiding is not subject to this check.
    if (!hidden) {
        const Component* actor = parent();
        const CClientVisibility* visibility = actor ? findChild<CClientVisibility>(actor) : nullptr;
        if (visibility && !visibility->mbVisible)
            return false;
    }
    // Counts real changes: hiding twice in a row adds 1 to mHideCount, not 2.
    if (mbHidden != (hidden ? 1 : 0))
        ++(hidden ? mHideCount : mShowCount);
    // setVisible returns early without a mesh, so the flag has to be set directly to keep the
    // state.
    if (mpMesh)
        setVisible(!hidden, true);
    else
        mbHidden = hidden ? 1 : 0;
    return true;
}

void CActorRep::writeFloat(const char* name, float value)
{
    if (mpMesh && mpShaderParams)
        mpShaderParams->setFloat(Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), kShaderNameSeed), value);
}

void CActorRep::writeVec3(const char* name, const Kiv::Math::Vector3& value)
{
    const float words[3] = {value.x, value.y, value.z};
    if (mpMesh && mpShaderParams)
        mpShaderParams->setVec3(Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), kShaderNameSeed), words);
}

uint32_t CActorRep::getShaderParam(const char* name, uint32_t count, float* out) const
{
    // Returns 0 and leaves out untouched when there are no parameters or no name.
    if (!mpShaderParams || !name)
        return 0;
    return mpShaderParams->get(Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), kShaderNameSeed), count, out);
}

void CActorRep::setTeamTint(bool friendly)
{
    if (!mpMesh || !mpShaderParams)
        return;
    writeVec3("u_tint_color", friendly ? Kiv::Math::Vector3{38.0f, 50.0f, 255.0f} : Kiv::Math::Vector3{255.0f, 0.0f, 0.0f});
    // A state given by the design data is kept. Otherwise a friendly actor gets 2 and any other 3.
    if (mState < 0.0f)
        writeFloat("u_state", friendly ? 2.0f : 3.0f);
    sendToChildren(this, MsgTintState, friendly ? 1 : 0);
}

void CActorRep::startFlash(uint8_t value, bool force, float duration, float startValue, float endValue,
                           const Kiv::Math::Vector3& startColour, const Kiv::Math::Vector3& endColour)
{
    // A running flash is not interrupted unless forced. The value stored next is also the running
    // mark, so a flash started with 0 does not hold off the one after it.
    if (mFlashActive && !force)
        return;
    mFlashActive = value;
    mFlashDuration = duration;
    mFlashFrom = startValue;
    mFlashTo = endValue;
    mFlashValue = startValue;
    mFlashColourStart = startColour;
    mFlashColourEnd = endColour;
    // The start values are written at once, so the shader does not wait for the next updateFlash.
    writeFloat("u_flash_value", startValue);
    writeVec3("u_flash_color_start", startColour);
    writeVec3("u_flash_color_end", endColour);
    mFlashStartTime = getWorldTime();
}

void CActorRep::updateFlash(Component* component)
{
    auto* rep = static_cast<CActorRep*>(component);
    // A zero duration makes this infinite or NaN, which the negated tests below turn into the end
    // of the flash. Otherwise it is the elapsed share: from 1 to 0 over 0.5 s, after 0.1 s t is
    // 0.2 and the value 0.8.
    const float t = (getWorldTime() - rep->mFlashStartTime) / rep->mFlashDuration;
    if (!(rep->mFlashDuration > 0.0f) || !(t < 1.0f)) {
        rep->mFlashValue = 0.0f;
        rep->mFlashActive = 0;
    } else {
        rep->mFlashValue = rep->mFlashFrom + t * (rep->mFlashTo - rep->mFlashFrom);
    }
    rep->writeFloat("u_flash_value", rep->mFlashValue);
}

void CActorRep::playAnimation(uint32_t nameHash, uint32_t mode, float speed, uint32_t ruleHash, uint32_t extra)
{
    if (mpAnimSet) {
        // The animation set takes no extra word; that is passed on only by the message below.
        mpAnimSet->play(nameHash, mode, 0, ruleHash, speed);
        return;
    }
    // Without an animation set the request goes to the actor's child components as a message. The
    // speed travels as a double, as variadic arguments do.
    if (CActor* actor = findActor(this))
        sendToChildren(actor, MsgPlayAnimation, nameHash, mode, double(speed), ruleHash, extra);
}

bool CActorRep::hasLocator(uint32_t id) const { return getLocator(id) != nullptr; }

const ActorRepLocator* CActorRep::getLocator(uint32_t id) const
{
    // An unknown id gives null. The stored element is itself a pointer, so the value is read as a
    // pointer to one.
    const void* value = mLocators.value(mLocators.find(locatorKey(id)));
    return value ? *static_cast<const ActorRepLocator* const*>(value) : nullptr;
}

bool CActorRep::getAttachTransform(float* out)
{
    auto* parentRep = componentAs<CActorRep>(mAttachParent.resolve());
    if (!parentRep || !out)
        return false;
    // An animation set on the parent is asked first, then a graph. The first one found decides: if
    // it can't give the bone, its false is returned and the actor's transform is not tried.
    for (Component* child = parentRep->firstChild(); child; child = child->nextSibling())
        if (auto* set = componentAs<CAnimSet>(child))
            return set->getBoneTransform(out, mAttachLocator, true);
    for (Component* child = parentRep->firstChild(); child; child = child->nextSibling())
        if (auto* graph = componentAs<CAnimGraph>(child))
            return graph->getBoneTransform(out, mAttachLocator, true);
    // A parent without either of them has no bones to ask for, so its actor's own transform is
    // used.
    const CActor* actor = findActor(parentRep);
    if (!actor)
        return false;
    std::memcpy(out, actor->mTransform.m, sizeof(float) * 16);
    return true;
}

void CActorRep::updateTransform(Component* component)
{
    auto* rep = static_cast<CActorRep*>(component);
    // One update per frame, however often it is asked for: a parent may be updated early by its
    // attached children and again by its own turn. Adding 1 keeps frame 0 from giving the token 0.
    const uint64_t token = getFrameNumber() + 1;
    if (rep->mLastUpdateToken == token)
        return;
    // Set before the parent is visited. If two representations were attached to each other, the
    // second visit would return at once instead of recursing without end.
    rep->mLastUpdateToken = token;

    auto* parentRep = componentAs<CActorRep>(rep->mAttachParent.resolve());
    if (parentRep) {
        // The parent goes first, so that its placement is this frame's before its transform is
        // read; otherwise the attached one could trail a frame behind.
        updateTransform(parentRep);
        float matrix[16];
        if (rep->getAttachTransform(matrix)) {
            rep->setTransform(matrix);
            // The actor follows too, with the plain matrix: height offset and scale go to the mesh
            // alone.
            if (CActor* actor = findActor(rep))
                actor->setTransform(matrix, false);
        }
        // While attached, visibility is taken from the parent at each update, which replaces what
        // was set here in between.
        rep->setVisible(!parentRep->isHidden(), true);
    } else {
        // No parent resolved, so a stale link is dropped and the actor's own transform counts
        // again.
        rep->mAttachParent.reset();
        if (const CActor* actor = findActor(rep))
            rep->setTransform(actor->mTransform.m);
    }

    if (rep->mShake.mbActive) {
        const Kiv::Math::Vector2 offset = rep->mShake.evaluate();
        if (!rep->mpMesh)
            return;
        // The world's x and y axes stand in when there is no camera.
        Kiv::Math::Vector3 right{1.0f, 0.0f, 0.0f};
        Kiv::Math::Vector3 up{0.0f, 1.0f, 0.0f};
        if (Camera* camera = shakeCamera()) {
            right = normalisedOrAsIs(camera->getRight());
            up = normalisedOrAsIs(camera->getUp());
        }
        // The placed transform already carries the height offset and the
        // scale: only the offset is added.
        float matrix[16];
        std::memcpy(matrix, rep->mpMesh->getWorldTransform(), sizeof matrix);
        // The two shake values move the mesh along the camera's right and up, so it shakes in the
        // picture plane. An offset of 0.5 and 0.25 with unaltered axes adds 0.5 to x and 0.25 to
        // y.
        matrix[12] += offset.x * right.x + offset.y * up.x;
        matrix[13] += offset.x * right.y + offset.y * up.y;
        matrix[14] += offset.x * right.z + offset.y * up.z;
        rep->mpMesh->setTransform(matrix);
    }
}

void CActorRep::onMessage(Component* component, uint32_t messageHash, ...)
{
    auto* rep = static_cast<CActorRep*>(component);
    va_list args;
    va_start(args, messageHash);
    switch (messageHash) {
    case MsgTeamChanged: {
        // A small integer arrives as an int and is narrowed back here. Teams below 1 leave the
        // tint as it is.
        const auto team = static_cast<int8_t>(va_arg(args, int));
        if (team >= 1)
            rep->setTeamTint(ActorHelpers::isLocalTeam(uint8_t(team)));
        break;
    }
    case MsgSetVisible:
        rep->setVisible(va_arg(args, int) != 0, true);
        break;
    case MsgSetHidden: {
        const bool hidden = va_arg(args, int) != 0;
        rep->mbHiddenOverride = hidden ? 1 : 0;
        rep->setVisible(!hidden && !rep->mbHidden, true);
        break;
    }
    case MsgSetUniformColor: {
        // Read in three separate statements because the order in which arguments of one call are
        // evaluated is not fixed, and the colours could be swapped. Floats arrive as doubles.
        const auto r = static_cast<float>(va_arg(args, double));
        const auto g = static_cast<float>(va_arg(args, double));
        const auto b = static_cast<float>(va_arg(args, double));
        rep->writeVec3("u_tint_color", {r, g, b});
        break;
    }
    default:
        break;
    }
    // Each case leaves by break and not by return, so that this is reached.
    va_end(args);
}

} // namespace Kiv::Gameplay
