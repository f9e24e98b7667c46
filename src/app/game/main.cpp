// brixel-fight: the fight game, in a window or headless; with --autoplay a scripted
// player plays and each level's end is a JSON line on stdout. Logs go to stderr.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/common/StopRequest.h"
#include "app/game/FightMain.h"

int main(int argc, char** argv) {
    BrixelApp::StopRequest::InstallSignals();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return BrixelFight::FightMain(arguments, std::cout, std::cerr);
}
