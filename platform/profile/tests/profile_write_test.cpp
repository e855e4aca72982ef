// Writing INI files: what each write changes and what it keeps, where files
// lie, what is refused, and how a write replaces the file.
#include "pf/profile.h"
#include "pf/win_errors.h"
#include "profile_test_support.h"

#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A file with comments, blank lines, spacing and LF line ends.
const char kLfFile[] =
    "; header comment\n"
    "[A]\n"
    "; about x\n"
    "x = 1\n"
    "y=2\n"
    "\n"
    "[B]\n"
    "z=3\n";

// One edit of kLfFile: edit receives the path and makes a single call, and expected is the whole
// file afterwards, so an unintended change to any other line shows up too. std::function is used
// because one of the lambdas captures a local array.
struct EditCase {
  const char* name;
  std::function<BOOL(const char* file)> edit;
  const char* expected;
};

class ProfileWrite : public ProfileFolder {};

TEST_F(ProfileWrite, EachEditChangesOnlyItsLines) {
  // A list of entries separated by zeros and ended by an empty one, which is why it is an array
  // with its zeros spelled out. The blanks around " q = 2 " are trimmed in the file, the ones
  // around '=' stay.
  const char entriesPQ[] = "p=1\0 q = 2 \0\0";
  // Replacing a value rewrites its line as key=value, so "x = 1" becomes "x=10" and loses its
  // blanks. A new key goes right after the last entry, before the blank line that ends [A].
  // Deleting a section takes its comments and blank lines along, whereas replacing its entries
  // keeps them. The literal "\0" is two zeros with the implicit one, an empty list.
  const EditCase cases[] = {
      {"replace value", [](const char* f) { return WritePrivateProfileStringA("A", "x", "10", f); },
       "; header comment\n[A]\n; about x\nx=10\ny=2\n\n[B]\nz=3\n"},
      {"replace ignoring case, key keeps its spelling",
       [](const char* f) { return WritePrivateProfileStringA(" a ", "X", "10", f); },
       "; header comment\n[A]\n; about x\nx=10\ny=2\n\n[B]\nz=3\n"},
      {"new key after the last entry", [](const char* f) { return WritePrivateProfileStringA("A", "new", "5", f); },
       "; header comment\n[A]\n; about x\nx = 1\ny=2\nnew=5\n\n[B]\nz=3\n"},
      {"new key in the last section", [](const char* f) { return WritePrivateProfileStringA("B", "w", "4", f); },
       "; header comment\n[A]\n; about x\nx = 1\ny=2\n\n[B]\nz=3\nw=4\n"},
      {"new section at the end", [](const char* f) { return WritePrivateProfileStringA("C", "k", "v", f); },
       "; header comment\n[A]\n; about x\nx = 1\ny=2\n\n[B]\nz=3\n[C]\nk=v\n"},
      {"delete a key", [](const char* f) { return WritePrivateProfileStringA("a", "Y", nullptr, f); },
       "; header comment\n[A]\n; about x\nx = 1\n\n[B]\nz=3\n"},
      {"delete a missing key", [](const char* f) { return WritePrivateProfileStringA("A", "none", nullptr, f); },
       kLfFile},
      {"delete a section", [](const char* f) { return WritePrivateProfileStringA("A", nullptr, nullptr, f); },
       "; header comment\n[B]\nz=3\n"},
      {"delete a missing section", [](const char* f) { return WritePrivateProfileStringA("Q", nullptr, "v", f); },
       kLfFile},
      {"replace a section's entries",
       [&](const char* f) { return WritePrivateProfileSectionA("a", entriesPQ, f); },
       "; header comment\n[A]\n; about x\np=1\nq = 2\n\n[B]\nz=3\n"},
      {"empty a section", [](const char* f) { return WritePrivateProfileSectionA("B", "\0", f); },
       "; header comment\n[A]\n; about x\nx = 1\ny=2\n\n[B]\n"},
      {"section written when missing",
       [](const char* f) { return WritePrivateProfileSectionA("D", "k=v\0;note\0\0", f); },
       "; header comment\n[A]\n; about x\nx = 1\ny=2\n\n[B]\nz=3\n[D]\nk=v\n;note\n"},
      {"null entries delete the section", [](const char* f) { return WritePrivateProfileSectionA("B", nullptr, f); },
       "; header comment\n[A]\n; about x\nx = 1\ny=2\n\n"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so no edit builds on the one before.
    Put("edit.ini", kLfFile);
    // Deleting something that is not there also counts as success and leaves the file as it was.
    EXPECT_TRUE(c.edit(Path("edit.ini").c_str()));
    EXPECT_EQ(Get("edit.ini"), c.expected);
  }
}

TEST_F(ProfileWrite, WritesAreSeenByReads) {
  const std::string file = Path("rw.ini");
  // The file does not exist yet; the first write creates it. The reads below alternate with
  // writes, so a parse kept from an earlier read must not answer a later one.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "one", file.c_str()));
  char buffer[32];
  GetPrivateProfileStringA("s", "K", "", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "one");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "two", file.c_str()));
  GetPrivateProfileStringA("S", "k", "", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "two");
  // A null value deletes the key, and the next read falls back to its default.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, file.c_str()));
  GetPrivateProfileStringA("S", "k", "gone", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "gone");
  // A null key deletes the whole section, after which the section read returns 0.
  ASSERT_TRUE(WritePrivateProfileStringA("S", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(GetPrivateProfileSectionA("S", buffer, sizeof buffer, file.c_str()), 0u);
}

TEST_F(ProfileWrite, NewFilesGetCrLfAndExistingFilesKeepTheirLineEnds) {
  const std::string fresh = Path("new.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("Sec", "Key", "Val", fresh.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Sec", "Key2", "V2", fresh.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Other", "A", "1", fresh.c_str()));
  // The second key joins the existing [Sec] and the new section goes to the end, each line ending
  // in CRLF.
  EXPECT_EQ(Get("new.ini"), "[Sec]\r\nKey=Val\r\nKey2=V2\r\n[Other]\r\nA=1\r\n");

  // The line end comes from the file: "[A]\nx=1" shows LF, so the missing end after x=1 is added
  // as LF too. Where the file has no line end to go by, as with "[A]" or an empty file, CRLF is
  // used. A byte order mark stays in front, and a file with nothing else gets its first header
  // directly after it.
  struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"[A]\r\nx=1\r\n", "[A]\r\nx=1\r\ny=2\r\n"},
      {"[A]\r\nx=1", "[A]\r\nx=1\r\ny=2\r\n"},
      {"[A]\nx=1", "[A]\nx=1\ny=2\n"},
      {"[A]", "[A]\r\ny=2\r\n"},
      {"; only a comment", "; only a comment\r\n[A]\r\ny=2\r\n"},
      {"", "[A]\r\ny=2\r\n"},
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF[A]\r\ny=2\r\n"},
      {"\xEF\xBB\xBF[A]\nx=1\n", "\xEF\xBB\xBF[A]\nx=1\ny=2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    Put("ends.ini", c.before);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "2", Path("ends.ini").c_str()));
    EXPECT_EQ(Get("ends.ini"), c.after);
  }
}

TEST_F(ProfileWrite, LanguageFileTextsKeepTheirBytes) {
  // A language file: section = window title, key = the text, value = its
  // translation, UTF-8 throughout.
  const std::string file = Path("lang.ini");
  const char* title = "\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3";  // スキャン
  const char* text = "\xE9\x96\x8B\xE5\xA7\x8B";                               // 開始
  // An empty list of entries creates just the header, which the following writes then fill.
  ASSERT_TRUE(WritePrivateProfileSectionA(title, "\0", file.c_str()));
  // The same text as section, key and value: each place has to keep the UTF-8 bytes unchanged.
  ASSERT_TRUE(WritePrivateProfileStringA(title, title, title, file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA(title, text, "Start", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA(title, "Cancel", text, file.c_str()));
  EXPECT_EQ(Get("lang.ini"), std::string("[") + title + "]\r\n" + title + "=" + title + "\r\n" + text +
                                 "=Start\r\nCancel=" + text + "\r\n");
  char buffer[64];
  // Key lookup ignores ASCII case here as well, in a section whose name is not ASCII.
  GetPrivateProfileStringA(title, "cancel", "Cancel", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, text);
}

TEST_F(ProfileWrite, UnsafeNamesAndValuesAreRefused) {
  Put("safe.ini", kLfFile);
  const std::string file = Path("safe.ini");
  // Each row would read back as something else or has no usable name: '=' would split the key
  // early, a line break would start a new line, "[k]" would be a header and ";k" a comment. Names
  // that are empty or blank, and a null section together with a key, are refused too.
  struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"A", "a=b", "v"},     {"A", "line\nbreak", "v"}, {"A", "k", "two\nlines"}, {"A", "k", "cr\rhere"},
      {"A\n[B]", "k", "v"}, {"A", "[k]", "v"},         {"A", ";k", "v"},         {"A", "", "v"},
      {"A", "  ", "v"},     {nullptr, "k", "v"},
  };
  for (const auto& c : cases) {
    // A std::string cannot be built from a null pointer, so the null section needs a substitute in
    // the message.
    SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + " / " + c.key);
    // Reset for every row, so that an error left by the row before cannot satisfy the check.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // An entry "[B]" would open a section of its own and take over what follows it.
  EXPECT_FALSE(WritePrivateProfileSectionA("A", "k=v\0[B]\0\0", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA("A", "k=one\ntwo\0\0", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", nullptr));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", ""));
  // Checked once after all the refusals: none of them may have touched the file.
  EXPECT_EQ(Get("safe.ini"), kLfFile);

  // All three null drops the kept contents and says FALSE, by definition.
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str()));
}

