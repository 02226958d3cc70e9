/*
 * Moves the hover between focusable nodes with keyboard or gamepad and turns a confirmation into a
 * mouse click. Each pass collects candidates from the tree below mpNode, groups them into row and
 * column bands, finds the current one, acts on it and frees the lists again. Explicit neighbour
 * links are tried first, then the nearest candidate in the shared band, then the bands further
 * ahead. Candidates and bands refer to each other by index, so buildBands must follow
 * collectCandidates, and both lists are cleared together. Only the engine that isTopFocusEngine
 * reports reads input.
 */
#include "KivComposite/Focus/DirectionalFocusEngine.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Input/Keys.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>
#include <utility>

namespace Kiv::Composite {

using Kiv::Math::Vector2;

namespace {

// Bounds of a band without members: lower is the largest float and upper its negative, so the
// first min and max in addToBand replace both.
constexpr float kEmptyLower = 3.4028235e38f;
constexpr float kEmptyUpper = -3.4028235e38f;
constexpr uint8_t kRowBand = 0;
constexpr uint8_t kColumnBand = 1;

Vector2 centreOf(Vector2 min, Vector2 max) { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }

// The nearest node among the node and its ancestors that owns an engine.
const FocusEngine* owningEngine(const Node* node)
{
    for (; node; node = node->mpParent) {
        if (node->getFocusEngine())
            return node->getFocusEngine();
    }
    return nullptr;
}

} // namespace

DirectionalFocusEngine::DirectionalFocusEngine()
{
    // The task holds a raw pointer to this engine, so its handle is kept for the destructor to
    // cancel.
    mpInitialTask = postTask(new CallableTask(Callable::fromFunction(&runInitialTask, this)));
}

DirectionalFocusEngine::~DirectionalFocusEngine()
{
    if (mpInitialTask)
        cancelTask(mpInitialTask);
    mpInitialTask = nullptr;
}

void DirectionalFocusEngine::runInitialTask(void* engine, void*)
{
    auto* self = static_cast<DirectionalFocusEngine*>(engine);
    // The task is running now, so the handle is dropped before anything else and the destructor
    // will not cancel it.
    self->mpInitialTask = nullptr;
    self->collectCandidates();
    self->buildBands();
    // Called for its side effect: when no visible candidate has the hover, it gives the hover to a
    // starting one.
    self->findCurrent();
    self->freeCandidates();
}

bool DirectionalFocusEngine::isFocusable(const Node* node)
{
    // Looks at the node's own shown state only; hidden ancestors are tested by isShownInTree at
    // selection time.
    return node && node->isShown() &&
           (node->hasByteFlag(kNodeAcceptsFocus) || node->hasByteFlag(kNodePrefersFocus));
}

bool DirectionalFocusEngine::isShownInTree(const Node* node)
{
    if (!node)
        return false;
    for (; node; node = node->mpParent) {
        if (!node->isShown())
            return false;
    }
    return true;
}

Node* DirectionalFocusEngine::resolveNeighbour(Node* node, uint32_t direction)
{
    // The link array is indexed 0 to 3, so larger values are refused before it is read.
    if (!node || direction >= 4)
        return nullptr;
    // Nodes passed over because they cannot take focus. If S links to A, A to B and B back to A,
    // with A and B unfocusable, the second arrival at A ends the walk with null instead of looping
    // forever.
    std::vector<const Node*> reached;
    for (Node* next = node->mpFocusNeighbours[direction]; next; next = next->mpFocusNeighbours[direction]) {
        if (std::find(reached.begin(), reached.end(), next) != reached.end())
            return nullptr;
        if (isFocusable(next))
            return next;
        reached.push_back(next);
    }
    return nullptr;
}

void DirectionalFocusEngine::collectCandidates()
{
    freeCandidates();
    if (!mpNode)
        return;
    // Slot 0 is the engine's own node with an empty rectangle. The loops over candidates start at
    // 1, and a list shorter than 2 means there is nothing to focus.
    mCandidates.push_back({mpNode, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0});
    std::unordered_set<const Node*> visited{mpNode};
    // Breadth-first work list. The flag tells a node reached through a neighbour link (true) from
    // one whose children are to be scanned (false).
    std::deque<std::pair<Node*, bool>> queue{{mpNode, false}};
    // Records the node with its pixel rectangle as it is now, then queues its resolved neighbours.
    // These skip the engine test below, so a link can bring in a node that belongs to another
    // engine.
    const auto take = [&](Node* node) {
        Vector2 min, max;
        node->getPixelRect(min, max);
        mCandidates.push_back({node, min, max, 0, 0});
        visited.insert(node);
        for (uint32_t direction = 0; direction < 4; ++direction) {
            Node* neighbour = resolveNeighbour(node, direction);
            if (neighbour && !visited.count(neighbour))
                queue.push_back({neighbour, true});
        }
    };
    while (!queue.empty()) {
        const auto [node, isExplicit] = queue.front();
        queue.pop_front();
        if (isExplicit) {
            // Queued from two places, or taken by the scan meanwhile: one
            // candidate only.
            if (!visited.count(node))
                take(node);
            continue;
        }
        for (Node* child = node->mpFirstChild; child; child = child->mpNextSibling) {
            // A child under a nested engine is not taken here, yet its children are still queued,
            // since each node is tested for its own nearest engine.
            if (owningEngine(child) == this && isFocusable(child) && !visited.count(child))
                take(child);
            queue.push_back({child, false});
        }
    }
}

uint32_t DirectionalFocusEngine::addBand(uint8_t kind)
{
    // Growing the vector can move the bands, so callers pass indices and do not hold a Band
    // reference across this call.
    mBands.push_back({kEmptyLower, kEmptyUpper, kind, {}});
    return uint32_t(mBands.size() - 1);
}

void DirectionalFocusEngine::addToBand(uint32_t band, uint32_t candidate)
{
    Band& target = mBands[band];
    Candidate& member = mCandidates[candidate];
    target.mMembers.push_back(candidate);
    const bool column = target.mKind == kColumnBand;
    const float min = column ? member.mMin.x : member.mMin.y;
    const float max = column ? member.mMax.x : member.mMax.y;
    // Trims both ends of the member's span before it widens the band, so small overlaps do not
    // join neighbours. With a factor of 0.5, a span of 100 to 140 gives a shrink of 0.5 * 40 * 0.5
    // = 10 and counts as 110 to 130; a factor of 1 keeps it whole.
    const float shrink = (1.0f - mOverlapFactor) * (max - min) * 0.5f;
    target.mLower = std::min(target.mLower, min + shrink);
    target.mUpper = std::max(target.mUpper, max - shrink);
    (column ? member.mColumn : member.mRow) = band;
}

void DirectionalFocusEngine::buildBands()
{
    mBands.clear();
    // Each candidate ends up in one column band and one row band. The first band it overlaps, of
    // either kind, takes it, and a new band is opened for the other kind; mergeBands then joins
    // overlapping bands of the same kind.
    for (uint32_t i = 1; i < mCandidates.size(); ++i) {
        const Candidate& candidate = mCandidates[i];
        uint32_t found = kNoCandidate;
        for (uint32_t b = 0; b < mBands.size(); ++b) {
            const Band& band = mBands[b];
            const bool column = band.mKind == kColumnBand;
            const float min = column ? candidate.mMin.x : candidate.mMin.y;
            const float max = column ? candidate.mMax.x : candidate.mMax.y;
            // Strict comparisons, so spans that only touch do not overlap. The candidate's full
            // span is tested against the band's trimmed one.
            if (min < band.mUpper && max > band.mLower) {
                found = b;
                break;
            }
        }
        if (found == kNoCandidate) {
            // Example: a first candidate at x 0 to 10, y 0 to 10 opens column band 0 and row band
            // 1. A second at x 20 to 30 and the same y misses band 0, joins band 1 and opens
            // column band 2.
            addToBand(addBand(kColumnBand), i);
            addToBand(addBand(kRowBand), i);
        } else if (mBands[found].mKind == kColumnBand) {
            addToBand(found, i);
            addToBand(addBand(kRowBand), i);
        } else {
            addToBand(found, i);
            addToBand(addBand(kColumnBand), i);
        }
    }
    mergeBands();
}

void DirectionalFocusEngine::mergeBands()
{
    // The first candidate opens one band of each kind, so fewer than three bands hold no two of
    // the same kind.
    if (mBands.size() < 3)
        return;
    for (uint32_t i = uint32_t(mBands.size() - 1); i >= 2; --i) {
        if (i >= mBands.size())
            continue;
        for (uint32_t j = i - 1; j >= 1; --j) {
            Band& from = mBands[i];
            Band& into = mBands[j];
            if (into.mKind != from.mKind || !(from.mLower < into.mUpper && from.mUpper > into.mLower))
                continue;
            // Each member's stored band index must follow it, because nearestInBand looks the band
            // up through the candidate.
            for (uint32_t member : from.mMembers) {
                into.mMembers.push_back(member);
                (from.mKind == kColumnBand ? mCandidates[member].mColumn : mCandidates[member].mRow) = j;
            }
            into.mLower = std::min(into.mLower, from.mLower);
            into.mUpper = std::max(into.mUpper, from.mUpper);
            // The last band moves into the freed index; its members follow.
            const uint32_t last = uint32_t(mBands.size() - 1);
            if (i != last) {
                mBands[i] = std::move(mBands[last]);
                for (uint32_t member : mBands[i].mMembers)
                    (mBands[i].mKind == kColumnBand ? mCandidates[member].mColumn : mCandidates[member].mRow) = i;
            }
            mBands.pop_back();
            // The references are stale once the last band has been moved and popped, so the inner
            // loop has to end here. The receiving band keeps its index, as j is below i.
            break;
        }
    }
}

void DirectionalFocusEngine::freeCandidates()
{
    // Candidates hold raw node pointers and rectangles that age with the layout, so they are kept
    // for one pass only.
    mCandidates.clear();
    mBands.clear();
}

uint32_t DirectionalFocusEngine::candidateOf(const Node* node) const
{
    for (uint32_t i = 1; i < mCandidates.size(); ++i) {
        if (mCandidates[i].mpNode == node)
            return i;
    }
    return kNoCandidate;
}

// Picks the candidate to act from: a visible one that already has the hover, else the first
// visible one that prefers focus, else the one whose top-left corner is nearest the origin. The
// last two cases also move the hover there.
uint32_t DirectionalFocusEngine::findCurrent()
{
    if (mCandidates.size() < 2)
        return kNoCandidate;
    for (uint32_t i = 1; i < mCandidates.size(); ++i) {
        if (isShownInTree(mCandidates[i].mpNode) && isHoverNode(mCandidates[i].mpNode))
            return i;
    }
    uint32_t best = kNoCandidate;
    float bestDistance = 0.0f;
    for (uint32_t i = 1; i < mCandidates.size(); ++i) {
        const Candidate& candidate = mCandidates[i];
        if (!isShownInTree(candidate.mpNode))
            continue;
        // Tested before the negative-corner check, so a preferred node wins even when it starts
        // off the top or left edge, and over a nearer candidate seen earlier.
        if (candidate.mpNode->hasByteFlag(kNodePrefersFocus)) {
            best = i;
            break;
        }
        if (candidate.mMin.x < 0.0f || candidate.mMin.y < 0.0f)
            continue;
        // Squared distance is enough for comparing: a corner at (30, 40) gives 2500 and beats one
        // at (0, 60) with 3600.
        const float distance = candidate.mMin.x * candidate.mMin.x + candidate.mMin.y * candidate.mMin.y;
        if (best == kNoCandidate || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best != kNoCandidate && !isHoverNode(mCandidates[best].mpNode))
        setHoverNode(mCandidates[best].mpNode, kPointerFocusClick);
    return best;
}

uint32_t DirectionalFocusEngine::nearestInBand(uint32_t current, uint32_t direction) const
{
    const Candidate& from = mCandidates[current];
    const bool vertical = direction == kFocusUp || direction == kFocusDown;
    // Up and down stay within the column the candidate belongs to, left and right within its row.
    const Band& band = mBands[vertical ? from.mColumn : from.mRow];
    const Vector2 p = centreOf(from.mMin, from.mMax);
    uint32_t best = kNoCandidate;
    float bestDistance = 0.0f;
    for (uint32_t member : band.mMembers) {
        if (member == current || !isShownInTree(mCandidates[member].mpNode))
            continue;
        const Vector2 m = centreOf(mCandidates[member].mMin, mCandidates[member].mMax);
        // Compares centres strictly, so a member level with the current one on the moving axis is
        // not ahead of it.
        const bool ahead = direction == kFocusUp     ? m.y < p.y
                           : direction == kFocusDown ? m.y > p.y
                           : direction == kFocusLeft ? m.x < p.x
                                                     : m.x > p.x;
        if (!ahead)
            continue;
        const float distance = (m.x - p.x) * (m.x - p.x) + (m.y - p.y) * (m.y - p.y);
        // On equal distances the earlier member stays, which keeps the choice stable from press to
        // press.
        if (best == kNoCandidate || distance < bestDistance) {
            best = member;
            bestDistance = distance;
        }
    }
    return best;
}

// Fallback when the shared band has nothing ahead. Moving down from a centre at y 50, row bands
// starting at 70 and 120 have gaps of 20 and 70, so the first is searched first; in it a member 5
// to the side beats one 30 to the side.
uint32_t DirectionalFocusEngine::nearestAcrossBands(uint32_t current, uint32_t direction) const
{
    const Candidate& from = mCandidates[current];
    const bool vertical = direction == kFocusUp || direction == kFocusDown;
    const uint8_t kind = vertical ? kRowBand : kColumnBand;
    const Vector2 p = centreOf(from.mMin, from.mMax);
    std::vector<std::pair<float, uint32_t>> ahead;
    for (uint32_t b = 0; b < mBands.size(); ++b) {
        const Band& band = mBands[b];
        if (band.mKind != kind || b == from.mRow || b == from.mColumn)
            continue;
        const float gap = direction == kFocusUp     ? p.y - band.mUpper
                          : direction == kFocusDown ? band.mLower - p.y
                          : direction == kFocusLeft ? p.x - band.mUpper
                                                    : band.mLower - p.x;
        // A negative gap means the band lies behind the centre or spans it, so it is left out.
        if (gap >= 0.0f)
            ahead.push_back({gap, b});
    }
    // The stable sort leaves bands with equal gaps in index order.
    std::stable_sort(ahead.begin(), ahead.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [gap, b] : ahead) {
        uint32_t best = kNoCandidate;
        float bestOffset = 0.0f;
        for (uint32_t member : mBands[b].mMembers) {
            if (member == current || !isShownInTree(mCandidates[member].mpNode))
                continue;
            const Vector2 m = centreOf(mCandidates[member].mMin, mCandidates[member].mMax);
            const float offset = vertical ? std::fabs(m.x - p.x) : std::fabs(m.y - p.y);
            if (best == kNoCandidate || offset < bestOffset) {
                best = member;
                bestOffset = offset;
            }
        }
        // A band whose members are all hidden yields nothing, and the search goes on to the next
        // one.
        if (best != kNoCandidate)
            return best;
    }
    return kNoCandidate;
}

void DirectionalFocusEngine::update(float)
{
    const bool active = isTopFocusEngine(this);
    // Worked out before mWasActive is overwritten below; the confirmation test needs the old
    // state.
    const bool justActivated = active && mWasActive == 0;
    if (active != (mWasActive != 0)) {
        if (active)
            onActivate();
        else
            onDeactivate();
    }
    mWasActive = active ? 1 : 0;
    if (!active)
        return;
    const uint32_t direction = readDirection();
    // A confirmation pressed before this engine came on top belonged to the
    // engine that was: one that takes over within the same frame (a popup
    // the press opened, a screen a press uncovered) does not press again.
    const bool activate = mbConfirms && readActivate() && !justActivated;
    if (direction == kFocusNone && !activate)
        return;
    // The lists are rebuilt on frames with input only, so the current layout is used and idle
    // frames skip the tree walk.
    collectCandidates();
    buildBands();
    const uint32_t current = findCurrent();
    if (current != kNoCandidate) {
        if (direction != kFocusNone) {
            bool moved = false;
            // An explicit link on an ancestor also counts: a Down link on a row serves the buttons
            // in it that have no usable one of their own. The walk stops below the engine's node.
            for (Node* node = mCandidates[current].mpNode; node && node != mpNode; node = node->mpParent) {
                Node* neighbour = resolveNeighbour(node, direction);
                // An ancestor's links were not followed while collecting, so its neighbour may not
                // be a candidate and is checked here.
                if (neighbour && candidateOf(neighbour) != kNoCandidate) {
                    setHoverNode(neighbour, kPointerFocusClick);
                    moved = true;
                    break;
                }
            }
            if (!moved) {
                uint32_t next = nearestInBand(current, direction);
                if (next == kNoCandidate)
                    next = nearestAcrossBands(current, direction);
                if (next != kNoCandidate)
                    setHoverNode(mCandidates[next].mpNode, kPointerFocusClick);
            }
        }
        // The click goes to the candidate that was current before the move, even if a direction
        // pressed in the same frame has just shifted the hover.
        if (activate) {
            const Candidate& clicked = mCandidates[current];
            const Vector2 centre = centreOf(clicked.mMin, clicked.mMax);
            click(clicked.mpNode, centre.x, centre.y);
        }
        // Runs whenever there was a current candidate, whether or not a node was found in that
        // direction.
        if (direction != kFocusNone)
            onMoved(direction);
    }
    freeCandidates();
}

void DirectionalFocusEngine::focusInitial()
{
    collectCandidates();
    buildBands();
    const uint32_t current = findCurrent();
    if (current != kNoCandidate) {
        Node* node = mCandidates[current].mpNode;
        // findCurrent leaves an already hovered node as it is, so the hover is cleared and set
        // again here as a focus click in either case.
        clearHoverNode(node, kPointerFocusClick);
        setHoverNode(node, kPointerFocusClick);
    }
    freeCandidates();
}

void DirectionalFocusEngine::onActivate()
{
    // Without a gamepad, coming on top does not itself touch the hover.
    if (Kiv::Input::isAnyGamepadConnected())
        focusInitial();
}

// The directional pad wins over the keyboard, and the keyboard over the left stick. Within one
// device the order is down, up, left, right.
uint32_t DirectionalFocusEngine::readDirection()
{
    using namespace Kiv::Input;
    uint32_t direction = kFocusNone;
    if (hasKeyboard()) {
        if (isKeyPressed(KEY_DOWN))
            direction = kFocusDown;
        else if (isKeyPressed(KEY_UP))
            direction = kFocusUp;
        else if (isKeyPressed(KEY_LEFT))
            direction = kFocusLeft;
        else if (isKeyPressed(KEY_RIGHT))
            direction = kFocusRight;
    }
    // Without a pad the keyboard's answer stands, which may be kFocusNone.
    if (!hasGamepads() || !isGamepadConnected(kAnyPad))
        return direction;
    if (isGamepadButtonPressed(GAMEPAD_BUTTON_D_DOWN, kAnyPad))
        return kFocusDown;
    if (isGamepadButtonPressed(GAMEPAD_BUTTON_D_UP, kAnyPad))
        return kFocusUp;
    if (isGamepadButtonPressed(GAMEPAD_BUTTON_D_LEFT, kAnyPad))
        return kFocusLeft;
    if (isGamepadButtonPressed(GAMEPAD_BUTTON_D_RIGHT, kAnyPad))
        return kFocusRight;
    if (direction != kFocusNone)
        return direction;
    // One activated axis is enough; the angle below then uses both values.
    if (!isAxisActivated(GAMEPAD_AXIS_LTHUMB_X, kAnyPad) && !isAxisActivated(GAMEPAD_AXIS_LTHUMB_Y, kAnyPad))
        return kFocusNone;
    // y grows downwards, so an angle of 0 points down.
    const float angle =
        std::atan2(getAxisValue(GAMEPAD_AXIS_LTHUMB_X, kAnyPad), getAxisValue(GAMEPAD_AXIS_LTHUMB_Y, kAnyPad));
    // Rounds the angle to the nearest quarter turn. Stick right (x 1, y 0) gives pi/2, so floor(1
    // + 0.5) = 1; stick left gives floor(-1 + 0.5) = -1.
    const float quadrant = std::floor(angle / (3.14159265f * 0.5f) + 0.5f);
    if (quadrant == -1.0f)
        return kFocusLeft;
    if (quadrant == 0.0f)
        return kFocusDown;
    if (quadrant == 1.0f)
        return kFocusRight;
    // Straight up is pi or -pi depending on the sign of x, which rounds to 2 or -2, so both end
    // here.
    return kFocusUp;
}

bool DirectionalFocusEngine::readActivate()
{
    using namespace Kiv::Input;
    if (hasKeyboard() && (isKeyPressed(KEY_NUM_ENTER) || isKeyPressed(KEY_RETURN)))
        return true;
    return hasGamepads() && isGamepadConnected(kAnyPad) &&
           isGamepadButtonPressed(GAMEPAD_LOGICAL_BUTTON_OK, kAnyPad);
}

void DirectionalFocusEngine::click(Node* node, float x, float y)
{
    if (!node)
        return;
    // The order of a real press: triggered, down, released. The ids are read at each call because
    // the globals are 0 until registerUIEvents has run.
    const uint32_t ids[] = {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, Kiv::UI::EVENT_MOUSE_LEFT_DOWN,
                            Kiv::UI::EVENT_MOUSE_LEFT_RELEASED};
    for (uint32_t id : ids) {
        // The engine is the pointer of its own clicks: a control that binds
        // the pointer pressing it and ends the press only for that pointer
        // sees one press and its release, and the root's slot the press
        // takes is freed again by the release.
        PointerEvent event(id, kPointerFocusClick, true, false, false, this, false, x, y, 0.0f, 0.0f, false,
                           false);
        // Each id gets a fresh event, so a handled press does not carry its mark over to the
        // release. Bubbling lets a parent of the node take the click.
        node->sendEvent(event, true);
    }
}

} // namespace Kiv::Composite
