// The game's data files as the engine reads them: parsed within the outside limits, then
// checked whole by the reader of their kind (templates and scenes, animation clips,
// state machines, sprite recipes). The first byte picks the kind, the rest is the file.
// Every component type of the game is linked, so templates name real ones; names that
// files refer to resolve under the repository's assets/.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/animation/ClipParser.h"
#include "engine/animation/ControllerParser.h"
#include "engine/assets/TemplateParser.h"
#include "engine/json/JsonParse.h"
#include "engine/backends/gl/atlas/SpriteRecipe.h"
#include "fuzz/FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SilenceLog();
    if (size < 1) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto document = std::make_unique<Engine::Json>(Engine::JsonParse::Outside(text));
    if (document->is_discarded()) {
        return 0;
    }
    std::string error;
    switch (data[0] % 4) {
        case 0:
            (void)Engine::TemplateParser::Parse("Fuzz/Template", std::move(document), error);
            break;
        case 1:
            (void)Engine::ClipParser::Parse("Fuzz/Clip", *document, error);
            break;
        case 2:
            (void)Engine::ControllerParser::Parse("Fuzz/Controller", *document, error);
            break;
        default:
            (void)Engine::Render::SpriteRecipe::Read(*document, error);
            break;
    }
    return 0;
}
