#include "tools/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/quoted.h"
#include "tools/write_all.h"

namespace quimbel {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

std::string Failure(const std::string& name, int error) {
  return "cannot write " + name + ": " + std::strerror(error);
}

std::string AlreadyThere(const std::string& path) {
  return Quoted(path) + " already exists (use --force to replace it)";
}

// What stands at a path, for a message.
const char* KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a file";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "something else";
}

bool MayBeReplaced(mode_t mode) { return S_ISREG(mode) || S_ISLNK(mode); }

// Something that may not be replaced took the place of the file to replace, or of
// nothing, while the new file was written.
std::string Changed(const std::string& path, mode_t mode, bool replace) {
  const std::string what = KindOf(mode);
  return (replace ? Quoted(path) + " became " + what : what + " appeared at " + Quoted(path)) +
         " while the new file was written: it is left as it is, and the new file is not kept";
}

// The one-line error when `path` is taken: by what was refused from the start, or by
// what took its place meanwhile.
std::string Taken(const std::string& path, bool replace) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return AlreadyThere(path);
  if (!replace && MayBeReplaced(info.st_mode)) return AlreadyThere(path);
  return Changed(path, info.st_mode, replace);
}

// The folder part of the path, with its slash, or nothing for the current folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsOwnDescriptorFolder(const std::string& folder) {
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) return false;
  const bool own = std::string(real) == "/proc/" + std::to_string(::getpid()) + "/fd";
  std::free(real);
  return own;
}

// The descriptor that /dev/stdout, /dev/fd/N or /proc/self/fd/N names. These are the
// program's own open files, made by the system, so no one can plant them; /dev/stdout
// is a link into /proc/self/fd.
std::optional<int> OwnDescriptor(const std::string& path) {
  std::string candidate = path;
  for (int hop = 0; hop < 2; ++hop) {
    const std::string folder = FolderOf(candidate);
    if (IsOwnDescriptorFolder(folder)) {
      const std::string name = candidate.substr(folder.size());
      int fd = -1;
      const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), fd);
      if (ec != std::errc() || end != name.data() + name.size() || fd < 0) return std::nullopt;
      return fd;
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlink(candidate.c_str(), target, sizeof target - 1);
    if (length <= 0) return std::nullopt;
    const std::string link(target, static_cast<std::size_t>(length));
    candidate = link.starts_with('/') ? link : folder + link;
  }
  return std::nullopt;
}

// How the output at `path` is made, or why it is not.
struct Plan {
  OutputFile::Kind kind;
  int fd = -1;  // for a descriptor
};

std::variant<Plan, std::string> PlanFor(const std::string& path, bool replace) {
  if (path == "-") return Plan{OutputFile::Kind::Descriptor, STDOUT_FILENO};
  if (const auto fd = OwnDescriptor(path)) return Plan{OutputFile::Kind::Descriptor, *fd};
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return Plan{OutputFile::Kind::NewFile};
    return Failure(Quoted(path), errno);
  }
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
    if (!replace) return AlreadyThere(path);
    return Plan{OutputFile::Kind::Replacement};
  }
  if (S_ISDIR(info.st_mode)) return Failure(Quoted(path), EISDIR);
  if (S_ISBLK(info.st_mode))
    return "cannot write " + Quoted(path) + ": a block device is never written";
  return Plan{OutputFile::Kind::Device};
}

// The signals that end the program and the hidden temporary files they remove first.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP};
std::array<std::atomic<const char*>, 64> listed_temporaries{};
static_assert(std::atomic<const char*>::is_always_lock_free);

// Lists a name for the signal handlers; -1 if the list is full, which only leaves the
// name behind on a signal. Called with the ending signals held.
int List(const char* name) {
  for (std::size_t slot = 0; slot < listed_temporaries.size(); ++slot) {
    const char* empty = nullptr;
    if (listed_temporaries[slot].compare_exchange_strong(empty, name)) {
      return static_cast<int>(slot);
    }
  }
  return -1;
}

void Unlist(int& slot) {
  if (slot >= 0) listed_temporaries[static_cast<std::size_t>(slot)].store(nullptr);
  slot = -1;
}

