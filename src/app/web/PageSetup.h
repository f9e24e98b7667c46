#pragma once

#include <string>
#include <string_view>

namespace BrixelWeb {

// What the page tells the game before it starts (web/page/page.js sets it as
// Module.brixelGame from the game.json served beside the page): the game id and its key.
// The backend is the page's own origin, so no cross-origin rules are needed.
struct PageSetup {
    int gameId = 0;
    std::string secretKey;
    std::string trackerUrl;
    // Empty when the setup was read; else why it was not (the game then runs with id 0).
    std::string error;

    // Reads `json` (the page's object as text) and the page's origin; bounded, since the
    // file is whatever the server holds.
    static PageSetup Parse(std::string_view json, std::string origin);
    static constexpr size_t MaxBytes = 4096;
};

}  // namespace BrixelWeb
