/*
 * Turns a behaviour tree into text and loads stored outlines from a file. printTreeOutline() makes
 * one Printer, whose constructor hashes the known names so that ids found in nodes can be turned
 * back into words. node() walks the tree depth first and appends a line per node to mText;
 * describe() picks the wording from the node's dynamic type and small helpers format its fields.
 * readOutlineSections() does not use the printer, but ends its lines the same way, so a section
 * can be compared with an outline as a plain string.
 */
#include "Testing/Scenarios/TreePrinter.h"

#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivGameplay/Common/Behavior/AbilityNodes.h"
#include "KivGameplay/Common/Behavior/BuffNodes.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Behavior/DecoratorNodes.h"
#include "KivGameplay/Common/Behavior/MoveNodes.h"
#include "KivGameplay/Common/Behavior/PointNodes.h"
#include "KivGameplay/Common/Behavior/TargetingNodes.h"
#include "KivGameplay/Common/Behavior/VariableNodes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

// Holds the state of one print. The constructor fills mNames, while mText only grows, so a second
// node() call on the same object would append to the first outline.
class Printer {
public:
    explicit Printer(const std::vector<std::string>& names)
    {
        // The keys are FNV-1a hashes, so a name is found only for an id made with that same hash.
        // If two names share a hash, the later one stays.
        for (const std::string& name : names)
            mNames[Kiv::Base::hashFnv1a(name.c_str())] = name;
    }

    // Writes the node, then its children in sibling order, one level deeper. The node must not be
    // null. Recursion goes as deep as the tree, and this-> is needed below because the parameter
    // hides the method's name.
    void node(const BehaviorTreeNode* node, int depth)
    {
        mText.append(static_cast<size_t>(depth) * 2, ' ');
        mText += describe(node);
        mText += '\n';
        for (const BehaviorTreeNode* child = node->firstChild(); child; child = child->nextSibling())
            this->node(child, depth + 1);
    }

    std::string mText;

private:
    static std::string num(float value)
    {
        char buffer[32];
        // %g keeps six significant digits and drops trailing zeros: 3.0 prints as 3, and 0.1f as
        // 0.1 without the extra digits that widening to double exposes.
        std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
        return buffer;
    }
    static std::string hex(uint32_t value)
    {
        char buffer[16];
        // Fixed width, so 255 gives 0x000000ff; its ten characters and the terminator fit the
        // buffer.
        std::snprintf(buffer, sizeof(buffer), "0x%08x", value);
        return buffer;
    }
    std::string name(uint32_t id) const
    {
        auto found = mNames.find(id);
        // An unlisted id still prints, as hex, so two unknown ids remain distinguishable.
        return found != mNames.end() ? found->second : hex(id);
    }
    // A constant as a float; callbacks and variables by kind.
    static std::string value(const TypedValue32& typed)
    {
        if (typed.kind() == kValueConstant) {
            // The constant is a raw word holding a float, so its bits are copied, not converted:
            // 0x40400000 becomes 3, where a cast would give 1077936128.
            const uint32_t bits = typed.constant();
            float f;
            std::memcpy(&f, &bits, sizeof(f));
            return num(f);
        }
        return "kind" + std::to_string(typed.kind());
    }
    // Gives 0 for anything but a constant, so callers test the kind before comparing with 0.
    // Without that test a callback or variable would look like an unset distance and vanish from
    // the outline.
    static float constantOf(const TypedValue32& typed)
    {
        const uint32_t bits = typed.constant();
        float f;
        std::memcpy(&f, &bits, sizeof(f));
        return typed.kind() == kValueConstant ? f : 0.0f;
    }
    // Reads the word as a signed integer where value() reads a float: 0xffffffff prints as -1.
    static std::string intValue(const TypedValue32& typed)
    {
        if (typed.kind() == kValueConstant)
            return std::to_string(static_cast<int32_t>(typed.constant()));
        return "kind" + std::to_string(typed.kind());
    }
    static std::string ability(const AbilityTaskNode* node)
    {
        return std::string(node->mpAbilityName ? node->mpAbilityName : "(none)") +
               (node->mbCheckReady ? " checked" : "");
    }
    static std::string operand(const CompareNode::Operand& operand)
    {
        // The payload is copied into a word rather than read through a cast pointer, which avoids
        // alignment and aliasing trouble. A variable shows its key in hex, as SetVariable does, so
        // the two lines can be matched.
        uint32_t word;
        std::memcpy(&word, operand.mPayload, sizeof(word));
        switch (operand.mKind) {
        case CompareNode::kIntConstant:
            return std::to_string(static_cast<int32_t>(word));
        case CompareNode::kIntVariable:
            return "var(" + hex(word) + ")";
        default:
            return "kind" + std::to_string(operand.mKind);
        }
    }

