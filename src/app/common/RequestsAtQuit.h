#pragma once

namespace BrixelApp {

// Lets requests already on the wire at quit be answered, without further
// frames, for at most `graceSeconds` of wall time.
void LetRequestsFinish(double graceSeconds);

}  // namespace BrixelApp
