// A set of files made apart and put in place together. The files are written, one at
// a time, into a hidden folder beside the target folder (.quimbel-render-PID-N.tmp in
// its parent), which also gets a link to each file of the target folder that the new
// set neither replaces nor drops; then the two folders swap names in one step
// (renameat2 RENAME_EXCHANGE), with the ending signals held, and the old folder is
// emptied and removed. So the target folder holds the old set or the new one, whole,
// whatever ends the program: SIGKILL leaves at most the hidden folder, which the next
// run removes. A failure, or SIGINT, SIGTERM or SIGHUP once
// RemoveTemporariesOnSignals() is set up, removes the hidden folder and leaves the
// target folder as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quimbel {

class StagedFolder {
 public:
  // Checks that `folder` is a folder and that each name in it is free, or with `replace`
  // a regular file or a link; removes hidden folders that runs killed earlier left
  // beside it; then makes the hidden folder. A one-line error otherwise.
  static std::variant<std::unique_ptr<StagedFolder>, std::string> Open(
      const std::string& folder, std::vector<std::string> names, bool replace);

  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;
  // Removes the hidden folder and whatever is left in it.
  ~StagedFolder();

  // Writes one of the names whole into the hidden folder; a one-line error if not.
  std::optional<std::string> Add(const std::string& name, std::span<const std::uint8_t> bytes);

  // Puts the new set in place of the old one; files of the target folder named in
  // `dropped` (the old set's) go with the old set, others stay. A one-line error if it
  // cannot, and then the folder is as it was.
  std::optional<std::string> Publish(std::span<const std::string> dropped);

 private:
  StagedFolder(std::string folder, std::string real, std::string hidden,
               std::vector<std::string> names, bool replace);
  std::string Target(const std::string& name) const;
  std::string Staged(const std::string& name) const;
  std::optional<std::string> TakeOver(std::span<const std::string> dropped,
                                      std::vector<std::string>& folders);

  std::string folder_;  // as the user named it, with a slash
  std::string real_;    // its real path, which the swap uses
  std::string hidden_;
  std::vector<std::string> names_;
  bool replace_;
  int slot_ = -1;  // where hidden_ is listed for the signal handlers
};

}  // namespace quimbel
