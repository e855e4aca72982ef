// An emulated scanner whose image data a test writes: a device on the
// simulated bus that answers every command as the emulated scanner behind it
// does, except the READs of image data while a script is set, which the
// script answers. So a test gets a scan whose data ends before its first
// line, or whose lines have another length than the window's, whatever page
// and window the scanner has.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "pf/aspi_simbus.h"

namespace scan_test {

class ImageReadScript : public pf::aspi::Device {
 public:
  using Script = std::function<pf::aspi::Answer(const pf::aspi::Command&)>;

  // The READ data type of image data.
  static constexpr BYTE kImageData = 0;
  // The peripheral device type of a scanner.
  static constexpr BYTE kScannerType = 6;
  // Every opcode a command may have.
  static constexpr int kOpcodes = 256;
  // The sense word of a read past the end of the medium.
  static constexpr WORD kPastEndOfMedium = 0x3B09;

  explicit ImageReadScript(std::shared_ptr<pf::aspi::EmulatedScanner> scanner)
      : pf::aspi::Device(kScannerType), m_scanner(std::move(scanner)) {
    for (int op = 0; op < kOpcodes; ++op) {
      SetHandler(static_cast<BYTE>(op), [this](const pf::aspi::Command& c) { return Respond(c); });
    }
  }

  pf::aspi::EmulatedScanner& Scanner() { return *m_scanner; }
  // From now on image READs are the script's (null: the scanner's again).
  void Set(Script script) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_script = std::move(script);
  }

  // The scan's data ends at once: the end of the medium and no byte.
  static pf::aspi::Answer EndOfMedium() {
    pf::aspi::Answer a = pf::aspi::Answer::Sense(kPastEndOfMedium);
    a.endOfMedium = true;
    return a;
  }
  // `bytes` of image data, then the end of the medium.
  static pf::aspi::Answer LastData(std::vector<BYTE> bytes, DWORD asked) {
    pf::aspi::Answer a = EndOfMedium();
    a.residue = asked > bytes.size() ? asked - static_cast<DWORD>(bytes.size()) : 0;
    a.data = std::move(bytes);
    return a;
  }

 private:
  pf::aspi::Answer Respond(const pf::aspi::Command& c) {
    Script script;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      script = m_script;
    }
    const bool imageRead = c.Opcode() == pf::aspi::kOpRead && c.cdb.size() > 2 && c.cdb[2] == kImageData;
    if (imageRead && script) return script(c);
    return m_scanner->Execute(c);
  }

  std::shared_ptr<pf::aspi::EmulatedScanner> m_scanner;
  std::mutex m_lock;
  Script m_script;
};

}  // namespace scan_test
