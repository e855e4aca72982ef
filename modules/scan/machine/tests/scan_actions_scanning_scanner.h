// A scanner for the scan actions' tests: the library's simulated scanner (no
// device), whose commands are logged instead of run. Each command reaches
// the scanner thread as an event of the library's own state machine, where a
// logging row takes it ("ScanFromLine(70000, 0, 0)").
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "plexor_actioninfo.h"
#include "plexor_models.h"

namespace scan_machine_test {

class RecordingScanner : public CS4GColorFastScanner {
 public:
  RecordingScanner() : CS4GColorFastScanner(CSBasicScanner::kSimulatedDevice) {
    Log(E_CMD_LOAD, "Load");
    Log(E_CMD_UNLOAD, "Unload");
    Log(E_CMD_EJECT, "Eject");
    Log(E_CMD_LOAD_ACS_CARD, "LoadAcsCard");
    Log(E_CMD_FORWARD, "Forward");
    Log(E_CMD_BACKWARD, "Backward");
    Log(E_CMD_WAIT_FOR_MEDIA, "WaitForMediaPresent");
    Log(E_CMD_INIT, kMark);
    // The start commands differ only in the action info's prescan mark.
    Log(E_CMD_SCAN, "", [this](std::intptr_t) {
      return std::string(GetActionInfo()->IsPreScan() != 0 ? "StartPreScan()" : "StartScan()");
    });
    Log(E_CMD_CONT_PRESCAN, "", [](std::intptr_t value) { return "ContinuePreScan(" + std::to_string(value) + ")"; });
    Log(E_CMD_SCAN_FROM_LINE, "", [this](std::intptr_t) {
      const std::unique_ptr<CSScanFromLineRecord> r = GetActionInfo()->TakeScanFromLineRequest();
      if (!r) return std::string("ScanFromLine(none)");
      return "ScanFromLine(" + std::to_string(r->startLine) + ", " + std::to_string(r->haltScan) + ", " +
             std::to_string(r->lineLimit) + ")";
    });
  }
  ~RecordingScanner() override { StopScannerThread(); }

  // naType 2 makes an aperture-card scanner.
  void SetType(LONG type) { Attributes().SetNumeric(naType.GetId(), type); }
  void SetGeneration(LONG generation) { Attributes().SetNumeric(naGeneration.GetId(), generation); }

  // The commands given since the last call, in order: a marker command goes
  // through the same mailbox and is awaited, so every command given before
  // has arrived.
  std::vector<std::string> TakeCommands() {
    Initialize();
    const bool marked = suite_test::WaitUntil("the scanner thread to take the marker command", [&] {
      std::lock_guard<std::mutex> guard(m_lock);
      return std::find(m_log.begin(), m_log.end(), kMark) != m_log.end();
    });
    EXPECT_TRUE(marked) << "the scanner thread did not take its commands";
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> taken(m_log.begin(), std::find(m_log.begin(), m_log.end(), kMark));
    m_log.clear();
    return taken;
  }

 private:
  static constexpr const char* kMark = "marker";
  using Describe = std::function<std::string(std::intptr_t)>;

  class LogRow : public CSAction {
   public:
    LogRow(RecordingScanner& owner, std::string text, Describe describe)
        : CSAction(nullptr, "LogRow"), m_owner(owner), m_text(std::move(text)), m_describe(std::move(describe)) {}
    void Execute(std::intptr_t parameter) override {
      const std::string text = m_describe ? m_describe(parameter) : m_text;
      std::lock_guard<std::mutex> guard(m_owner.m_lock);
      m_owner.m_log.push_back(text);
    }

   private:
    RecordingScanner& m_owner;
    std::string m_text;
    Describe m_describe;
  };

  void Log(const CXStringEnum& command, const std::string& name, Describe describe = {}) {
    const std::string text = name == kMark || name.empty() ? name : name + "()";
    m_rows.push_back(std::make_unique<LogRow>(*this, text, std::move(describe)));
    AddNode(S_START, command, S_START, m_rows.back().get());
  }

  std::mutex m_lock;
  std::vector<std::string> m_log;
  std::vector<std::unique_ptr<LogRow>> m_rows;
};

}  // namespace scan_machine_test
