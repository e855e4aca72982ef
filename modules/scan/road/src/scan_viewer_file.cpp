/*
 * Prepares a file in a per-user folder under the temporary path, and removes it again if it stayed
 * empty. Both operations build the same path from ViewerFolder, so they agree while the temporary
 * path is unchanged.
 */
#include "scan_viewer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "pf/system_info.h"

std::string ViewerFolder() {
  // The first call asks for the needed size and the second fills the buffer; if that fails, /tmp/
  // is used.
  const DWORD size = ::GetTempPathA(0, nullptr);
  std::vector<char> buffer(size + 1, '\0');
  const DWORD length = ::GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
  std::string folder = length > 0 && length < buffer.size() ? std::string(buffer.data(), length) : "/tmp/";
  if (folder.back() != '/') folder += '/';
  return folder + "scan-" + std::to_string(::getuid());
}

std::optional<std::string> PrepareViewerFile() {
  const std::string folder = ViewerFolder();
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat info{};
  // An existing folder is accepted only if it is a real directory, not a link, owned by this user
  // and closed to group and others.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 0077) != 0) {
    return std::nullopt;
  }
  const std::string path = folder + "/" + kViewerFileName;
  // Without O_TRUNC an existing file keeps its contents, and O_NOFOLLOW makes the open fail when
  // the name is a link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!regular) return std::nullopt;
  return path;
}

void RemoveEmptyViewerFile() {
  const std::string path = ViewerFolder() + "/" + kViewerFileName;
  struct stat info{};
  // A file with contents stays, and so does a link or anything else that is not a regular file.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0) return;
  ::unlink(path.c_str());
}
