// Control channels: the choices each language takes, the header the record
// gives once opened, and the bytes around a job on a file and on the
// recording spooler.
#include "rastra_stdctrlchannel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output_test_support.h"
#include "pf/spooler.h"
#include "rastra_stdoutputdevice.h"
#include "spool_record_test_support.h"

namespace {

using output_test::Bytes;

// The hex escape ends at the percent sign, which is no hex digit, so the string starts with the
// single byte 0x1B. The constants below are built from this one and must stay after it, since the
// strings of one file are initialised from top to bottom.
const std::string kUel = "\x1B%-12345X";
const std::string kPjlTrailer = kUel + "@PJL EOJ\r\n@PJL RESET\r\n" + kUel;

std::string TempPath(const std::string& name) { return output_test::TempFolder() + "/" + name; }

std::string ReadText(const std::string& path) {
  const Bytes bytes = output_test::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// A channel with every use allowed.
std::unique_ptr<CIStdCtrlChannel> Channel(int language) {
  // Language 1 has a class of its own; the others are the standard channel told its language
  // number. Both come back through the base pointer, so the tests treat them alike.
  std::unique_ptr<CIStdCtrlChannel> channel =
      language == 1 ? std::make_unique<CIPJLControlChannel>() : std::make_unique<CIStdCtrlChannel>(language);
  // Each use starts out forbidden, as CanUseNeedsTheLanguageAndTheAllowFlag checks on a channel
  // built without these calls. A test that wants less turns single flags off again afterwards.
  channel->AllowUseOfResolution(1);
  channel->AllowUseOfCopies(1);
  channel->AllowUseOfSets(1);
  channel->AllowUseOfMediaSource(1);
  channel->AllowUseOfQuality(1);
  channel->AllowUseOfArea(1);
  channel->AllowUseOfEncapsulation(1);
  return channel;
}

// The header and trailer the channel writes around nothing, on a file.
std::string Framing(CICtrlChannel& channel, const std::string& name) {
  // Nothing is written between Open and Close, so the file holds just what the channel adds. The
  // channel can be opened again afterwards, but every call is a full open and close, and the file
  // is removed before returning.
  const std::string path = TempPath(name);
  EXPECT_EQ(1, channel.Open(path.c_str(), CI_SINK_FILE));
  EXPECT_EQ(1, channel.Close());
  const std::string text = ReadText(path);
  unlink(path.c_str());
  return text;
}

std::string Header(CICtrlChannel& channel) {
  // Cuts one PJL trailer off the end if the text has it and otherwise returns the text whole, so
  // the searches in the tests also work for a language that ends differently. The size is compared
  // first because the subtraction is unsigned and would wrap on a text shorter than the trailer.
  const std::string text = Framing(channel, "header.prn");
  return text.size() >= kPjlTrailer.size() && text.compare(text.size() - kPjlTrailer.size(), std::string::npos,
                                                           kPjlTrailer) == 0
             ? text.substr(0, text.size() - kPjlTrailer.size())
             : text;
}

// --- what each language offers ----------------------------------------------

TEST(StdCtrlChannel, CapabilitiesOfEachLanguage) {
  struct Case {
    int language;
    // The value, the third number, decides whether the capability counts as present: {300, 600,
    // 600} is present, {0, 0, 0} is not.
    int resolution[3];  // minimum, maximum, value; {0,0,0}: absent
    int copies[3];      // capability 6, from the copies group
  } cases[] = {
      {0, {0, 0, 0}, {0, 0, 0}},
      {1, {300, 600, 600}, {1, 999, 1}},
      {2, {0, 0, 0}, {1, 999, 1}},
      {4, {300, 1200, 400}, {1, 999, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const auto channel = Channel(c.language);
    CICtrlFmtCapDesc* caps = channel->GetCapabilities();
    for (int i : {0, 6}) {
      const int* expected = i == 0 ? c.resolution : c.copies;
      // Starting from zero makes an absent capability compare equal to {0, 0, 0} even if the
      // getters leave their arguments alone.
      int minimum = 0, maximum = 0, value = 0;
      caps->GetRange(i, &minimum, &maximum);
      caps->GetValue(i, &value);
      EXPECT_EQ(expected[2] != 0 ? 1 : 0, caps->HasCapability(i)) << i;
      EXPECT_EQ((std::vector<int>{expected[0], expected[1], expected[2]}), (std::vector<int>{minimum, maximum, value}))
          << i;
    }
    // These stay absent for every language, even though Channel allows sets, media source, quality
    // and area: the flags do not create capabilities.
    for (int i : {1, 2, 3, 4, 5, 7, 8, 9}) EXPECT_EQ(0, caps->HasCapability(i)) << i;
    EXPECT_EQ(CI_SINK_QUEUE, channel->GetFileMode());
    EXPECT_EQ(0, channel->IsOpen());
  }
}

TEST(StdCtrlChannel, CanUseNeedsTheLanguageAndTheAllowFlag) {
  struct Case {
    int language;
    // The order must match the vector built from the CanUse calls below. Every flag is on, so a 0
    // here comes from the language alone; quality, for one, is 0 for all four.
    std::vector<int> canUse;  // resolution, copies, sets, media, quality, area
  } cases[] = {
      {0, {0, 0, 0, 0, 0, 0}},
      {1, {1, 1, 1, 1, 0, 1}},
      {2, {0, 1, 0, 1, 0, 0}},
      {4, {1, 1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    auto channel = Channel(c.language);
    EXPECT_EQ(c.canUse, (std::vector<int>{channel->CanUseResolution(), channel->CanUseCopies(),
                                          channel->CanUseSets(), channel->CanUseMediaSource(),
                                          channel->CanUseQuality(), channel->CanUseArea()}));
    // Encapsulation depends on the flag alone: it is usable even for language 0, which offers
    // nothing else.
    EXPECT_EQ(1, channel->CanUseEncapsulation());
    // Built directly, not through Channel, so no flag is set; for language 1 this is also the
    // standard class and not the PJL one.
    CIStdCtrlChannel forbidden(c.language);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 0}),
              (std::vector<int>{forbidden.CanUseResolution(), forbidden.CanUseCopies(), forbidden.CanUseSets(),
                                forbidden.CanUseMediaSource(), forbidden.CanUseQuality(), forbidden.CanUseArea(),
                                forbidden.CanUseEncapsulation()}));
    // Nothing allowed: every choice is refused.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0}),
              (std::vector<int>{forbidden.SetResolution(300), forbidden.SetCopies(2), forbidden.SetSets(2),
                                forbidden.SetMediaSource(1), forbidden.SetQuality(0), forbidden.SetArea(0)}));
  }
}

// --- choices ------------------------------------------------------------------

TEST(StdCtrlChannel, NoneTakesAResolutionItCannotExpressAndWritesNothing) {
  auto none = Channel(0);
  // The call reports success although nothing is chosen: the mode stays 0 and the framing stays
  // empty. A result of 1 from SetResolution therefore does not prove that the value was taken.
  EXPECT_EQ(1, none->SetResolution(600));
  EXPECT_EQ(0, none->GetOptions().resolution.mode);
  EXPECT_EQ("", Framing(*none, "none.prn"));
}

TEST(StdCtrlChannel, CopiesForbidSetsAndSetsForbidCopies) {
  auto pjl = Channel(1);
  EXPECT_EQ(1, pjl->SetCopies(3));
  // The earlier choice wins: copies are already 3, so sets are refused, and CanUseSets turns to 0
  // although its flag is still on. The second half checks the same with the roles exchanged.
  EXPECT_EQ(0, pjl->SetSets(2));
  EXPECT_EQ(0, pjl->CanUseSets());
  EXPECT_EQ(1, pjl->GetOptions().copies.mode);
  EXPECT_EQ(3, pjl->GetOptions().copies.value);
  EXPECT_NE(std::string::npos, Header(*pjl).find("@PJL SET COPIES = 3\r\n"));

  auto sets = Channel(1);
  EXPECT_EQ(1, sets->SetSets(2));
  EXPECT_EQ(0, sets->SetCopies(3));
  EXPECT_EQ(0, sets->CanUseCopies());
  // Kept in a string because two searches need it and each Header call would open and close the
  // channel again.
  const std::string header = Header(*sets);
  EXPECT_NE(std::string::npos, header.find("@PJL SET QTY = 2\r\n"));
  EXPECT_EQ(std::string::npos, header.find("COPIES"));
}

TEST(StdCtrlChannel, ValuesOutsideTheLanguagesRangeChangeNothing) {
  auto pjl = Channel(1);
  // SetCopies answers 0 for a value out of range, while SetResolution below answers 1 and keeps
  // the old value. Callers have to read the options to see which resolution holds.
  EXPECT_EQ(0, pjl->SetCopies(1000));  // above 999: no choice made
  EXPECT_EQ(0, pjl->GetOptions().copies.mode);
  EXPECT_EQ(1, pjl->GetOptions().copies.value);
  EXPECT_EQ(1, pjl->SetResolution(1200));  // above 600: the 600 stays
  EXPECT_EQ(600, pjl->GetOptions().resolution.value);
  // Zero lies below the minimum of 300 and is treated like 1200: the 600 stays, in the options as
  // well as in capability 0.
  EXPECT_EQ(1, pjl->SetResolution(0));
  EXPECT_EQ(600, pjl->GetOptions().resolution.value);
  int value = 0;
  pjl->GetCapabilities()->GetValue(0, &value);
  EXPECT_EQ(600, value);
  EXPECT_NE(std::string::npos, Header(*pjl).find("@PJL SET RESOLUTION = 600\r\n"));
}

TEST(StdCtrlChannel, MediaSourcesByLanguage) {
  struct Case {
    int language;
    int source;
    int result;
    // The mode is recorded even when the source is refused. Source 0 gives 4, a numbered tray or
    // roll gives 1, and 10 or -1 gives 2; language 1 with source 10 thus returns 0 but still
    // leaves mode 2, and its header has no media line.
    int mode;
    const char* line;  // in the header, or null
  } cases[] = {
      {1, 0, 0, 4, nullptr},  // numbered trays only
      {1, 3, 1, 1, "@PJL SET MEDIASOURCE = TRAY3\r\n"},
      {1, 10, 0, 2, nullptr},
      {1, -1, 0, 2, nullptr},
      {4, 0, 1, 4, "@PJL SET MEDIASOURCE = AUTO\r\n"},
      {4, 2, 1, 1, "@PJL SET MEDIASOURCE = ROLL2\r\n"},
      {4, 10, 1, 2, "@PJL SET MEDIASOURCE = MANUAL_FD\r\n"},
      {2, 0, 1, 4, "MEDIA_SOURCE(BEST_FIT)\r\n"},
      {2, 2, 1, 1, "MEDIA_SOURCE(ROLL_B)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + " source " + std::to_string(c.source));
    auto channel = Channel(c.language);
    EXPECT_EQ(c.result, channel->SetMediaSource(c.source));
    EXPECT_EQ(c.mode, channel->GetOptions().media.mode);
    const std::string header = Header(*channel);
    if (c.line) {
      EXPECT_NE(std::string::npos, header.find(c.line)) << header;
    } else {
      // This search works because all rows without a line are language 1; language 2 writes
      // MEDIA_SOURCE with an underscore, which it would not find.
      EXPECT_EQ(std::string::npos, header.find("MEDIASOURCE")) << header;
    }
  }
}

TEST(StdCtrlChannel, QualityAndAreaAreTakenWhereTheLanguageHasTheBits) {
  auto pjl = Channel(1);
  EXPECT_EQ(1, pjl->SetArea(1));
  EXPECT_EQ(0, pjl->SetArea(2));
  // Chosen again after the refused 2, so the header check below does not depend on what a refused
  // call leaves behind.
  EXPECT_EQ(1, pjl->SetArea(1));
  EXPECT_EQ(1, pjl->SetQuality(0));
  // As with the media source, a refused value can still be recorded: the call returns 0 and the
  // mode reads 4 afterwards.
  EXPECT_EQ(0, pjl->SetQuality(4));  // no quality bits
  EXPECT_EQ(4, pjl->GetOptions().quality.mode);
  EXPECT_NE(std::string::npos, Header(*pjl).find("@PJL SET PRINTAREA = INKEDAREA\r\n"));
}

// --- resolution in the header -------------------------------------------

TEST(StdCtrlChannel, TheHeaderCarriesCapabilityZerosResolution) {
  struct Case {
    const char* what;
    // The two ways to a resolution differ: Set on capability 0 takes 720 although the range ends
    // at 600, while SetResolution keeps to the range. The header prints whatever capability 0
    // holds in the end.
    int capability;     // put into capability 0 (0: none)
    int setResolution;  // then passed to SetResolution (0: none)
    int allowed;
    const char* line;  // the header's resolution line, or null for none
  } cases[] = {
      {"defaults", 0, 0, 1, "@PJL SET RESOLUTION = 600\r\n"},
      {"profile resolution outside the range", 720, 0, 1, "@PJL SET RESOLUTION = 720\r\n"},
      {"720 refused by the range", 0, 720, 1, "@PJL SET RESOLUTION = 600\r\n"},
      {"profile 720, then 720 refused", 720, 720, 1, "@PJL SET RESOLUTION = 720\r\n"},
      {"300 taken", 0, 300, 1, "@PJL SET RESOLUTION = 300\r\n"},
      {"resolution not allowed", 720, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pjl = Channel(1);
    pjl->AllowUseOfResolution(c.allowed);
    if (c.capability) {
      EXPECT_EQ(1, pjl->GetCapabilities()->Set(0, c.capability));
    }
    // Must come after the capability is set. In the fourth row 720 is already in place when
    // SetResolution refuses 720, so the header says 720; in the third row the refusal leaves the
    // default 600.
    if (c.setResolution) pjl->SetResolution(c.setResolution);
    const std::string header = Header(*pjl);
    if (c.line) {
      EXPECT_NE(std::string::npos, header.find(c.line)) << header;
    } else {
      // Without permission no resolution line is written at all, even though capability 0 holds
      // 720.
      EXPECT_EQ(std::string::npos, header.find("RESOLUTION")) << header;
    }
  }
}

// --- the bytes of a job --------------------------------------------------

// A grey line through the standard output device's debug writer, framed by
// the two channels (null: none), on `path` through `sink`.
void PrintOneLine(const std::string& path, int sink, CICtrlChannel* first, CICtrlChannel* second) {
  CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, path.c_str(), sink);
  // Skipped when both are null, which gives BareBody a job without any framing to compare against.
  if (first || second) device.SetControlChannels(first, second);
  // The single job is both the first and the last of its set, so the set's header and trailer both
  // belong around it.
  device.TreatAsFirstInSet(1);
  device.TreatAsLastInSet(1);
  // A failed ASSERT leaves only this helper, not the calling test, which goes on and compares
  // whatever was written.
  ASSERT_EQ(1, device.Open(CString(), 300, 1));
  // Four pixels of one byte each, matching the width 4 and one channel given below. The line is
  // built on this buffer, so the buffer has to stay alive until the write is done.
  Bytes bytes = {10, 20, 30, 40};
  CIImageData line(bytes.data(), 4, 1, CI_DT_GREY);
  ASSERT_EQ(1, device.Write(&line));
  ASSERT_EQ(1, device.Close());
}

// The golden framing of the tests' jobs: HP PJL on tray 2 with the inked
// area, and the set's channel with 3 sets.
const std::string kPageHeader = kUel +
                                "@PJL RESET\r\n"
                                "@PJL JOB NAME = \"IMAGE\"\r\n"
                                "@PJL SET MEDIASOURCE = TRAY2\r\n"
                                "@PJL SET RESOLUTION = 600\r\n"
                                "@PJL SET PRINTAREA = INKEDAREA\r\n";
// No media source and no print area, because SetChannel chooses only the sets. The resolution line
// is in both headers although nobody sets one: it is the default of language 1.
const std::string kSetHeader = kUel +
                               "@PJL RESET\r\n"
                               "@PJL JOB NAME = \"IMAGE\"\r\n"
                               "@PJL SET QTY = 3\r\n"
                               "@PJL SET RESOLUTION = 600\r\n";

CICtrlChannel* PageChannel() {
  auto channel = Channel(1);
  // Copies and sets are forbidden here so that the quantity can come only from the set's channel
  // and is not asked for twice in one job.
  channel->AllowUseOfCopies(0);
  channel->AllowUseOfSets(0);
  channel->SetMediaSource(2);
  channel->SetArea(1);
  // The raw pointer passes ownership to whoever receives it: one test deletes the channel itself,
  // the printing tests give it to the device through SetControlChannels.
  return channel.release();
}

CICtrlChannel* SetChannel() {
  auto channel = Channel(1);
  channel->SetSets(3);
  return channel.release();
}

// The debug writer's bytes for the same line, without any framing.
std::string BareBody() {
  // Goes to a file even for the spooler test, so it adds no job to the recording.
  const std::string path = TempPath("bare.bxd");
  PrintOneLine(path, CI_SINK_FILE, nullptr, nullptr);
  const std::string body = ReadText(path);
  unlink(path.c_str());
  return body;
}

TEST(StdCtrlChannel, AJobOnAFileIsFramedBySetAndPageChannels) {
  const std::string body = BareBody();
  // With an empty body the comparison below would pass on a job that lost its line.
  ASSERT_FALSE(body.empty());
  const std::string path = TempPath("framed.prn");
  // The page's channel is passed first and the set's second, yet the set's header comes first in
  // the output: the set encloses the page. The two trailers are identical, so their order cannot
  // be seen.
  PrintOneLine(path, CI_SINK_FILE, PageChannel(), SetChannel());
  EXPECT_EQ(kSetHeader + kPageHeader + body + kPjlTrailer + kPjlTrailer, ReadText(path));
  unlink(path.c_str());
}

// Points the spooler at a recording folder while it lives.
class RecordingSpooler {
 public:
  RecordingSpooler() : m_folder(TempPath("spool")) {
    // Clears what an interrupted earlier run may have left, since the tests count the recorded
    // jobs.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    setenv("PF_SPOOL_RECORD", m_folder.c_str(), 1);
  }
  ~RecordingSpooler() {
    // The variable is cleared before the folder goes, so it never names a folder that has been
    // removed.
    unsetenv("PF_SPOOL_RECORD");
    std::filesystem::remove_all(m_folder);
  }
  std::vector<PfSpoolJob> Jobs() const { return spool_record_test::RecordedJobs(m_folder); }

 private:
  std::string m_folder;
};

TEST(StdCtrlChannel, AJobOnTheSpoolerIsOneRawDocumentFramedAlike) {
  const std::string body = BareBody();
  RecordingSpooler spooler;
  PrintOneLine("Plotter", CI_SINK_QUEUE, PageChannel(), SetChannel());
  const std::vector<PfSpoolJob> jobs = spooler.Jobs();
  // The two channels and the device must share one document; a channel that started its own would
  // show up as a second job.
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ("Plotter", jobs[0].printer);
  EXPECT_EQ("RAW", jobs[0].datatype);
  EXPECT_EQ(kSetHeader + kPageHeader + body + kPjlTrailer + kPjlTrailer,
            std::string(jobs[0].data.begin(), jobs[0].data.end()));
  // The spooler handles opened for the job must all be closed by the time PrintOneLine returns.
  EXPECT_EQ(0, PfSpoolerOpenHandles());
}

// --- opening and closing -----------------------------------------------------

TEST(StdCtrlChannel, AChannelDeletedOpenThroughTheBaseWritesItsTrailer) {
  // Lives across both cases, but only the queue case reaches the spooler, which is why one job is
  // expected at the end.
  RecordingSpooler spooler;
  struct Case {
    const char* what;
    int sink;
    std::string path;
  } cases[] = {
      {"file", CI_SINK_FILE, TempPath("deleted-open.prn")},
      {"queue", CI_SINK_QUEUE, "Plotter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CICtrlChannel* channel = PageChannel();
    ASSERT_EQ(1, channel->Open(c.path.c_str(), c.sink));
    // Deleted through the base pointer without a Close, so the destructor has to write the trailer
    // and let go of the output.
    delete channel;
    // The output is closed: a new job can start on it.
    auto next = Channel(0);
    // Language 0 writes nothing of its own; this open only has to succeed, which shows that the
    // deleted channel no longer holds the output.
    ASSERT_EQ(1, next->Open(TempPath("next.prn").c_str(), CI_SINK_FILE));
    EXPECT_EQ(1, next->Close());
  }
  EXPECT_EQ(kPageHeader + kPjlTrailer, ReadText(cases[0].path));
  const std::vector<PfSpoolJob> jobs = spooler.Jobs();
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ(kPageHeader + kPjlTrailer, std::string(jobs[0].data.begin(), jobs[0].data.end()));
  unlink(cases[0].path.c_str());
  unlink(TempPath("next.prn").c_str());
}

TEST(StdCtrlChannel, NestedOpensCloseTheOutputWithTheLast) {
  const std::string path = TempPath("nested.prn");
  auto set = Channel(1);
  auto page = Channel(1);
  ASSERT_EQ(1, set->Open(path.c_str(), CI_SINK_FILE));
  // The second open joins the output the set already holds and does not start the file afresh, so
  // both headers end up in it, the set's first.
  ASSERT_EQ(1, page->Open(path.c_str(), CI_SINK_FILE));
  // A result of 0 here is no error: Close returns 1 only to the channel that ends the output. The
  // page has still written its trailer, as the two trailers in the file show.
  EXPECT_EQ(0, page->Close());  // the set still holds the output
  // A repeated close must not count against the set's open; if it did, the output would end before
  // the set has written its trailer.
  EXPECT_EQ(0, page->Close());  // not open any more: the set's open stays
  EXPECT_EQ(0, page->IsOpen());
  EXPECT_EQ(1, set->IsOpen());
  EXPECT_EQ(1, set->Close());
  const std::string header = kUel + "@PJL RESET\r\n@PJL JOB NAME = \"IMAGE\"\r\n@PJL SET RESOLUTION = 600\r\n";
  EXPECT_EQ(header + header + kPjlTrailer + kPjlTrailer, ReadText(path));
  unlink(path.c_str());
}

TEST(StdCtrlChannel, AFileThatCannotBeMadeFailsTheOpen) {
  auto channel = Channel(1);
  // The folder does not exist, so the file cannot be created. The failed open must leave the
  // channel closed, and the Close below then has nothing to end and returns 0.
  EXPECT_EQ(0, channel->Open(TempPath("no-such-folder/job.prn").c_str(), CI_SINK_FILE));
  EXPECT_EQ(CI_ERR_OPEN_WRITE, channel->GetLastError());
  EXPECT_EQ(0, channel->IsOpen());
  EXPECT_EQ(0, channel->Close());
  // An unknown sink is refused even though the path itself could be created.
  EXPECT_EQ(0, channel->Open(TempPath("job.prn").c_str(), 7));  // no such sink
  // The channel works afterwards.
  EXPECT_EQ(kUel, Header(*channel).substr(0, kUel.size()));
}

TEST(StdCtrlChannel, OpeningAnOpenChannelAgainIsRefused) {
  const std::string path = TempPath("twice.prn");
  auto channel = Channel(0);
  ASSERT_EQ(1, channel->Open(path.c_str(), CI_SINK_FILE));
  // Unlike two channels nested on one output, the same channel opened twice is refused and not
  // counted, so the first open stays valid and a single Close returns 1.
  EXPECT_EQ(0, channel->Open(path.c_str(), CI_SINK_FILE));
  EXPECT_EQ(CI_ERR_OPEN_WRITE, channel->GetLastError());
  EXPECT_EQ(1, channel->Close());  // one close ends the output
  // The path is still known after the close; the refused second open named the same file, so it
  // cannot have changed it.
  EXPECT_EQ(CXString(path.c_str()), channel->GetPath());
  unlink(path.c_str());
}

}  // namespace
