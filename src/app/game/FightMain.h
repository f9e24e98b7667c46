#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace BrixelFight {

// All of brixel-fight's main(): the command line, the checks that come before the
// game (data directory, secret key, window) and the run. Level lines go to `out`,
// messages to `err`; the exit code is returned.
int FightMain(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err);

}  // namespace BrixelFight
