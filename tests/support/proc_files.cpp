/*
 * Reads a /proc file with open and read, returning whatever text arrived before end of file or
 * before the first failed read; if the open fails, the result is empty.
 */
#include "support/proc_files.h"

#include <fcntl.h>
#include <unistd.h>

namespace pictavo::test_support {

std::string ReadProcFile(const std::filesystem::path& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

}  // namespace pictavo::test_support
