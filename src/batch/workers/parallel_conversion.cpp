#include "batch/workers/parallel_conversion.h"

#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/naming/random_sequence.h"
#include "batch/naming/run_outputs.h"
#include "batch/workers/conversion_worker.h"
#include "batch/workers/file_peaks.h"
#include "batch/workers/parallel_scheduler.h"
#include "batch/workers/worker_process.h"
#include "batch/workers/worker_protocol.h"
#include "formats/file_signature.h"
#include "formats/pixel_budget.h"
#include "platform/ascii_text.h"
#include "platform/clock.h"
#include "platform/file_system_sync.h"
#include "platform/part_files.h"
#include "platform/replace_file.h"
#include "settings/file_macros.h"

namespace pictavo {
namespace {

// A successful file is reported as taking at least a second, as the
// in-process worker does.
constexpr int64_t kShortestDuration = 1000;
// Wall-clock time one file may take before its worker is killed.
constexpr int64_t kFileTimeLimitMillis = 600'000;

// Tests shorten the time limit with PICTAVO_TEST_FILE_TIME_LIMIT_MS.
int64_t FileTimeLimitMillis() {
#ifdef PICTAVO_TEST_HOOKS
  const char* text = std::getenv("PICTAVO_TEST_FILE_TIME_LIMIT_MS");
  if (text == nullptr || *text == '\0') return kFileTimeLimitMillis;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  return (*end == '\0' && value > 0) ? value : kFileTimeLimitMillis;
#else
  return kFileTimeLimitMillis;
#endif
}

std::string TimeLimitReason(int64_t millis) {
  const int64_t seconds = (millis + 999) / 1000;
  return "the conversion took longer than " + std::to_string(seconds) +
         (seconds == 1 ? " second" : " seconds") + " and was stopped";
}

// Whether an output depends on the counter or random number handed out.
bool UsesHandedOutValues(const Settings& settings) {
  for (const std::string* text : {&settings.FilenameMask, &settings.WatermarkText}) {
    for (std::string_view macro : {"%n%", "%rnd%"}) {
      if (FindIgnoringAsciiCase(*text, macro) != std::string_view::npos) return true;
    }
  }
  return false;
}

// Results are committed in groups: the workers write their temporary files
// without flushing them, the driver flushes a group's files with one flush
// per file system (syncfs) and then renames them all into place. Each
// output is so either absent or whole, whatever happens. The renames reach
// the disk with the next group's flush; those of the last group with a
// flush of their folders when the run ends.
//
// A group is committed when it nearly fills the files that may be started
// beyond the last commit, when kCommitGroupMillis have passed since the last
// one, or at once when nothing else is running, a stop or pause is asked for
// or the run is interrupted. The files that may be started beyond the last
// commit are kAheadPerJob for each job at first, so that a stop early in a
// run finds few files started, and twice as many after each group that
// filled them, up to kLargestAhead, so that the groups of many small files
// are large.
constexpr int64_t kCommitGroupMillis = 100;
constexpr size_t kAheadPerJob = 8;
constexpr size_t kLargestAhead = 64;

std::string WriteFailure(int error) {
  return std::string("cannot write the output file: ") + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct Slot {
  std::unique_ptr<WorkerProcess> worker;
  std::optional<size_t> file;  // the file in hand
  int64_t started = 0;         // when it was handed over (monotonic milliseconds)
};

// What is known of one file between its start and its commit.
struct Pending {
  FileJob file;
  bool ok = false;
  std::string temporary;    // where its result is (or was to be) written
  int64_t duration = 0;     // milliseconds from hand-over to result
  std::string renamedFrom;  // the path the mask gave, when the output was renamed
};

class ParallelRun {
 public:
  ParallelRun(Context& context, EventSink& sink, RunControl& control,
              const InterruptWatch* interrupts, bool ticks)
      : context_(context),
        sink_(sink),
        control_(control),
        ticks_(ticks),
        settings_(context.settings),
        run_(context.run),
        interrupts_(interrupts),
        debug_(context.run.CommandLineInput == 1 && context.run.RunMode == "DEBUG"),
        random_(FixedRunSeed() ? std::nullopt : std::optional<int32_t>(context.run.RandomNumber),
                FixedRunSeed().value_or(DrawRunSeed())),
        firstCounter_(context.run.FileCounter),
        timeLimit_(FileTimeLimitMillis()),
        pending_(context.inputs.size()),
        outputs_(context.inputs, context.run.OutputFolder),
        scheduler_(EstimateFilePeaks(context.inputs, context.settings), SchedulerOptions(context)) {
    const int slots =
        std::min<size_t>(ResolveJobs(settings_), std::max<size_t>(1, pending_.size()));
    slots_.resize(static_cast<size_t>(slots));
    ahead_ = kAheadPerJob * static_cast<size_t>(ResolveJobs(settings_));
    setupFrame_ = FrameMessage(WorkerMessageKind::kSetup, EncodeSetup({settings_, run_}));
  }

  int Run();

 private:
  static ParallelScheduler::Options SchedulerOptions(const Context& context) {
    ParallelScheduler::Options options;
    options.jobs = ResolveJobs(context.settings);
    options.budgetBytes = PixelBudget::Of(context.settings).bytes();
    options.valuesMatter = UsesHandedOutValues(context.settings);
    // Room for a commit group beyond the files in hand; a stop still finds
    // few files started beyond the last one committed.
    options.maxAhead = kAheadPerJob * static_cast<size_t>(options.jobs);
    return options;
  }

  bool Interrupted() const { return interrupts_ != nullptr && interrupts_->Pending() != 0; }
  void StartFiles();
  void ShowProgress() {
    if (ticks_) {
      sink_.Publish(ProgressEvent{highestStarted_, highestPath_,
                                  static_cast<int32_t>(scheduler_.committed())});
    }
  }
  bool Stopping() const { return !context_.job.running || control_.StopRequested(); }
  void StartFile(Slot& slot, const ParallelScheduler::Assignment& assignment);
  bool HandOver(Slot& slot, const std::string& frame, std::string& error);
  void Wait();
  void CollectResult(Slot& slot);
  void FailInHand(Slot& slot, const std::string& reason);
  void Finished(size_t index, bool ok);
  void DropResults();
  bool GroupDue() const;
  void CommitGroup();
  void FlushGroup(size_t first, size_t count);
  void SyncRenames();
  void Commit(size_t index);
  bool MoveIntoPlace(const std::string& temporary, const std::string& path, std::string& failure);
  void PublishOutcome(const Pending& pending, bool ok);
  void Abandon();
  void RemoveTemporary(size_t index);

  Context& context_;
  EventSink& sink_;
  RunControl& control_;
  const bool ticks_;
  Settings& settings_;
  RunState& run_;
  const InterruptWatch* interrupts_;
  const bool debug_;
  RandomSequence random_;
  const int32_t firstCounter_;
  const int64_t timeLimit_;
  std::vector<Pending> pending_;
  RunOutputs outputs_;
  ParallelScheduler scheduler_;
  std::vector<Slot> slots_;
  std::string setupFrame_;
  int32_t converted_ = 0;
  int32_t highestStarted_ = 0;
  int64_t lastDuration_ = 0;
  std::string highestPath_;
  bool stopSeen_ = false;
  FileSystemSync fileSystems_;
  std::set<std::string> watchedFolders_;
  bool flushEachFile_ = false;           // a folder could not be watched
  std::set<std::string> foldersToSync_;  // of renames no flush has covered yet
  int64_t lastGroup_ = 0;  // when the last group was committed (monotonic milliseconds)
  size_t ahead_ = 0;       // files that may be started beyond the last commit
};

int ParallelRun::Run() {
  for (;;) {
    if (Interrupted()) break;
    control_.Drain();
    if (Stopping() && !stopSeen_) {
      stopSeen_ = true;
      scheduler_.StopStarting();
      sink_.Publish(StoppingEvent{});
    }
    // Idle workers get their next file before the commits, whose renames
    // and flushes would otherwise keep them waiting.
    StartFiles();
    if (GroupDue()) CommitGroup();
    if (scheduler_.Done()) break;
    ShowProgress();
    Wait();
  }
  if (Interrupted()) Abandon();
  SyncRenames();
  for (Slot& slot : slots_) {
    if (slot.worker) slot.worker->Finish();
    slot.worker.reset();
  }
  std::lock_guard<std::mutex> guard(context_.job.lock);
  context_.job.count = converted_;
  return 0;
}

void ParallelRun::StartFiles() {
  // A pause holds new files back; those in hand go on.
  if (control_.PauseRequested() && !Stopping()) return;
  for (Slot& slot : slots_) {
    if (slot.file) continue;
    std::optional<ParallelScheduler::Assignment> assignment = scheduler_.NextToStart();
    if (!assignment) return;
    StartFile(slot, *assignment);
  }
}

void ParallelRun::StartFile(Slot& slot, const ParallelScheduler::Assignment& assignment) {
  const size_t index = assignment.index;
  const InputEntry& entry = context_.inputs[index];
  Pending& pending = pending_[index];
  pending = Pending{};
  FileJob& file = pending.file;
  file.inputPath = entry.path;
  file.relativeFolder = entry.subfolder;
  file.fileCounter = firstCounter_ + assignment.successesBefore;
  file.randomNumber = random_.At(static_cast<size_t>(assignment.successesBefore));

  const int32_t number = static_cast<int32_t>(index) + 1;
  if (number > highestStarted_) {
    highestStarted_ = number;
    highestPath_ = entry.path;
    sink_.Publish(FileStartedEvent{number, entry.path});
    std::lock_guard<std::mutex> guard(context_.job.lock);
    context_.job.currentNumber = number;
    context_.job.currentFile = entry.path;
    context_.job.lastDuration = lastDuration_;
  }
  if (settings_.KeepSubfolders) EnsureOutputFolder(run_.OutputFolder, entry.subfolder);
  const std::string folder = OutputFolderFor(settings_, run_, file);
  outputs_.PrepareFolder(folder);
  if (watchedFolders_.insert(folder).second && !fileSystems_.Watch(folder)) flushEachFile_ = true;
  pending.temporary = folder + NewTemporaryFileName();

  slot.file = index;
  slot.started = MonotonicMillis();
  std::string error;
  if (!HandOver(slot,
                FrameMessage(WorkerMessageKind::kConvert, EncodeRequest({file, pending.temporary})),
                error)) {
    FailInHand(slot, error);
  }
}

// Sends a request, starting a worker first when the slot has none; a worker
// that has gone since its last file is replaced once.
bool ParallelRun::HandOver(Slot& slot, const std::string& frame, std::string& error) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!slot.worker) {
      slot.worker = WorkerProcess::Start(WorkerExecutable(), setupFrame_, error);
      if (!slot.worker) return false;
    }
    if (slot.worker->Send(frame)) return true;
    slot.worker->Stop();
    slot.worker.reset();
    error = "the worker process could not take the file";
  }
  return false;
}

