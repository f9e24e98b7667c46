#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Template;

// Templates loaded so far, each read, parsed and checked once. Only loads
// that succeed are kept, so a file mended on disk loads on the next try.
class AssetCache {
public:
    static constexpr size_t MaxFileBytes = 4 * 1024 * 1024;
    // Templates that name templates that name templates...: a bound on the chain.
    static constexpr size_t MaxChain = 32;

    // The template, or empty with `error` set to one line naming the file and
    // where in it the fault lies.
    static std::shared_ptr<const Template> Get(std::string_view resourcePath, std::string& error);
    // True while the template is being loaded (a template that names one that
    // holds it: the outer load checks it).
    static bool IsLoading(std::string_view resourcePath);
    static void Clear();
};

}  // namespace Engine
