// A set of files made apart and put in place together. The files are written, one at
// a time, into a hidden folder inside the target folder (.quimbel-render-PID-N.tmp),
// then moved into place with the ending signals held, the last-named last; an old file
// of the same name is kept aside until all are in place. A failure, or SIGINT, SIGTERM
// or SIGHUP once RemoveTemporariesOnSignals() is set up, removes the hidden folder and
// leaves the target folder as it was. SIGKILL while the files are written leaves the
// hidden folder beside an untouched set; while they are moved, which takes a moment,
// the last-named file is missing (the old one was the first taken aside), so a set
// whose manifest is named last is never taken for whole.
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
  // a regular file or a link; then makes the hidden folder. A one-line error otherwise.
  static std::variant<std::unique_ptr<StagedFolder>, std::string> Open(
      const std::string& folder, std::vector<std::string> names, bool replace);

  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;
  // Removes the hidden folder and whatever is left in it.
  ~StagedFolder();

  // Writes one of the names whole into the hidden folder; a one-line error if not.
  std::optional<std::string> Add(const std::string& name, std::span<const std::uint8_t> bytes);

  // Puts every file in place, in the order the names were given; a one-line error if one
  // cannot go, and then the folder is as it was.
  std::optional<std::string> Publish();

 private:
  StagedFolder(std::string folder, std::string hidden, std::vector<std::string> names,
               bool replace);
  std::string Target(const std::string& name) const;
  std::string Staged(const std::string& name) const;
  std::string Aside(const std::string& name) const;
  void Restore(std::size_t published, bool old_last_aside);

  std::string folder_;
  std::string hidden_;
  std::vector<std::string> names_;
  bool replace_;
  int slot_ = -1;  // where hidden_ is listed for the signal handlers
};

}  // namespace quimbel
