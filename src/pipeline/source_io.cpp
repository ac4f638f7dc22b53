#include "pipeline/source_io.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace pictavo {
namespace {

// The read position over a source, with a buffer: FreeImage asks for a few
// bytes at a time in places, and each source read is a system call.
struct SourceCursor {
  const PsdSource& source;
  uint64_t position = 0;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(64 * 1024);
  uint64_t buffer_start = 0;
  size_t buffered = 0;

  // Copies `n` bytes at the position into `out`; false when the source
  // cannot give them.
  bool Take(uint8_t* out, size_t n) {
    if (n >= buffer.size()) {
      if (!source.Read(position, out, n)) return false;
      position += n;
      return true;
    }
    if (position < buffer_start || position + n > buffer_start + buffered) {
      const uint64_t left = source.Size() - position;
      const size_t fill = static_cast<size_t>(std::min<uint64_t>(buffer.size(), left));
      if (fill < n || !source.Read(position, buffer.data(), fill)) return false;
      buffer_start = position;
      buffered = fill;
    }
    std::copy_n(buffer.data() + (position - buffer_start), n, out);
    position += n;
    return true;
  }
};

unsigned DLL_CALLCONV ReadProc(void* out, unsigned size, unsigned count, fi_handle handle) {
  auto* cursor = static_cast<SourceCursor*>(handle);
  const uint64_t size_of_source = cursor->source.Size();
  if (size == 0 || cursor->position >= size_of_source) return 0;
  // Whole items only, as many as are left.
  const uint64_t items = std::min<uint64_t>(count, (size_of_source - cursor->position) / size);
  if (items == 0) return 0;
  if (!cursor->Take(static_cast<uint8_t*>(out), static_cast<size_t>(items * size))) return 0;
  return static_cast<unsigned>(items);
}

unsigned DLL_CALLCONV WriteProc(void*, unsigned, unsigned, fi_handle) {
  return 0;  // the document is only read
}

int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
  auto* cursor = static_cast<SourceCursor*>(handle);
  int64_t base = 0;
  switch (origin) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = static_cast<int64_t>(cursor->position);
      break;
    case SEEK_END:
      base = static_cast<int64_t>(cursor->source.Size());
      break;
    default:
      return -1;
  }
  const int64_t target = base + offset;
  if (target < 0) return -1;
  cursor->position = static_cast<uint64_t>(target);
  return 0;
}

long DLL_CALLCONV TellProc(fi_handle handle) {
  return static_cast<long>(static_cast<SourceCursor*>(handle)->position);
}

}  // namespace

FIBITMAP* LoadFromSource(FREE_IMAGE_FORMAT format, const PsdSource& source, int flags) {
  FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
  SourceCursor cursor{source};
  return FreeImage_LoadFromHandle(format, &io, static_cast<fi_handle>(&cursor), flags);
}

}  // namespace pictavo
