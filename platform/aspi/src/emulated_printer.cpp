// The emulated XEROX printer: Xpress jobs over INQUIRY pages 193 and 194,
// PRINT FORMAT, PRINT and STOP PRINT.
#include <algorithm>
#include <deque>
#include <map>

#include "bytes.h"
#include "pf/aspi_simbus.h"

namespace pf::aspi {

namespace {

// Byte 0 of each INQUIRY answer built here, standard or page.
constexpr BYTE kPrinter = 3;
constexpr BYTE kPageRolls = 193;
constexpr BYTE kPageStatus = 194;
// Additional sense code 24h in the high byte, qualifier 00h in the low byte.
constexpr WORD kInvalidFieldInCdb = 0x2400;

}  // namespace

struct EmulatedPrinter::State {
  std::string product;
  // With 2, polls 1 and 2 answer not ready and poll 3 answers ready; 0 is ready at the first poll.
  int readyAfterPolls = 0;
  int printingAfterPolls = 0;
  // A scripted answer for page 194 never reaches StatusPage(), so it is missing from this count
  // but not from pagePolls.
  int statusPolls = 0;  // page 194 polls since power-on
  struct Roll {
    int width;
    BYTE status;
  } rolls[4] = {{25920, 0}, {17280, 0}, {30240, 0}, {0, 1}};  // 36, 24 and 42 inches; no fourth roll

  enum class Job { None, Starting, Printing } job = Job::None;
  int jobPolls = 0;
  std::vector<BYTE> jobBlock;
  std::vector<BYTE> rollSelection;
  // One entry per PRINT that carried data, kept across jobs and stops.
  std::vector<std::vector<BYTE>> printed;
  std::size_t jobPlanes = 0;  // plane lines received in the running job
  int stops = 0;
  std::map<BYTE, std::deque<Answer>> scripted;  // by page
  std::map<BYTE, int> pagePolls;

  std::vector<BYTE> StandardInquiry() const {
    std::vector<BYTE> d(36, 0);
    d[0] = kPrinter;
    d[2] = 2;
    d[3] = 2;
    // The additional length counts the bytes after byte 4: 36 - 5 = 31.
    d[4] = 31;
    PutText(d, 8, 8, "XEROX");
    PutText(d, 16, 16, product.c_str());
    PutText(d, 32, 4, "0100");
    return d;
  }

  // A 4-byte header, then 4 bytes per roll: the width big-endian in the first two, the status in
  // the last.
  std::vector<BYTE> RollsPage() const {
    std::vector<BYTE> p(20, 0);
    p[0] = kPrinter;
    p[1] = kPageRolls;
    p[3] = 16;
    for (int k = 1; k <= 4; ++k) {
      // Roll 1 starts at byte 4, so its 25920 (0x6540) goes out as 65 40. The mask keeps the low
      // 16 bits of the width.
      PutBe16(p, 4 * static_cast<std::size_t>(k), static_cast<DWORD>(rolls[k - 1].width) & 0xFFFF);
      p[4 * static_cast<std::size_t>(k) + 3] = rolls[k - 1].status;
    }
    return p;
  }

  // Not const, because reading the page is what moves the emulated printer on: each call counts a
  // poll and may turn a starting job into a printing one.
  std::vector<BYTE> StatusPage() {
    std::vector<BYTE> p = EmulatedPrinter::StatusPage(kStatusNotReady);
    ++statusPolls;
    // The count only rises while the job is starting. As the change comes before the tests below,
    // the same poll already reports printing; with printingAfterPolls at 1, the first poll says
    // busy and the second printing.
    if (job == Job::Starting && ++jobPolls > printingAfterPolls) job = Job::Printing;
    if (job == Job::Printing) {
      std::copy(kStatusPrinting, kStatusPrinting + 3, p.begin() + 8);
    } else if (job == Job::Starting) {
      p[8] = 0x0C;  // busy setting the job up
      p[10] = 0x01;
    } else if (statusPolls > readyAfterPolls) {
      std::copy(kStatusReady, kStatusReady + 3, p.begin() + 8);
    }
    return p;
  }

