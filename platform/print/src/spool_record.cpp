// The job recorder: every document becomes one file in the folder named by
// PF_SPOOL_RECORD (layout in pf/spooler.h). The bytes go to a hidden
// temporary file first; EndDocPrinter writes the header and the bytes into
// another and renames it into place, so a job file is always complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pf/spooler.h"
#include "pf/win_errors.h"
#include "spool_backend.h"

namespace pf::print {
namespace {

// Stores each raw document as a job file, and reads and lists such files. Two temporary files are
// needed because the header carries the byte count, which is known only when the document ends:
// Write fills the first, EndDoc copies it behind the header into the second. PfSpoolReadJob
// expects exactly the header that EndDoc writes. The serial counter is shared by the recording
// printers of the process, so two handles do not produce the same file name.
std::atomic<unsigned> g_serial{0};

// Loops because write may take fewer bytes than asked or be interrupted by a signal.
bool WriteAll(int fd, const void* data, size_t length) {
  const auto* p = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t n = write(fd, p, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

int MakeTemp(const std::string& folder, std::string& path) {
  // mkostemp replaces the X characters in place, so path then holds the real name. The folder is
  // that of the finished job because rename works only within one file system, and the leading dot
  // keeps the file out of PfSpoolListJobs, which wants names starting with "job-".
  path = folder + "/.job-XXXXXX";
  return mkostemp(path.data(), O_CLOEXEC);
}

class RecordPrinter : public SpoolPrinter {
 public:
  RecordPrinter(std::string folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}
  ~RecordPrinter() override { Drop(); }

  DWORD StartDoc(const std::string& document) override {
    fd_ = MakeTemp(folder_, dataPath_);
    if (fd_ < 0) {
      SetLastError(PfErrorFromErrno(errno));
      return 0;
    }
    document_ = document;
    bytes_ = 0;
    // Incremented before use, so the first id is 1 and not the 0 that means failure. EndDoc draws
    // a further serial for the file name, so the two numbers differ.
    return ++g_serial;
  }

  BOOL Write(const BYTE* bytes, DWORD count, DWORD* written) override {
    DWORD take = count;
    bool limited = false;
    const LONGLONG limit = RecordJobLimit();
    if (limit >= 0) {
      // With a limit of 100, 80 bytes stored and 50 offered, room is 20: those 20 are written and
      // the call returns TRUE with ERROR_NO_SPOOL_SPACE. The next call finds no room and returns
      // FALSE. The lower bound of 0 matters when the limit is set below what is already stored.
      const LONGLONG room = std::max<LONGLONG>(limit - bytes_, 0);
      if (room < take) {
        take = static_cast<DWORD>(room);
        limited = true;
      }
    }
    DWORD done = 0;
    while (done < take) {
      const ssize_t n = write(fd_, bytes + done, take - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        *written = done;
        bytes_ += done;
        SetLastError(PfErrorFromErrno(errno));
        // A partial write counts as success, so a caller has to compare *written with its count.
        return done > 0 ? TRUE : FALSE;
      }
      done += static_cast<DWORD>(n);
    }
    *written = done;
    bytes_ += done;
    if (limited) {
      SetLastError(ERROR_NO_SPOOL_SPACE);
      return done > 0 ? TRUE : FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }

  BOOL EndDoc() override {
    const unsigned serial = ++g_serial;
    std::string jobPath;
    const int out = MakeTemp(folder_, jobPath);
    if (out < 0) {
      SetLastError(PfErrorFromErrno(errno));
      Drop();
      return FALSE;
    }
    const std::string header = "printer: " + PrintableName(name_) + "\ndocument: " + PrintableName(document_) +
                               "\ndatatype: RAW\nbytes: " + std::to_string(bytes_) + "\n\n";
    bool ok = WriteAll(out, header.data(), header.size());
    char buffer[65536];
    off_t offset = 0;
    while (ok) {
      // Reads from an explicit offset, so the data file, whose position is at its end after the
      // writes, needs no seek.
      const ssize_t n = pread(fd_, buffer, sizeof buffer, offset);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // End of file (0) is the one good way out of the loop here; a negative result is a read
        // error.
        ok = n == 0;
        break;
      }
      ok = WriteAll(out, buffer, static_cast<size_t>(n));
      offset += n;
    }
    const int error = errno;
    // close can still report a failed write, so its result decides whether the file is renamed at
    // all.
    if (close(out) != 0) ok = false;
    char name[64];
    // Process 412 with serial 7 gives job-412-000007.spl; the process id keeps programs that share
    // a folder apart.
    std::snprintf(name, sizeof name, "job-%d-%06u.spl", static_cast<int>(getpid()), serial);
    if (ok && rename(jobPath.c_str(), (folder_ + "/" + name).c_str()) != 0) ok = false;
    if (!ok) {
      SetLastError(PfErrorFromErrno(error ? error : EIO));
      unlink(jobPath.c_str());
    } else {
      SetLastError(ERROR_SUCCESS);
    }
    Drop();
    return ok ? TRUE : FALSE;
  }

  void Cancel() override { Drop(); }

 private:
  // Acts only while fd_ is valid, so EndDoc, Cancel and the destructor can each call it, also
  // repeatedly. It removes the data file, not a finished job.
  void Drop() {
    if (fd_ >= 0) {
      close(fd_);
      unlink(dataPath_.c_str());
      fd_ = -1;
    }
  }

  std::string folder_;
  std::string name_;
  std::string document_;
  std::string dataPath_;
  int fd_ = -1;
  LONGLONG bytes_ = 0;
};

}  // namespace

std::unique_ptr<SpoolPrinter> OpenRecordPrinter(const std::string& folder, const std::string& name) {
  return std::make_unique<RecordPrinter>(folder, name);
}

}  // namespace pf::print

// A file that cannot be opened leaves job untouched; after that job is reset, and a false result
// may leave it partly filled.
bool PfSpoolReadJob(const std::string& path, PfSpoolJob& job) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  job = PfSpoolJob{};
  auto readLine = [&](const char* key, std::string& value) {
    char text[4096];
    if (!std::fgets(text, sizeof text, file)) return false;
    const size_t keyLength = std::strlen(key);
    const size_t length = std::strlen(text);
    // fgets takes at most 4095 characters, so a longer line has no newline here and is refused, as
    // is one cut off at the end of the file.
    if (length == 0 || text[length - 1] != '\n' || std::strncmp(text, key, keyLength) != 0) return false;
    value.assign(text + keyLength, length - keyLength - 1);
    return true;
  };
  std::string count;
  std::string blank;
  // Fewer than 19 characters, all digits, fit an unsigned long long, so std::stoull below cannot
  // throw.
  bool ok = readLine("printer: ", job.printer) && readLine("document: ", job.document) &&
            readLine("datatype: ", job.datatype) && readLine("bytes: ", count) && readLine("", blank) &&
            blank.empty() && !count.empty() && count.size() < 19 &&
            count.find_first_not_of("0123456789") == std::string::npos;
  if (ok) {
    const unsigned long long expected = std::stoull(count);
    char buffer[65536];
    size_t n;
    // Ends soon after the announced size is passed. With 10 bytes announced and 70000 present, the
    // first 65536 are kept, the loop stops and the sizes differ.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && job.data.size() <= expected)
      job.data.insert(job.data.end(), buffer, buffer + n);
    ok = job.data.size() == expected;
  }
  std::fclose(file);
  return ok;
}

std::vector<std::string> PfSpoolListJobs(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code error;
  // With an error code passed, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("job-", 0) != 0 || entry.path().extension() != ".spl") continue;
    found.emplace_back(entry.last_write_time(error), entry.path().string());
  }
  // Pairs compare by time first and by path for equal times, so the oldest job comes first.
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& item : found) paths.push_back(std::move(item.second));
  return paths;
}
