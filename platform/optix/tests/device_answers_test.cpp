// The reading of the scanner's answers refuses what does not fit the frame
// or the command.
#include <gtest/gtest.h>

#include "device_answers.h"

namespace {

namespace mc = pf::multicam;

// Feeds hand-built bytes straight to the readers of device_answers.h, with no bus or scanner
// involved. Words encodes numbers as a payload and Frame puts the eight-byte header before it; the
// event and attribute tests skip the header and pass payloads directly. Passing `declared` makes
// the header claim a length that the payload does not have.
std::vector<std::uint8_t> Frame(mc::Op op, std::vector<std::uint8_t> payload, std::uint32_t declared = ~0u) {
  const std::uint32_t length = declared == ~0u ? static_cast<std::uint32_t>(payload.size()) : declared;
  // Byte 0 is the command and bytes 4 to 7 the length, high byte first: a payload of 16 bytes
  // gives 0, 0, 0, 16.
  std::vector<std::uint8_t> f = {static_cast<std::uint8_t>(op), 0, 0, 0, static_cast<std::uint8_t>(length >> 24),
                                 static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8),
                                 static_cast<std::uint8_t>(length)};
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> values) {
  std::vector<std::uint8_t> b;
  for (std::int32_t v : values) {
    // Going through unsigned keeps the bit pattern, so -1 becomes four bytes of 0xFF.
    const auto u = static_cast<std::uint32_t>(v);
    b.insert(b.end(), {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                       static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)});
  }
  return b;
}

TEST(DeviceAnswers, FramesAreCheckedAgainstTheCommandAndTheBytesReceived) {
  optix::Payload p;
  const std::vector<std::uint8_t> good = Frame(mc::Op::GetRect, Words({1, 2, 3, 4}));
  EXPECT_TRUE(optix::ReadFrame(good.data(), good.size(), mc::Op::GetRect, p));
  // Four words of four bytes: the payload's size leaves out the header.
  EXPECT_EQ(p.size, 16u);
  EXPECT_FALSE(optix::ReadFrame(good.data(), good.size(), mc::Op::ReadEvent, p)) << "another command's answer";
  const std::vector<std::uint8_t> longer = Frame(mc::Op::GetRect, Words({1, 2, 3, 4}), 17);
  EXPECT_FALSE(optix::ReadFrame(longer.data(), longer.size(), mc::Op::GetRect, p)) << "declares more than came";
  // Seven bytes end inside the header, so the length field itself is incomplete.
  EXPECT_FALSE(optix::ReadFrame(good.data(), 7, mc::Op::GetRect, p));
}

// A record is three words, the kind, pixels per line and lines, then three bytes a pixel. In the
// oversized case the product 3 x 2^60 is 0 in 32 bits, so a check done in 32 bits would take the
// missing pixels for complete.
TEST(DeviceAnswers, EventsMustHoldWhatTheyDeclare) {
  struct Case {
    std::vector<std::uint8_t> payload;
    bool accepted, none;
  } cases[] = {
      {{}, true, true},
      {Words({10, 0, 0}), true, false},
      {Words({2, 0, 0}), true, false},
      {[] {
         auto b = Words({0, 2, 1});
         // Two pixels by one line by three bytes: six bytes of pixel data.
         b.resize(b.size() + 6, 7);
         return b;
       }(),
       true, false},
      {Words({0, 2, 1}), false, false},                 // lines missing
      {Words({0, 0x40000000, 0x40000000}), false, false},  // a size that does not fit anything
      {Words({0, -1, 1}), false, false},
      {Words({7, 0, 0}), false, false},                 // no such kind
      {Words({2, 1, 0}), false, false},                 // an end with pixels
      {Words({2, 0}), false, false},
  };
  for (const Case& c : cases) {
    optix::EventRecord event;
    const optix::Payload payload{c.payload.data(), c.payload.size()};
    EXPECT_EQ(optix::ReadEvent(payload, event), c.accepted) << c.payload.size();
    if (c.accepted) {
      EXPECT_EQ(event.none, c.none);
    }
  }
}

// The first byte tells the type, 0 for a number and 1 for text, and the value starts at byte 4.
// 0x01BF reads as 447; for text the number comes from the leading digits, so "446a" gives 446 and
// empty text 0.
TEST(DeviceAnswers, AttributesAreNumbersOrPrintableText) {
  struct Case {
    std::vector<std::uint8_t> payload;
    bool accepted;
    std::int32_t number;
    const char* text;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 1, 0xBF}, true, 447, "447"},
      {{1, 0, 0, 0, '4', '4', '6', 'a'}, true, 446, "446a"},
      {{1, 0, 0, 0}, true, 0, ""},
      {{1, 0, 0, 0, '4', 0x07}, false, 0, ""},
      {{0, 0, 0, 0, 1}, false, 0, ""},
      {{2, 0, 0, 0, 0, 0, 0, 1}, false, 0, ""},
  };
  for (const Case& c : cases) {
    optix::AttributeValue value;
    EXPECT_EQ(optix::ReadAttribute({c.payload.data(), c.payload.size()}, value), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(value.number, c.number);
    EXPECT_EQ(value.characters, c.text);
  }
}

}  // namespace
