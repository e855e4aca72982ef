// The SG_IO back end over a fake ioctl: discovery, the request as sent, and
// the mapping of SCSI status, host codes and sense to ASPI.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "aspi_test_helpers.h"
#include "backend.h"
#include "pf/aspi_simbus.h"
#include "pf/sync.h"
#include "sg.h"

using namespace pf::aspi;

namespace {

// What the fake SG_IO saw and what it answers.
struct Sent {
  // Copied out of the header, since the command block belongs to the back end and may be gone by
  // the time a test looks.
  std::vector<BYTE> cdb;
  int direction = 0;
  unsigned length = 0;
  unsigned timeout = 0;
  // Filled only when the direction is SG_DXFER_TO_DEV, and empty otherwise.
  std::vector<BYTE> data;
};

// A default Reply is a good completion, so a test sets only the fields it is about. It is not used
// up: the same reply answers each SG_IO until Answer() or SetUp() replaces it.
struct Reply {
  int result = 0;
  int error = 0;
  BYTE status = 0;
  unsigned short host = 0;
  unsigned short driver = 0;
  std::vector<BYTE> sense;
  std::vector<BYTE> data;
  // Passed on as given and not worked out from data, so a test has to keep the two in step.
  int resid = 0;
};

// One mutex guards all the fields, because a command's thread can be inside FakeIoctl while the
// test scripts a reply or reads what was sent.
struct Fake {
  std::mutex mutex;
  std::condition_variable called;
  std::map<std::string, sg_scsi_id> devices;  // by file name
  std::map<int, sg_scsi_id> open;             // by descriptor
  std::vector<Sent> sent;
  Reply reply;
};

// Never destroyed: a command's thread may close its device after the test
// (or the process) has ended.
Fake& TheFake() {
  static Fake* fake = new Fake();
  return *fake;
}

// Opens the real, empty file so that the descriptor is a genuine one, then ties it to the identity
// listed under the last part of the path. The flags are ignored. A name missing from the map, such
// as sda, makes at() throw.
int FakeOpen(const char* path, int flags) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return fd;
  Fake& f = TheFake();
  std::lock_guard lock(f.mutex);
  const std::string name = std::filesystem::path(path).filename();
  f.open[fd] = f.devices.at(name);
  return fd;
}

// The entry goes before the real close. Once the number is free, another FakeOpen may receive it,
// and a later erase would then drop the new device's entry.
int FakeClose(int fd) {
  Fake& f = TheFake();
  {
    std::lock_guard lock(f.mutex);
    f.open.erase(fd);
  }
  return ::close(fd);
}

// Answers SG_GET_SCSI_ID from the open table and SG_IO from the scripted reply; other requests
// fail with EINVAL. The lock is held throughout, so a command is recorded and answered as one
// step.
int FakeIoctl(int fd, unsigned long request, void* argument) {
  Fake& f = TheFake();
  std::lock_guard lock(f.mutex);
  if (request == SG_GET_SCSI_ID) {
    *static_cast<sg_scsi_id*>(argument) = f.open.at(fd);
    return 0;
  }
  if (request != SG_IO) {
    errno = EINVAL;
    return -1;
  }
  auto* hdr = static_cast<sg_io_hdr_t*>(argument);
  Sent s;
  s.cdb.assign(hdr->cmdp, hdr->cmdp + hdr->cmd_len);
  s.direction = hdr->dxfer_direction;
  s.length = hdr->dxfer_len;
  s.timeout = hdr->timeout;
  if (hdr->dxfer_direction == SG_DXFER_TO_DEV)
    s.data.assign(static_cast<BYTE*>(hdr->dxferp), static_cast<BYTE*>(hdr->dxferp) + hdr->dxfer_len);
  f.sent.push_back(s);
  const Reply& r = f.reply;
  // Copies the shorter of the scripted data and the transfer length. With 5 bytes scripted for a
  // 16-byte transfer, the last 11 bytes of the buffer keep their old contents.
  if (hdr->dxfer_direction == SG_DXFER_FROM_DEV)
    std::copy_n(r.data.begin(), std::min<std::size_t>(r.data.size(), hdr->dxfer_len), static_cast<BYTE*>(hdr->dxferp));
  hdr->status = r.status;
  hdr->host_status = r.host;
  hdr->driver_status = r.driver;
  hdr->resid = r.resid;
  // Sense is cut to the room the caller offers, and sb_len_wr reports what was really written: 14
  // bytes scripted for a 10-byte buffer would give 10.
  const std::size_t senseLen = std::min<std::size_t>(r.sense.size(), hdr->mx_sb_len);
  std::copy_n(r.sense.begin(), senseLen, hdr->sbp);
  hdr->sb_len_wr = static_cast<unsigned char>(senseLen);
  f.called.notify_all();
  // Set last so that no call above can overwrite it. It counts only when the scripted result is a
  // failure.
  errno = r.error;
  return r.result;
}

