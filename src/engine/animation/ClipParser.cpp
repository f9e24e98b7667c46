/*
 * Turns the JSON document of one animation clip into an AnimationClip, or into an error text if
 * anything in it does not fit. Parse creates a DataReader and a ClipBuilder that shares it. The
 * builder reads the duration first, because key and event times are checked against it, then
 * tracks, root motion and events. Reading stops at the first failure, which travels up as false
 * while the reader keeps the message. The DataReader::Part objects along the way name the place
 * being read, so their scopes matter.
 */
#include "engine/animation/ClipParser.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEventMethods.h"
#include "engine/animation/DataReader.h"

namespace Engine {

namespace {

class ClipBuilder {
public:
    explicit ClipBuilder(DataReader& reader) : _r(reader) {}

    bool Clip(const Json& document, AnimationClip::Data& out) {
        if (!_r.Object(document,
                       {"duration", "loop", "tracks", "rootOffset", "rootYaw", "events"})) {
            return false;
        }
        if (!_r.Number(document, "duration", out.duration, AnimationClip::MinDuration,
                       AnimationClip::MaxDuration, true) ||
            !_r.Flag(document, "loop", out.loop)) {
            return false;
        }
        // Must be set before the calls below, since Track and Events use it as the upper limit for
        // times.
        _duration = out.duration;
        return Tracks(document, out) && Root(document, out) && Events(document, out);
    }

private:
    bool Tracks(const Json& document, AnimationClip::Data& out) {
        const Json* tracks = _r.Array(document, "tracks", AnimationClip::MaxTracks, false);
        // A null array means either that the member is absent, which is fine and leaves no tracks,
        // or that it was refused; Failed() tells the two apart.
        if (_r.Failed() || tracks == nullptr) {
            return !_r.Failed();
        }
        for (size_t i = 0; i < tracks->size(); ++i) {
            const Json& track = (*tracks)[i];
            DataReader::Part part(_r, fmt::format("tracks[{}]", i));
            BoneTrack bone;
            if (!_r.Object(track, {"bone", "interpolation", "keys"}) ||
                !_r.Name(track, "bone", bone.bone, true)) {
                return false;
            }
            // Added once the name is known, so that later errors in this track name the bone as
            // well as the index.
            DataReader::Part named(_r, "bone \"" + bone.bone + "\"");
            // A plain search will do: with at most 128 tracks it makes no more than 8128
            // comparisons in total.
            for (const auto& other : out.tracks) {
                if (other.bone == bone.bone) {
                    return _r.Fail("a second track for the bone");
                }
            }
            // A key is written as three angles in degrees about X, Y and Z. For example, 0, 90, 0
            // becomes a quarter turn about Y, with w and y both about 0.707.
            auto read = [this](const Json& value, glm::quat& key) {
                float degrees[3];
                if (!_r.Vector3(value, degrees)) {
                    return false;
                }
                key = glm::quat(glm::radians(glm::vec3(degrees[0], degrees[1], degrees[2])));
                return true;
            };
            if (!Track(track, read, bone.rotation)) {
                return false;
            }
            out.tracks.push_back(std::move(bone));
        }
        return true;
    }

    bool Root(const Json& document, AnimationClip::Data& out) {
        // Root motion is optional, and an absent member leaves its track as default constructed.
        // The offset and the yaw are independent, so a clip may have either one alone.
        if (const Json* offset = _r.Member(document, "rootOffset", false)) {
            DataReader::Part part(_r, "rootOffset");
            auto read = [this](const Json& value, glm::vec3& key) {
                float v[3];
                if (!_r.Vector3(value, v)) {
                    return false;
                }
                key = glm::vec3(v[0], v[1], v[2]);
                return true;
            };
            if (!_r.Object(*offset, {"interpolation", "keys"}) ||
                !Track(*offset, read, out.rootOffset)) {
                return false;
            }
        }
        if (const Json* yaw = _r.Member(document, "rootYaw", false)) {
            DataReader::Part part(_r, "rootYaw");
            auto read = [this](const Json& value, float& key) {
                // The type is tested first because get would throw on a value that is not a
                // number. The negated comparison also refuses NaN. Yaw stays in plain degrees, so
                // 1080 is kept as three full turns instead of being reduced to 0.
                if (!value.is_number() || !(std::abs(value.get<double>()) <= 1e6)) {
                    return _r.Fail("expected degrees, got " + DataReader::Describe(value));
                }
                key = value.get<float>();
                return true;
            };
            if (!_r.Object(*yaw, {"interpolation", "keys"}) || !Track(*yaw, read, out.rootYaw)) {
                return false;
            }
        }
        return true;
    }

