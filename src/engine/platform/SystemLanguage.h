#pragma once

#include <string_view>

namespace Engine {

// The device's language; ToString gives the names the backend expects.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};

const char* ToString(SystemLanguage language);

// The language of a POSIX locale name such as "tr_TR.UTF-8" or "zh_TW"; "C", "POSIX",
// an empty name and languages without a value give Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

}  // namespace Engine
