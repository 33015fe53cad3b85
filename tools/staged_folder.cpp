/*
 * Builds the new contents of a folder beside it and exchanges the two in one rename. Open checks
 * the target, clears what ended runs left and makes the hidden folder; each Add writes one file
 * there; Publish, called once after the last Add, links in the files that stay and swaps. The
 * hidden path means the new set before the swap and the old one after it, so the destructor's one
 * removal serves as rollback and as clean-up. Signals are held while the hidden folder is made,
 * swapped or removed.
 */
#include "tools/staged_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/output_file.h"
#include "tools/quoted.h"
#include "tools/write_all.h"

namespace quimbel {

namespace {

constexpr std::string_view kHiddenPrefix = ".quimbel-render-";
constexpr std::string_view kHiddenSuffix = ".tmp";

std::string WithReason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// The modes come from lstat or a stat that does not follow links, so a link is judged as itself,
// whatever it points to, even if that is gone.
bool IsFileOrLink(mode_t mode) { return S_ISREG(mode) || S_ISLNK(mode); }

// What stands at a name of the set, if it may not be replaced.
std::optional<std::string> InTheWay(const std::string& path, bool replace) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    // Only a name that is absent counts as free; another failure, such as a folder that may not be
    // searched, is a refusal.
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

// The process that made a hidden folder, from its name; 0 if the name is not of one.
pid_t MakerOf(std::string_view name) {
  if (!name.starts_with(kHiddenPrefix) || !name.ends_with(kHiddenSuffix)) return 0;
  name.remove_prefix(kHiddenPrefix.size());
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // ".quimbel-render-123-0.tmp" gives 123: from_chars stops at the dash, which must follow the
  // number. Numbers of 0 or below are turned away because kill would take them for groups of
  // processes, not for one.
  if (ec != std::errc() || end == name.data() + name.size() || *end != '-' || pid <= 0) return 0;
  return pid;
}

// Signal 0 is not delivered and only tests whether the process exists; EPERM means that it does,
// but may not be signalled from here. A number since reused by another process counts as running,
// so its folder stays for a later run to remove.
bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Empties and removes the hidden folders in `folder` whose run has ended: killed, it
// could not. One that holds a folder of the user's is left for the user to see.
void RemoveLeftovers(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  // The paths are gathered first and removed after closedir, so that the folder does not change
  // while it is being listed.
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t maker = MakerOf(entry->d_name);
    if (maker == 0 || maker == ::getpid() || Running(maker)) continue;
    struct stat info {};
    // A link or a plain file that happens to bear such a name is left alone.
    if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(info.st_mode)) {
      stale.push_back(folder + "/" + entry->d_name);
    }
  }
  ::closedir(listing);
  for (const std::string& path : stale) RemoveFolderOfFiles(path.c_str());
}

// Expects an absolute path with no slash at its end, as realpath gives: "/srv/set" gives "/srv",
// and "/set", whose only slash is at 0, gives "/".
std::string ParentOf(const std::string& real) {
  const std::size_t slash = real.rfind('/');
  return slash == 0 ? std::string("/") : real.substr(0, slash);
}

bool Contains(std::span<const std::string> names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::variant<std::unique_ptr<StagedFolder>, std::string> StagedFolder::Open(
    const std::string& folder, std::vector<std::string> names, bool replace) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0)
    return WithReason("cannot use the folder " + Quoted(folder), errno);
  if (!S_ISDIR(info.st_mode)) return "cannot use the folder " + Quoted(folder) + ": not a folder";
  const std::string base = folder.ends_with('/') ? folder : folder + "/";
  // Each name is checked before anything is made or removed, so a refusal here leaves the disk
  // unchanged. TakeOver checks again, since files may appear while the set is being written.
  for (const std::string& name : names) {
    if (auto refusal = InTheWay(base + name, replace)) return *refusal;
  }
  // Renaming a link moves the link itself, so the swap needs the resolved path to act on the
  // folder behind it.
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (!resolved) return WithReason("cannot use the folder " + Quoted(folder), errno);
  const std::string real(resolved);
  std::free(resolved);
  if (real == "/") {
    return "cannot use the folder " + Quoted(folder) +
           ": a set is put in place by swapping its folder with a new one, and / cannot be";
  }
  const std::string parent = ParentOf(real);
  RemoveLeftovers(parent);
  RemoveLeftovers(real);  // where earlier versions made the set
  // mkdir tests and claims a name in one call. A name already taken moves on to the next number,
  // from 0 up to 100; any other error ends the search at once.
  for (int attempt = 0;; ++attempt) {
    std::string hidden = (parent == "/" ? "" : parent) + "/" + std::string(kHiddenPrefix) +
                         std::to_string(::getpid()) + "-" + std::to_string(attempt) +
                         std::string(kHiddenSuffix);
    // Held from before mkdir until the constructor has listed the folder: a signal in between
    // would end the program with a folder that the handlers do not know of.
    const EndingSignalsHeld held;
    // Open to its owner alone until Publish gives it the target's mode.
    if (::mkdir(hidden.c_str(), 0700) == 0) {
      return std::unique_ptr<StagedFolder>(
          new StagedFolder(base, real, std::move(hidden), std::move(names), replace));
    }
    if (errno != EEXIST || attempt == 100) {
      return WithReason("cannot make the set beside " + Quoted(folder) + " in " + Quoted(parent),
                        errno);
    }
  }
}