    // {"interpolation": "Linear", "keys": [{"time": 0, "value": ...}, ...]}
    template <class T, class ReadValue>
    bool Track(const Json& track, ReadValue read, KeyframeTrack<T>& out) {
        // Stays Linear when the file gives no interpolation.
        Interpolation interpolation = Interpolation::Linear;
        if (!ReadInterpolation(track, interpolation)) {
            return false;
        }
        const Json* keys = _r.Array(track, "keys", AnimationClip::MaxKeys, true);
        if (keys == nullptr) {
            return false;
        }
        if (keys->empty()) {
            // Opened just for this message, so that it points at the keys rather than at the whole
            // track.
            DataReader::Part part(_r, "keys");
            return _r.Fail("a track needs at least one key");
        }
        std::vector<Keyframe<T>> frames;
        for (size_t i = 0; i < keys->size(); ++i) {
            const Json& key = (*keys)[i];
            DataReader::Part part(_r, fmt::format("keys[{}]", i));
            Keyframe<T> frame;
            if (!_r.Object(key, {"time", "value"}) ||
                !_r.Number(key, "time", frame.time, 0.0f, _duration, true)) {
                return false;
            }
            // Times must strictly increase, so 0.5 after 0.5 is refused and no two neighbouring
            // keys have zero time between them. The first key has nothing to be compared with and
            // may start later than 0.
            if (!frames.empty() && !(frame.time > frames.back().time)) {
                return _r.Fail("keys must be in increasing time");
            }
            const Json* value = _r.Member(key, "value", true);
            if (value == nullptr) {
                return false;
            }
            // Opened after the lookup, so a missing value is reported against the key and a
            // malformed one against the value inside it.
            DataReader::Part valuePart(_r, "value");
            if (!read(*value, frame.value)) {
                return false;
            }
            frames.push_back(frame);
        }
        // The track is stored only after every key has passed.
        out = KeyframeTrack<T>(interpolation, std::move(frames));
        return true;
    }

    // Leaves `out` untouched when the member is absent, so the caller has to set the default
    // beforehand.
    bool ReadInterpolation(const Json& track, Interpolation& out) {
        const Json* value = _r.Member(track, "interpolation", false);
        if (value == nullptr) {
            return true;
        }
        DataReader::Part part(_r, "interpolation");
        if (value->is_string()) {
            for (const auto& entry : EnumNames<Interpolation>::Names) {
                // Names must match exactly: "linear" is refused.
                if (entry.name == value->get_ref<const std::string&>()) {
                    out = entry.value;
                    return true;
                }
            }
        }
        // The choices are spelled out by hand, so a new interpolation needs adding here as well as
        // to its EnumNames. Quoted text is cut to MaxName to keep the error line short.
        return _r.Fail(
            "expected Step, Linear or Cubic, got " +
            (value->is_string()
                 ? "\"" + value->get_ref<const std::string&>().substr(0, DataReader::MaxName) + "\""
                 : DataReader::Describe(*value)));
    }

    bool Events(const Json& document, AnimationClip::Data& out) {
        const Json* events = _r.Array(document, "events", AnimationClip::MaxEvents, false);
        if (_r.Failed() || events == nullptr) {
            return !_r.Failed();
        }
        for (size_t i = 0; i < events->size(); ++i) {
            const Json& entry = (*events)[i];
            DataReader::Part part(_r, fmt::format("events[{}]", i));
            ClipEvent event;
            if (!_r.Object(entry, {"time", "method", "argument"}) ||
                !_r.Number(entry, "time", event.time, 0.0f, _duration, true) ||
                !_r.Name(entry, "method", event.method, true) || !Argument(entry, event.argument)) {
                return false;
            }
            // Method and argument are checked against the registered methods at load time, so a
            // misspelt method fails the clip instead of being missed during play. Components must
            // therefore have registered their methods before a clip is parsed.
            std::string problem = AnimationEventMethods::Check(event.method, event.argument);
            if (!problem.empty()) {
                return _r.Fail(problem);
            }
            out.events.push_back(std::move(event));
        }
        // The file may list events in any order, while Data::events promises time order. The
        // stable sort keeps file order among equal times: A at 0.5, B at 0.2 and C at 0.5 become
        // B, A, C.
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        return true;
    }

    // An absent argument leaves the kind at None, which is how a method without parameters is
    // called. Booleans, null, arrays and objects are refused. Whether a number or text suits the
    // method is left to the check in Events.
    bool Argument(const Json& entry, ClipEventArgument& out) {
        const Json* value = _r.Member(entry, "argument", false);
        if (value == nullptr) {
            return true;
        }
        DataReader::Part part(_r, "argument");
        if (value->is_number() && std::isfinite(value->get<double>())) {
            out.kind = ClipEventArgument::Kind::Number;
            out.number = value->get<double>();
            return true;
        }
        if (value->is_string() &&
            value->get_ref<const std::string&>().size() <= DataReader::MaxName) {
            out.kind = ClipEventArgument::Kind::Text;
            out.text = value->get<std::string>();
            return true;
        }
        return _r.Fail(fmt::format("expected a number or a text of at most {} characters, got {}",
                                   DataReader::MaxName, DataReader::Describe(*value)));
    }

    // Borrowed from Parse, which reads the error from the same reader after the builder is gone.
    DataReader& _r;
    float _duration = 1.0f;
};

}  // namespace

std::shared_ptr<const AnimationClip> ClipParser::Parse(const std::string& resourcePath,
                                                       const Json& document, std::string& error) {
    DataReader reader(resourcePath + ".json");
    AnimationClip::Data data;
    // On failure the partly filled data is dropped and `error` is set; on success `error` is left
    // as it was.
    if (!ClipBuilder(reader).Clip(document, data)) {
        error = reader.Error();
        return nullptr;
    }
    return std::make_shared<const AnimationClip>(resourcePath, std::move(data));
}

}  // namespace Engine
