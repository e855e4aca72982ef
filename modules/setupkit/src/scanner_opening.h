// The setup pages' rule for reaching a scanner: a scanner that is not open
// is opened for the lifetime of this object and closed again, so that it is
// left as it was found. When it cannot be opened the operator is told
// (string 5) unless the caller asked for silence.
#pragma once

class CSScannerInterface;

class ScannerOpening {
 public:
  enum class Failure { kTell, kSilent };

  explicit ScannerOpening(CSScannerInterface* scanner, Failure failure = Failure::kTell);
  ~ScannerOpening();
  ScannerOpening(const ScannerOpening&) = delete;
  ScannerOpening& operator=(const ScannerOpening&) = delete;

  // The scanner can be used now.
  explicit operator bool() const { return m_usable; }

 private:
  CSScannerInterface* m_scanner;
  bool m_opened = false;
  bool m_usable = false;
};