TEST_F(ProfileWrite, AFileThatCannotBeReadIsNotReplaced) {
  // A folder in the file's place exists but cannot be read as a file. The write has to fail
  // instead of taking it for an empty file and putting a new one there.
  std::filesystem::create_directories(folder_ / "folder.ini");
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", Path("folder.ini").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "folder.ini"));

  SetLastError(ERROR_SUCCESS);
  // Folders missing from an explicit path are not created, unlike the Windows folder that bare
  // names use.
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", Path("no/such/folder/x.ini").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(ProfileWrite, ReplacementIsAtomicAndKeepsPermissionsAndLinks) {
  Put("perm.ini", kLfFile);
  // Differs from the 0644 a new file gets under the common umask 022, so a replacement that did
  // not copy the mode would show.
  ASSERT_EQ(chmod(Path("perm.ini").c_str(), 0640), 0);
  struct stat before;
  ASSERT_EQ(stat(Path("perm.ini").c_str(), &before), 0);
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", Path("perm.ini").c_str()));
  struct stat after;
  ASSERT_EQ(stat(Path("perm.ini").c_str(), &after), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  // A new inode number means that another file took over the name; rewriting in place would have
  // kept the old number.
  EXPECT_NE(after.st_ino, before.st_ino) << "the file is replaced, not rewritten in place";

  // Writing through a symbolic link replaces the link's target.
  std::filesystem::create_symlink("perm.ini", folder_ / "link.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "3", Path("link.ini").c_str()));
  // Replacing the path as given would have put a regular file where the link was and left perm.ini
  // unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.ini"));
  EXPECT_NE(Get("perm.ini").find("x=3\n"), std::string::npos);

  // No temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
  // Directory iteration has no defined order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.ini", "perm.ini"}));
}

// Each write changes one key but replaces the whole file. If two writers started from the same old
// contents, the later replacement would drop the other's key. Four threads with 20 keys each must
// leave all 80.
TEST_F(ProfileWrite, WritersInOneProcessDoNotLoseChanges) {
  const std::string file = Path("threads.ini");
  constexpr int kThreads = 4;
  constexpr int kKeys = 20;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs; the file
    // name can be shared by reference since the threads are joined before it goes away.
    threads.emplace_back([&, t] {
      for (int k = 0; k < kKeys; ++k) {
        // Thread and index make each key unique, and the key doubles as its value, so a mixed-up
        // value would be noticed as well as a lost one.
        const std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
        // Threads 0 and 2 share [Even], 1 and 3 share [Odd], so writers compete within a section
        // as well as for the file.
        EXPECT_TRUE(WritePrivateProfileStringA(t % 2 ? "Odd" : "Even", key.c_str(), key.c_str(), file.c_str()));
      }
    });
  }
  // The check starts only after the last writer has finished, so a missing key is a lost change
  // and not a late one.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
      // Room enough for the longest key, such as "k3_19" with 5 characters.
      char buffer[16];
      GetPrivateProfileStringA(t % 2 ? "Odd" : "Even", key.c_str(), "", buffer, sizeof buffer, file.c_str());
      EXPECT_EQ(std::string(buffer), key);
    }
  }
}

}  // namespace