    std::string target(const SelectTargetNode* n) const
    {
        // The enemies and visibility pairs and max are printed every time, the other settings only
        // when set. In enemies(1,0) mbIncludeEnemies is set and mbIncludeTeamZeroWhenTeamed is
        // clear.
        std::string text = "FindTarget";
        text += " enemies(" + std::to_string(n->mbIncludeEnemies) + "," +
                std::to_string(n->mbIncludeTeamZeroWhenTeamed) + ")";
        text += " visibility(" + std::to_string(n->mbRequireVisibility) + "," +
                std::to_string(n->mbWaiveVisibility) + ")";
        if (n->mbIncludeAllies)
            text += " allies";
        if (n->mbIncludeTeamZero)
            text += " neutral";
        if (n->mbIncludeStateBit14)
            text += " untargetable";
        // A constant 0 is left out. A callback or variable is printed by kind, since its result is
        // not known here.
        if (n->mMinDistance.kind() != kValueConstant || constantOf(n->mMinDistance) != 0.0f)
            text += " min=" + value(n->mMinDistance);
        text += " max=" + value(n->mRadius);
        if (n->mExtendedRadius.kind() != kValueConstant || constantOf(n->mExtendedRadius) != 0.0f)
            text += " extended=" + value(n->mExtendedRadius);
        if (n->mRequiredBuff)
            text += " required=" + name(n->mRequiredBuff);
        if (n->mExcludedBuff)
            text += " excluded=" + name(n->mExcludedBuff);
        if (n->mbExcludeInFront)
            text += " behind";
        if (n->mbPreferFarthest)
            text += " farthest";
        if (n->mbPickRandom)
            text += " random";
        if (n->mbSetPointOfInterest)
            text += " point";
        return text;
    }

    // Serves two node classes: ownerSideKind tells which class it is, while side= reports the
    // node's mbOwnerSide flag. Note that spread= prints mMaxDistance and range= prints
    // mMinDistance.
    std::string around(const PositionAroundTargetNode* n, bool ownerSideKind) const
    {
        std::string text = ownerSideKind ? "PickPointAroundTarget(owner side)" : "PickPointAroundTarget";
        text += " side=" + std::string(n->mbOwnerSide ? "owner" : "far");
        text += " spread=" + value(n->mMaxDistance) + " range=" + value(n->mMinDistance) + " arc=" + value(n->mArc);
        text += " navmesh=" + std::to_string(n->mbUseNavMesh);
        if (n->mbRandomOnFailure)
            text += " fallback";
        if (n->mbSkipVisibilityCheck)
            text += " novisibility";
        return text;
    }

