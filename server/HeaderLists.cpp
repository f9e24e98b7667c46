#include "HeaderLists.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace GmServer {
namespace {

std::string_view TrimmedOfBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsInAnyCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Calls `visit` with each trimmed member of a comma-separated list until it
// returns true; whether one did.
template <typename Visit>
bool AnyMember(std::string_view list, Visit visit) {
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        end = end == std::string_view::npos ? list.size() : end;
        if (const std::string_view member = TrimmedOfBlanks(list.substr(start, end - start));
            !member.empty() && visit(member)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The parameters after a coding's name (";q=0.5"): "q=0", "q=0.0" and the like
// refuse the coding; any other weight, or none, accepts it.
bool WeightIsZero(std::string_view parameters) {
    for (std::size_t at = parameters.find(';'); at != std::string_view::npos;
         at = parameters.find(';', at + 1)) {
        std::string_view parameter = TrimmedOfBlanks(parameters.substr(at + 1));
        parameter = TrimmedOfBlanks(parameter.substr(0, parameter.find(';')));
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') &&
            parameter[1] == '=') {
            const std::string_view weight = TrimmedOfBlanks(parameter.substr(2));
            return !weight.empty() &&
                   std::all_of(weight.begin(), weight.end(), [](char c) { return c == '0' || c == '.'; });
        }
    }
    return false;
}

}  // namespace

bool AcceptsCoding(std::string_view acceptEncoding, std::string_view coding) {
    std::optional<bool> named;
    std::optional<bool> wildcard;
    AnyMember(acceptEncoding, [&](std::string_view member) {
        const std::size_t semicolon = member.find(';');
        const std::string_view name = TrimmedOfBlanks(member.substr(0, semicolon));
        const bool accepted =
            semicolon == std::string_view::npos || !WeightIsZero(member.substr(semicolon));
        if (EqualsInAnyCase(name, coding)) {
            named = accepted;
        } else if (name == "*") {
            wildcard = accepted;
        }
        return false;
    });
    return named.value_or(wildcard.value_or(false));
}

bool MatchesEntityTag(std::string_view ifNoneMatch, std::string_view etag) {
    if (TrimmedOfBlanks(ifNoneMatch) == "*") {
        return true;
    }
    return AnyMember(ifNoneMatch, [&](std::string_view tag) {
        if (tag.starts_with("W/")) {
            tag.remove_prefix(2);
        }
        return tag == etag;
    });
}

}  // namespace GmServer