std::array<std::atomic<const char*>, 4> listed_folders{};

void RemoveTemporariesAndEnd(int signal_number) {
  for (auto& listed : listed_temporaries) {
    if (const char* name = listed.load()) ::unlink(name);
  }
  for (auto& listed : listed_folders) {
    if (const char* path = listed.load()) RemoveFolderOfFiles(path);
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal_number, &default_action, nullptr);
  // Held while this handler runs: the default action ends the program on its return.
  ::raise(signal_number);
}

std::string HiddenName(const std::string& folder, int attempt) {
  return folder + ".quimbel-render-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
         ".tmp";
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A file without a name in the folder, which DescriptorPath() can give one later; -1
// where the file system or a missing /proc does not allow it.
int CreateUnnamed(const std::string& folder) {
  const int fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat own {
  }, through_proc{};
  if (::fstat(fd, &own) != 0 || ::stat(DescriptorPath(fd).c_str(), &through_proc) != 0 ||
      own.st_dev != through_proc.st_dev || own.st_ino != through_proc.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the two names could be swapped in one step; false where the file system
// cannot (errno says why).
bool Exchange(const std::string& a, const std::string& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool ExchangeUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

int ConnectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::copy(path.begin(), path.end(), address.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Never follows a link and never creates: only what was found is opened.
int OpenDevice(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENXIO) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return ConnectSocket(path);
    errno = ENXIO;
  }
  return fd;
}

bool IsDevice(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 &&
         (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

}  // namespace

std::optional<std::string> OutputFile::Refusal(const std::string& path, bool replace) {
  const auto plan = PlanFor(path, replace);
  if (const auto* error = std::get_if<std::string>(&plan)) return *error;
  return std::nullopt;
}

std::variant<std::unique_ptr<OutputFile>, std::string> OutputFile::Open(const std::string& path,
                                                                        bool replace,
                                                                        Temporary temporary) {
  const auto planned = PlanFor(path, replace);
  if (const auto* error = std::get_if<std::string>(&planned)) return *error;
  const Plan plan = std::get<Plan>(planned);
  const std::string name = path == "-" ? "to standard output" : Quoted(path);
  const auto made = [&](int fd, bool unnamed, std::string hidden) {
    return std::unique_ptr<OutputFile>(
        new OutputFile(plan.kind, replace, fd, unnamed, path, name, std::move(hidden)));
  };
  switch (plan.kind) {
    case Kind::Descriptor:
      if (::isatty(plan.fd)) {
        return "not writing a WAV file " +
               (path == "-" ? std::string("to standard output") : "to " + Quoted(path)) +
               ": it is a terminal";
      }
      return made(plan.fd, false, "");
    case Kind::Device: {
      const int fd = OpenDevice(path);
      if (fd < 0) return Failure(name, errno);
      if (!IsDevice(fd)) {
        ::close(fd);
        return "cannot write " + name + ": it changed while being opened";
      }
      return made(fd, false, "");
    }
    case Kind::NewFile:
    case Kind::Replacement: {
      if (temporary == Temporary::Unnamed) {
        if (const int fd = CreateUnnamed(FolderOf(path)); fd >= 0) return made(fd, true, "");
      }
      auto file = made(-1, false, "");
      if (!file->CreateTemporary()) return Failure(name, errno);
      return file;
    }
  }
  return Failure(name, EINVAL);
}

OutputFile::OutputFile(Kind kind, bool replace, int fd, bool unnamed, std::string path,
                       std::string name, std::string temporary)
    : kind_(kind),
      replace_(replace),
      fd_(fd),
      unnamed_(unnamed),
      path_(std::move(path)),
      name_(std::move(name)),
      temporary_(std::move(temporary)) {
  buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
  if (stage_ == Stage::Published) Undo();
  if (kind_ != Kind::Descriptor && fd_ >= 0) ::close(fd_);
  RemoveTemporary();
}

// A hidden file no one else has, mode 0666 less the umask like any new file, listed for
// the signal handlers.
bool OutputFile::CreateTemporary() {
  const EndingSignalsHeld held;
  for (int attempt = 0;; ++attempt) {
    temporary_ = HiddenName(FolderOf(path_), attempt);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      slot_ = List(temporary_.c_str());
      return true;
    }
    if (errno != EEXIST || attempt == 100) {
      const int error = errno;
      temporary_.clear();
      errno = error;
      return false;
    }
  }
}

// What the hidden name holds is someone else's once a swap back has failed: it is kept.
void OutputFile::LetGoOfTemporary() {
  Unlist(slot_);
  temporary_.clear();
}

void OutputFile::RemoveTemporary() {
  if (temporary_.empty()) return;
  const EndingSignalsHeld held;
  ::unlink(temporary_.c_str());
  Unlist(slot_);
  temporary_.clear();
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (error_ != 0) return false;
  if (buffer_.size() + bytes.size() > kBufferBytes && !Flush()) return false;
  if (bytes.size() >= kBufferBytes) {
    error_ = WriteAll(fd_, bytes);
    return error_ == 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return true;
}

bool OutputFile::Flush() {
  if (error_ == 0) error_ = WriteAll(fd_, buffer_);
  buffer_.clear();
  return error_ == 0;
}

// As editors and `sed -i` do: the permission bits of the file replaced, its owner and
// group when running as root, and its group where the user may give it.
void OutputFile::KeepModeAndOwner() {
  struct stat old {};
  if (!replace_ || ::lstat(path_.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  // A group the user may not give is no error: the file keeps the user's, as with sed -i.
  const uid_t owner = ::geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1);
  const int given = ::fchown(fd_, owner, old.st_gid);
  static_cast<void>(given);
  if (::fchmod(fd_, old.st_mode & 07777) != 0) error_ = errno;
}

std::optional<std::string> OutputFile::Finish() {
  if (stage_ != Stage::Open) return std::nullopt;
  stage_ = Stage::Finished;
  Flush();
  if (kind_ == Kind::Descriptor) {
    fd_ = -1;
  } else if (kind_ == Kind::Device) {
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
  } else {
    if (error_ == 0) KeepModeAndOwner();
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    struct stat own {};
    if (error_ == 0 && ::fstat(fd_, &own) != 0) error_ = errno;
    device_ = own.st_dev;
    inode_ = own.st_ino;
    // A file without a name stays open until it is given one.
    if (!unnamed_) {
      if (::close(fd_) != 0 && error_ == 0) error_ = errno;
      fd_ = -1;
    }
  }
  if (error_ != 0) return Failure(name_, error_);
  return std::nullopt;
}

std::optional<std::string> OutputFile::Publish() {
  if (stage_ != Stage::Finished || error_ != 0) return Failure(name_, error_ ? error_ : EINVAL);
  if (kind_ == Kind::Descriptor || kind_ == Kind::Device) {
    stage_ = Stage::Published;
    return std::nullopt;
  }
  const EndingSignalsHeld held;
  auto error = replace_ ? PublishOver() : PublishNew();
  if (!error) stage_ = Stage::Published;
  return error;
}

// A hard link fails if `path` exists, so whatever appeared there meanwhile is kept.
std::optional<std::string> OutputFile::PublishNew() {
  const bool linked = unnamed_ ? ::linkat(AT_FDCWD, DescriptorPath(fd_).c_str(), AT_FDCWD,
                                          path_.c_str(), AT_SYMLINK_FOLLOW) == 0
                               : ::link(temporary_.c_str(), path_.c_str()) == 0;
  if (!linked) return errno == EEXIST ? Taken(path_, false) : Failure(name_, errno);
  made_ = true;
  if (unnamed_) {
    ::close(fd_);
    fd_ = -1;
    unnamed_ = false;
  }
  RemoveTemporary();
  return std::nullopt;
}

// The unnamed file gets a hidden name, which a rename can then put in place.
std::optional<std::string> OutputFile::NameTheUnnamed() {
  const std::string folder = FolderOf(path_);
  for (int attempt = 0;; ++attempt) {
    std::string hidden = HiddenName(folder, attempt);
    if (::linkat(AT_FDCWD, DescriptorPath(fd_).c_str(), AT_FDCWD, hidden.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = std::move(hidden);
      slot_ = List(temporary_.c_str());
      ::close(fd_);
      fd_ = -1;
      unnamed_ = false;
      return std::nullopt;
    }
    if (errno != EEXIST || attempt == 100) return Failure(name_, errno);
  }
}

// The new file and what stands at the path swap names in one step. If that was not a
// file or a link, they swap back and it is left alone. Otherwise it waits under the
// hidden name for Keep() or Undo().
std::optional<std::string> OutputFile::PublishOver() {
  if (unnamed_) {
    if (auto error = NameTheUnnamed()) return error;
  }
  if (Exchange(temporary_, path_)) {
    struct stat old {};
    if (::lstat(temporary_.c_str(), &old) == 0 && !MayBeReplaced(old.st_mode)) {
      if (!Exchange(temporary_, path_)) LetGoOfTemporary();
      return Changed(path_, old.st_mode, true);
    }
    return std::nullopt;
  }
  const int error = errno;
  if (error == ENOENT) {
    // Nothing there any more: the new file goes in as if nothing had been.
    replace_ = false;
    auto refused = PublishNew();
    replace_ = true;
    return refused;
  }
  // Refused for what stands there, or where a rename alone must do (the replaced file
  // cannot come back then).
  struct stat old {};
  if (::lstat(path_.c_str(), &old) == 0 && !MayBeReplaced(old.st_mode)) {
    return Changed(path_, old.st_mode, true);
  }
  if (!ExchangeUnsupported(error)) return Failure(name_, error);
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return Failure(name_, errno);
  Unlist(slot_);
  temporary_.clear();
  return std::nullopt;
}

void OutputFile::Keep() {
  if (stage_ != Stage::Published) return;
  stage_ = Stage::Kept;
  RemoveTemporary();
}

void OutputFile::Undo() {
  if (stage_ != Stage::Published) return;
  stage_ = Stage::Finished;
  const EndingSignalsHeld held;
  if (!temporary_.empty()) {
    // The replaced file comes back; the new one, now under the hidden name, goes.
    if (Exchange(temporary_, path_)) {
      RemoveTemporary();
    } else if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(),
                           RENAME_NOREPLACE) == 0) {
      Unlist(slot_);  // the path was emptied meanwhile: the replaced file is back
      temporary_.clear();
    } else {
      LetGoOfTemporary();
    }
  } else if (made_) {
    struct stat there {};
    if (::lstat(path_.c_str(), &there) == 0 && there.st_dev == device_ && there.st_ino == inode_) {
      ::unlink(path_.c_str());
    }
    made_ = false;
  }
}

std::optional<std::string> OutputFile::Close() {
  if (auto error = Finish()) return error;
  const EndingSignalsHeld held;
  if (auto error = Publish()) return error;
  Keep();
  return std::nullopt;
}

void RemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndEnd;
  ::sigemptyset(&action.sa_mask);
  for (const int signal_number : kEndingSignals) ::sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : kEndingSignals) {
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal_number, &action, nullptr);
  }
}

int ListTemporaryFolder(const char* path) {
  const EndingSignalsHeld held;
  for (std::size_t slot = 0; slot < listed_folders.size(); ++slot) {
    const char* empty = nullptr;
    if (listed_folders[slot].compare_exchange_strong(empty, path)) return static_cast<int>(slot);
  }
  return -1;
}

void UnlistTemporaryFolder(int slot) {
  if (slot >= 0) listed_folders[static_cast<std::size_t>(slot)].store(nullptr);
}

// Only system calls: a pass over the entries unlinks each file, and passes go on while
// one removes something, since unlinking may move entries a pass has not reached.
void RemoveFolderOfFiles(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    for (bool removed = true; removed;) {
      removed = false;
      ::lseek(fd, 0, SEEK_SET);
      alignas(dirent64) char buffer[4096];
      for (ssize_t length; (length = ::getdents64(fd, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < length;) {
          const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
          at += entry->d_reclen;
          const char* name = entry->d_name;
          if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
          if (::unlinkat(fd, name, 0) == 0) removed = true;
        }
      }
    }
    ::close(fd);
  }
  ::rmdir(path);
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  ::sigemptyset(&ending);
  for (const int signal_number : kEndingSignals) ::sigaddset(&ending, signal_number);
  ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace quimbel
