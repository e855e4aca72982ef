// The data that the state-machine actions of one scanner share between
// calls: the ring of scan data, the size and count of the device reads of the
// running scan, what kind of scan runs, the direction of the data, the last
// scan-from-line request, and a back pointer to the scanner as the actions
// of its generation see it.
#pragma once

#include <cstdint>
#include <memory>

#include "plexor_buffer.h"
#include "plexor_export.h"
#include "plexor_vocabulary.h"

class CS3GScanner;
class CS4GScanner;
class CS5GScanner;

// A request of a scan from a line. CmdScanFromLine keeps the newest one in
// the action info; the action that starts the scan takes it from there.
struct CSScanFromLineRecord {
  std::uint32_t startLine;
  int haltScan;             // 1: a halt scan of a limited stretch; 0: a prescan
  std::uint32_t lineLimit;  // used by generation 3
};

class PLEXOR_API CSActionInfo {
 public:
  CSActionInfo();
  // Deletes the ring.
  ~CSActionInfo();
  CSActionInfo(const CSActionInfo&) = delete;
  CSActionInfo& operator=(const CSActionInfo&) = delete;

  // Replaces the ring by one of `count` blocks of `blockSize` bytes; the
  // block size and the read size become blockSize.
  void CreateScanDataBuffer(int count, int blockSize);
  CSScanDataBuffer* GetScanDataBuffer() const { return m_ring.get(); }

  // Read size back to the block size, no reads counted.
  void ResetReadCount() {
    m_readSize = m_blockSize;
    m_reads = 0;
  }
  void IncReadCount() { ++m_reads; }
  int IsFirstRead() const { return m_reads == 1; }
  int GetReadSize() const { return m_readSize; }
  void SetReadSize(int size) { m_readSize = size; }
  int GetBlockSize() const { return m_blockSize; }

  int IsPreScan() const { return m_preScan; }
  void SetPreScan(int preScan) { m_preScan = preScan; }
  int IsHaltScan() const { return m_haltScan; }
  void SetHaltScan(int haltScan) { m_haltScan = haltScan; }
  int GetStartLine() const { return m_startLine; }
  void SetStartLine(int line) { m_startLine = line; }
  int GetHaltLineLimit() const { return m_haltLineLimit; }
  void SetHaltLineLimit(int limit) { m_haltLineLimit = limit; }
  eDirection GetDirection() const { return m_direction; }
  void SetDirection(eDirection direction) { m_direction = direction; }

  // The pending scan-from-line request: a newer one replaces (and frees)
  // the older; taking it leaves none. A request that no state takes is
  // freed with the next one or with the action info.
  void SetScanFromLineRequest(std::unique_ptr<CSScanFromLineRecord> record) {
    m_scanFromLine = std::move(record);
  }
  std::unique_ptr<CSScanFromLineRecord> TakeScanFromLineRequest() { return std::move(m_scanFromLine); }

  CS3GScanner* GetGeneration3Scanner() const { return m_scanner3; }
  void SetGeneration3Scanner(CS3GScanner* scanner) { m_scanner3 = scanner; }
  CS4GScanner* GetGeneration4Scanner() const { return m_scanner4; }
  void SetGeneration4Scanner(CS4GScanner* scanner) { m_scanner4 = scanner; }
  CS5GScanner* GetGeneration5Scanner() const { return m_scanner5; }
  void SetGeneration5Scanner(CS5GScanner* scanner) { m_scanner5 = scanner; }

 private:
  int m_blockSize = 0;
  int m_readSize = 0;
  int m_reads = 0;
  int m_preScan = 0;
  int m_haltScan = 0;
  int m_startLine = 0;
  int m_haltLineLimit = 0;
  eDirection m_direction = dirForward;
  std::unique_ptr<CSScanDataBuffer> m_ring;
  std::unique_ptr<CSScanFromLineRecord> m_scanFromLine;
  CS3GScanner* m_scanner3 = nullptr;
  CS4GScanner* m_scanner4 = nullptr;
  CS5GScanner* m_scanner5 = nullptr;
};