// slot_ is set from the member hidden_, as the parameter has been moved from by then; so hidden_
// must stay declared before slot_.
StagedFolder::StagedFolder(std::string folder, std::string real, std::string hidden,
                           std::vector<std::string> names, bool replace)
    : folder_(std::move(folder)),
      real_(std::move(real)),
      hidden_(std::move(hidden)),
      names_(std::move(names)),
      replace_(replace),
      slot_(ListTemporaryFolder(hidden_.c_str())) {}

// After a swap hidden_ names the old folder, so what goes here is the old set. The files that
// stayed live on through their links in the new folder.
StagedFolder::~StagedFolder() {
  const EndingSignalsHeld held;
  RemoveFolderOfFiles(hidden_.c_str());
  UnlistTemporaryFolder(slot_);
}

std::string StagedFolder::Target(const std::string& name) const { return folder_ + name; }
std::string StagedFolder::Staged(const std::string& name) const { return hidden_ + "/" + name; }

std::optional<std::string> StagedFolder::Add(const std::string& name,
                                             std::span<const std::uint8_t> bytes) {
  // Messages name the file where the user expects it, not its path in the hidden folder.
  const std::string what = "cannot write " + Quoted(Target(name));
  // O_EXCL makes a second Add of one name fail instead of overwriting the first. That holds after
  // a failed Add too, whose partly written file stays until the hidden folder is removed.
  const int fd = ::open(Staged(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return WithReason(what, errno);
  int error = WriteAll(fd, bytes);
  // The bytes are flushed before Publish can put the file in place. The descriptor is closed
  // whatever happened, and the first error is the one reported.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return WithReason(what, error);
  return std::nullopt;
}

// Links each file of the target folder that stays into the hidden folder; its folders
// cannot be linked, and are listed to move once the swap is made.
std::optional<std::string> StagedFolder::TakeOver(std::span<const std::string> dropped,
                                                  std::vector<std::string>& folders) {
  const int from = ::open(real_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int to = ::open(hidden_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // fdopendir takes over the descriptor it is given and closedir closes it; the duplicate leaves
  // `from` to be closed on its own.
  DIR* listing = from >= 0 ? ::fdopendir(::dup(from)) : nullptr;
  std::optional<std::string> error;
  if (!listing || to < 0) error = WithReason("cannot read the folder " + Quoted(folder_), errno);
  while (!error && listing) {
    // readdir returns null both at the end and on failure; only errno, cleared before each call,
    // tells the two apart.
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (!entry) {
      if (errno != 0) error = WithReason("cannot read the folder " + Quoted(folder_), errno);
      break;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || MakerOf(name) != 0) {
      continue;
    }
    struct stat info {};
    if (::fstatat(from, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    // Say a.wav is in the new set, b.wav is dropped, and notes.txt and a folder "mine" also stand
    // there: a.wav is only checked, b.wav is passed over, notes.txt is linked and "mine" is listed
    // for later.
    if (Contains(names_, name)) {
      if (!IsFileOrLink(info.st_mode)) {
        error = Quoted(Target(name)) +
                " stopped being a file while the set was written: it is left as it is";
      } else if (!replace_) {
        error = Quoted(Target(name)) + " already exists (use --force to replace it)";
      }
    } else if (S_ISDIR(info.st_mode)) {
      folders.emplace_back(name);
    } else if (!Contains(dropped, name) && ::linkat(from, name, to, name, 0) != 0) {
      error = WithReason("cannot keep " + Quoted(Target(name)) + " beside the new set", errno);
    }
  }
  if (listing) ::closedir(listing);
  if (from >= 0) ::close(from);
  if (to >= 0) ::close(to);
  return error;
}

std::optional<std::string> StagedFolder::Publish(std::span<const std::string> dropped) {
  const EndingSignalsHeld held;
  std::vector<std::string> folders;
  if (auto error = TakeOver(dropped, folders)) return error;
  // The folder keeps its permissions (and, as root, its owner).
  struct stat old {};
  if (::stat(real_.c_str(), &old) != 0) return WithReason("cannot use " + Quoted(folder_), errno);
  // The owner is set before the mode, because chown may clear set-ID bits that the chmod then puts
  // back.
  if (::geteuid() == 0 && ::chown(hidden_.c_str(), old.st_uid, old.st_gid) != 0)
    return WithReason("cannot write into " + Quoted(folder_), errno);
  // Left until the links are made: a target mode without write permission would otherwise keep
  // TakeOver from adding them.
  if (::chmod(hidden_.c_str(), old.st_mode & 07777) != 0)
    return WithReason("cannot write into " + Quoted(folder_), errno);
  // This call exchanges both names or changes nothing. What can still be refused comes before it;
  // from here on hidden_ is the old folder and real_ the new one.
  if (::renameat2(AT_FDCWD, hidden_.c_str(), AT_FDCWD, real_.c_str(), RENAME_EXCHANGE) != 0) {
    return WithReason("cannot put the set in place in " + Quoted(folder_) + " in one step", errno);
  }
  // The user's folders come back from the old folder; one that cannot stays in it, and
  // so does the old folder.
  for (const std::string& name : folders) {
    ::renameat2(AT_FDCWD, Staged(name).c_str(), AT_FDCWD, (real_ + "/" + name).c_str(),
                RENAME_NOREPLACE);
  }
  // A folder that could not be moved back is no error: the new set is already in place, and an
  // error would tell the caller that nothing had changed.
  return std::nullopt;
}

}  // namespace quimbel
