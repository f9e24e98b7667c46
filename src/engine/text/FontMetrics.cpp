/*
 * Turns a JSON document of integer font units into sorted lookup tables of line-relative floats,
 * and answers advance and kerning queries from them by binary search. Load reads the document and
 * hands it to Parse, which checks each row, scales it, sorts both tables and rejects duplicates
 * before it returns an object. Default keeps one result per asset root in a shared map, failures
 * included, until the registered reset clears it. The lookups rely on the order that Parse sets
 * up.
 */
#include "engine/text/FontMetrics.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/DataFile.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

// Font units: TrueType keeps them in 16 bits.
constexpr int64_t kMaxUnits = 0xFFFF;

// Keyed by the asset root: a new root must not serve the old file. A root
// whose file cannot be read holds empty, so the error is said once.
std::map<std::string, std::unique_ptr<const FontMetrics>>& Cache() {
    static std::map<std::string, std::unique_ptr<const FontMetrics>> cache;
    return cache;
}

// The reset destroys the cached metrics, so a pointer obtained from Default must not be kept
// across it. Cache builds its map on first use, so this registration does not depend on the order
// of static initialisation.
const bool kResetRegistered = StaticState::RegisterReset([] { Cache().clear(); });

uint64_t PairKey(char32_t left, char32_t right) {
    // Widening before the shift keeps the left character's bits: 'A' (0x41) and 'V' (0x56) give
    // 0x0000004100000056. The order matters, so "AV" and "VA" are separate keys.
    return (static_cast<uint64_t>(left) << 32) | static_cast<uint64_t>(right);
}

bool ReadUnits(const Json& value, int64_t min, int64_t max, int64_t& out) {
    // A number written with a fraction is refused even when it is whole, such as 12.0.
    if (!value.is_number_integer()) {
        return false;
    }
    // The value is written before the range check, so callers must not use it after a false
    // return.
    out = value.get<int64_t>();
    return out >= min && out <= max;
}

bool ReadCodePoint(const Json& value, char32_t& out) {
    int64_t units = 0;
    if (!ReadUnits(value, 0, 0x10FFFF, units)) {
        return false;
    }
    out = static_cast<char32_t>(units);
    return true;
}

// An array of `arity` integers: a row of the advances or the kerning.
const Json* Row(const Json& rows, size_t i, size_t arity) {
    const Json& row = rows[i];
    // Null covers both a row that is not an array and one of the wrong length, so callers may
    // index the result up to the arity without further checks. The index itself must be within the
    // list.
    return row.is_array() && row.size() == arity ? &row : nullptr;
}

}  // namespace

std::unique_ptr<const FontMetrics> FontMetrics::Load(std::string_view resourcePath,
                                                     std::string& error) {
    const auto document = DataFile::Read(resourcePath, MaxFileBytes, error);
    if (!document) {
        return nullptr;
    }
    auto metrics = Parse(*document, error);
    if (!metrics) {
        // Parse does not know which file it was given, so the path is put in front of its message
        // here.
        error = std::string(resourcePath) + ".json: " + error;
    }
    return metrics;
}

