// Pieces shared by the standard output device's tests: a control channel
// that records what it is asked, a device interface that answers as the
// test says, and a reader of the core's debug dump, which keeps every line
// as the core received it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rastra_ctrlchannel.h"
#include "rastra_deviceui.h"
#include "whole_file.h"

namespace output_test {

using Bytes = std::vector<uint8_t>;

// Appends one text per call to a shared log ("first.Open(path,0)").
class RecordingChannel : public CICtrlChannel {
 public:
  RecordingChannel(std::string name, std::vector<std::string>* log, int encapsulation = 1)
      : m_name(std::move(name)), m_log(log), m_encapsulation(encapsulation) {}
  ~RecordingChannel() override { Add("deleted"); }

  int quality = -1;
  int copies = -1;
  int sets = -1;

 protected:
  int DevOpen(const CString& path, int sink) override {
    Add("Open(" + std::string(path) + "," + std::to_string(sink) + ")");
    return 1;
  }
  int DevClose() override {
    Add("Close");
    return 1;
  }
  void DevSetFileMode(int sink) override { Add("SetFileMode(" + std::to_string(sink) + ")"); }
  int DevSetCopies(int n) override { return copies = n, 1; }
  int DevSetSets(int n) override { return sets = n, 1; }
  int DevSetQuality(int q) override { return quality = q, 1; }
  int DevCanUseCopies() override { return 1; }
  int DevCanUseSets() override { return 1; }
  int DevCanUseEncapsulation() override { return m_encapsulation; }
  CICtrlChannel* CreateSubChannel() override { return nullptr; }
  int DevOpen(const CString& path) override { return DevOpen(path, 0); }
  int DevSetResolution(int) override { return 0; }
  int DevSetMediaSource(int) override { return 0; }
  int DevSetArea(int) override { return 0; }
  int DevCanUseResolution() override { return 0; }
  int DevCanUseMediaSource() override { return 0; }
  int DevCanUseQuality() override { return 1; }
  int DevCanUseArea() override { return 0; }

 private:
  void Add(const std::string& what) {
    if (m_log) m_log->push_back(m_name + "." + what);
  }
  std::string m_name;
  std::vector<std::string>* m_log;
  int m_encapsulation;
};

// Installed while it lives. Answers the print-to-file question with
// `fileName` (empty: cancelled with `extendedError`) and the quality
// dialogs with `dialogQuality` (0: Cancel); counts the close worker's
// cancel windows and records the thread that made them.
class ScriptedUi : public CIDeviceUi {
 public:
  ScriptedUi() : m_previous(CISetDeviceUi(this)) {}
  ~ScriptedUi() override { CISetDeviceUi(m_previous); }

  std::string fileName;
  DWORD extendedError = 0;
  int dialogQuality = 0;
  int xpressDialogs = 0;

  int AskPrintToFileName(CString* path, DWORD* extended) override {
    if (fileName.empty()) {
      *extended = extendedError;
      return 0;
    }
    *path = fileName.c_str();
    *extended = 0;
    return 1;
  }
  int RunXpressQualityDialog(int* quality, int, int, CWnd*) override {
    ++xpressDialogs;
    if (!dialogQuality) return 0;
    *quality = dialogQuality;
    return 1;
  }
  void PumpMessages(CICancelWindow, const std::function<bool()>&) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pumpThreads.push_back(std::this_thread::get_id());
  }
  // 1 when the thread `id` has asked for its messages to be pumped.
  bool PumpedOn(std::thread::id id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::thread::id t : m_pumpThreads)
      if (t == id) return true;
    return false;
  }
  CICancelWindow CreateCloseCancelWindow(CIDevice* device, int) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closeWindowDevice = device;
    m_closeWindowThread = std::this_thread::get_id();
    ++m_closeWindows;
    return &m_closeWindows;
  }
  void DestroyCloseCancelWindow(CICancelWindow window) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (window == &m_closeWindows) ++m_closeWindowsDestroyed;
  }
  int CloseWindows() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closeWindows;
  }
  int CloseWindowsDestroyed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closeWindowsDestroyed;
  }
  std::thread::id CloseWindowThread() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closeWindowThread;
  }
  CIDevice* CloseWindowDevice() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closeWindowDevice;
  }

 private:
  CIDeviceUi* m_previous;
  std::mutex m_mutex;
  int m_closeWindows = 0;
  int m_closeWindowsDestroyed = 0;
  std::thread::id m_closeWindowThread;
  CIDevice* m_closeWindowDevice = nullptr;
  std::vector<std::thread::id> m_pumpThreads;
};

inline std::string TempFolder() {
  const char* tmp = std::getenv("TMP");
  return tmp && *tmp ? tmp : "/tmp";
}

inline Bytes ReadFile(const std::string& path) { return suite_test::ReadWholeFile<Bytes>(path); }

// One record of the debug dump: tag and data.
struct Record {
  char tag;
  Bytes data;
};

inline std::vector<Record> ReadDump(const std::string& path) {
  const Bytes bytes = ReadFile(path);
  std::vector<Record> records;
  size_t at = 0;
  while (at + 5 <= bytes.size()) {
    Record r{static_cast<char>(bytes[at]), {}};
    const uint32_t n = bytes[at + 1] | (uint32_t{bytes[at + 2]} << 8) | (uint32_t{bytes[at + 3]} << 16) |
                       (uint32_t{bytes[at + 4]} << 24);
    at += 5;
    if (at + n > bytes.size()) break;
    r.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    records.push_back(std::move(r));
  }
  return records;
}

inline int32_t WordOf(const Record& r) {
  if (r.data.size() != 4) return INT32_MIN;
  return static_cast<int32_t>(r.data[0] | (uint32_t{r.data[1]} << 8) | (uint32_t{r.data[2]} << 16) |
                              (uint32_t{r.data[3]} << 24));
}

// The header word of `tag` ('H' expected lines, 'W' width, 'D' dpi).
inline int32_t HeaderWord(const std::vector<Record>& records, char tag) {
  for (const Record& r : records) {
    if (r.tag == 'E') break;
    if (r.tag == tag) return WordOf(r);
  }
  return INT32_MIN;
}

// The line records after the header.
inline std::vector<Record> Lines(const std::vector<Record>& records) {
  std::vector<Record> lines;
  bool body = false;
  for (const Record& r : records) {
    if (body) lines.push_back(r);
    if (r.tag == 'E') body = true;
  }
  return lines;
}

}  // namespace output_test
