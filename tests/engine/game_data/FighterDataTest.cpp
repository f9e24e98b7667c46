/*
 * Checks the fighter's shipped model, state machine and clips against what the match expects of
 * them. The early tests inspect the loaded data directly: bones, bodies and joints, states and
 * transitions, hit events, and the poses where one clip hands over to the next. The later ones
 * spawn fighters, set animator parameters, run frames and compare the recorded states and hits
 * with the move table. The last turns a fighter into a ragdoll and follows the physics until it
 * lies still. Most end by requiring that Problems() is empty, so a logged warning fails them too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "FighterFixture.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace GameDataTest {
namespace {

using Engine::AnimationClip;
using P = ParticlePoint;

// Serves both to load the controller directly and to check which controller the spawned model
// refers to.
const char* const kMachine = "Animations/Fighter/Fighter";

// The order counts, because the whole vector is compared with the controller's bone list. Its size
// is also the expected number of rigidbodies.
const std::vector<std::string> kBones = {
    "Pelvis",       "Spine",     "Chest",      "Neck",      "Head",     "LeftUpperArm",
    "LeftForearm",  "LeftHand",  "LeftThigh",  "LeftShin",  "LeftFoot", "RightUpperArm",
    "RightForearm", "RightHand", "RightThigh", "RightShin", "RightFoot"};

// The name is at once the trigger parameter and the prefix of two clips and two states: "LastRide"
// gives "LastRideAttack" and "LastRideHit". The hits are the attack's contacts in order, repeats
// included.
struct Move {
    const char* name;
    std::vector<P> hits;
};

const std::vector<Move> kMoves = {
    {"SpinMaster", {P::RightKick}},
    {"Capoeira", {P::LeftKick, P::RightKick}},
    {"PunchMachine", {P::RightPunch, P::LeftPunch, P::RightPunch, P::LeftPunch, P::LeftKnee}},
    {"FlyingChick", {P::RightKick}},
    {"BillBong", {P::RightPunch, P::LeftPunch}},
    {"Chokeslam", {P::RightPunch, P::RightPunch}},
    {"LastRide", {P::RightKnee, P::RightPunch}},
};

std::shared_ptr<const AnimationClip> Clip(const std::string& name) {
    return AnimationClip::Load("Animations/Fighter/" + name);
}

// How far apart two moments of clips are: the largest bone turn in degrees,
// the root's distance in metres and its yaw, modulo full turns.
struct PoseGap {
    float degrees = 0.0f;
    float metres = 0.0f;
    float yaw = 0.0f;
};

// Samples clip a at ta and clip b at tb. Only bones that both clips animate are compared; a track
// found in just one of them adds nothing to the gap.
PoseGap Gap(const AnimationClip& a, float ta, const AnimationClip& b, float tb) {
    PoseGap gap;
    for (const auto& track : a.Tracks()) {
        auto other = std::ranges::find(b.Tracks(), track.bone, &Engine::BoneTrack::bone);
        if (other == b.Tracks().end()) {
            continue;
        }
        // q and -q are the same rotation, hence the absolute value. The cap at 1 keeps a rounding
        // excess from turning acos into NaN.
        float dot = std::min(
            1.0f, std::abs(glm::dot(track.rotation.Sample(ta), other->rotation.Sample(tb))));
        // The dot product of two unit quaternions is the cosine of half the angle between them:
        // 0.866 gives acos 30 degrees, so a turn of 60.
        gap.degrees = std::max(gap.degrees, glm::degrees(2.0f * std::acos(dot)));
    }
    // A clip without a root track counts as staying at the origin with no yaw, so it can be
    // compared with one that has the track.
    auto offset = [](const AnimationClip& clip, float t) {
        return clip.RootOffset().Empty() ? glm::vec3(0.0f) : clip.RootOffset().Sample(t);
    };
    auto yaw = [](const AnimationClip& clip, float t) {
        return clip.RootYaw().Empty() ? 0.0f : clip.RootYaw().Sample(t);
    };
    gap.metres = glm::distance(offset(a, ta), offset(b, tb));
    // Takes the shorter way round: yaws of 359 and 1 differ by 358, and min(358, 2) gives 2. Whole
    // turns vanish in the fmod, so 720 against 0 gives 0.
    float turn = std::fmod(std::abs(yaw(a, ta) - yaw(b, tb)), 360.0f);
    gap.yaw = std::min(turn, 360.0f - turn);
    return gap;
}

// Compares the last moment of one clip with the first of the next. Passing the same name twice
// checks that a loop closes. The ASSERT returns from this helper only, so the calling test carries
// on with its next pair.
void ExpectSeamless(const std::string& from, const std::string& to) {
    auto a = Clip(from);
    auto b = Clip(to);
    ASSERT_TRUE(a && b);
    PoseGap gap = Gap(*a, a->Duration(), *b, 0.0f);
    EXPECT_LT(gap.degrees, 1.0f) << from << " -> " << to;
    EXPECT_LT(gap.metres, 0.01f) << from << " -> " << to;
    EXPECT_LT(gap.yaw, 0.5f) << from << " -> " << to;
}

using FighterDataTest = FighterFixture;

TEST_F(FighterDataTest, TheModelBuildsItsSkeletonWithAKinematicBodyAndJointPerBone) {
    Fighter fighter = Spawn({0.0f, 0.0f, 0.0f}, 0.0f);
    ASSERT_NE(fighter.object, nullptr) << Problems();
    ASSERT_NE(fighter.animator, nullptr);
    ASSERT_NE(fighter.animator->Controller(), nullptr) << Problems();
    EXPECT_EQ(fighter.animator->Controller()->Bones(), kBones);
    EXPECT_EQ(fighter.animator->Controller()->ResourcePath(), kMachine);

    // Standing: the one collider on is the root's capsule around the whole figure.
    auto* standing = fighter.object->GetComponent<Engine::CapsuleCollider>();
    ASSERT_NE(standing, nullptr);
    EXPECT_TRUE(standing->Enabled());
    std::vector<Engine::Rigidbody*> bodies =
        fighter.object->GetComponentsInChildren<Engine::Rigidbody>(true);
    // With one body found on each bone below, equal counts mean that no other object of the
    // fighter, the root included, carries a body.
    EXPECT_EQ(bodies.size(), kBones.size());
    float mass = 0.0f;
    for (const auto& handle : fighter.animator->Bones()) {
        Engine::GameObject& bone = handle->GetGameObject();
        SCOPED_TRACE(bone.Name());
        auto* body = bone.GetComponent<Engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->IsKinematic());
        mass += body->Mass();
        auto* capsule = bone.GetComponent<Engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_FALSE(capsule->Enabled());
        auto* joint = bone.GetComponent<Engine::Joint>();
        // The pelvis starts the chain, so it has nothing to be joined to; every other bone must
        // have a joint.
        if (bone.Name() == "Pelvis") {
            EXPECT_EQ(joint, nullptr);
            continue;
        }
        ASSERT_NE(joint, nullptr);
        // The joint has to hold the bone to the body of its parent transform, so that the physical
        // chain follows the skeleton.
        EXPECT_EQ(joint->ConnectedBody(),
                  bone.GetTransform().Parent()->GetGameObject().GetComponent<Engine::Rigidbody>());
    }
    EXPECT_NEAR(mass, 24.0f, 0.01f);

    // A toy of about four heads: the head's top near 1.8 m, the feet on the ground.
    Run(0.1, {&fighter});
    // Gives the height of the transform's origin, not of the mesh around it, which is why the head
    // is expected at 1.45 m rather than at its top.
    auto top = [&](const char* name) { return scene().Find(name)->GetTransform().Position().y; };
    EXPECT_NEAR(top("Pelvis"), 0.97f, 0.05f);
    EXPECT_NEAR(top("Head"), 1.45f, 0.05f);
    EXPECT_NEAR(top("LeftFoot"), 0.08f, 0.05f);
    for (const char* mark : {"RightPunchPoint", "LeftPunchPoint", "RightKneePoint", "LeftKneePoint",
                             "RightKickPoint", "LeftKickPoint"}) {
        EXPECT_NE(scene().Find(mark), nullptr) << mark;
    }
    EXPECT_EQ(Problems(), "");
}

TEST_F(FighterDataTest, TheStateMachineOffersEveryMoveBothWaysTheGetUpDeathAndDance) {
    auto machine = Engine::AnimatorController::Load(kMachine);
    ASSERT_NE(machine, nullptr) << Problems();
    for (const char* name : {"IsAttacker", "IsDead", "Dance"}) {
        EXPECT_TRUE(machine->FindParameter(name)) << name;
    }
    // Four shared states plus an attack and a hit state for each of the seven moves make 18.
    std::vector<std::string> expected = {"Idle", "GetUp", "Dying", "Dance"};
    for (const Move& move : kMoves) {
        EXPECT_TRUE(machine->FindParameter(move.name)) << move.name;
        expected.push_back(std::string(move.name) + "Attack");
        expected.push_back(std::string(move.name) + "Hit");
    }
    std::vector<std::string> states;
    for (const auto& state : machine->States()) {
        states.push_back(state.name);
        ASSERT_NE(state.clip, nullptr);
    }
    // Cross-fades stay short so a hit reads on the frame it lands.
    for (const auto& transition : machine->Transitions()) {
        EXPECT_GE(transition.duration, 0.05f);
        EXPECT_LE(transition.duration, 0.15f);
    }
    // Sorting both sides makes the order in the file irrelevant, while a missing, extra or doubled
    // state still fails.
    std::ranges::sort(states);
    std::ranges::sort(expected);
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(machine->States()[*machine->FindState("Idle")].loop);
    EXPECT_TRUE(machine->States()[*machine->FindState("Dance")].loop);
    // Dying must not loop, or the fallen fighter would start its death over again.
    EXPECT_FALSE(machine->States()[*machine->FindState("Dying")].loop);
    EXPECT_EQ(Problems(), "");
}

TEST_F(FighterDataTest, EveryContactComesBetween50And70MsAfterItsReleaseKey) {
    for (const Move& move : kMoves) {
        SCOPED_TRACE(move.name);
        auto attack = Clip(std::string(move.name) + "Attack");
        ASSERT_NE(attack, nullptr) << Problems();
        std::vector<P> hits;
        for (const auto& event : attack->Events()) {
            ASSERT_EQ(event.method, "OnHit");
            // Turns the event's text into the enum value. A name that matches none adds nothing,
            // so the comparison with the move's hits then fails.
            for (const auto& [value, name] : Engine::EnumNames<P>::Names) {
                if (name == event.argument.text) {
                    hits.push_back(value);
                }
            }
            // The event sits on a key of the clip, and the key before it is the release.
            const auto& keys = attack->Tracks().front().rotation.Keys();
            // Matches the time exactly, without tolerance, against the keys of the clip's first
            // track. An event placed between keys is an error here.
            auto contact = std::ranges::find(keys, event.time, &Engine::Keyframe<glm::quat>::time);
            ASSERT_NE(contact, keys.end()) << event.time;
            // A contact on the first key would have no release before it, and std::prev below must
            // not step back from begin().
            ASSERT_NE(contact, keys.begin());
            float sinceRelease = event.time - std::prev(contact)->time;
            // Both limits are a millisecond wider than the 50 to 70 ms asked for, because the
            // difference of two float times is not exact.
            EXPECT_GE(sinceRelease, 0.049f) << event.time;
            EXPECT_LE(sinceRelease, 0.071f) << event.time;
        }
        EXPECT_EQ(hits, move.hits);
        // Only the attack clip reports contacts; events in the reaction as well would have the
        // victim record hits of its own.
        EXPECT_TRUE(Clip(std::string(move.name) + "Hit")->Events().empty());
    }
}

TEST_F(FighterDataTest, ClipsThatFollowEachOtherMeetInTheSamePose) {
    // The attacker goes straight back to Idle, while the victim's reaction has two possible
    // successors and must fit the start of both.
    for (const Move& move : kMoves) {
        ExpectSeamless(std::string(move.name) + "Attack", "Idle");
        ExpectSeamless(std::string(move.name) + "Hit", "GetUp");
        ExpectSeamless(std::string(move.name) + "Hit", "Dying");
    }
    ExpectSeamless("GetUp", "Idle");
    // Idle and Dance loop, so each one's end must also meet its own beginning.
    ExpectSeamless("Idle", "Idle");
    ExpectSeamless("Dance", "Dance");
    EXPECT_EQ(Problems(), "");
}

TEST_F(FighterDataTest, EachMovePlaysTheAttackOnOneFighterAndTheReactionOnTheOther) {
    for (const Move& move : kMoves) {
        SCOPED_TRACE(move.name);
        // Each move gets a fresh start, so fighters, states and log lines of the previous move do
        // not reach this one's checks.
        Relaunch();
        Fighter attacker = Spawn({0.0f, 0.0f, 0.0f}, 0.0f);
        // One metre along z from the attacker and turned by half a circle, so the two look in
        // opposite directions.
        Fighter victim = Spawn({0.0f, 0.0f, 1.0f}, 180.0f);
        ASSERT_TRUE(attacker.animator && victim.animator) << Problems();
        // Added before the first frame, so the counts cover the whole run.
        auto* backUp = victim.animator->AddStateBehaviour<MomentCounter>("GetUp");
        auto* attackerBackUp = attacker.animator->AddStateBehaviour<MomentCounter>("GetUp");
        // These frames put "Idle" at the front of both state lists before the move begins.
        Run(0.5, {&attacker, &victim});

        // Both fighters receive the same trigger; this flag alone decides who plays the attack and
        // who the reaction, so it is set first.
        attacker.animator->SetBool("IsAttacker", true);
        victim.animator->SetBool("IsAttacker", false);
        attacker.animator->SetTrigger(move.name);
        victim.animator->SetTrigger(move.name);
        Run(5.0, {&attacker, &victim});

        std::string name(move.name);
        // Record() drops repeats, so the list holds one entry for each change of state, however
        // many frames a state lasted.
        EXPECT_EQ(attacker.states, (std::vector<std::string>{"Idle", name + "Attack", "Idle"}));
        EXPECT_EQ(victim.states, (std::vector<std::string>{"Idle", name + "Hit", "GetUp", "Idle"}));
        EXPECT_EQ(attacker.witness->hits, move.hits);
        EXPECT_TRUE(victim.witness->hits.empty());
        EXPECT_EQ(backUp->enters, 1);
        EXPECT_EQ(backUp->exits, 1);
        EXPECT_EQ(attackerBackUp->enters, 0);
        EXPECT_EQ(Problems(), "");
    }
}

TEST_F(FighterDataTest, AVictimFlaggedToDieEndsInTheDyingStateAndNeverGetsUp) {
    for (const Move& move : kMoves) {
        SCOPED_TRACE(move.name);
        Relaunch();
        Fighter attacker = Spawn({0.0f, 0.0f, 0.0f}, 0.0f);
        Fighter victim = Spawn({0.0f, 0.0f, 1.0f}, 180.0f);
        ASSERT_TRUE(attacker.animator && victim.animator) << Problems();
        auto* death = victim.animator->AddStateBehaviour<MomentCounter>("Dying");
        auto* backUp = victim.animator->AddStateBehaviour<MomentCounter>("GetUp");
        Run(0.2, {&attacker, &victim});
        attacker.animator->SetBool("IsAttacker", true);
        // IsDead is set before the trigger, so it already holds when the reaction ends and the way
        // to Dying or GetUp is chosen. IsAttacker stays at its default here, and the victim still
        // plays the reaction.
        victim.animator->SetBool("IsDead", true);
        attacker.animator->SetTrigger(move.name);
        victim.animator->SetTrigger(move.name);
        Run(5.0, {&attacker, &victim});
        EXPECT_EQ(victim.states,
                  (std::vector<std::string>{"Idle", std::string(move.name) + "Hit", "Dying"}));
        EXPECT_EQ(death->enters, 1);
        // No exit within the five seconds shows that the fighter stays down once it is in Dying.
        EXPECT_EQ(death->exits, 0);
        EXPECT_EQ(backUp->enters, 0);
        EXPECT_EQ(attacker.states.back(), "Idle");
        EXPECT_EQ(attacker.witness->hits, move.hits);
        EXPECT_EQ(Problems(), "");
    }
}

TEST_F(FighterDataTest, TheWinnerDancesFromWhereverItStandsAndKeepsDancing) {
    for (bool midAttack : {false, true}) {
        SCOPED_TRACE(midAttack ? "mid-attack" : "from Idle");
        Relaunch();
        Fighter winner = Spawn({0.0f, 0.0f, 0.0f}, 0.0f);
        ASSERT_NE(winner.animator, nullptr) << Problems();
        Run(0.2, {&winner});
        if (midAttack) {
            winner.animator->SetBool("IsAttacker", true);
            winner.animator->SetTrigger("LastRide");
            // Half a second into the move, the dance request arrives while the attack is under
            // way.
            Run(0.5, {&winner});
        }
        winner.animator->SetTrigger("Dance");
        Run(4.0, {&winner});
        EXPECT_EQ(winner.states.back(), "Dance");
        // Leaving Dance and coming back would add a second entry to the list, so a count of one
        // means that it was never interrupted.
        EXPECT_EQ(std::ranges::count(winner.states, "Dance"), 1);
        // A value above 2 means that more than two lengths of the clip have played, so the dance
        // really repeats.
        EXPECT_GT(winner.animator->CurrentStateInfo().normalizedTime, 2.0f);
        EXPECT_EQ(Problems(), "");
    }
}

// Where the ragdoll takes over: from the dying state's pose on the floor, and
// from the idle stance, as a fighter would if it died standing.
TEST_F(FighterDataTest, TheRagdollFallsAndSettlesOnTheFloorWithoutBlowingUp) {
    for (bool fromDying : {true, false}) {
        SCOPED_TRACE(fromDying ? "from Dying" : "from Idle");
        Relaunch();
        Floor();
        Fighter victim = Spawn({0.0f, 0.0f, 1.0f}, 180.0f);
        ASSERT_NE(victim.animator, nullptr) << Problems();
        if (fromDying) {
            victim.animator->SetBool("IsDead", true);
            victim.animator->SetTrigger("LastRide");
            // Long enough for the reaction to finish and for Dying to take over, which the next
            // line makes sure of.
            Run(2.2, {&victim});
            ASSERT_EQ(victim.states.back(), "Dying");
        } else {
            Run(0.7, {&victim});
        }
        // Each joint's anchor as a point of its connected body, to see later
        // that the limbs still hang together.
        std::vector<std::pair<Engine::Joint*, glm::vec3>> anchors;
        // Taken before the ragdoll is switched on, while the animator's pose still places both
        // bodies correctly. Measured later, a joint already pulled apart would become its own
        // reference.
        for (Engine::Joint* joint : victim.object->GetComponentsInChildren<Engine::Joint>(true)) {
            glm::vec3 world = joint->GetTransform().TransformPoint(joint->Anchor());
            anchors.emplace_back(
                joint, joint->ConnectedBody()->GetTransform().InverseTransformPoint(world));
        }
        ToggleRagdoll(victim);
        std::vector<Engine::Rigidbody*> bodies =
            victim.object->GetComponentsInChildren<Engine::Rigidbody>(true);
        float fastest = 0.0f;
        for (int i = 0; i < 360; ++i) {
            // No fighter is passed, since the animator is off and there is no state to record.
            // Going one frame at a time for 6 seconds lets the loop check every frame and not just
            // the end.
            Run(1.0 / kFps, {});
            for (Engine::Rigidbody* body : bodies) {
                glm::vec3 p = body->GetTransform().Position();
                // Has to stop the test at once: std::max below would silently drop a NaN speed,
                // because comparing with NaN is false.
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                    << body->GetGameObject().Name();
                fastest = std::max(fastest, glm::length(body->Velocity()));
            }
        }
        // A fall from standing height reaches about 6 m/s; a ragdoll whose parts
        // start inside each other flies far faster.
        EXPECT_LT(fastest, 8.0f);
        glm::vec3 pelvis = scene().Find("Pelvis")->GetTransform().Position();
        EXPECT_LT(pelvis.y, 0.4f);
        // At rest each part must lie above the floor's top at y = 0, low down, almost still and
        // within reach of the pelvis, so neither a limb sunk into the floor nor one flung away
        // passes.
        for (Engine::Rigidbody* body : bodies) {
            SCOPED_TRACE(body->GetGameObject().Name());
            EXPECT_GT(body->WorldCenterOfMass().y, 0.0f);
            EXPECT_LT(body->WorldCenterOfMass().y, 0.6f);
            EXPECT_LT(glm::length(body->Velocity()), 0.2f);
            EXPECT_LT(glm::distance(body->WorldCenterOfMass(), pelvis), 1.2f);
        }
        // The stored point moves with the connected body and the anchor with the joint's own. They
        // coincided at the start, so their distance now is how far the joint has been pulled
        // apart; 3 cm is the limit.
        for (const auto& [joint, onConnected] : anchors) {
            glm::vec3 own = joint->GetTransform().TransformPoint(joint->Anchor());
            glm::vec3 other = joint->ConnectedBody()->GetTransform().TransformPoint(onConnected);
            EXPECT_LT(glm::distance(own, other), 0.03f) << joint->GetGameObject().Name();
        }
        EXPECT_EQ(Problems(), "");
    }
}

}  // namespace
}  // namespace GameDataTest
