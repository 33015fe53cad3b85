#include "tools/staged_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/output_file.h"
#include "tools/quoted.h"
#include "tools/write_all.h"

namespace quimbel {

namespace {

// Where an old file waits until the new set is in place: set names never start with a dot.
constexpr std::string_view kAside = ".aside-";

std::string WithReason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

bool IsFileOrLink(mode_t mode) { return S_ISREG(mode) || S_ISLNK(mode); }

// What stands at a name of the set, if it may not be replaced.
std::optional<std::string> InTheWay(const std::string& path, bool replace) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return WithReason("cannot write " + Quoted(path), errno);
  }
  if (!IsFileOrLink(info.st_mode)) {
    return "cannot write " + Quoted(path) + ": " +
           (S_ISDIR(info.st_mode) ? "a directory" : "not a file") +
           " stands there, and only a file or a link is replaced";
  }
  if (!replace) return Quoted(path) + " already exists (use --force to replace it)";
  return std::nullopt;
}

}  // namespace

std::variant<std::unique_ptr<StagedFolder>, std::string> StagedFolder::Open(
    const std::string& folder, std::vector<std::string> names, bool replace) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0)
    return WithReason("cannot use the folder " + Quoted(folder), errno);
  if (!S_ISDIR(info.st_mode)) return "cannot use the folder " + Quoted(folder) + ": not a folder";
  const std::string base = folder.ends_with('/') ? folder : folder + "/";
  for (const std::string& name : names) {
    if (auto refusal = InTheWay(base + name, replace)) return *refusal;
  }
  for (int attempt = 0;; ++attempt) {
    std::string hidden = base + ".quimbel-render-" + std::to_string(::getpid()) + "-" +
                         std::to_string(attempt) + ".tmp";
    const EndingSignalsHeld held;
    if (::mkdir(hidden.c_str(), 0700) == 0) {
      return std::unique_ptr<StagedFolder>(
          new StagedFolder(base, std::move(hidden), std::move(names), replace));
    }
    if (errno != EEXIST || attempt == 100)
      return WithReason("cannot write into " + Quoted(folder), errno);
  }
}

StagedFolder::StagedFolder(std::string folder, std::string hidden, std::vector<std::string> names,
                           bool replace)
    : folder_(std::move(folder)),
      hidden_(std::move(hidden)),
      names_(std::move(names)),
      replace_(replace),
      slot_(ListTemporaryFolder(hidden_.c_str())) {}

StagedFolder::~StagedFolder() {
  const EndingSignalsHeld held;
  RemoveFolderOfFiles(hidden_.c_str());
  UnlistTemporaryFolder(slot_);
}

std::string StagedFolder::Target(const std::string& name) const { return folder_ + name; }
std::string StagedFolder::Staged(const std::string& name) const { return hidden_ + "/" + name; }
std::string StagedFolder::Aside(const std::string& name) const {
  return hidden_ + "/" + std::string(kAside) + name;
}

std::optional<std::string> StagedFolder::Add(const std::string& name,
                                             std::span<const std::uint8_t> bytes) {
  const std::string what = "cannot write " + Quoted(Target(name));
  const int fd = ::open(Staged(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return WithReason(what, errno);
  int error = WriteAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return WithReason(what, error);
  return std::nullopt;
}

// The last name goes aside first and comes in last: until then the folder holds no
// file of that name, old or new.
std::optional<std::string> StagedFolder::Publish() {
  const EndingSignalsHeld held;
  const std::string& last = names_.back();
  bool last_aside = false;
  if (::rename(Target(last).c_str(), Aside(last).c_str()) == 0) {
    last_aside = true;
  } else if (errno != ENOENT) {
    return WithReason("cannot replace " + Quoted(Target(last)), errno);
  }
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string& name = names_[i];
    const std::string target = Target(name);
    std::optional<std::string> error;
    struct stat info {};
    const bool there = ::lstat(target.c_str(), &info) == 0;
    if (there && !replace_) {
      error = Quoted(target) + " already exists (use --force to replace it)";
    } else if (there && !IsFileOrLink(info.st_mode)) {
      error =
          Quoted(target) + " stopped being a file while the set was written: it is left as it is";
    } else if (there && ::link(target.c_str(), Aside(name).c_str()) != 0) {
      error = WithReason("cannot replace " + Quoted(target), errno);
    } else if (there ? ::rename(Staged(name).c_str(), target.c_str()) != 0
                     : ::renameat2(AT_FDCWD, Staged(name).c_str(), AT_FDCWD, target.c_str(),
                                   RENAME_NOREPLACE) != 0) {
      error = errno == EEXIST ? Quoted(target) + " appeared while the set was written"
                              : WithReason("cannot write " + Quoted(target), errno);
      if (there) ::unlink(Aside(name).c_str());
    }
    if (error) {
      Restore(i, last_aside);
      return error;
    }
  }
  return std::nullopt;
}

// Puts back what the first `published` names replaced, and the last name's old file.
void StagedFolder::Restore(std::size_t published, bool old_last_aside) {
  for (std::size_t i = published; i-- > 0;) {
    const std::string& name = names_[i];
    if (::rename(Aside(name).c_str(), Target(name).c_str()) != 0) ::unlink(Target(name).c_str());
  }
  if (old_last_aside) ::rename(Aside(names_.back()).c_str(), Target(names_.back()).c_str());
}

}  // namespace quimbel
