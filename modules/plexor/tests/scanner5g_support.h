// A fixture for the generation-5 tests: a generation-5 model on an emulated
// scanner of the simulated bus, its state machine driven on the test's
// thread (the scanner thread starts only with the first command of the
// interface) on the manual clock, with the short forms of what the scanner
// received and of what reached the ring.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pf/clock.h"
#include "plexor_buffer.h"
#include "plexor_bus_fixture.h"
#include "plexor_scanner5g.h"
#include "plexor_sinks.h"
#include "plexor_test_support.h"

namespace scanner5g_support {

using pf::aspi::Command;

constexpr BYTE kTypeImage = 0;
constexpr BYTE kTypeCounts = 255;
constexpr BYTE kTypeStatus = 128;

// The status data of READ type 128: scanner mode and media status.
inline std::vector<BYTE> Status(BYTE mode, BYTE media) {
  std::vector<BYTE> status(16, 0);
  status[0] = mode;
  status[1] = media;
  return status;
}

// The allocation length of a READ, the count of an OBJECT POSITION.
inline DWORD LengthOf(const Command& c) { return (DWORD{c.cdb[6]} << 16) | (DWORD{c.cdb[7]} << 8) | c.cdb[8]; }
inline DWORD CountOf(const Command& c) { return (DWORD{c.cdb[2]} << 16) | (DWORD{c.cdb[3]} << 8) | c.cdb[4]; }

// The end block, as TakeBlock gives it.
inline const std::vector<BYTE> kEnd = {'e', 'n', 'd'};

class Scanner5GBusTest : public plexor_test::BusTest {
 protected:
  static constexpr int kTarget = 3;

  void TearDown() override {
    scanner_ = nullptr;
    plexor_test::BusTest::TearDown();
  }

  // The emulated scanner with `page` and `status` (none: the emulator's
  // own), its buffer size replaced unless 0; then the library, the model and
  // the client's sinks.
  void OpenScanner(const std::vector<BYTE>& page, DWORD bufferSize, const std::vector<BYTE>& status = {}) {
    device_ = AddScanner(kTarget, pf::aspi::ScannerPreset::Gen5);
    std::string error;
    ASSERT_TRUE(device_->SetImage(page, error)) << error;
    if (!status.empty()) device_->SetStatusData(status);
    if (bufferSize) {
      std::vector<BYTE> c1 = device_->InquiryPage(0xC1);
      ASSERT_GE(c1.size(), 28u);
      for (int i = 0; i < 4; ++i) c1[24 + static_cast<std::size_t>(i)] = static_cast<BYTE>(bufferSize >> (24 - 8 * i));
      device_->SetInquiryPage(0xC1, c1);
    }
    OpenLibrary();
    scanner_ = dynamic_cast<CS5GScanner*>(OpenModel(kTarget, PlexorModel::Ferrox));
    ASSERT_NE(scanner_, nullptr);
    callback_ = std::make_unique<plexor_test::RecordingCallback>();
    scanner_->SetCallback(callback_.get());
    scanner_->SetScanInputDevice(&input_);
  }

