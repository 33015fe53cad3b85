/*
 * Checks a set's folder against its manifest without reading the audio. SetNotWhole goes through
 * the rows and hands each to FileNotAsListed, which opens the file with OpenSetFile and compares
 * its header and size with what the row implies. The first mismatch ends the check and becomes the
 * reason returned.
 */
#include "tools/testset/set_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/quoted.h"
#include "tools/wav_header.h"

namespace quimbel::testset {

namespace {

constexpr std::string_view kNotAFile = "not a file";

// Reads four bytes, lowest first: 40 1F 00 00 in hex is 0x1F40, or 8000. Each byte is widened
// before its shift, as a top byte of 0x80 or more would not fit a signed int.
std::uint32_t Le32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::optional<std::string> FileNotAsListed(const std::string& path, const ManifestRow& row) {
  const std::string name = Quoted(row.file);
  // Tested apart from opening so that an absent file reads "is missing"; other failures are left
  // for OpenSetFile to word.
  if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) return name + " is missing";
  const auto opened = OpenSetFile(path);
  if (const auto* why = std::get_if<std::string>(&opened)) {
    return *why == kNotAFile ? name + " is " + *why : name + ": " + *why;
  }
  const int fd = std::get<int>(opened);
  const std::vector<std::uint8_t> expected = WavHeader(row.samples, row.rate);
  std::vector<std::uint8_t> header(expected.size());
  struct stat info {};
  const ssize_t got = ::read(fd, header.data(), header.size());
  // errno is saved before close, which may overwrite it. fstat runs only when the read succeeded.
  const int error = got < 0 || ::fstat(fd, &info) != 0 ? errno : 0;
  ::close(fd);
  if (error != 0) return name + ": " + std::strerror(error);
  // Byte 24 is where a plain PCM WAV header keeps its sample rate. A wrong rate gets its own
  // message ahead of the general one, but only if the whole header was read; otherwise the zeros
  // left in the buffer would pass for a rate.
  if (got == static_cast<ssize_t>(header.size()) && Le32(&header[24]) != Le32(&expected[24])) {
    return name + " is at " + std::to_string(Le32(&header[24])) + " Hz, the set at " +
           std::to_string(row.rate) + " Hz";
  }
  // Samples take 2 bytes each, so 8000 of them need the header's length plus 16000 bytes. A file
  // shorter than the header fails here as well.
  if (header != expected || info.st_size != static_cast<off_t>(expected.size() + 2 * row.samples)) {
    return name + " is not the WAV file of " + std::to_string(row.samples) +
           " samples the manifest lists";
  }
  return std::nullopt;
}

}  // namespace

std::variant<int, std::string> OpenSetFile(const std::string& path) {
  // O_NONBLOCK lets the open of a FIFO return without a writer, so that its type can be checked;
  // O_NOCTTY keeps a terminal from becoming the process's controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    return S_ISREG(info.st_mode) ? std::string(std::strerror(error)) : std::string(kNotAFile);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The descriptor now belongs to the caller, who closes it; it is back in blocking mode.
  return fd;
}

std::optional<std::string> SetNotWhole(const std::string& folder,
                                       std::span<const ManifestRow> rows) {
  if (rows.empty()) return "the manifest lists no case";
  const std::string base = folder.ends_with('/') ? folder : folder + "/";
  for (const ManifestRow& row : rows) {
    // Rates are held against the first row's, before the row's file is touched.
    if (row.rate != rows.front().rate) {
      return "the manifest lists " + Quoted(row.file) + " at " + std::to_string(row.rate) +
             " Hz and " + Quoted(rows.front().file) + " at " + std::to_string(rows.front().rate) +
             " Hz";
    }
    if (auto reason = FileNotAsListed(base + row.file, row)) return reason;
  }
  return std::nullopt;
}

}  // namespace quimbel::testset
