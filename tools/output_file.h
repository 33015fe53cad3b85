// Puts a rendering exactly where the user named it. What stands at the path decides
// how, and only a regular file or a link is ever replaced:
//   "-", /dev/stdout, /dev/fd/N   the program's own open file, written into
//   nothing                       a new file, made whole or not at all
//   a regular file, a link        refused, or with `replace` a new file takes its place
//                                 in one step (a link itself, never written through)
//   a character device, a FIFO,   opened and written into; nothing is replaced
//   a socket
//   a directory, a block device   refused
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "tools/track_sink.h"

namespace quimbel {

class OutputFile final : public TrackSink {
 public:
  enum class Kind { Descriptor, Device, NewFile, Replacement };

  // A one-line error if the path may not be written as asked; touches nothing.
  static std::optional<std::string> Refusal(const std::string& path, bool replace);

  // Opens the output, or gives a one-line error. A FIFO waits here for its reader.
  static std::variant<std::unique_ptr<OutputFile>, std::string> Open(const std::string& path,
                                                                     bool replace);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An output not closed leaves no new file behind.
  ~OutputFile() override;

  // Buffered; false from the first failure on.
  bool Write(std::span<const std::uint8_t> bytes) override;

  // Writes out what is buffered and, for a new file, puts it in place. A one-line
  // error if anything failed since the output was opened.
  std::optional<std::string> Close();

 private:
  OutputFile(Kind kind, int fd, std::string path, std::string name, std::string temporary);
  bool Flush();

  Kind kind_;
  int fd_;
  std::string path_;
  std::string name_;       // as the messages show it
  std::string temporary_;  // a new file not yet in place, or empty
  std::vector<std::uint8_t> buffer_;
  int error_ = 0;
};

}  // namespace quimbel
