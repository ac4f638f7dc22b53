/*
 * Wraps libarchive's seekable ZIP reader to list a theme archive's entries and pull out the bytes
 * of chosen ones. Open walks every header once to fill entries_ with the entries whose size is
 * above zero. Extract and ExtractAll each reopen the file with OpenZip and check entries_ through
 * Has before reading. ReadData gathers one entry's bytes in 16 KiB blocks.
 */
#include "gui/themes/zip_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <utility>

#include "platform/files.h"

namespace pictavo::gui {
namespace {

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveCloser>;

// The seekable ZIP reader takes the sizes from the central directory, which
// entries written with a data descriptor lack in their local headers.
ArchiveHandle OpenZip(const std::string& path) {
  ArchiveHandle handle(archive_read_new());
  if (!handle) return nullptr;
  archive_read_support_format_zip_seekable(handle.get());
  if (archive_read_open_filename(handle.get(), path.c_str(), 16384) != ARCHIVE_OK) return nullptr;
  return handle;
}

// Reads the data of the current entry, at most `limit` bytes when not 0.
std::optional<std::string> ReadData(archive* a, size_t limit) {
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const la_ssize_t got = archive_read_data(a, buffer, sizeof buffer);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    // With a limit of 255, a first block of 16384 bytes is cut to 255 and reading stops. A limit
    // of 0 reads to the end.
    if (limit != 0 && bytes.size() >= limit) {
      bytes.resize(limit);
      break;
    }
  }
  return bytes;
}

}  // namespace

std::optional<ZipArchive> ZipArchive::Open(const std::string& path) {
  const std::optional<int64_t> size = FileSize(path);
  // A missing or zero-length file is refused before libarchive is asked.
  if (!size || *size <= 0) return std::nullopt;
  ArchiveHandle handle = OpenZip(path);
  if (!handle) return std::nullopt;

  ZipArchive zip(path);
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(handle.get(), &entry)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    // An unknown size counts as 0, so such an entry is left out of entries_, as a folder is.
    const int64_t entry_size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    if (name != nullptr && entry_size > 0) zip.entries_.emplace(name, entry_size);
    // Skipping the data moves the reader to the next header without unpacking anything.
    archive_read_data_skip(handle.get());
  }
  // Any header error, rather than a clean end, rejects the whole archive.
  if (status != ARCHIVE_EOF) return std::nullopt;
  return zip;
}

std::optional<std::string> ZipArchive::Extract(const std::string& name, size_t limit) const {
  if (!Has(name)) return std::nullopt;
  ArchiveHandle handle = OpenZip(path_);
  if (!handle) return std::nullopt;
  archive_entry* entry = nullptr;
  while (archive_read_next_header(handle.get(), &entry) == ARCHIVE_OK) {
    const char* entry_name = archive_entry_pathname(entry);
    // Names are compared exactly, including case.
    if (entry_name != nullptr && name == entry_name) return ReadData(handle.get(), limit);
    archive_read_data_skip(handle.get());
  }
  return std::nullopt;
}

std::map<std::string, std::string> ZipArchive::ExtractAll(
    const std::set<std::string>& names) const {
  std::map<std::string, std::string> found;
  ArchiveHandle handle = OpenZip(path_);
  if (!handle) return found;
  archive_entry* entry = nullptr;
  // The pass ends once every requested name has been read or the headers run out.
  while (found.size() < names.size() &&
         archive_read_next_header(handle.get(), &entry) == ARCHIVE_OK) {
    const char* entry_name = archive_entry_pathname(entry);
    if (entry_name != nullptr && names.count(entry_name) != 0 && Has(entry_name)) {
      // A failed read leaves the name out of the result, and the entry is skipped.
      if (std::optional<std::string> bytes = ReadData(handle.get(), 0)) {
        found.emplace(entry_name, std::move(*bytes));
        continue;
      }
    }
    archive_read_data_skip(handle.get());
  }
  return found;
}

}  // namespace pictavo::gui
