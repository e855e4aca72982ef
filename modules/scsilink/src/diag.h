// Diagnostics of the SCSI transport: the settings file, the time-stamped log
// of API calls and SCSI commands, and the check that image data read from the
// scanner consists of lines of one length. Each process keeps its own
// settings, log file and line-check counters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "pf/aspi.h"
#include "pf/win_types.h"

namespace scsilink {

// The switches of the settings file.
struct LogSettings {
  bool globalEnable = false;  // LOG / GLOBAL_ENABLE
  bool srbBefore = false;     // LOG / SRB_BEFORE
  bool srbAfter = false;      // LOG / SRB_AFTER
  bool srbIo = false;         // LOG / SRB_IO
  bool lineCheck = false;     // CHECK_LINE_LENGTH / ENABLE
  int maxErrors = 10;         // CHECK_LINE_LENGTH / MAX_ERRORS
  bool beepOnError = false;   // CHECK_LINE_LENGTH / BEEP_ON_ERROR
};

// Reads one value of the settings file as text, or gives the default.
using SettingReader = std::string (*)(const char* section, const char* key, const char* defaultValue);

// The LOG and CHECK_LINE_LENGTH switches; the dependent ones are read only
// when their master switch is on.
LogSettings ReadLogSettings(SettingReader read);

// The DATA_IO switch and the large-buffer size in bytes (0 when off).
std::uint32_t ReadLargeBufferBytes(SettingReader read);

// A switch is on when its text is "ON" in any letter case.
bool SwitchIsOn(const std::string& text);

// The time stamp of a log line: hours, minutes, seconds, milliseconds.
std::string TimeText(const SYSTEMTIME& time);

// The log name of a command by its opcode; empty for opcodes without one.
const char* CommandName(BYTE opcode);

// The name of a scanner sense word (ASC * 256 + ASCQ), or null.
const char* SenseName(int senseWord);

// The sense line of a command record: "\n" for word 0, else the word in hex
// and its name.
std::string SenseText(int senseWord);

// The per-process diagnostics: log file, switches and line-check state.
class Diagnostics {
 public:
  Diagnostics();

  // Starts logging to `log` (owned from now on) with `settings`; a null log
  // turns logging and the line check off.
  void Start(const LogSettings& settings, std::FILE* log);
  // Writes the closing lines and closes the log.
  void Stop();

  bool LoggingOn() const;
  const LogSettings& Settings() const { return settings_; }

  // One log line: time stamp, a blank, the text, a line end.
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The records written around each SCSI command.
  void SrbBefore(const SRB_ExecSCSICmd& srb);
  void SrbAfter(const SRB_ExecSCSICmd& srb);

  // The line check: reset by SCAN, set up by SET WINDOW, run on image READs.
  void StartLineCheck();
  void SetupLineCheck(const BYTE* block, int length);
  void CheckReadLines(const BYTE* data, int requested, int received);

 private:
  std::string Now() const;
  void Write(const std::string& text);
  void LogLocked(const std::string& text);
  void CheckRunLengthLines(const BYTE* data, int requested, int received);
  void CheckPackedLines(int requested, int received);

  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  LogSettings settings_;

  // Line-check state since the last SCAN.
  bool runLength_ = false;
  std::int64_t expectedLineBytes_ = 0;
  std::int64_t totalLines_ = 0;
  std::int64_t firstWidth_ = 0;
};

// The diagnostics of this process.
Diagnostics& Diag();

}  // namespace scsilink