void ParallelRun::Wait() {
  std::vector<pollfd> fds;
  std::vector<Slot*> busy;
  int64_t timeout = -1;
  const int64_t now = MonotonicMillis();
  for (Slot& slot : slots_) {
    if (!slot.file || !slot.worker) continue;
    fds.push_back({slot.worker->fd(), POLLIN, 0});
    busy.push_back(&slot);
    const int64_t left = std::max<int64_t>(0, slot.started + timeLimit_ - now);
    timeout = timeout < 0 ? left : std::min(timeout, left);
  }
  if (interrupts_ != nullptr && interrupts_->WakeFd() >= 0) {
    fds.push_back({interrupts_->WakeFd(), POLLIN, 0});
  }
  // A stop or pause request wakes the wait at once.
  if (control_.WakeFd() >= 0) fds.push_back({control_.WakeFd(), POLLIN, 0});
  if (busy.empty()) {
    // Held by a pause with nothing in hand: sleep until it is withdrawn.
    if (control_.PauseRequested() && !Stopping() && !Interrupted()) control_.WaitWhilePaused();
    return;  // otherwise every file handed out has its result already
  }

  // Progress ticks are wanted ten times a second; a waiting group is
  // committed when its time comes.
  int64_t longest = ticks_ ? 100 : 60'000;
  if (scheduler_.ReadyInOrder() > 0) {
    longest = std::clamp<int64_t>(lastGroup_ + kCommitGroupMillis - now, 0, longest);
  }
  const int ready = poll(fds.data(), fds.size(), static_cast<int>(std::min(timeout, longest)));
  if (ready < 0 && errno != EINTR) return;
  if (Interrupted()) return;

  for (size_t i = 0; i < busy.size(); ++i) {
    if (fds[i].revents != 0) CollectResult(*busy[i]);
  }
  const int64_t later = MonotonicMillis();
  for (Slot* slot : busy) {
    if (slot->file && later - slot->started >= timeLimit_) {
      slot->worker->Stop();
      slot->worker.reset();
      FailInHand(*slot, TimeLimitReason(timeLimit_));
    }
  }
}