std::unique_ptr<const FontMetrics> FontMetrics::Parse(const Json& document, std::string& error) {
    if (!document.is_object()) {
        error = "is not an object";
        return nullptr;
    }
    // The line height is read first because it is the ascender's upper bound and the divisor of
    // every length; its minimum of 1 rules out a division by zero.
    int64_t line = 0;
    int64_t ascender = 0;
    if (!document.contains("lineHeight") ||
        !ReadUnits(document["lineHeight"], 1, kMaxUnits, line)) {
        error = "\"lineHeight\" is not a whole number of font units above 0";
        return nullptr;
    }
    if (!document.contains("ascender") || !ReadUnits(document["ascender"], 0, line, ascender)) {
        error = "\"ascender\" is not a whole number of font units from 0 to the line height";
        return nullptr;
    }
    // Gives a pointer into the document, or null when the key is missing, is not an array or has
    // too many rows. An empty array passes, which is fine for a font without kerning.
    const auto list = [&document](const char* key, size_t max) -> const Json* {
        const auto it = document.find(key);
        return it != document.end() && it->is_array() && it->size() <= max ? &*it : nullptr;
    };
    const Json* advances = list("advances", MaxCharacters);
    const Json* kerning = list("kerning", MaxKerningPairs);
    if (advances == nullptr || kerning == nullptr) {
        error = "\"advances\" or \"kerning\" is not a list of at most " +
                std::to_string(MaxCharacters) + " and " + std::to_string(MaxKerningPairs) + " rows";
        return nullptr;
    }

    // The constructor is private, so std::make_unique could not call it.
    auto metrics = std::unique_ptr<FontMetrics>(new FontMetrics());
    const float lineUnits = static_cast<float>(line);
    metrics->_ascent = static_cast<float>(ascender) / lineUnits;
    for (size_t i = 0; i < advances->size(); ++i) {
        const Json* row = Row(*advances, i, 2);
        char32_t codePoint = 0;
        int64_t advance = 0;
        if (row == nullptr || !ReadCodePoint((*row)[0], codePoint) ||
            !ReadUnits((*row)[1], 0, kMaxUnits, advance)) {
            error =
                "advance " + std::to_string(i) + " is not [code point, font units from 0 to 65535]";
            return nullptr;
        }
        // With a line height of 2000, an advance of 1000 is stored as 0.5 lines.
        metrics->_advances.emplace_back(codePoint, static_cast<float>(advance) / lineUnits);
    }
    for (size_t i = 0; i < kerning->size(); ++i) {
        const Json* row = Row(*kerning, i, 3);
        char32_t left = 0;
        char32_t right = 0;
        int64_t delta = 0;
        if (row == nullptr || !ReadCodePoint((*row)[0], left) || !ReadCodePoint((*row)[1], right) ||
            !ReadUnits((*row)[2], -kMaxUnits, kMaxUnits, delta)) {
            error = "kerning " + std::to_string(i) +
                    " is not [code point, code point, font units within 65535]";
            return nullptr;
        }
        // The delta keeps its sign: -100 units in a line of 2000 become -0.05, which pulls the
        // pair together.
        metrics->_kerning.emplace_back(PairKey(left, right), static_cast<float>(delta) / lineUnits);
    }
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    const auto sameKey = [](const auto& a, const auto& b) { return a.first == b.first; };
    // Sorting has to come before the duplicate check, which compares neighbours only, and before
    // any binary search.
    std::sort(metrics->_advances.begin(), metrics->_advances.end(), byKey);
    std::sort(metrics->_kerning.begin(), metrics->_kerning.end(), byKey);
    if (std::adjacent_find(metrics->_advances.begin(), metrics->_advances.end(), sameKey) !=
            metrics->_advances.end() ||
        std::adjacent_find(metrics->_kerning.begin(), metrics->_kerning.end(), sameKey) !=
            metrics->_kerning.end()) {
        error = "names a character or a pair twice";
        return nullptr;
    }
    // Only the code point is compared, so the 0.0f merely fills the pair that the search needs.
    const auto has = [&metrics, &byKey](char32_t c) {
        return std::binary_search(metrics->_advances.begin(), metrics->_advances.end(),
                                  std::pair<char32_t, float>(c, 0.0f), byKey);
    };
    if (!has(U'?') || !has(U' ')) {
        error = "lacks the space or the '?' that stands in for missing characters";
        return nullptr;
    }
    // The check above guarantees that '?' is found, so this call cannot fall back to the
    // replacement advance that is still unset.
    metrics->_replacementAdvance = metrics->Advance(U'?');
    return metrics;
}

const FontMetrics* FontMetrics::Default() {
    const std::string root = Assets::Root().string();
    auto it = Cache().find(root);
    if (it == Cache().end()) {
        std::string error;
        auto metrics = Load(DefaultPath, error);
        if (!metrics) {
            Log::Error("Text: " + error + "; labels are not laid out");
        }
        // A failed load is stored as a null pointer, so later calls for this root return null
        // without reading the file or logging again.
        it = Cache().emplace(root, std::move(metrics)).first;
    }
    return it->second.get();
}

float FontMetrics::Advance(char32_t codePoint) const {
    // The search lands on the first entry not below the code point, which may be a larger one or
    // the end, hence the equality test before its value is used.
    auto it = std::lower_bound(_advances.begin(), _advances.end(), codePoint,
                               [](const auto& entry, char32_t c) { return entry.first < c; });
    return it != _advances.end() && it->first == codePoint ? it->second : _replacementAdvance;
}

float FontMetrics::Kerning(char32_t left, char32_t right) const {
    const uint64_t key = PairKey(left, right);
    auto it = std::lower_bound(_kerning.begin(), _kerning.end(), key,
                               [](const auto& entry, uint64_t k) { return entry.first < k; });
    // A pair without an entry leaves the advance unchanged.
    return it != _kerning.end() && it->first == key ? it->second : 0.0f;
}

std::vector<char32_t> FontMetrics::CodePoints() const {
    std::vector<char32_t> codePoints;
    codePoints.reserve(_advances.size());
    for (const auto& [codePoint, advance] : _advances) {
        codePoints.push_back(codePoint);
    }
    return codePoints;
}

}  // namespace Engine
