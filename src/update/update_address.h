#pragma once

#include <string>

namespace pictavo {

// The address of the update file, fixed at build time (the CMake cache
// variable PICTAVO_UPDATE_URL). Empty in a build made without the update
// check. Builds that carry the tests take the environment variable
// PICTAVO_UPDATE_URL instead when it is set (even to an empty text), so
// that tests can point the check at a server of their own.
std::string UpdateAddress();

}  // namespace pictavo
