#include "tools/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/quoted.h"

namespace quimbel {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

std::string Failure(const std::string& name, int error) {
  return "cannot write " + name + ": " + std::strerror(error);
}

std::string AlreadyThere(const std::string& path) {
  return Quoted(path) + " already exists (use --force to replace it)";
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

// Creates a file no one else has, mode 0666 less the umask like any new file.
int CreateTemporary(const std::string& folder, std::string& name) {
  for (int attempt = 0;; ++attempt) {
    name = folder + ".quimbel-render-" + std::to_string(::getpid()) + "-" +
           std::to_string(attempt) + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
  }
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

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

// A hard link fails if `path` exists, so a file that appeared meanwhile is kept. A
// replacement goes only over what may be replaced.
int Publish(const std::string& temporary, const std::string& path, bool replace) {
  if (replace) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
      return EEXIST;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
  }
  if (::link(temporary.c_str(), path.c_str()) != 0) return errno;
  ::unlink(temporary.c_str());
  return 0;
}

}  // namespace

std::optional<std::string> OutputFile::Refusal(const std::string& path, bool replace) {
  const auto plan = PlanFor(path, replace);
  if (const auto* error = std::get_if<std::string>(&plan)) return *error;
  return std::nullopt;
}

std::variant<std::unique_ptr<OutputFile>, std::string> OutputFile::Open(const std::string& path,
                                                                        bool replace) {
  const auto planned = PlanFor(path, replace);
  if (const auto* error = std::get_if<std::string>(&planned)) return *error;
  const Plan plan = std::get<Plan>(planned);
  const std::string name = path == "-" ? "to standard output" : Quoted(path);
  switch (plan.kind) {
    case Kind::Descriptor:
      if (::isatty(plan.fd)) {
        return "not writing a WAV file " +
               (path == "-" ? std::string("to standard output") : "to " + Quoted(path)) +
               ": it is a terminal";
      }
      return std::unique_ptr<OutputFile>(new OutputFile(plan.kind, plan.fd, path, name, ""));
    case Kind::Device: {
      const int fd = OpenDevice(path);
      if (fd < 0) return Failure(name, errno);
      if (!IsDevice(fd)) {
        ::close(fd);
        return "cannot write " + name + ": it changed while being opened";
      }
      return std::unique_ptr<OutputFile>(new OutputFile(plan.kind, fd, path, name, ""));
    }
    case Kind::NewFile:
    case Kind::Replacement: {
      std::string temporary;
      const int fd = CreateTemporary(FolderOf(path), temporary);
      if (fd < 0) return Failure(name, errno);
      return std::unique_ptr<OutputFile>(new OutputFile(plan.kind, fd, path, name, temporary));
    }
  }
  return Failure(name, EINVAL);
}

OutputFile::OutputFile(Kind kind, int fd, std::string path, std::string name, std::string temporary)
    : kind_(kind),
      fd_(fd),
      path_(std::move(path)),
      name_(std::move(name)),
      temporary_(std::move(temporary)) {
  buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
  if (kind_ != Kind::Descriptor && fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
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

std::optional<std::string> OutputFile::Close() {
  Flush();
  if (kind_ == Kind::Descriptor) {
    fd_ = -1;
  } else {
    if (error_ == 0 && !temporary_.empty() && ::fsync(fd_) != 0) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
  }
  if (error_ == 0 && !temporary_.empty()) {
    error_ = Publish(temporary_, path_, kind_ == Kind::Replacement);
    if (error_ == 0) temporary_.clear();
    if (error_ == EEXIST) return AlreadyThere(path_);
  }
  if (error_ != 0) return Failure(name_, error_);
  return std::nullopt;
}

}  // namespace quimbel
