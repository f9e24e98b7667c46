#pragma once

namespace Engine {

// How the device can reach the internet, as far as its interfaces tell.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

}  // namespace Engine
