// Puts a rendering exactly where the user named it. What stands at the path decides
// how, and only a regular file or a link is ever replaced:
//   "-", /dev/stdout, /dev/fd/N   the program's own open file, written into
//   nothing                       a new file, made whole or not at all
//   a regular file, a link        refused, or with `replace` a new file takes its place
//                                 in one step (a link itself, never written through),
//                                 with the replaced file's permission bits (and, as
//                                 root, its owner and group)
//   a character device, a FIFO,   opened and written into; nothing is replaced
//   a socket
//   a directory, a block device   refused
// A new file is made without a name (O_TMPFILE) and named only when it is whole, so
// nothing of it is left whatever ends the program; where the file system cannot, it is
// made under a hidden name beside the target (.quimbel-render-PID-N.tmp), removed on
// failure and on SIGINT, SIGTERM and SIGHUP once RemoveTemporariesOnSignals() is set up.
#pragma once

#include <signal.h>
#include <sys/types.h>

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
  // How a new file is made: Unnamed falls back to Named where the file system has no
  // O_TMPFILE. Named holds no file open once it is finished, for many outputs at once.
  enum class Temporary { Unnamed, Named };

  // A one-line error if the path may not be written as asked; touches nothing.
  static std::optional<std::string> Refusal(const std::string& path, bool replace);

  // Opens the output, or gives a one-line error. A FIFO waits here for its reader.
  static std::variant<std::unique_ptr<OutputFile>, std::string> Open(
      const std::string& path, bool replace, Temporary temporary = Temporary::Unnamed);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An output not kept leaves no new file behind, and a file it replaced comes back.
  ~OutputFile() override;

  // Buffered; false from the first failure on.
  bool Write(std::span<const std::uint8_t> bytes) override;

  // Writes out what is buffered; a new file is given the mode (and owner) of the file
  // it is to replace and made whole on disk. A one-line error if anything failed since
  // the output was opened.
  std::optional<std::string> Finish();
  // Puts a finished new file in place. A file it replaces is kept aside under a hidden
  // name until Keep() or Undo(). A one-line error if it cannot go in place; then
  // nothing has changed at the path.
  std::optional<std::string> Publish();
  // Keeps what Publish() did: the file it replaced is removed.
  void Keep();
  // Undoes what Publish() did: the new file is removed and the one it replaced comes
  // back, where the file system can swap two names in one step.
  void Undo();

  // Finish(), Publish() and Keep() for an output that stands alone.
  std::optional<std::string> Close();

 private:
  enum class Stage { Open, Finished, Published, Kept };

  OutputFile(Kind kind, bool replace, int fd, bool unnamed, std::string path, std::string name,
             std::string temporary);
  bool Flush();
  void KeepModeAndOwner();
  std::optional<std::string> PublishNew();
  std::optional<std::string> PublishOver();
  std::optional<std::string> NameTheUnnamed();
  bool CreateTemporary();
  void RemoveTemporary();
  void LetGoOfTemporary();

  Kind kind_;
  bool replace_;
  int fd_;
  bool unnamed_;  // fd_ is a file without a name yet
  std::string path_;
  std::string name_;       // as the messages show it
  std::string temporary_;  // a hidden file beside the target: the new file, or once
                           // published the file it replaced; empty if none
  int slot_ = -1;          // where temporary_ is listed for the signal handlers
  Stage stage_ = Stage::Open;
  bool made_ = false;  // Publish() put a new file where nothing was
  dev_t device_ = 0;   // the new file's identity, once finished
  ino_t inode_ = 0;
  std::vector<std::uint8_t> buffer_;
  int error_ = 0;
};

// From now on SIGINT, SIGTERM and SIGHUP remove the hidden temporary files of the
// outputs open, then end the program by the same signal with its default action, so
// that the caller sees what stopped it. A signal ignored when the program started stays
// ignored.
void RemoveTemporariesOnSignals();

// Lists a hidden folder of files for the same signals to empty and remove; returns
// where it is listed, or -1 if the list is full. The path must outlive the listing.
int ListTemporaryFolder(const char* path);
void UnlistTemporaryFolder(int slot);

// Empties a folder that holds only files, then removes it; safe in a signal handler.
void RemoveFolderOfFiles(const char* path);

// While one lives, SIGINT, SIGTERM and SIGHUP wait: for steps that must not be cut.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace quimbel