  // Plane lines of the job: four per job line (job block bytes 20-23).
  std::size_t JobPlanes() const { return jobBlock.size() >= 24 ? std::size_t{Be32(jobBlock, 20)} * 4 : 0; }
};

// The state must exist before RegisterHandlers(), which binds a reference to it into the handlers.
EmulatedPrinter::EmulatedPrinter(const std::string& product) : Device(3), state_(std::make_unique<State>()) {
  state_->product = product;
  RegisterHandlers();
}

EmulatedPrinter::~EmulatedPrinter() = default;

// Compared with the count since construction, which is not reset: setting 5 after three polls
// leaves two more that answer not ready.
void EmulatedPrinter::SetReadyAfterPolls(int polls) {
  std::lock_guard lock(StateMutex());
  state_->readyAfterPolls = polls;
}

void EmulatedPrinter::SetPrintingAfterPolls(int polls) {
  std::lock_guard lock(StateMutex());
  state_->printingAfterPolls = polls;
}

// Rolls are numbered from 1; a number outside 1 to 4 is ignored without an error.
void EmulatedPrinter::SetRoll(int roll, int widthIn720ths, BYTE status) {
  if (roll < 1 || roll > 4) return;
  std::lock_guard lock(StateMutex());
  state_->rolls[roll - 1] = {widthIn720ths, status};
}

std::vector<BYTE> EmulatedPrinter::JobBlock() const {
  std::lock_guard lock(StateMutex());
  return state_->jobBlock;
}

std::vector<BYTE> EmulatedPrinter::RollSelection() const {
  std::lock_guard lock(StateMutex());
  return state_->rollSelection;
}

std::vector<std::vector<BYTE>> EmulatedPrinter::Printed() const {
  std::lock_guard lock(StateMutex());
  return state_->printed;
}

int EmulatedPrinter::StopCount() const {
  std::lock_guard lock(StateMutex());
  return state_->stops;
}

std::vector<BYTE> EmulatedPrinter::StatusPage(const BYTE status[3]) {
  std::vector<BYTE> p(16, 0);
  p[0] = kPrinter;
  p[1] = kPageStatus;
  // Page length without the 4-byte header: 16 - 4 = 12.
  p[3] = 12;
  std::copy(status, status + 3, p.begin() + 8);
  return p;
}

// Scripted answers go out in the order queued, one per page inquiry, and take precedence over the
// built page. They also work for page codes that would otherwise be refused.
void EmulatedPrinter::QueuePage(BYTE page, Answer answer) {
  std::lock_guard lock(StateMutex());
  state_->scripted[page].push_back(std::move(answer));
}

std::size_t EmulatedPrinter::QueuedPages(BYTE page) const {
  std::lock_guard lock(StateMutex());
  const auto it = state_->scripted.find(page);
  return it == state_->scripted.end() ? 0 : it->second.size();
}

int EmulatedPrinter::PagePolls(BYTE page) const {
  std::lock_guard lock(StateMutex());
  const auto it = state_->pagePolls.find(page);
  return it == state_->pagePolls.end() ? 0 : it->second;
}

// False while the job is still starting. Only status polls answered by State::StatusPage() bring a
// job to this point, so one that is never polled stays at starting.
bool EmulatedPrinter::Printing() const {
  std::lock_guard lock(StateMutex());
  return state_->job == State::Job::Printing;
}

void EmulatedPrinter::RegisterHandlers() {
  State& s = *state_;

  SetHandler(kOpInquiry, [&s](const Command& c) {
    const BYTE evpd = At(c.cdb, 1) & 0x01, page = At(c.cdb, 2);
    if (evpd) {
      // Counted before the page is looked up, so scripted and refused inquiries count as well.
      ++s.pagePolls[page];
      auto queued = s.scripted.find(page);
      if (queued != s.scripted.end() && !queued->second.empty()) {
        Answer answer = std::move(queued->second.front());
        queued->second.pop_front();
        // CDB byte 4 is the allocation length; a longer answer is cut to it, a shorter one is not
        // padded.
        if (answer.data.size() > At(c.cdb, 4)) answer.data.resize(At(c.cdb, 4));
        return answer;
      }
    }
    std::vector<BYTE> data;
    if (!evpd && page == 0)
      data = s.StandardInquiry();
    else if (evpd && page == kPageRolls)
      data = s.RollsPage();
    else if (evpd && page == kPageStatus)
      data = s.StatusPage();
    else
      return Answer::Sense(kInvalidFieldInCdb, kSenseIllegalRequest);
    if (data.size() > At(c.cdb, 4)) data.resize(At(c.cdb, 4));
    return Answer::Data(std::move(data));
  });

  SetHandler(kOpTestUnitReady, [](const Command&) { return Answer::Good(); });

  SetHandler(kOpPrintFormat, [&s](const Command& c) {
    // The low two bits tell what the data is. Values 1 and 3 are answered as good, but their data
    // is not kept.
    switch (At(c.cdb, 1) & 3) {
      case 0:
        s.jobBlock = c.data;
        break;
      case 2:
        s.rollSelection = c.data;
        break;
      default:
        break;
    }
    return Answer::Good();
  });

  SetHandler(kOpPrint, [&s](const Command& c) {
    // A PRINT without data opens a job. The job block stays as last sent, so its line count also
    // holds for this job unless a new block arrives.
    if (c.data.empty()) {
      s.job = State::Job::Starting;
      s.jobPolls = 0;
      s.jobPlanes = 0;
      return Answer::Good();
    }
    s.printed.push_back(c.data);
    // Each PRINT with data counts as one plane line, but only once the job is printing; data sent
    // earlier is stored and not counted. A block giving 100 lines ends the job at the 400th.
    // Without a usable count JobPlanes() is 0, and the job runs until STOP PRINT or the next empty
    // PRINT.
    if (s.job == State::Job::Printing && ++s.jobPlanes >= s.JobPlanes() && s.JobPlanes() > 0)
      s.job = State::Job::None;
    return Answer::Good();
  });

  // Scanners use the same opcode for SCAN. A stop is counted even when no job is running, and the
  // data already printed stays.
  SetHandler(kOpScan, [&s](const Command&) {  // STOP PRINT
    ++s.stops;
    s.job = State::Job::None;
    return Answer::Good();
  });
}

}  // namespace pf::aspi
