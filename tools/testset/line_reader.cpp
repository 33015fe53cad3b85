/*
 * Hands out one line per call from a descriptor or from text already in memory, both through the
 * same buffer. Next() searches from start_ for a line break and calls Fill() for another block
 * while none is found.
 */
#include "tools/testset/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quimbel::testset {

namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

LineReader::LineReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

// Marked as ended from the start, so Fill() never reads the descriptor.
LineReader::LineReader(std::string_view text, std::string name)
    : name_(std::move(name)), buffer_(text), ended_(true) {}

bool LineReader::Fill() {
  if (ended_) return false;
  // Drops the lines already handed out, which moves the rest: positions and views taken before
  // this no longer hold.
  buffer_.erase(0, start_);
  start_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + kBlock);
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data() + kept, kBlock);
  } while (got < 0 && errno == EINTR);
  if (got < 0) error_ = "cannot read " + name_ + ": " + std::strerror(errno);
  buffer_.resize(kept + static_cast<std::size_t>(got > 0 ? got : 0));
  if (got <= 0) ended_ = true;
  return got > 0;
}

LineReader::Line LineReader::Next() {
  std::size_t end;
  while ((end = buffer_.find('\n', start_)) == std::string::npos) {
    // Stops reading once the line is too long, so input without line breaks cannot grow the buffer
    // endlessly.
    if (buffer_.size() - start_ > kLongestLine) break;
    if (!Fill()) break;
  }
  // Comes before the leftover bytes are looked at, so a line cut short by a failed read is not
  // returned as whole.
  if (error_) return *error_;
  if (end == std::string::npos) {
    if (start_ == buffer_.size()) return End{};
    end = buffer_.size();
  }
  ++number_;
  if (end - start_ > kLongestLine) {
    return name_ + " line " + std::to_string(number_) + " is longer than " +
           std::to_string(kLongestLine) + " bytes";
  }
  std::string_view line(buffer_.data() + start_, end - start_);
  // A last line without a line break leaves start_ at the buffer's end, and the next call returns
  // End.
  start_ = end < buffer_.size() ? end + 1 : end;
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (number_ == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  return line;
}

}  // namespace quimbel::testset
