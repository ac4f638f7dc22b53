#pragma once

#include <sys/types.h>
#include <optional>
#include <string>
#include <string_view>

namespace pictavo {

// The hidden files a parallel run's workers write their results to before
// the driver renames them into place: ".pictavo-<pid>-<n>.part", with the
// driver's process id, so that a later run can tell whose they are.

// A name for a new temporary file of this process: each call gives the next
// number.
std::string NewTemporaryFileName();

// The process id in a name of exactly the form ".pictavo-<digits>-<digits>.part";
// nothing for any other name (or a process id no process can have).
std::optional<pid_t> TemporaryFileOwner(std::string_view name);

// Whether `pid` may still be a run that writes temporary files: alive, and a
// Pictavo program (its executable's name begins with "pictavo", or it runs
// this process's executable). When that cannot be told (no /proc), the answer
// is yes, so that nothing is removed on a guess.
bool MayBeWritingTemporaries(pid_t pid);

// Removes from `folder` the temporary files that runs no longer alive left
// behind: names of exactly the form above, regular files owned by this
// user, whose process MayBeWritingTemporaries says is gone. Anything else
// stays. To be called before this process writes temporary files to the
// folder: one bearing this process's own id is then left by an earlier
// process that had the same id (as every run in a container may have), and
// is removed too. Returns how many files were removed.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace pictavo