sg_scsi_id Id(int host, int channel, int target, int lun, int type) {
  sg_scsi_id id{};
  id.host_no = host;
  id.channel = channel;
  id.scsi_id = target;
  id.lun = lun;
  id.scsi_type = type;
  return id;
}

// Builds a device directory and a host directory for the test and points the back end at them
// through SetSgOps. Of the five sg devices only sg0 and sg1 are to be served, which makes SCSI
// host 0 adapter 0 and host 2 adapter 1.
class SgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TMPDIR has to be set. The test's name in the path keeps the tests' directories apart.
    root = std::string(std::getenv("TMPDIR")) + "/sg-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(root + "/dev");
    Fake& f = TheFake();
    {
      // The fake outlives each test, so its script and record are reset here, under the lock
      // because a thread of an earlier test may still call in. The open table is left alone: such
      // a thread may still have a descriptor to close.
      std::lock_guard lock(f.mutex);
      f.devices = {{"sg0", Id(2, 0, 3, 0, 6)},   // scanner on the second host
                   {"sg1", Id(0, 0, 5, 0, 3)},   // printer on the first
                   {"sg2", Id(0, 1, 4, 0, 6)},   // another channel: not served
                   {"sg3", Id(0, 0, 4, 1, 6)},   // LUN 1: not served
                   {"sg4", Id(0, 0, 9, 0, 6)}};  // target beyond 7
      f.sent.clear();
      f.reply = Reply();
    }
    // Constructing the stream is enough to create an empty file. sda has no entry in the fake, so
    // discovery must pass it over by name.
    for (const char* name : {"sg0", "sg1", "sg2", "sg3", "sg4", "sda"}) std::ofstream(root + "/dev/" + name);
    Host(0, "aic78xx\n");
    Host(2, "symc8xx\n");
    SgOps ops;
    ops.open = FakeOpen;
    ops.close = FakeClose;
    ops.ioctl = FakeIoctl;
    ops.devDir = root + "/dev";
    ops.hostDir = root + "/host";
    // Comes after the files and the fake's map are in place, so that discovery finds them whenever
    // it runs.
    SetSgOps(ops);
    // Auto-reset and initially clear: a successful wait clears it again, which lets one event
    // serve several requests in turn.
    event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  }
  void TearDown() override {
    SetSgOps(DefaultSgOps());
    CloseHandle(event);
  }
  // Host(2, ...) writes host/host2/proc_name. The callers end the name with a newline, which must
  // not show up in the adapter's identifier.
  void Host(int n, const char* procName) {
    const std::string dir = root + "/host/host" + std::to_string(n);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/proc_name") << procName;
  }
  // Call it before sending, as the reply is read when the command reaches FakeIoctl.
  void Answer(Reply reply) {
    std::lock_guard lock(TheFake().mutex);
    TheFake().reply = std::move(reply);
  }
  // Returns a copy taken under the lock, so the test can look at it while other commands run.
  std::vector<Sent> SentCommands() {
    std::lock_guard lock(TheFake().mutex);
    return TheFake().sent;
  }

  // The adapter is the ASPI number, not the SCSI host number: the scanner on host 2 is addressed
  // as adapter 1, target 3.
  SRB_ExecSCSICmd Request(BYTE adapter, BYTE target, const std::vector<BYTE>& cdb, BYTE flags, BYTE* buffer,
                          DWORD length) {
    return aspi_test::ExecRequest(adapter, target, cdb, flags, buffer, length, event);
  }
  // Sends and waits for the completion.
  void Run(SRB_ExecSCSICmd& srb) {
    // Even a command that will fail is accepted as pending; its outcome is in the SRB after the
    // event. A failed ASSERT here leaves only Run, and the test body goes on.
    ASSERT_EQ(SgSend(&srb), SS_PENDING);
    ASSERT_TRUE(aspi_test::WaitForEvent(event, "the completion of the SG_IO request"));
  }

  std::string root;
  HANDLE event = nullptr;
};

