/*
 * Turns the worker setup, each conversion request and each result into flat byte strings, and
 * turns those strings back into the same structures. Encoder appends every value in its own width
 * and every text as a 4-byte length followed by its bytes. Decoder reads the same sequence back
 * and stops for good at its first short or bad read. Both sides walk the same field lists, so a
 * record decodes only while the writer and the reader list the same fields in the same order.
 * FrameMessage puts a length and a kind byte in front of a payload, and MessageReader::Next cuts
 * the buffered stream back into those frames.
 */
#include "batch/workers/worker_protocol.h"

#include <cstring>
#include <type_traits>

#include "settings/field_table.h"

namespace pictavo {
namespace {

using R = RunState;
using F = FileJob;

// The order of this list is the order on the wire, so a field added, removed or moved here changes
// the encoding on both ends at once.
const RecordField<RunState> kRunStateFields[] = {
    &R::ProgramFolder,    &R::CurrentInput, &R::InputPath,       &R::RelativeFolder,
    &R::CurrentOutput,    &R::OutputFolder, &R::RandomNumber,    &R::FileCounter,
    &R::InputFormat,      &R::LoadedBpp,    &R::OutputFif,       &R::OutputExtension,
    &R::OutputBpp,        &R::SaveFlags,    &R::AutoBpp,         &R::PendingRefresh,
    &R::CommandLineInput, &R::RunMode,      &R::ResultWidth,     &R::ResultHeight,
    &R::ConverterFrom,    &R::ConverterTo,  &R::PreferencesPage,
};

// Shared by requests and results, so a worker reports every field of the record it was handed,
// including any it filled in.
const RecordField<FileJob> kFileJobFields[] = {
    &F::inputPath,  &F::relativeFolder, &F::fileCounter, &F::randomNumber,
    &F::loadedBpp,  &F::outputBpp,      &F::resultWidth, &F::resultHeight,
    &F::outputPath, &F::failure,        &F::note,
};

// "PXW1": tells a worker that the setup comes from a driver of its own kind.
constexpr uint32_t kSetupMagic = 0x31575850;

class Encoder {
 public:
  template <class T>
  void Put(const T& value) {
    // A text is written as its uint32_t length and then its bytes, with no terminator: "ab" takes
    // 4 + 2 = 6 bytes.
    if constexpr (std::is_same_v<T, std::string>) {
      Put(static_cast<uint32_t>(value.size()));
      out_.append(value);
    } else {
      static_assert(std::is_arithmetic_v<T>);
      // The bytes are copied in host order, so an int32_t holding 1 becomes 01 00 00 00 on a
      // little-endian machine.
      char bytes[sizeof(T)];
      std::memcpy(bytes, &value, sizeof(T));
      out_.append(bytes, sizeof(T));
    }
  }
  template <class Record, class Fields>
  void PutRecord(const Record& record, const Fields& fields) {
    for (const auto& field : fields) {
      // std::visit gives the member pointer its own type, so record.*member has the field's type
      // and the matching Put branch runs.
      std::visit([&](auto member) { Put(record.*member); }, field);
    }
  }
  // Moves the buffer out, so each encoder is meant to be taken once.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

class Decoder {
 public:
  explicit Decoder(std::string_view in) : in_(in) {}

  template <class T>
  void Get(T& value) {
    // Once a read has failed, every later Get leaves its target untouched, so callers decode the
    // whole record and check Complete only once.
    if (!ok_) return;
    if constexpr (std::is_same_v<T, std::string>) {
      uint32_t size = 0;
      Get(size);
      // The length is checked against the bytes that remain before any copy, so a corrupt length
      // such as 0xFFFFFFFF fails instead of reading past the input.
      if (!ok_ || size > in_.size()) {
        ok_ = false;
        return;
      }
      value.assign(in_.data(), size);
      in_.remove_prefix(size);
    } else {
      static_assert(std::is_arithmetic_v<T>);
      if (in_.size() < sizeof(T)) {
        ok_ = false;
        return;
      }
      std::memcpy(&value, in_.data(), sizeof(T));
      in_.remove_prefix(sizeof(T));
    }
  }
  template <class Record, class Fields>
  void GetRecord(Record& record, const Fields& fields) {
    for (const auto& field : fields) {
      std::visit([&](auto member) { Get(record.*member); }, field);
    }
  }
  // Every byte read and nothing malformed.
  bool Complete() const { return ok_ && in_.empty(); }