void ParallelRun::CollectResult(Slot& slot) {
  WorkerMessage message;
  const WorkerProcess::ReadState state = slot.worker->Read(message);
  if (state == WorkerProcess::ReadState::kWaiting) return;
  std::optional<WorkerResult> result;
  if (state == WorkerProcess::ReadState::kMessage && message.kind == WorkerMessageKind::kResult) {
    result = DecodeResult(message.payload);
  }
  if (!result) {
    // Gone, or talking nonsense: either way it is replaced.
    const int status = slot.worker->Stop();
    slot.worker.reset();
    FailInHand(slot, state == WorkerProcess::ReadState::kClosed
                         ? DescribeWorkerEnd(status)
                         : "the worker process sent a result that could not be read");
    return;
  }
  const size_t index = *slot.file;
  Pending& pending = pending_[index];
  pending.file = std::move(result->file);
  pending.ok = result->ok;
  pending.duration = MonotonicMillis() - slot.started;
  slot.file.reset();
  Finished(index, result->ok);
}

// The file in hand fails without a result from the worker.
void ParallelRun::FailInHand(Slot& slot, const std::string& reason) {
  const size_t index = *slot.file;
  Pending& pending = pending_[index];
  pending.ok = false;
  pending.file.failure = reason;
  pending.duration = MonotonicMillis() - slot.started;
  slot.file.reset();
  Finished(index, false);
}