TEST_F(SgTest, DevicesGroupedByHostIntoAdapters) {
  // The high byte is the status SS_COMP, the low byte the number of adapters. Hosts 0 and 2 give
  // 2; the gap at host 1 takes up no number.
  EXPECT_EQ(SgSupportInfo(), 0x0102u);
  SRB_HAInquiry inquiry{};
  inquiry.SRB_Cmd = SC_HA_INQUIRY;
  inquiry.SRB_HaId = 0;
  EXPECT_EQ(SgSend(&inquiry), SS_COMP);
  EXPECT_STREQ(reinterpret_cast<char*>(inquiry.HA_Identifier), "aic78xx");
  inquiry.SRB_HaId = 1;
  EXPECT_EQ(SgSend(&inquiry), SS_COMP);
  EXPECT_STREQ(reinterpret_cast<char*>(inquiry.HA_Identifier), "symc8xx");

  // Adapter 0, target 4 has two candidates, sg2 on channel 1 and sg3 at LUN 1, and neither may
  // answer. Adapter 2 is one past the last. Where the request is refused, the type stays at the
  // zero it started with.
  struct Case {
    BYTE adapter, target;
    DWORD result;
    BYTE type;
  } cases[] = {{1, 3, SS_COMP, 6}, {0, 5, SS_COMP, 3}, {0, 4, SS_NO_DEVICE, 0}, {2, 0, SS_INVALID_HA, 0}};
  for (const Case& c : cases) {
    SRB_GDEVBlock srb{};
    srb.SRB_Cmd = SC_GET_DEV_TYPE;
    srb.SRB_HaId = c.adapter;
    srb.SRB_Target = c.target;
    EXPECT_EQ(SgSend(&srb), c.result);
    EXPECT_EQ(srb.SRB_DeviceType, c.type);
  }
}

