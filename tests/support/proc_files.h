#pragma once

#include <filesystem>
#include <string>

namespace pictavo::test_support {

// The whole of a /proc file, or what could be read of it. Plain system calls:
// a process that ends between open and read makes the read fail with ESRCH,
// which a file stream reports by throwing.
std::string ReadProcFile(const std::filesystem::path& path);

}  // namespace pictavo::test_support
