// Lines of a text read a block at a time, so that memory stays bounded however long the
// text: each line without its "\n" or "\r\n", a UTF-8 byte-order mark before the first
// taken off. A read error, or a line longer than kLongestLine, is a one-line error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quimbel::testset {

class LineReader {
 public:
  static constexpr std::size_t kLongestLine = 1 << 16;

  struct End {};
  using Line = std::variant<std::string_view, End, std::string>;  // a line, the end, an error

  // From a descriptor it does not own, named in messages as `name`.
  LineReader(int fd, std::string name);
  // From a text in memory.
  LineReader(std::string_view text, std::string name);

  // The next line, valid until the next call; End once all are read; or an error.
  Line Next();
  // The number of the line Next() returned last, from 1.
  std::size_t Number() const { return number_; }
  // "'path' line N: ", to start a message about that line.
  std::string Where() const { return name_ + " line " + std::to_string(number_) + ": "; }
  const std::string& Name() const { return name_; }

 private:
  bool Fill();  // false at the end of the input or on an error

  int fd_ = -1;
  std::string name_;
  std::string buffer_;
  std::size_t start_ = 0;  // where the next line begins in buffer_
  std::size_t number_ = 0;
  bool ended_ = false;
  std::optional<std::string> error_;
};

}  // namespace quimbel::testset