TEST_F(SgTest, RequestIsSentAsGiven) {
  // The flags choose the direction: 0x08 within 0x48 means from the device, 0x10 within 0x50 means
  // to it. With no data the direction is SG_DXFER_NONE whatever the flags say. The 70000 bytes
  // would not survive a 16-bit length, which would leave 4464.
  struct Case {
    BYTE flags;
    DWORD length;
    int direction;
  } cases[] = {{0x48, 44, SG_DXFER_FROM_DEV}, {0x50, 70000, SG_DXFER_TO_DEV}, {0x50, 0, SG_DXFER_NONE},
               {0x40, 0, SG_DXFER_NONE}};
  for (const Case& c : cases) {
    std::vector<BYTE> buffer(c.length);
    // Steps of 7 repeat only after 256 bytes, so data that is shifted or partly lost does not
    // compare equal by chance.
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<BYTE>(i * 7);
    // The same block is used for each case, so direction and length can only have come from the
    // SRB and not from the opcode.
    const std::vector<BYTE> cdb = {0x2A, 0, 0x80, 0, 0, 0, 0, 0x11, 0x70, 0};
    SRB_ExecSCSICmd srb = Request(1, 3, cdb, c.flags, c.length ? buffer.data() : nullptr, c.length);
    Run(srb);
    EXPECT_EQ(srb.SRB_Status, SS_COMP);
    // The record grows over the loop, and the last entry belongs to the request just completed.
    const Sent sent = SentCommands().back();
    EXPECT_EQ(sent.cdb, cdb);
    EXPECT_EQ(sent.direction, c.direction) << int(c.flags) << " " << c.length;
    EXPECT_EQ(sent.length, c.direction == SG_DXFER_NONE ? 0u : c.length);
    EXPECT_EQ(sent.timeout, PF_WAIT_LIMIT_MS);
    if (c.direction == SG_DXFER_TO_DEV) {
      EXPECT_EQ(sent.data, buffer);
    }
  }
  // Data without a direction, or both directions, is refused.
  BYTE byte = 0;
  SRB_ExecSCSICmd both = Request(1, 3, {0x00, 0, 0, 0, 0, 0}, 0x58, &byte, 1);
  EXPECT_EQ(SgSend(&both), SS_INVALID_SRB);
  // Flags 0x40 were accepted above with length 0; it is the one byte of data that makes them
  // invalid here.
  SRB_ExecSCSICmd none = Request(1, 3, {0x00, 0, 0, 0, 0, 0}, 0x40, &byte, 1);
  EXPECT_EQ(SgSend(&none), SS_INVALID_SRB);
  SRB_ExecSCSICmd noDevice = Request(1, 4, {0x00, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
  EXPECT_EQ(SgSend(&noDevice), SS_NO_DEVICE);
}

TEST_F(SgTest, ShortTransferIsAnUnderrun) {
  Reply r;
  r.data = {1, 2, 3, 4, 5};
  // 16 bytes asked for less 5 delivered leaves 11. The request still counts as completed, and only
  // the host status tells of the shortfall.
  r.resid = 11;
  Answer(r);
  std::vector<BYTE> buffer(16, 0xEE);
  SRB_ExecSCSICmd srb = Request(1, 3, {0x12, 0, 0, 0, 16, 0}, 0x48, buffer.data(), 16);
  Run(srb);
  EXPECT_EQ(srb.SRB_Status, SS_COMP);
  EXPECT_EQ(srb.SRB_HaStat, HASTAT_DO_DU);
  EXPECT_EQ(buffer[4], 5);
  EXPECT_EQ(buffer[5], 0xEE);  // bytes not transferred are left alone
}

TEST_F(SgTest, CheckConditionCarriesItsSense) {
  Reply r;
  r.status = 0x02;
  // A driver status of 8 beside the check condition must not turn into a host error, so SRB_HaStat
  // stays HASTAT_OK.
  r.driver = 0x08;
  r.sense = {0xF0, 0, 0x20, 0, 0, 0x03, 0xE8, 6, 0, 0, 0, 0, 0x3B, 0x09};
  Answer(r);
  std::vector<BYTE> buffer(4096);
  SRB_ExecSCSICmd srb = Request(1, 3, {0x28, 0, 0, 0, 0, 0, 0, 0x10, 0, 0}, 0x48, buffer.data(), 4096);
  Run(srb);
  EXPECT_EQ(srb.SRB_Status, SS_ERR);
  EXPECT_EQ(srb.SRB_HaStat, HASTAT_OK);
  EXPECT_EQ(srb.SRB_TargStat, STATUS_CHKCOND);
  EXPECT_EQ(std::vector<BYTE>(srb.SenseArea, srb.SenseArea + SENSE_LEN), r.sense);
}

TEST_F(SgTest, DescriptorSenseArrivesInFixedForm) {
  Reply r;
  r.status = 0x02;
  // Key 5, ASC/ASCQ 24 00; information 0x1234 (valid); block-commands ILI.
  r.sense = {0x72, 0x05, 0x24, 0x00, 0, 0, 0, 16,
             0x00, 0x0A, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34,
             0x05, 0x02, 0, 0x20};
  Answer(r);
  SRB_ExecSCSICmd srb = Request(1, 3, {0x00, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
  Run(srb);
  EXPECT_EQ(srb.SRB_TargStat, STATUS_CHKCOND);
  // 0x72 becomes 0x70, and the valid information adds 0x80, giving 0xF0. Key 5 with the
  // incorrect-length bit 0x20 gives 0x25. The low 32 bits of the information fill bytes 3 to 6,
  // byte 7 counts the 6 bytes after it, and 24 00 moves to bytes 12 and 13.
  const std::vector<BYTE> expected = {0xF0, 0, 0x25, 0, 0, 0x12, 0x34, 6, 0, 0, 0, 0, 0x24, 0x00};
  EXPECT_EQ(std::vector<BYTE>(srb.SenseArea, srb.SenseArea + SENSE_LEN), expected);
}

TEST_F(SgTest, NoConnectIsSelectionTimeout) {
  Reply r;
  r.host = kDidNoConnect;
  Answer(r);
  // The device is known from discovery, so the request is accepted, and the failure arrives with
  // the completion instead of as SS_NO_DEVICE.
  SRB_ExecSCSICmd srb = Request(0, 5, {0x00, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
  Run(srb);
  EXPECT_EQ(srb.SRB_Status, SS_ERR);
  EXPECT_EQ(srb.SRB_HaStat, 17);
}

TEST_F(SgTest, TimedOutCommandIsLeftForTheCallerToAbort) {
  Reply r;
  r.host = kDidTimeOut;
  Answer(r);
  SRB_ExecSCSICmd srb = Request(1, 3, {0x1B, 0, 0, 0, 0, 0}, 0x40, nullptr, 0);
  // Run() cannot be used, as no completion event will come.
  ASSERT_EQ(SgSend(&srb), SS_PENDING);
  {
    // FakeIoctl holds this mutex until it returns, so once the wait succeeds the timeout has been
    // answered. Testing the record covers a command that arrived before the wait began.
    std::unique_lock lock(TheFake().mutex);
    ASSERT_TRUE(TheFake().called.wait_for(lock, aspi_test::kWaitLimit, [] { return !TheFake().sent.empty(); }))
        << "gave up waiting for the command to reach the device";
  }
  SRB_Abort abort{};
  abort.SRB_Cmd = SC_ABORT_SRB;
  abort.SRB_HaId = 1;
  abort.SRB_ToAbort = &srb;
  EXPECT_EQ(SgSend(&abort), SS_COMP);
  EXPECT_EQ(srb.SRB_Status, SS_ABORTED);
  // A zero timeout only polls: neither the timeout nor the abort may have signalled the event.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

TEST_F(SgTest, RescanFindsNewDevices) {
  // Makes discovery happen before sg5 exists, so the higher count below is the work of the rescan.
  EXPECT_EQ(SgSupportInfo(), 0x0102u);
  {
    std::lock_guard lock(TheFake().mutex);
    // Host 7 has no proc_name file and must still become an adapter. The map entry comes before
    // the file, so the device can be identified as soon as it is visible.
    TheFake().devices["sg5"] = Id(7, 0, 1, 0, 6);
  }
  std::ofstream(root + "/dev/sg5");
  SRB_RescanPort rescan{};
  rescan.SRB_Cmd = SC_RESCAN_SCSI_BUS;
  EXPECT_EQ(SgSend(&rescan), SS_COMP);
  EXPECT_EQ(SgSupportInfo(), 0x0103u);
}

TEST(SgMappingTest, HostCodes) {
  // Code 0x55 stands for one the mapping does not list; it falls back to 20, like kDidError.
  // kDidTimeOut is left out because it gives no completion, as the next test shows.
  const std::pair<int, BYTE> cases[] = {
      {kDidOk, 0},           {kDidNoConnect, 17}, {kDidBadTarget, 17},         {kDidTransportFailfast, 17},
      {kDidBusBusy, 9},      {kDidAbort, 11},     {kDidParity, 15},            {kDidReset, 14},
      {kDidError, 20},       {kDidBadIntr, 20},   {kDidTransportDisrupted, 19}, {0x55, 20}};
  for (const auto& [code, host] : cases) {
    EXPECT_EQ(AspiHostStatus(code), host) << code;
    SgReply reply;
    reply.hostStatus = code;
    Outcome o;
    ASSERT_EQ(MapSgReply(reply, o), SgVerdict::Completed);
    EXPECT_EQ(o.hostStatus, host);
    // The SCSI status is zero throughout, so the host code alone turns the request into an error.
    EXPECT_EQ(o.requestStatus, code == kDidOk ? SS_COMP : SS_ERR) << code;
  }
}

TEST(SgMappingTest, StatusesAndFailedCalls) {
  struct Case {
    SgReply reply;
    SgVerdict verdict;
    BYTE request, host, target;
  };
  auto reply = [](int status, int host, int driver, int resid, unsigned length) {
    SgReply r;
    r.status = status;
    r.hostStatus = host;
    r.driverStatus = driver;
    r.resid = resid;
    r.dxferLen = length;
    return r;
  };
  auto failed = [](int error) {
    SgReply r;
    r.ioctlFailed = true;
    r.error = error;
    return r;
  };
  // A residue of 4 reads as an underrun only when the status is good; beside a check condition the
  // host status stays 0. Target statuses 0x08 and 0x18 pass through unchanged. A failed call is
  // sorted by its errno, with ENODEV treated like a device that does not answer selection.
  const Case cases[] = {
      {reply(0, 0, 0, 0, 10), SgVerdict::Completed, SS_COMP, 0, 0},
      {reply(0, 0, 0, 4, 10), SgVerdict::Completed, SS_COMP, HASTAT_DO_DU, 0},
      {reply(2, 0, 8, 4, 10), SgVerdict::Completed, SS_ERR, 0, 2},
      {reply(0x18, 0, 0, 0, 0), SgVerdict::Completed, SS_ERR, 0, 0x18},
      {reply(0x08, 0, 0, 0, 0), SgVerdict::Completed, SS_ERR, 0, 0x08},
      {reply(0, kDidTimeOut, 0, 0, 0), SgVerdict::TimedOut, 0, 0, 0},
      {reply(0, 0, kDriverTimeout, 0, 0), SgVerdict::TimedOut, 0, 0, 0},
      {failed(ETIMEDOUT), SgVerdict::TimedOut, 0, 0, 0},
      {failed(ENODEV), SgVerdict::Completed, SS_ERR, HASTAT_SEL_TO, 0},
      {failed(ENOMEM), SgVerdict::Completed, SS_BUFFER_TO_BIG, 0, 0},
      {failed(EINVAL), SgVerdict::Completed, SS_INVALID_SRB, 0, 0},
      {failed(EIO), SgVerdict::Completed, SS_ERR, HASTAT_PHASE_ERR, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    Outcome o;
    EXPECT_EQ(MapSgReply(c.reply, o), c.verdict) << n;
    // After a timeout there is no outcome to compare, so the zeros in those rows are only fillers.
    if (c.verdict == SgVerdict::Completed) {
      EXPECT_EQ(o.requestStatus, c.request) << n;
      EXPECT_EQ(o.hostStatus, c.host) << n;
      EXPECT_EQ(o.targetStatus, c.target) << n;
    }
    ++n;
  }
}

TEST(SgMappingTest, FixedSenseFromEitherForm) {
  using Bytes = std::vector<BYTE>;
  // The output is 14 bytes long whatever the input, padded with zeros. In the stream case the
  // information is 0x100000005: the high half is not zero, so byte 0 stays 0x70, yet the low half,
  // 5, is still stored. In the last case the second descriptor needs 4 bytes and only 3 are there,
  // so it adds nothing.
  struct Case {
    Bytes in, out;
  } cases[] = {
      {{}, Bytes(14, 0)},
      // Fixed form is taken as it is (the first 14 bytes).
      {{0x70, 0, 0x02, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x3A, 0x82, 0xAA, 0xBB},
       {0x70, 0, 0x02, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x3A, 0x82}},
      {{0x70, 0, 0x06}, {0x70, 0, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Descriptor form: header only.
      {{0x72, 0x06, 0x29, 0x00, 0, 0, 0, 0}, {0x70, 0, 0x06, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0x29, 0x00}},
      // Deferred error, cut short inside the header.
      {{0x73, 0x03}, {0x71, 0, 0x03, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0}},
      // Stream descriptor with end of medium; information beyond 32 bits is not valid.
      {{0x72, 0x00, 0x3B, 0x09, 0, 0, 0, 16, 0x04, 0x02, 0, 0x40, 0x00, 0x0A, 0x80, 0, 0, 0, 0, 1, 0, 0, 0, 5},
       {0x70, 0, 0x40, 0, 0, 0, 5, 6, 0, 0, 0, 0, 0x3B, 0x09}},
      // Command-specific information; a descriptor that runs past the end is ignored.
      {{0x72, 0x05, 0x26, 0x00, 0, 0, 0, 14, 0x01, 0x0A, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0x04, 0x02, 0},
       {0x70, 0, 0x05, 0, 0, 0, 0, 6, 1, 2, 3, 4, 0x26, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(FixedSenseFrom(c.in.data(), c.in.size()), c.out);
}

}  // namespace
