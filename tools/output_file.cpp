#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/quoted.h"

namespace quimbel {

namespace {

std::string Failure(const std::string& path, int error) {
  return "cannot write " + Quoted(path) + ": " + std::strerror(error);
}

// The folder part of the path, with its slash, or nothing for the current folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

// A hard link fails if `path` exists, so an existing file is never replaced.
int Publish(const std::string& temporary, const std::string& path, bool replace) {
  if (replace) return std::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (::link(temporary.c_str(), path.c_str()) != 0) return errno;
  ::unlink(temporary.c_str());
  return 0;
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string AlreadyThere(const std::string& path) {
  return Quoted(path) + " already exists (use --force to replace it)";
}

std::optional<std::string> WriteWholeFile(const std::string& path,
                                          std::span<const std::uint8_t> bytes, bool replace) {
  std::string temporary;
  const int fd = CreateTemporary(FolderOf(path), temporary);
  if (fd < 0) return Failure(path, errno);

  int error = WriteAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = Publish(temporary, path, replace);
  if (error == 0) return std::nullopt;

  ::unlink(temporary.c_str());
  if (error == EEXIST) return AlreadyThere(path);
  return Failure(path, error);
}

}  // namespace quimbel