void ParallelRun::Finished(size_t index, bool ok) {
  if (!ok) RemoveTemporary(index);
  if (!scheduler_.Finished(index, ok)) RemoveTemporary(index);
  DropResults();
}

void ParallelRun::DropResults() {
  for (size_t index : scheduler_.TakeDropped()) RemoveTemporary(index);
}

// Flushes the folders of the renames no flush has covered yet.
void ParallelRun::SyncRenames() {
  for (const std::string& folder : foldersToSync_) SyncFolderOfFile(folder);
  foldersToSync_.clear();
}

bool ParallelRun::GroupDue() const {
  const size_t ready = scheduler_.ReadyInOrder();
  if (ready == 0) return false;
  // The files in hand go on while the group is committed.
  const size_t window = ahead_ > slots_.size() ? ahead_ - slots_.size() : 1;
  return ready >= window || scheduler_.running() == 0 || Stopping() || control_.PauseRequested() ||
         Interrupted() || MonotonicMillis() - lastGroup_ >= kCommitGroupMillis;
}

// Commits the results ready in list order: flushed together first, then
// renamed into place one by one.
void ParallelRun::CommitGroup() {
  const size_t first = scheduler_.committed();
  const size_t count = scheduler_.ReadyInOrder();
  FlushGroup(first, count);
  // The next files start after the group, so that a stop asked for while
  // it is committed finds no more files started than before it.
  while (std::optional<size_t> next = scheduler_.NextToCommit()) {
    if (*next >= first + count) break;  // not flushed with this group
    Commit(*next);
  }
  lastGroup_ = MonotonicMillis();
  // A group that filled the window asks for a larger one.
  if (count + slots_.size() >= ahead_ && ahead_ < kLargestAhead) {
    ahead_ = std::min(2 * ahead_, kLargestAhead);
    scheduler_.SetMaxAhead(ahead_);
  }
}

