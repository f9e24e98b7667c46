/*
 * Translates locale names into languages and languages into names by searching two constant tables
 * from the front. A locale is lowercased and split at its first separator into a language code and
 * a rest; the code picks the row, and the rest matters only for Chinese. Input without a match
 * gives Unknown instead of an error. A new language needs a row in Names to be printed and one in
 * Codes to be detected.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace Engine {

namespace {

using Entry = std::pair<SystemLanguage, const char*>;

// Rows are found by value, not by index, so reordering the enum does not shift the names. The
// spellings are what ToString hands out, so changing one changes what its callers see.
constexpr Entry Names[] = {
    {SystemLanguage::Afrikaans, "Afrikaans"},
    {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::Basque, "Basque"},
    {SystemLanguage::Belarusian, "Belarusian"},
    {SystemLanguage::Bulgarian, "Bulgarian"},
    {SystemLanguage::Catalan, "Catalan"},
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::Czech, "Czech"},
    {SystemLanguage::Danish, "Danish"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::Estonian, "Estonian"},
    {SystemLanguage::Faroese, "Faroese"},
    {SystemLanguage::Finnish, "Finnish"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Greek, "Greek"},
    {SystemLanguage::Hebrew, "Hebrew"},
    {SystemLanguage::Hungarian, "Hungarian"},
    {SystemLanguage::Icelandic, "Icelandic"},
    {SystemLanguage::Indonesian, "Indonesian"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Latvian, "Latvian"},
    {SystemLanguage::Lithuanian, "Lithuanian"},
    {SystemLanguage::Norwegian, "Norwegian"},
    {SystemLanguage::Polish, "Polish"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Romanian, "Romanian"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::SerboCroatian, "SerboCroatian"},
    {SystemLanguage::Slovak, "Slovak"},
    {SystemLanguage::Slovenian, "Slovenian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Swedish, "Swedish"},
    {SystemLanguage::Thai, "Thai"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Ukrainian, "Ukrainian"},
    {SystemLanguage::Vietnamese, "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Hindi, "Hindi"},
    {SystemLanguage::Unknown, "Unknown"},
};

// ISO 639 codes (with their older aliases) of the languages above.
constexpr std::pair<std::string_view, SystemLanguage> Codes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    {"hi", SystemLanguage::Hindi},
};

// The codes, regions and script names compared below are all lower case, so "TR_tr" and "zh_Hant"
// match only after this step.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Chinese names its script through the region (or a "@"/"_Hant" style modifier).
SystemLanguage ChineseVariant(const std::string& rest) {
    // The script name may stand anywhere, the region only at the start, where an encoding may
    // still follow it: "zh_TW.UTF-8" arrives as "tw.utf-8". This test runs first, so "cn@hant" is
    // Traditional despite its region.
    if (rest.find("hant") != std::string::npos || rest.starts_with("tw") ||
        rest.starts_with("hk") || rest.starts_with("mo")) {
        return SystemLanguage::ChineseTraditional;
    }
    // For "zh-Hans-HK" the rest is "hans-hk": "hk" is not at its start, so the test above fails
    // and the script decides for Simplified.
    if (rest.find("hans") != std::string::npos || rest.starts_with("cn") ||
        rest.starts_with("sg")) {
        return SystemLanguage::ChineseSimplified;
    }
    // Neither script nor known region, as in "zh" or "zh.UTF-8", leaves the variant open.
    return SystemLanguage::Chinese;
}

}  // namespace

const char* ToString(SystemLanguage language) {
    for (const auto& [value, name] : Names) {
        if (value == language) {
            return name;
        }
    }
    // Reached for a number cast to the enum that has no row in Names.
    return "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    const std::string lower = Lower(locale);
    // Region, encoding and modifier each have their own separator, and '-' also admits tags such
    // as "pt-BR". "tr_TR.UTF-8" is cut at index 2 into "tr" and "tr.utf-8".
    const size_t end = lower.find_first_of("_-.@");
    // Without a separator, end is npos and substr takes the whole text, so "en" is its own code.
    const std::string code = lower.substr(0, end);
    // The test for npos is needed because npos + 1 wraps to 0, which would make the rest a copy of
    // the whole name.
    const std::string rest = end == std::string::npos ? "" : lower.substr(end + 1);
    for (const auto& [candidate, language] : Codes) {
        // The whole code must match: "fil" is not taken for "fi", and "c" or "posix" finds no row.
        if (candidate == code) {
            // Other languages ignore the region, so "pt_BR" and "pt_PT" both give Portuguese.
            return language == SystemLanguage::Chinese ? ChineseVariant(rest) : language;
        }
    }
    return SystemLanguage::Unknown;
}

}  // namespace Engine