  void Run() { scanner_->ProcessPendingEvents(); }
  void Tick(ULONGLONG milliseconds) {
    clock_.Advance(milliseconds);
    scanner_->EventTimerTick();
    Run();
  }
  void Initialize() {
    scanner_->CmdInitialize();
    Run();
  }
  // The scanner thread's part: waits for the handle the machine waits on
  // and hands the machine its event.
  void Finish() { ASSERT_TRUE(plexor_test::FinishMachineWait(*scanner_)); }
  // Finishes the machine's waits until it is ready.
  void FinishUntilReady() {
    ASSERT_TRUE(plexor_test::FinishMachineWaitsWhile(*scanner_, "S_READY",
                                                     [this] { return scanner_->GetState() != S_READY; }));
  }
  // Waits until the read in flight has ended; its done event is taken.
  void WaitForRead() {
    ASSERT_EQ(scanner_->GetEventAfterSignaled(), E_READ);
    ASSERT_TRUE(plexor_test::WaitForMachineHandle(*scanner_));
  }
  // Waits for the read in flight, if any, and lets the machine forget it,
  // so that no device call runs while the scanner goes.
  void FinishReadInFlight() {
    if (scanner_->GetScannerThreadSemaphore() != INVALID_HANDLE_VALUE && scanner_->GetEventAfterSignaled() == E_READ) {
      EXPECT_TRUE(plexor_test::WaitForMachineHandle(*scanner_));
    }
    scanner_->SetScannerThreadSemaphore(INVALID_HANDLE_VALUE);
  }
  // The machine in S_SCAN_READ_PENDING with its first read in flight.
  void StartScan() {
    scanner_->CmdStartScan();
    Run();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_START_PENDING);
    Finish();
    ASSERT_EQ(scanner_->GetState(), S_SCAN_READ_PENDING);
  }
  // Runs `body` (named by `what`) on another thread and paces the clock,
  // `step` at a time, until the body is done.
  void Pumped(const std::string& what, const std::function<void()>& body, DWORD step = plexor_test::kClockStep) {
    plexor_test::RunWithClock(clock_, what, body, step);
  }

  std::vector<int> Notes() const { return callback_->Ids(); }
  std::vector<Command> Reads(BYTE type) const {
    std::vector<Command> out;
    for (const Command& c : device_->LogOf(pf::aspi::kOpRead))
      if (c.cdb[2] == type) out.push_back(c);
    return out;
  }
  // What the scanner received, in order: the opcode's name, with the type
  // of a READ or SEND, the function of an OBJECT POSITION and the direction
  // of a SET WINDOW.
  std::vector<std::string> Sent() const {
    constexpr std::size_t kDirectionByte = CSWindowParameters::BlockField(wpScanDirection).offset;
    std::vector<std::string> out;
    for (const Command& c : device_->Log()) {
      switch (c.Opcode()) {
        case pf::aspi::kOpRead: out.push_back("READ " + std::to_string(c.cdb[2])); break;
        case pf::aspi::kOpSend: out.push_back("SEND " + std::to_string(c.cdb[2])); break;
        case pf::aspi::kOpObjectPosition: out.push_back("POSITION " + std::to_string(c.cdb[1])); break;
        case pf::aspi::kOpSetWindow:
          out.push_back("WINDOW " + std::to_string(c.data.size() > kDirectionByte ? c.data[kDirectionByte] : -1));
          break;
        case pf::aspi::kOpScan: out.push_back("SCAN"); break;
        default: out.push_back(std::to_string(c.Opcode())); break;
      }
    }
    return out;
  }
  // Takes one block of the ring: its bytes, or kEnd for the end block.
  std::vector<BYTE> TakeBlock(eDirection* direction = nullptr) {
    CSScanDataBuffer* ring = scanner_->GetScanDataBuffer();
    std::vector<BYTE> block(static_cast<std::size_t>(ring->GetBlockSize()));
    int length = 0;
    eBlockType type{};
    eDirection taken{};
    EXPECT_NE(ring->Read(block.data(), static_cast<int>(block.size()), &length, &type, &taken), 0);
    if (direction) *direction = taken;
    if (type != btData) return kEnd;
    block.resize(static_cast<std::size_t>(length));
    return block;
  }
  // Every block of the ring (no more than it holds).
  std::vector<std::vector<BYTE>> TakeAll() {
    CSScanDataBuffer* ring = scanner_->GetScanDataBuffer();
    std::vector<std::vector<BYTE>> blocks;
    for (int block = 0; block < ring->GetNumBuffers() && ring->GetNumBuffersInUse() > 0; ++block)
      blocks.push_back(TakeBlock());
    return blocks;
  }

  PfManualClock clock_{5000};
  std::shared_ptr<pf::aspi::EmulatedScanner> device_;
  CS5GScanner* scanner_ = nullptr;
  std::unique_ptr<plexor_test::RecordingCallback> callback_;
  plexor_test::RecordingInputDevice input_;
};

}  // namespace scanner5g_support