// Gets the group's temporary files (and the renames of the groups before)
// to the disk; should that fail, each file is flushed by itself, and those
// that cannot be fail.
void ParallelRun::FlushGroup(size_t first, size_t count) {
  if (!flushEachFile_ && fileSystems_.SyncAll()) {
    foldersToSync_.clear();
    return;
  }
  SyncRenames();
  for (size_t index = first; index < first + count; ++index) {
    Pending& pending = pending_[index];
    int error = 0;
    if (pending.ok && !SyncFile(pending.temporary, &error)) {
      pending.ok = false;
      pending.file.failure = WriteFailure(error);
    }
  }
}

// Moves a worker's flushed result from its temporary file to `path`; the
// rename is flushed with the next group or at the end of the run.
bool ParallelRun::MoveIntoPlace(const std::string& temporary, const std::string& path,
                                std::string& failure) {
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    failure = WriteFailure(errno);
    return false;
  }
  foldersToSync_.insert(FolderOf(path));
  return true;
}

// Puts the result in place where RunOutputs allows, in list order, so that
// a numbered name is the one a run one file at a time would give.
void ParallelRun::Commit(size_t index) {
  Pending& pending = pending_[index];
  FileJob& file = pending.file;
  const OutputWriter move = [this, &pending](const std::string& path, std::string& failure) {
    return MoveIntoPlace(pending.temporary, path, failure);
  };
  const bool ok = pending.ok && outputs_.Commit(OutputFolderFor(settings_, run_, file), file, move,
                                                pending.renamedFrom);
  if (!ok) RemoveTemporary(index);
  run_.CurrentInput = file.inputPath;
  run_.RelativeFolder = file.relativeFolder;
  RecordFileValues(run_, file);
  PublishOutcome(pending, ok);

  if (ok) {
    ++converted_;
    lastDuration_ = std::max(pending.duration, kShortestDuration);
    run_.RandomNumber = random_.At(static_cast<size_t>(scheduler_.committedSuccesses() + 1));
    ++run_.FileCounter;
    ApplyFileTimestamp(settings_, run_.CurrentInput, run_.CurrentOutput);
  } else {
    lastDuration_ = 0;
  }
  {
    std::lock_guard<std::mutex> guard(context_.job.lock);
    context_.job.lastDuration = lastDuration_;
  }
  scheduler_.Committed(index, ok);
  DropResults();
}

void ParallelRun::PublishOutcome(const Pending& pending, bool ok) {
  FileFinishedEvent finished;
  finished.file = pending.file;
  finished.ok = ok;
  if (debug_) finished.signature = DetectFileSignature(pending.file.inputPath);
  finished.renamedFrom = pending.renamedFrom;
  sink_.Publish(finished);
}

// After an interrupt: the workers go at once, what is complete and next in
// list order is still committed, every other result is removed.
void ParallelRun::Abandon() {
  for (Slot& slot : slots_) {
    if (!slot.worker) continue;
    slot.worker->Stop();
    slot.worker.reset();
    if (slot.file) RemoveTemporary(*slot.file);
    slot.file.reset();
  }
  CommitGroup();
  for (size_t index = scheduler_.committed(); index < scheduler_.frontier(); ++index) {
    RemoveTemporary(index);
  }
}

void ParallelRun::RemoveTemporary(size_t index) {
  Pending& pending = pending_[index];
  if (!pending.temporary.empty()) unlink(pending.temporary.c_str());
}

}  // namespace

int ResolveJobs(const Settings& settings) {
  int jobs = settings.Jobs;
  if (jobs <= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    jobs = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  }
  return std::clamp(jobs, 1, kMaxJobs);
}

int ParallelConversionWorker(Context& context, EventSink& sink, RunControl& control,
                             const InterruptWatch* interrupts, bool progress_ticks) {
  ParallelRun run(context, sink, control, interrupts, progress_ticks);
  return run.Run();
}

}  // namespace pictavo
