#include "platform/system_folders.h"

#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pictavo {
namespace {

uint64_t Device(unsigned high, unsigned low) {
  return static_cast<uint64_t>(makedev(high, low));
}

TEST(SystemFolderDevicesTest, TakesTheWholeFileSystemsMountedAtOrBelowTheKernelFolders) {
  const std::string mountinfo =
      "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
      "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
      "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw\n"
      "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
      "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw\n"
      "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
      // Names that only begin like a kernel folder.
      "40 28 8:17 / /devices rw - ext4 /dev/sdb1 rw\n"
      "41 28 8:18 / /process\\040data rw - ext4 /dev/sdb2 rw\n"
      // A mount point with a space, written as \040.
      "42 24 0:40 / /dev/my\\040disk rw - tmpfs tmpfs rw\n"
      // One file bound over a part of /proc, as containers mask /proc/kcore:
      // its device is the disk's.
      "43 22 254:0 /null /proc/kcore rw - ext4 /dev/vda rw\n"
      "short line\n";
  const std::map<uint64_t, std::string> expected = {
      {Device(0, 21), "/proc"}, {Device(0, 22), "/sys"}, {Device(0, 6), "/dev"},
      {Device(0, 24), "/dev"},  {Device(0, 29), "/sys"}, {Device(0, 40), "/dev"},
  };
  EXPECT_EQ(SystemFolderDevicesOf(mountinfo), expected);
}

TEST(SystemFolderDevicesTest, NeverHoldsTheDiskOfTheRoot) {
  struct stat root {};
  ASSERT_EQ(stat("/", &root), 0);
  const std::map<uint64_t, std::string> devices = SystemFolderDevices();
  EXPECT_EQ(devices.count(static_cast<uint64_t>(root.st_dev)), 0u);
  struct stat proc {};
  if (stat("/proc/self", &proc) == 0 && proc.st_dev != root.st_dev) {
    EXPECT_EQ(devices.count(static_cast<uint64_t>(proc.st_dev)), 1u);
  }
}

}  // namespace
}  // namespace pictavo
