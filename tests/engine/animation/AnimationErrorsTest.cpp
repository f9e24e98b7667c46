/*
 * Feeds broken JSON assets to the animation loaders and checks that a faulty one yields null and
 * an error that leads to the file and the item at fault. Most faults are rows of one table, built
 * by helpers that wrap a single bad piece in an otherwise valid machine or clip, so that the
 * intended fault is the one reported. The remaining tests follow a fault further: a corrected
 * file, a template that refers to a broken machine, and a model whose bones are absent or
 * destroyed. Loaded assets and log lines outlive a single load, so the table's loop resets both,
 * along with the files, before each load.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AnimationFixture.h"
#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationClip.h"
#include "engine/assets/Assets.h"

namespace {

using AnimationTest::AnimationFixture;
using AnimationTest::ArmClip;
using AnimationTest::Machine;
using Engine::AnimationClip;
using Engine::AnimatorController;
using Engine::LogChannel;

// One row of the table: the files to write and what the error must say. The paths carry no
// ".json", as Write adds it, and an empty list means that the asset does not exist at all.
struct AnimationErrorCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> expected;  // fragments of the one error line
};

// A machine of one state "Idle" playing Anim/Clip, with these transitions.
std::string OneState(const std::string& transitions, const std::string& parameters = "[]") {
    // The transitions are pasted in as JSON text, so they must be a whole array. Machine supplies
    // the skeleton Root, Arm and Hand, which is why a track for "Arm" fits and one for "Elbow"
    // does not.
    return Machine("Idle",
                   R"([{"name": "Idle", "clip": "Anim/Clip", "transitions": )" + transitions + "}]",
                   parameters);
}

// The text goes between the brackets as it is, so two objects with a comma between them make two
// tracks; the row with a second track for one bone relies on this.
std::string ClipWithTrack(const std::string& track) {
    return R"({"duration": 1, "tracks": [)" + track + "]}";
}

// With a duration of 1, an event at 0.5 is in range and one at 1.5 is past the end. There are no
// tracks, so only the event can be at fault.
std::string ClipWithEvent(const std::string& event) {
    return R"({"duration": 1, "events": [)" + event + "]}";
}

// A valid clip for the rows whose fault lies in the machine. It and kBools must stay above the
// table, which copies them: variables of one file are initialized in the order of their
// definitions.
const std::string kClip = ArmClip(1.0, true, 10);
// One parameter of each kind, so that a row can put a trigger condition on the bool or a bool
// condition on the trigger.
const std::string kBools =
    R"([{"name": "IsAttacker", "type": "Bool"}, {"name": "Go", "type": "Trigger"}])";

// Spreads the keys over 0 to just below 1 so that their number is the only fault. With 1,025 keys
// the times are about 0.000976 apart, which stays distinct in the six decimals of std::to_string;
// beyond a million keys neighbours could round to the same time and break the increasing order.
std::string ManyKeys(size_t count) {
    std::string keys;
    for (size_t i = 0; i < count; ++i) {
        // The comma goes before each key but the first, because JSON allows none after the last.
        keys += (i ? ", " : "") + std::string(R"({"time": )") +
                std::to_string(static_cast<double>(i) / static_cast<double>(count)) +
                R"(, "value": [0, 0, 0]})";
    }
    return ClipWithTrack(R"({"bone": "Arm", "keys": [)" + keys + "]}");
}

// Rows with limits step just past them or well over: 100 nested arrays against 64, and a string of
// 4 MiB plus one character, which is valid JSON so that only its size can be refused. The row with
// two keys both at 0.5 shows that equal times count as out of order. Transitions back to "Idle"
// name an existing state, leaving the condition as the fault. The row of the trigger with a
// default names a clip but writes none, so the parameter must be what the single error reports,
// not the absent clip.
const std::vector<AnimationErrorCase> kAnimationErrorCases = {
    {"missing state machine", {}, {"Anim/Machine.json", "no such asset"}},
    {"not JSON", {{"Anim/Machine", "{\"skeleton\": "}}, {"Anim/Machine.json", "is not JSON"}},
    {"nests too deep",
     {{"Anim/Machine", std::string(100, '[') + std::string(100, ']')}},
     {"Anim/Machine.json", "nests deeper than 64"}},
    {"larger than 4 MiB",
     {{"Anim/Machine", "\"" + std::string(4 * 1024 * 1024 + 1, 'x') + "\""}},
     {"Anim/Machine.json", "larger than 4 MiB"}},
    {"missing clip",
     {{"Anim/Machine", OneState("[]")}},
     {"Anim/Machine.json", "state \"Idle\"", "clip \"Anim/Clip\"",
      "Anim/Clip.json: no such asset"}},
    {"clip path out of the root",
     {{"Anim/Machine", Machine("Idle", R"([{"name": "Idle", "clip": "../outside"}])")}},
     {"clip \"../outside\"", "refused"}},
    {"unknown bone",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip",
       ClipWithTrack(R"({"bone": "Elbow", "keys": [{"time": 0, "value": [0, 0, 0]}]})")}},
     {"Anim/Machine.json", "state \"Idle\"", "clip \"Anim/Clip\"",
      "the track of bone \"Elbow\" names no bone of the skeleton"}},
    {"unknown state in a transition",
     {{"Anim/Machine", OneState(R"([{"to": "Nowhere", "exitTime": 1}])")}, {"Anim/Clip", kClip}},
     {"Anim/Machine.json", "state \"Idle\"", "transitions[0]", "to: no state \"Nowhere\""}},
    {"unknown state in an any-state transition",
     {{"Anim/Machine", Machine("Idle", R"([{"name": "Idle", "clip": "Anim/Clip"}])", kBools,
                               R"([{"to": "Dance", "conditions": [{"trigger": "Go"}]}])")},
      {"Anim/Clip", kClip}},
     {"anyState: transitions[0]", "no state \"Dance\""}},
    {"unknown default state",
     {{"Anim/Machine", Machine("Walk", R"([{"name": "Idle", "clip": "Anim/Clip"}])")},
      {"Anim/Clip", kClip}},
     {"defaultState: no state \"Walk\""}},
    {"bad interpolation name",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip", ClipWithTrack(R"({"bone": "Arm", "interpolation": "Smooth", "keys": []})")}},
     {"Anim/Clip.json", "tracks[0]", "bone \"Arm\"", "interpolation",
      "expected Step, Linear or Cubic, got \"Smooth\""}},
    {"unknown event method",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip", ClipWithEvent(R"({"time": 0.5, "method": "Explode"})")}},
     {"Anim/Clip.json", "events[0]", "no component type has an event method \"Explode\""}},
    {"an argument the method does not take",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip", ClipWithEvent(R"({"time": 0.5, "method": "OnHit", "argument": "Headbutt"})")}},
     {"events[0]", "\"OnHit\" takes one of RightPunch, LeftPunch, RightKick, got \"Headbutt\""}},
    {"an argument to a method that takes none",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip", ClipWithEvent(R"({"time": 0.5, "method": "Step", "argument": 3})")}},
     {"\"Step\" takes no argument, got the number 3"}},
    {"a fraction for an integer",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip", ClipWithEvent(R"({"time": 0.5, "method": "Count", "argument": 1.5})")}},
     {"\"Count\" takes an integer, got the number 1.5"}},
    {"a number for an object",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip", ClipWithEvent(R"({"time": 0.5, "method": "Flash", "argument": 2})")}},
     {"\"Flash\" takes the name of an object, got the number 2"}},
    {"an event after the clip's end",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip", ClipWithEvent(R"({"time": 1.5, "method": "Step"})")}},
     {"events[0]: time: 1.5 is outside 0..1"}},
    {"a trigger condition on a bool parameter",
     {{"Anim/Machine",
       OneState(R"([{"to": "Idle", "conditions": [{"trigger": "IsAttacker"}]}])", kBools)},
      {"Anim/Clip", kClip}},
     {"transitions[0]: conditions[0]", "a trigger condition on the bool parameter \"IsAttacker\""}},
    {"a bool condition on a trigger",
     {{"Anim/Machine",
       OneState(R"([{"to": "Idle", "conditions": [{"bool": "Go", "equals": true}]}])", kBools)},
      {"Anim/Clip", kClip}},
     {"a bool condition on the trigger parameter \"Go\""}},
    {"a bool condition without a value",
     {{"Anim/Machine",
       OneState(R"([{"to": "Idle", "conditions": [{"bool": "IsAttacker"}]}])", kBools)},
      {"Anim/Clip", kClip}},
     {"a bool condition needs \"equals\""}},
    {"a condition on no parameter",
     {{"Anim/Machine",
       OneState(R"([{"to": "Idle", "conditions": [{"trigger": "Jump"}]}])", kBools)},
      {"Anim/Clip", kClip}},
     {"no parameter \"Jump\""}},
    {"a transition that can never wait",
     {{"Anim/Machine", OneState(R"([{"to": "Idle"}])")}, {"Anim/Clip", kClip}},
     {"transitions[0]", "a transition needs conditions or an exit time"}},
    {"keys out of order",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip", ClipWithTrack(R"({"bone": "Arm", "keys": [{"time": 0.5, "value": [0, 0, 0]},
                                      {"time": 0.5, "value": [0, 9, 0]}]})")}},
     {"Anim/Clip.json", "tracks[0]", "keys[1]", "keys must be in increasing time"}},
    {"too many keys",
     {{"Anim/Machine", OneState("[]")}, {"Anim/Clip", ManyKeys(AnimationClip::MaxKeys + 1)}},
     {"tracks[0]", "keys: more than 1024 entries"}},
    {"a key that is no rotation",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip",
       ClipWithTrack(R"({"bone": "Arm", "keys": [{"time": 0, "value": [0, "up", 0]}]})")}},
     {"keys[0]: value", "expected [x, y, z] of numbers"}},
    {"two tracks for one bone",
     {{"Anim/Machine", OneState("[]")},
      {"Anim/Clip", ClipWithTrack(R"({"bone": "Arm", "keys": [{"time": 0, "value": [0, 0, 0]}]},
                                     {"bone": "Arm", "keys": [{"time": 0, "value": [0, 0, 0]}]})")}},
     {"tracks[1]", "a second track for the bone"}},
    {"a clip without a duration",
     {{"Anim/Machine", OneState("[]")}, {"Anim/Clip", R"({"loop": true})"}},
     {"Anim/Clip.json", "\"duration\" is missing"}},
    {"an unknown member",
     {{"Anim/Machine", OneState("[]")}, {"Anim/Clip", R"({"duration": 1, "lopp": true})"}},
     {"Anim/Clip.json", "\"lopp\": unknown member"}},
    {"a negative speed",
     {{"Anim/Machine", Machine("Idle", R"([{"name": "Idle", "clip": "Anim/Clip", "speed": -1}])")},
      {"Anim/Clip", kClip}},
     {"state \"Idle\": speed: -1 is outside 0..100"}},
    {"two states of one name",
     {{"Anim/Machine", Machine("Idle", R"([{"name": "Idle", "clip": "Anim/Clip"},
                                          {"name": "Idle", "clip": "Anim/Clip"}])")},
      {"Anim/Clip", kClip}},
     {"states[1]: state \"Idle\": a second state of that name"}},
    {"an unregistered behaviour",
     {{"Anim/Machine", Machine("Idle", R"([{"name": "Idle", "clip": "Anim/Clip",
                                           "behaviours": [{"type": "Nobody"}]}])")},
      {"Anim/Clip", kClip}},
     {"behaviours[0]", "no state behaviour type \"Nobody\" is registered"}},
    {"a behaviour field of the wrong kind",
     {{"Anim/Machine", Machine("Idle", R"([{"name": "Idle", "clip": "Anim/Clip",
           "behaviours": [{"type": "Test.Journaling", "fields": {"_tag": 3}}]}])")},
      {"Anim/Clip", kClip}},
     {"state \"Idle\": behaviours[0]",
      "component \"Test.Journaling\": field \"_tag\": expected a string"}},
    {"root motion without a root bone",
     {{"Anim/Machine", R"({"skeleton": {"bones": ["Arm"]}, "defaultState": "Idle",
                          "states": [{"name": "Idle", "clip": "Anim/Clip"}]})"},
      {"Anim/Clip", R"({"duration": 1, "rootYaw": {"keys": [{"time": 0, "value": 90}]}})"}},
     {"the clip moves the root, but the skeleton names no root bone"}},
    {"a root that is no bone",
     {{"Anim/Machine", R"({"skeleton": {"root": "Hips", "bones": ["Arm"]}, "defaultState": "Idle",
                          "states": [{"name": "Idle", "clip": "Anim/Clip"}]})"}},
     {"skeleton: root: no bone \"Hips\" in the skeleton"}},
    {"a trigger with a default",
     {{"Anim/Machine", OneState("[]", R"([{"name": "Go", "type": "Trigger", "default": true}])")}},
     {"parameters[0]: \"Go\"", "a trigger has no default"}},
};

// GoogleTest builds a new fixture, with its own temporary folder, for each test. The rows of the
// table share one, hence the resets in their loop.
class AnimationErrorsTest : public AnimationFixture {};

// Loads the machine even when the clip is the broken file, so an error in a clip has to travel up
// through the state that plays it.
TEST_F(AnimationErrorsTest, EveryFaultGivesOneLineNamingFileAndItemAndLoadsNothing) {
    for (const auto& c : kAnimationErrorCases) {
        SCOPED_TRACE(c.what);
        // Without this, a row that expects a missing clip could find the one an earlier row wrote.
        // The folder is made again because a row without files never calls Write, which would
        // otherwise create it.
        std::filesystem::remove_all(Root());
        std::filesystem::create_directories(Root());
        // Loaded assets are shared by path, so a good clip from an earlier row could be returned
        // in place of the file written for this one.
        Engine::AnimationAssets::Clear();
        for (const auto& [path, text] : c.files) {
            Write(path, text);
        }
        logs.Clear();
        EXPECT_EQ(AnimatorController::Load("Anim/Machine"), nullptr);
        auto errors = logs.Texts(LogChannel::Error);
        // One fault must not be logged at each level it passes. For a missing clip, the machine,
        // the state, the clip and "no such asset" all stand in the same line. The assertion also
        // guards errors[0], and its failure ends the whole table, while a missing fragment lets
        // the next row run.
        ASSERT_EQ(errors.size(), 1u) << Errors();
        // Each fragment is searched for from the start of the line, so their order and the text
        // between them are left open.
        for (const auto& fragment : c.expected) {
            EXPECT_NE(errors[0].find(fragment), std::string::npos)
                << "missing \"" << fragment << "\" in " << errors[0];
        }
    }
}

// There is no Clear between the loads: a failed load must not be remembered, so the second call
// reads the file again. A successful one is, and the third call returns the same object.
TEST_F(AnimationErrorsTest, AMendedFileLoadsOnTheNextTry) {
    Write("Anim/Clip", ClipWithEvent(R"({"time": 0.5, "method": "Explode"})"));
    EXPECT_EQ(AnimationClip::Load("Anim/Clip"), nullptr);
    Write("Anim/Clip", kClip);
    auto clip = AnimationClip::Load("Anim/Clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(AnimationClip::Load("Anim/Clip"), clip);
}

// The clip is good and the transition to "Nowhere" is the only fault, so the line must lead from
// the template through its component and field to the machine's file.
TEST_F(AnimationErrorsTest, ATemplateWhoseAnimatorNamesABrokenStateMachineDoesNotLoad) {
    Write("Models/Broken", R"({"name": "Model", "components": [
        {"type": "Animator", "fields": {"_controller": "Anim/Machine"}}]})");
    Write("Anim/Machine", OneState(R"([{"to": "Nowhere", "exitTime": 1}])"));
    Write("Anim/Clip", kClip);
    EXPECT_EQ(Engine::Assets::Instantiate("Models/Broken"), nullptr);
    auto errors = logs.Texts(LogChannel::Error);
    ASSERT_EQ(errors.size(), 1u) << Errors();
    for (const char* fragment :
         {"Models/Broken.json", "component \"Animator\"", "field \"_controller\"",
          "Anim/Machine.json", "no state \"Nowhere\""}) {
        EXPECT_NE(errors[0].find(fragment), std::string::npos) << fragment;
    }
}

// Load can check a machine only against its own skeleton, so this one loads. The bones are matched
// with the model in SetController, which refuses it because the model has an Arm but no Tail.
TEST_F(AnimationErrorsTest, AModelWithoutABoneKeepsNoStateMachine) {
    Write("Anim/Clip", kClip);
    Write("Anim/Machine", R"({"skeleton": {"bones": ["Arm", "Tail"]}, "defaultState": "Idle",
                            "states": [{"name": "Idle", "clip": "Anim/Clip"}]})");
    // Play would not do here, as it asserts that SetController succeeds.
    MakeModel();
    auto controller = AnimatorController::Load("Anim/Machine");
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(animator->SetController(controller));
    EXPECT_EQ(animator->Controller(), nullptr);
    EXPECT_NE(Errors().find("Anim/Machine.json: Animator on \"Model\": no bone \"Tail\""),
              std::string::npos)
        << Errors();
    // After the refusal the animator has no machine, and both calls must pass without effect,
    // leaving the state name empty.
    animator->Evaluate(0.5f);
    animator->SetTrigger("Go");
    EXPECT_EQ(animator->CurrentStateName(), "");
}

TEST_F(AnimationErrorsTest, ABoneDestroyedLaterIsLeftOut) {
    Write("Anim/Clip", kClip);
    Play(OneState("[]"));
    // The bone goes only after Play has attached the machine; absent earlier, it would make
    // SetController refuse the model. FlushDestroys carries out the pending destruction before the
    // animator runs again.
    scene().Destroy(*scene().Find("Hand"));
    scene().FlushDestroys();
    // Five frames of 0.1 s reach the middle of the one-second clip, where the linear turn from 0
    // to 10 degrees stands at 5. The Arm must keep moving although the Hand, also in the skeleton,
    // is gone.
    Step(0.5, 5);
    EXPECT_NEAR(AnimationTest::Yaw(Bone("Arm").LocalRotation()), 5.0f, 0.01f);
    EXPECT_EQ(Errors(), "");
}

TEST_F(AnimationErrorsTest, ControlCharactersInNamesAreEscapedInTheLine) {
    Write("Anim/Clip", kClip);
    // In the raw string \n is two characters, which the JSON parser turns into a real newline.
    // Written out unchanged, it would split the error over two lines; it must appear as \x0a, the
    // code of a newline.
    Write("Anim/Machine", OneState(R"([{"to": "No\nwhere", "exitTime": 1}])"));
    EXPECT_EQ(AnimatorController::Load("Anim/Machine"), nullptr);
    auto errors = logs.Texts(LogChannel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("No\\x0awhere"), std::string::npos) << errors[0];
}

}  // namespace
