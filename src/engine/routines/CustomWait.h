#pragma once

namespace Engine {

// A wait object a routine can yield: the host asks it once per frame whether the
// routine must keep waiting. Web requests, timeouts and the like implement it.
class CustomWait {
public:
    virtual ~CustomWait() = default;
    virtual bool KeepWaiting() = 0;
};

}  // namespace Engine