    // Tests types from top to bottom and returns at the first match. dynamic_cast also succeeds
    // for derived classes, so a derived type has to be tested before its base; a new node kind
    // belongs above any of its bases.
    std::string describe(const BehaviorTreeNode* node) const
    {
        if (dynamic_cast<const RandomSelectorNode*>(node))
            return "RandomSelector";
        if (dynamic_cast<const SequenceNode*>(node))
            return "Sequence";
        if (dynamic_cast<const SelectorNode*>(node))
            return "Selector";
        if (dynamic_cast<const SucceederNode*>(node))
            return "Succeeder";
        if (dynamic_cast<const InverterNode*>(node))
            return "Inverter";
        if (dynamic_cast<const FailerNode*>(node))
            return "Failer";
        if (dynamic_cast<const OnceNode*>(node))
            return "Once";
        // One class test covers two printed kinds, which the second cast tells apart. The delays
        // are stored as half floats and have to be widened before printing.
        if (auto* n = dynamic_cast<const WorldDelayNode*>(node)) {
            const bool cooldown = dynamic_cast<const CooldownNode*>(node) != nullptr;
            return std::string(cooldown ? "Cooldown" : "Throttle") + " mode " + std::to_string(n->mbGateOnSuccess) +
                   " " + num(Kiv::Base::halfToFloat(n->mMinDelay)) + "-" + num(Kiv::Base::halfToFloat(n->mMaxDelay));
        }
        if (auto* n = dynamic_cast<const MinIntervalNode*>(node))
            return "RealTimeGate " + num(n->mMinInterval) + "-" + num(n->mMaxInterval);
        if (auto* n = dynamic_cast<const RealTimeCooldownNode*>(node))
            return "RealTimeCooldown " + num(n->mMinDuration) + "-" + num(n->mMaxDuration);
        if (auto* n = dynamic_cast<const SelectTargetNode*>(node))
            return target(n);
        if (auto* n = dynamic_cast<const TargetSelfNode*>(node)) {
            std::string text = "TargetSelf";
            if (n->mRequiredBuff)
                text += " buff=" + name(n->mRequiredBuff);
            // The largest finite float, positive here and negative below, marks a bound that
            // limits nothing, so it is not printed. The comparison is exact: any other value
            // shows.
            if (n->mMaxHealthFraction != 3.4028235e38f)
                text += " health<=" + num(n->mMaxHealthFraction);
            if (n->mMinHealthFraction != -3.4028235e38f)
                text += " health>=" + num(n->mMinHealthFraction);
            return text;
        }
        if (auto* n = dynamic_cast<const AbilityReadyNode*>(node))
            return "CanUseAbility " + ability(n);
        if (auto* n = dynamic_cast<const PlayAbilityOnTargetNode*>(node))
            return "UseAbilityOnTarget " + ability(n);
        if (auto* n = dynamic_cast<const PlayAbilityAtPointNode*>(node))
            return "UseAbilityAtPoint " + ability(n);
        if (auto* n = dynamic_cast<const PlayAbilityNode*>(node))
            return "UseAbility " + ability(n);
        if (auto* n = dynamic_cast<const PickPointNearTargetNode*>(node)) {
            std::string text = "PickPointNearTarget navmesh=" + std::to_string(n->mbUseNavMesh);
            if (n->mRadius.kind() != kValueConstant || constantOf(n->mRadius) != 0.0f)
                text += " scatter=" + value(n->mRadius);
            return text;
        }
        // The owner-side class derives from PositionAroundTargetNode, as the call to around()
        // requires. With these two tests swapped, both classes would print as the plain kind.
        if (auto* n = dynamic_cast<const PositionAroundTargetOwnerSideNode*>(node))
            return around(n, true);
        if (auto* n = dynamic_cast<const PositionAroundTargetNode*>(node))
            return around(n, false);
        if (auto* n = dynamic_cast<const MoveToLocatorNode*>(node))
            return "MoveToLocator " + std::string(n->mpLocatorName ? n->mpLocatorName : "(none)") +
                   " repath=" + num(n->mRepathInterval);
        if (auto* n = dynamic_cast<const MoveToInterestNode*>(node))
            return "MoveToPoint repath=" + num(n->mRepathInterval);
        if (dynamic_cast<const FaceTargetNode*>(node))
            return "FaceTarget";
        if (auto* n = dynamic_cast<const InterestInRangeNode*>(node))
            return "IsNearPoint " + num(n->mRadius);
        if (auto* n = dynamic_cast<const TraceNode*>(node))
            return "Label \"" + std::string(n->mpText ? n->mpText : "") + "\" (" + std::to_string(n->mValue) + ")";
        if (auto* n = dynamic_cast<const RaiseLevelEventNode*>(node))
            return "SendLevelEvent " + name(n->mEventId.constant());
        if (auto* n = dynamic_cast<const ApplyBuffNode*>(node))
            return "ApplyBuff " + name(n->mBuffId.constant()) + (n->mbOnTarget ? " on target" : "");
        if (auto* n = dynamic_cast<const CancelBuffNode*>(node))
            return "CancelBuff " + name(n->mBuffId.constant()) + (n->mbOnTarget ? " on target" : "");
        if (auto* n = dynamic_cast<const SetVariableNode*>(node)) {
            // Mode 0 prints "remove" and no value. Mode 2 with a constant 5 ends in "+= 5", mode 1
            // in ":= 5".
            const char* op = n->mMode == 2 ? " += " : (n->mMode == 1 ? " := " : " remove");
            return "SetVariable " + hex(n->mKey) + op + (n->mMode ? intValue(n->mIntValue) : "");
        }
        if (auto* n = dynamic_cast<const CompareNode*>(node)) {
            // An operator other than these three prints as "?", so it still shows up in the
            // outline.
            const char* op = n->mOperator == CompareNode::kEqual            ? " == "
                             : n->mOperator == CompareNode::kGreater        ? " > "
                             : n->mOperator == CompareNode::kGreaterOrEqual ? " >= "
                                                                            : " ? ";
            return "Compare " + operand(n->mLeft) + op + operand(n->mRight);
        }
        if (auto* n = dynamic_cast<const BehaviorTreePickSurroundPoint*>(node))
            return "PickSurroundPoint distance=" + num(n->mRingDistance) + " spacing=" + num(n->mSpacing) +
                   " step=" + num(n->mMinimumStep) + (n->mbIgnoreTarget ? " ignoreTarget" : "");
        if (auto* n = dynamic_cast<const BehaviorTreePickRingPoint*>(node))
            return "PickRingPoint radius=" + num(n->mMinRadius) + "-" + num(n->mMaxRadius) +
                   " spacing=" + num(n->mSpacing) + (n->mbIgnoreTarget ? " ignoreTarget" : "");
        if (auto* n = dynamic_cast<const BehaviorTreePickCampPoint*>(node))
            return "PickCampPoint scatter=" + num(n->mScatter) + " leash=" + num(n->mLeashRadius) +
                   " navmesh=" + std::to_string(n->mbOnNavMesh);
        // The node keeps its radius squared, so the root is taken to print the plain distance: 25
        // gives 5.
        if (auto* n = dynamic_cast<const BehaviorTreeFindNearbyBuffedActor*>(node))
            return "FindNearbyBuffedActor buff=" + name(n->mBuffId) + " radius=" + num(std::sqrt(n->mRadiusSquared)) +
                   " target=" + std::to_string(n->mbMakeTarget);
        if (dynamic_cast<const BehaviorTreeIsInCombat*>(node))
            return "IsInCombat";
        if (dynamic_cast<const BehaviorTreeEnterCombat*>(node))
            return "EnterCombat";
        if (dynamic_cast<const BehaviorTreeFindWorldActor*>(node))
            return "FindWorldActor";
        // A type not listed above still gets its line, and node() goes on to its children, so the
        // outline keeps the tree's shape.
        return "?";
    }

    std::map<uint32_t, std::string> mNames;
};

} // namespace

std::string printTreeOutline(const BehaviorTreeNode* root, const std::vector<std::string>& knownNames)
{
    Printer printer(knownNames);
    // A null root gives an empty string.
    if (root)
        printer.node(root, 0);
    return printer.mText;
}

std::map<std::string, std::string> readOutlineSections(const std::string& path)
{
    std::ifstream in(path);
    std::map<std::string, std::string> sections;
    std::string line;
    std::string* current = nullptr;
    while (std::getline(in, line)) {
        // With position 0, rfind can match only at the start of the line, which makes this a
        // prefix test. An indented # is therefore kept as content.
        if (line.rfind("#", 0) == 0)
            continue;
        if (line.rfind("=== ", 0) == 0) {
            // A repeated heading finds its earlier entry and adds to it. The pointer stays valid
            // as sections are added, because std::map does not move its values on insertion.
            current = &sections[line.substr(4)];
            continue;
        }
        // Lines before the first heading belong to no section and are dropped. getline removes the
        // newline, so it is put back to match what node() writes.
        if (current)
            *current += line + "\n";
    }
    return sections;
}

} // namespace Kiv::Testing
