// A second process that holds the SCSI transport and one of its scanners
// open while this process runs a calibration: forked, it opens the
// transport's library and the scanner, and when asked reports whether its
// scanner is still open and still answers, then closes what it opened.
#pragma once

#include <sys/types.h>

#include <string>

namespace wizard_test {

class ScsilinkHolder {
 public:
  // What the holder found when asked, as its exit code.
  enum Outcome : int {
    kHeld = 0,
    kNotOpened = 10,     // the library or the scanner did not open
    kNotAsked = 11,      // the test never asked
    kClosedUnder = 12,   // the transport no longer knew the scanner open
    kNoAnswer = 13,      // the scanner no longer answered through it
    kCloseFailed = 14,   // closing the scanner was refused (already closed)
    kLibCloseFailed = 15,
    kNotEnded = -1,  // did not end within the bound (killed)
  };

  // Forks the holder of scanner `handle` and waits (bounded) until it has
  // opened it; Opened() tells whether it did.
  explicit ScsilinkHolder(int handle);
  // Ends a holder that was not asked.
  ~ScsilinkHolder();
  ScsilinkHolder(const ScsilinkHolder&) = delete;
  ScsilinkHolder& operator=(const ScsilinkHolder&) = delete;

  bool Opened() const { return opened_; }
  // Asks the holder to check and close, and waits (bounded) for its outcome.
  int Check();

  static std::string Describe(int outcome);

 private:
  pid_t pid_ = -1;
  int ready_ = -1;  // holder -> test: opened (1) or not (0)
  int ask_ = -1;    // test -> holder: check now
  bool opened_ = false;
  int outcome_ = kNotEnded;
  bool ended_ = false;
};

}  // namespace wizard_test