 private:
  std::string_view in_;
  bool ok_ = true;
};

}  // namespace

// Built afresh on each call from the rows of the settings table, turning each row's member pointer
// into the variant type used here.
std::vector<RecordField<Settings>> SettingsRecordFields() {
  std::vector<RecordField<Settings>> fields;
  for (const SettingsFieldRow& row : SettingsFieldTable()) {
    std::visit([&](auto member) { fields.emplace_back(member); }, row.field);
  }
  return fields;
}

std::span<const RecordField<RunState>> RunStateFields() {
  return kRunStateFields;
}

std::span<const RecordField<FileJob>> FileJobFields() {
  return kFileJobFields;
}

// Setup layout: the magic number, then the settings fields, then the run-state fields.
std::string EncodeSetup(const WorkerSetup& setup) {
  Encoder out;
  out.Put(kSetupMagic);
  out.PutRecord(setup.settings, SettingsRecordFields());
  out.PutRecord(setup.run, RunStateFields());
  return out.Take();
}

std::optional<WorkerSetup> DecodeSetup(std::string_view payload) {
  Decoder in(payload);
  uint32_t magic = 0;
  in.Get(magic);
  // A payload shorter than 4 bytes leaves magic at 0, which fails this test.
  if (magic != kSetupMagic) return std::nullopt;
  WorkerSetup setup;
  in.GetRecord(setup.settings, SettingsRecordFields());
  in.GetRecord(setup.run, RunStateFields());
  // Complete also rejects trailing bytes, so a payload with anything left over yields nothing.
  if (!in.Complete()) return std::nullopt;
  return setup;
}

std::string EncodeRequest(const WorkerRequest& request) {
  Encoder out;
  out.PutRecord(request.file, FileJobFields());
  out.Put(request.temporaryPath);
  return out.Take();
}

std::optional<WorkerRequest> DecodeRequest(std::string_view payload) {
  Decoder in(payload);
  WorkerRequest request;
  in.GetRecord(request.file, FileJobFields());
  in.Get(request.temporaryPath);
  if (!in.Complete()) return std::nullopt;
  return request;
}

std::string EncodeResult(const WorkerResult& result) {
  Encoder out;
  // ok travels as one byte, 1 or 0.
  out.Put(static_cast<int8_t>(result.ok ? 1 : 0));
  out.PutRecord(result.file, FileJobFields());
  return out.Take();
}

std::optional<WorkerResult> DecodeResult(std::string_view payload) {
  Decoder in(payload);
  int8_t ok = 0;
  in.Get(ok);
  WorkerResult result;
  result.ok = ok == 1;
  in.GetRecord(result.file, FileJobFields());
  // A flag byte other than 0 or 1 rejects the whole payload, even when every field decoded.
  if (!in.Complete() || (ok != 0 && ok != 1)) return std::nullopt;
  return result;
}

std::string FrameMessage(WorkerMessageKind kind, std::string_view payload) {
  // The length counts the kind byte: a 10-byte payload gives length 11 and a 15-byte frame.
  const uint32_t length = static_cast<uint32_t>(payload.size() + 1);
  std::string frame(sizeof length, '\0');
  std::memcpy(frame.data(), &length, sizeof length);
  frame.push_back(static_cast<char>(kind));
  frame.append(payload);
  return frame;
}

std::optional<WorkerMessage> MessageReader::Next() {
  // With fewer than 4 bytes buffered, even the length is unknown, so it waits; a broken stream
  // stays broken.
  if (broken_ || buffer_.size() < sizeof(uint32_t)) return std::nullopt;
  uint32_t length = 0;
  std::memcpy(&length, buffer_.data(), sizeof length);
  // Every frame counts at least its kind byte, so 0 cannot be a real length; that or an oversized
  // length marks the stream broken for good.
  if (length == 0 || length > kMaxWorkerMessageBytes) {
    broken_ = true;
    return std::nullopt;
  }
  // A partial frame stays buffered until Append brings the rest.
  if (buffer_.size() < sizeof length + length) return std::nullopt;
  WorkerMessage message;
  message.kind = static_cast<WorkerMessageKind>(buffer_[sizeof length]);
  message.payload = buffer_.substr(sizeof length + 1, length - 1);
  // Drops the consumed frame so the next call starts at the following length field.
  buffer_.erase(0, sizeof length + length);
  return message;
}

}  // namespace pictavo
