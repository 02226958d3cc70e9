/*
 * Shows an offered flex and hex, with the portraits of their voters, above a choice actor. The
 * init message leads to onInitChoice, which builds two hidden groups of images once; after that
 * updateFrame refreshes the voters, projects the actor's position to the screen and moves both
 * groups there. mbBuilt separates these stages: until it is set, the frame work returns at once.
 * The component owns the two groups, and the groups own their images, so the destructor deletes
 * only the groups.
 */
#include "Client/Components/CFlexHexChoiceClient.h"

#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/FlexHexVotes.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Models/HeroList.h"
#include "Common/Models/ValueArray.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivUI/Controls/Image.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

namespace S = Kiv::Solvane;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

constexpr float kIconSize = 96.0f;
// The icons are 96 wide and anchored at their middle, so centres at -56 and 56 leave inner edges
// at -8 and 8, a gap of 16.
constexpr Vector2 kFlexIconAt{-56.0f, 0.0f};
constexpr Vector2 kHexIconAt{56.0f, 0.0f};
// The portrait row is not centred under the icons.
constexpr Vector2 kPortraitsAt[CFlexHexChoiceClient::kPortraits] = {
    {-120.0f, -100.0f}, {0.0f, -100.0f}, {120.0f, -100.0f}, {240.0f, -100.0f}};
// The groups float this far above the choice actor.
constexpr float kRaise = 2.0f;

// The group starts hidden so that it doesn't appear at the layer's origin before updateFrame has
// placed it. It isn't flagged as owned by the layer; the destructor deletes it.
Kiv::Composite::LayoutNode* newGroup(Kiv::Composite::Node& layer)
{
    auto* group = new Kiv::Composite::LayoutNode();
    Kiv::UI::setNodeVisible(group, false);
    layer.addChild(group, true);
    return group;
}

// An image of the group, owned by it.
Kiv::UI::Image* newImage(Kiv::Composite::LayoutNode& group, const char* atlas, const char* name, Vector2 at)
{
    auto* image = new Kiv::UI::Image();
    // With this flag the image goes when its group is deleted, which is why the destructor only
    // clears its image pointers.
    static_cast<Kiv::Composite::Node*>(image)->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    image->setImage(atlas, name);
    image->setSize(kIconSize, kIconSize);
    image->setPosition(at);
    group.addChild(image, true);
    return image;
}

// A flex or hex definition's icon: its atlas and frame, both set.
bool iconOf(uint32_t id, const char*& atlas, const char*& frame)
{
    const DefinitionPools* pools = getDefinitionPools();
    const void* data = pools ? pools->find(0, id, nullptr) : nullptr;
    if (!data)
        return false;
    const S::DesignRecord record(data, S::RewardLayout::kSize);
    atlas = record.readText(S::RewardLayout::kIconAtlas);
    frame = record.readText(S::RewardLayout::kIconFrame);
    return atlas && *atlas && frame && *frame;
}

void placeGroup(Kiv::Composite::LayoutNode& group, Vector2 at)
{
    // An unchanged place is not written again, so the node stays clean.
    if (group.mPosition.x != at.x || group.mPosition.y != at.y)
        group.setPosition(at);
}

// Called for every shown portrait on every frame, so the image is set again only when its atlas or
// name differs.
void setVisual(Kiv::UI::Image& image, const char* atlas, const char* name)
{
    if (image.mImagePath != atlas || image.mImageName != name)
        image.setImage(atlas, name);
}

} // namespace

uint32_t CFlexHexChoiceClient::sTypeIndex = kNoTypeIndex;

void CFlexHexChoiceClient::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CFlexHexChoiceClient>(*registry, "CFlexHexChoiceClient", 8);
    registry->setHandler(4, &CFlexHexChoiceClient::update, false);
    registry->addMessageHandler(Kiv::Solvane::CFlexHexChoice::kMsgInit, &CFlexHexChoiceClient::onMessage);
}

CFlexHexChoiceClient::~CFlexHexChoiceClient()
{
    // The loop runs over the addresses of the members, so that the members themselves are nulled
    // and not copies of them.
    for (Kiv::Composite::LayoutNode** group : {&mpChoiceGroup, &mpVoterGroup}) {
        // A component that never received a usable offer has no groups, and both passes end here.
        if (!*group)
            continue;
        (*group)->removeFromParent(false);
        delete *group;
        *group = nullptr;
    }
    mpFlexIcon = nullptr;
    mpHexIcon = nullptr;
    std::fill(std::begin(mpVoterPortraits), std::end(mpVoterPortraits), nullptr);
}

void CFlexHexChoiceClient::update(Component* component)
{
    static_cast<CFlexHexChoiceClient*>(component)->updateFrame();
}

void CFlexHexChoiceClient::onMessage(Component* component, uint32_t key, ...)
{
    va_list arguments;
    va_start(arguments, key);
    // The ids must be read in the order they were sent: flex first, then hex.
    const uint32_t flexId = va_arg(arguments, uint32_t);
    const uint32_t hexId = va_arg(arguments, uint32_t);
    va_end(arguments);
    if (auto* self = componentAs<CFlexHexChoiceClient>(component); self && key == Kiv::Solvane::CFlexHexChoice::kMsgInit)
        self->onInitChoice(flexId, hexId);
}

