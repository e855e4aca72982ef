// The printer queue listing: the test list of PF_SPOOL_QUEUES.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pf/print_queues.h"

namespace {

// The temporary stream closes at the end of its statement, so the text is on disk before the path
// is handed out. Binary mode keeps line ends as the test wrote them.
std::string WriteList(const std::string& name, const std::string& text) {
  const char* tmp = std::getenv("TMP");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

class QueueListTest : public ::testing::Test {
 protected:
  // The variable belongs to the whole process, so a list left set would also feed later tests.
  void TearDown() override { unsetenv("PF_SPOOL_QUEUES"); }
  void Use(const std::string& name, const std::string& text) {
    setenv("PF_SPOOL_QUEUES", WriteList(name, text).c_str(), 1);
  }
};

TEST_F(QueueListTest, ReadsEveryFieldOfEachQueue) {
  // Four lines give two queues: the '#' line and the empty line yield none. The '*' marks the
  // default and is not part of the name.
  Use("queues-fields",
      "# two plotters\n"
      "Plotter A\tReady\tWide Format 36\tRoom 2\tEngineering\r\n"
      "\n"
      "*Laser\tStopped; paper jam\tOffice Laser\n");
  const auto queues = PfListPrintQueues();
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(queues[0].name, "Plotter A");
  EXPECT_EQ(queues[0].status, "Ready");
  EXPECT_EQ(queues[0].type, "Wide Format 36");
  EXPECT_EQ(queues[0].location, "Room 2");
  EXPECT_EQ(queues[0].comment, "Engineering");  // the carriage return dropped
  EXPECT_FALSE(queues[0].isDefault);
  EXPECT_EQ(queues[1].name, "Laser");
  EXPECT_EQ(queues[1].status, "Stopped; paper jam");
  EXPECT_EQ(queues[1].type, "Office Laser");
  // The Laser line has only three fields; the missing ones come back empty.
  EXPECT_EQ(queues[1].location, "");
  EXPECT_EQ(queues[1].comment, "");
  EXPECT_TRUE(queues[1].isDefault);

  PfPrintQueue chosen;
  ASSERT_TRUE(PfDefaultPrintQueue(&chosen));
  EXPECT_EQ(chosen.name, "Laser");
}

TEST_F(QueueListTest, WithoutAMarkTheFirstQueueIsTheDefault) {
  Use("queues-nomark", "One\n Two\n");
  const auto queues = PfListPrintQueues();
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(queues[1].name, " Two");  // spaces belong to the name
  PfPrintQueue chosen;
  ASSERT_TRUE(PfDefaultPrintQueue(&chosen));
  EXPECT_EQ(chosen.name, "One");
}

TEST_F(QueueListTest, NoQueueListedGivesNoDefault) {
  struct Case {
    const char* what;
    const char* text;
  };
  // The second text has a line with an empty name and a mark with no name after it; neither may
  // count as a queue.
  for (const Case& c : {Case{"an empty file", ""}, Case{"comments and empty names", "# none\n\tReady\n*\n\n"}}) {
    Use("queues-empty", c.text);
    EXPECT_TRUE(PfListPrintQueues().empty()) << c.what;
    PfPrintQueue chosen;
    EXPECT_FALSE(PfDefaultPrintQueue(&chosen)) << c.what;
  }
  setenv("PF_SPOOL_QUEUES", "/nonexistent/queues.txt", 1);
  EXPECT_TRUE(PfListPrintQueues().empty()) << "an unreadable list";
  // With no queue to store, a null result pointer must simply give false.
  EXPECT_FALSE(PfDefaultPrintQueue(nullptr));
}

TEST(QueueListParse, ExtraFieldsAreIgnoredAndUtf8Kept) {
  // Seven fields: the name, A to D for status, type, location and comment, then E and F, which are
  // dropped.
  const auto queues = PfParsePrintQueues("\xE3\x83\x97\xE3\x83\xAA\tA\tB\tC\tD\tE\tF");
  ASSERT_EQ(queues.size(), 1u);
  EXPECT_EQ(queues[0].name, "\xE3\x83\x97\xE3\x83\xAA");
  EXPECT_EQ(queues[0].comment, "D");
}

}  // namespace
