#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "batch/collection/input_list.h"
#include "settings/file_job.h"

namespace pictavo {

// Where one output of a run may be written.
struct OutputPlace {
  std::string path;         // where the output goes; empty when it may not be written
  std::string failure;      // why it may not, in plain words
  std::string renamedFrom;  // the path the mask gave, when this run has written that already
};

// Writes an output at `path`; false with the reason in `failure`.
using OutputWriter = std::function<bool(const std::string& path, std::string& failure)>;

// Keeps the outputs of one run apart from its inputs, from each other and
// inside the output folder. An output never replaces an input of the run
// (the same file by device and inode, whatever its name), nor anything that
// is not a regular file (a folder, a symbolic link, a pipe, a device); it
// never lands outside the output folder, whether through "..", an absolute
// name or a symbolic link. An output name this run has written already gets
// "-2", "-3", ... before its extension, so that no result of the run is
// lost; files left by earlier runs are replaced. The driver asks in list
// order, so a run converting several files at once names them as a run one
// file after another does.
class RunOutputs {
 public:
  // `inputs` are the run's input files (looked at now); `output_folder` is
  // the run's output folder, ending in "/".
  RunOutputs(const InputList& inputs, const std::string& output_folder);

  // The first time `folder` is named, removes the temporary files that
  // runs no longer alive left there (RemoveStaleTemporaries).
  void PrepareFolder(const std::string& folder);

  // Where the output `name`, as the file-name mask gave it, of a file whose
  // output folder is `folder` goes. Changes nothing on disk.
  OutputPlace Place(const std::string& folder, const std::string& name) const;

  // Notes that `path`, as Place gave it, now holds an output of this run.
  void Written(const std::string& path);

  // Places file.outputPath (below `folder`), prepares the folder it lands
  // in, writes the output there with `write` and notes it. True when it was
  // written: file.outputPath then names the file written, and
  // `renamed_from` the path the mask gave when the name had to change
  // (empty otherwise). False with the reason in file.failure.
  bool Commit(const std::string& folder, FileJob& file, const OutputWriter& write,
              std::string& renamed_from);

 private:
  using Identity = std::pair<uint64_t, uint64_t>;  // device, inode

  // A place, with the name the mask gave (a real folder and a name) and the
  // number the place got (1 for none).
  struct Choice {
    OutputPlace place;
    std::string wantedKey;
    std::string key;  // the place as a real folder and a name
    int number = 1;
  };
  Choice Choose(const std::string& folder, const std::string& name) const;

  // Whether this run has written the file `key` (a real folder and a name).
  bool WrittenThisRun(const std::string& key) const;
  // Notes that the file `key` (a real folder and a name) holds an output.
  void WrittenAt(const std::string& key);

  std::string outputFolder_;      // as the run names it, ending in "/"
  std::string realOutputFolder_;  // with every link resolved, without the final "/"
  std::set<Identity> inputs_;
  std::set<std::string> writtenNames_;  // real folder + "/" + name
  std::set<Identity> writtenFiles_;
  // The highest number each wanted name has had, so that many files of one
  // name do not try every number below it again.
  std::map<std::string, int> lastNumbers_;
  std::set<std::string> preparedFolders_;  // real paths
  std::set<std::string> preparedNames_;    // as they were named
};

// `name` with "-<number>" before its extension: "x.jpg" gives "x-2.jpg",
// "x" gives "x-2".
std::string NumberedName(const std::string& name, int number);

}  // namespace pictavo