void CFlexHexChoiceClient::onInitChoice(uint32_t flexId, uint32_t hexId)
{
    // The world view of the session's screen, looked up on every offer; no
    // session, no view (a later offer may find one).
    Component* session = nullptr;
    enumerateComponents(&session, 1, CGameSession::sTypeIndex, false);
    // Refreshed before the mbBuilt test, so a repeated offer still updates the view although it
    // builds nothing. If the session is gone, the view becomes null and updateFrame pauses.
    mpGameView = session ? ClientWorld::gameWorldView() : nullptr;
    Kiv::Composite::Node* layer = Kiv::Composite::findNodeByName(ClientWorld::kPlaqueLayer);
    // Returning here leaves mbBuilt unset when something is missing, so a later offer can still
    // build the nodes.
    if (mbBuilt || !mpGameView || !layer || flexId == 0 || hexId == 0)
        return;
    mpChoiceGroup = newGroup(*layer);
    mpVoterGroup = newGroup(*layer);
    // Each entry pairs an id and a place with the address of the member that receives the image,
    // letting one loop fill both.
    const struct {
        uint32_t mId;
        Vector2 mAt;
        Kiv::UI::Image** mppIcon;
    } icons[] = {{flexId, kFlexIconAt, &mpFlexIcon}, {hexId, kHexIconAt, &mpHexIcon}};
    for (const auto& icon : icons) {
        const char* atlas = nullptr;
        const char* frame = nullptr;
        // A definition without a usable icon is skipped: its member stays null and the other icon
        // is still made. mbBuilt is set all the same, so later offers don't try again.
        if (!iconOf(icon.mId, atlas, frame))
            continue;
        *icon.mppIcon = newImage(*mpChoiceGroup, atlas, frame, icon.mAt);
        (*icon.mppIcon)->setAnchor({0.5f, 0.5f});
    }
    for (uint32_t i = 0; i < kPortraits; ++i) {
        // All the portraits are made up front and reused; updateVoters later only changes their
        // image and visibility.
        mpVoterPortraits[i] = newImage(*mpVoterGroup, kHudAtlas, kEmptyPortrait, kPortraitsAt[i]);
        Kiv::UI::setNodeVisible(mpVoterPortraits[i], false);
    }
    mbBuilt = true;
}

void CFlexHexChoiceClient::updateFrame()
{
    if (!mbBuilt || !mpGameView || !mpChoiceGroup)
        return;
    // Runs ahead of the actor and camera checks, so the votes stay current even while the groups
    // can't be placed.
    updateVoters();
    CActor* actor = findActor(this);
    if (!actor)
        return;
    const Vector3 at = actor->getPosition();
    const Vector3 raised{at.x, at.y + kRaise, at.z};
    // Resolved anew each frame, so a replaced or vanished camera is noticed without any message.
    Camera* camera = dynamic_cast<Camera*>(mpGameView->mCamera.resolve());
    if (!camera) {
        // Without a camera the icons wait; the portraits keep their state.
        Kiv::UI::setNodeVisible(mpChoiceGroup, false);
        return;
    }
    const Vector2 size = mpGameView->getSize();
    Vector3 screen{0.0f, 0.0f, 0.0f};
    // A negative size is raised to 0 first, because converting a negative float to an unsigned
    // integer is undefined in C++.
    const bool projected = camera->worldToScreen(screen, raised, uint32_t(std::max(size.x, 0.0f)),
                                                 uint32_t(std::max(size.y, 0.0f)));
    for (Kiv::Composite::LayoutNode* group : {mpChoiceGroup, mpVoterGroup}) {
        if (!group)
            continue;
        // When the projection fails, the groups keep their last position and are hidden below; the
        // next success places them before showing them.
        if (projected)
            placeGroup(*group, {screen.x, screen.y});
        Kiv::UI::setNodeVisible(group, projected);
    }
}

void CFlexHexChoiceClient::updateVoters()
{
    if (!mbBuilt || !mpVoterGroup)
        return;
    const S::CFlexHexManager* manager = S::FlexHex::manager();
    CActor* choice = findActor(this);
    if (!manager || !choice)
        return;
    // Every portrait is hidden first and the used ones are shown again below, so a withdrawn vote
    // disappears without being tracked. If the manager or the actor is missing, the earlier return
    // leaves the portraits as they were.
    for (Kiv::UI::Image* portrait : mpVoterPortraits)
        if (portrait)
            Kiv::UI::setNodeVisible(portrait, false);
    S::ValueArray<uint64_t> voters;
    manager->getVoters(getWorldId(choice), voters);
    uint32_t slot = 0;
    // Voter index and slot advance separately. With five voters of which the second has no actor,
    // voters 0, 2, 3 and 4 fill slots 0 to 3 without a gap. The loop ends when the slots are full,
    // so further voters are not shown.
    for (uint32_t i = 0; i < voters.count() && slot < kPortraits; ++i) {
        // A voter whose actor is gone takes no slot.
        const CActor* voter = findByWorldId<CActor>(voters[i]);
        if (!voter || !mpVoterPortraits[slot])
            continue;
        const void* hero = S::HeroList::findBySymbol(&voter->mDefinitionId);
        const S::DesignRecord record(hero, S::SkinGearDefLayout::kSize);
        // The record is built even for an unknown hero, but it is read only when one was found.
        const char* atlas = hero ? record.readText(S::SkinGearDefLayout::kPortraitAtlas) : nullptr;
        const char* image = hero ? record.readText(S::SkinGearDefLayout::kPortraitImage) : nullptr;
        // Atlas and image fall back independently of each other, and an empty text counts as
        // missing. A voter with an unknown hero gets both fallbacks and still takes a slot.
        setVisual(*mpVoterPortraits[slot], atlas && *atlas ? atlas : kHudAtlas,
                  image && *image ? image : kFallbackPortrait);
        Kiv::UI::setNodeVisible(mpVoterPortraits[slot], true);
        ++slot;
    }
}

} // namespace Kiv::Gameplay
