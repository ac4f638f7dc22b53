#pragma once

// Bounded, big-endian reading of a Photoshop document's bytes, shared by the
// validator and the readers of resources and layers. Every read is checked
// against the document's size; nothing is allocated by a size the file
// declares (the largest buffer is one read chunk).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace pictavo {

// Random access to the document's bytes; every read is bounds-checked.
class PsdSource {
 public:
  virtual ~PsdSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly `n` bytes at `at`, or fails.
  virtual bool Read(uint64_t at, uint8_t* out, size_t n) const = 0;
};

class PsdMemorySource final : public PsdSource {
 public:
  explicit PsdMemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool Read(uint64_t at, uint8_t* out, size_t n) const override {
    if (at > bytes_.size() || n > bytes_.size() - at) return false;
    if (n > 0) std::memcpy(out, bytes_.data() + at, n);  // an empty span has no data pointer
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
};

class PsdFileSource final : public PsdSource {
 public:
  PsdFileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t at, uint8_t* out, size_t n) const override {
    if (at > size_ || n > size_ - at) return false;
    while (n > 0) {
      const ssize_t got = pread(fd_, out, n, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      at += static_cast<uint64_t>(got);
      n -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
};

// Sequential big-endian reading through a fixed-size buffer.
class PsdReader {
 public:
  PsdReader(const PsdSource& source, uint64_t at) : source_(source), pos_(at) {}

  uint64_t Position() const { return pos_; }
  uint64_t Left() const { return pos_ < source_.Size() ? source_.Size() - pos_ : 0; }

  bool U8(uint8_t& v) {
    if (next_ == end_ && !Fill()) return false;
    v = buffer_[next_++];
    ++pos_;
    return true;
  }
  bool U16(uint16_t& v) { return Number(v, 2); }
  bool U32(uint32_t& v) { return Number(v, 4); }
  bool U64(uint64_t& v) { return Number(v, 8); }
  void Seek(uint64_t at) {
    pos_ = at;
    next_ = end_ = 0;
  }
  bool Skip(uint64_t n) {
    if (n > Left()) return false;
    const uint64_t buffered = end_ - next_;
    if (n <= buffered) {
      next_ += static_cast<size_t>(n);
    } else {
      next_ = end_ = 0;
    }
    pos_ += n;
    return true;
  }

 private:
  template <typename T>
  bool Number(T& v, int n) {
    v = 0;
    for (int i = 0; i < n; ++i) {
      uint8_t b;
      if (!U8(b)) return false;
      v = static_cast<T>((v << 8) | b);
    }
    return true;
  }
  bool Fill() {
    const uint64_t n = std::min<uint64_t>(Left(), buffer_.size());
    if (n == 0 || !source_.Read(pos_, buffer_.data(), static_cast<size_t>(n))) return false;
    next_ = 0;
    end_ = static_cast<size_t>(n);
    return true;
  }

  const PsdSource& source_;
  uint64_t pos_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(64 * 1024);
  size_t next_ = 0, end_ = 0;
};

// A document file opened for bounded reading: without blocking (a FIFO named
// .psd must not hang the reader) and only when it is a regular file.
class PsdFile {
 public:
  explicit PsdFile(const std::string& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
      error_ = std::string("the file cannot be opened: ") + std::strerror(errno);
      return;
    }
    Inspect();
  }
  // Takes over `fd`, already opened for reading (as above, so that opening
  // it did not wait); it is closed with this object.
  explicit PsdFile(int fd) : fd_(fd) { Inspect(); }
  ~PsdFile() {
    if (fd_ >= 0) close(fd_);
  }
  PsdFile(const PsdFile&) = delete;
  PsdFile& operator=(const PsdFile&) = delete;

  bool ok() const { return error_.empty(); }
  // Why the file could not be opened; empty when it was.
  const std::string& error() const { return error_; }
  PsdFileSource source() const { return PsdFileSource(fd_, size_); }

 private:
  // The descriptor's own file is checked, not the path's, which may have
  // changed since it was opened.
  void Inspect() {
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      error_ = "the path is not a regular file";
      return;
    }
    size_ = static_cast<uint64_t>(info.st_size);
  }

  int fd_ = -1;
  uint64_t size_ = 0;
  std::string error_;
};

}  // namespace pictavo
