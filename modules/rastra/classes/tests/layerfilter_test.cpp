// The layer filter: the listed values picked out as black, lines of other
// data types refused with a code.
#include <gtest/gtest.h>

#include "pipe_test_util.h"
#include "rastra_layerfilter.h"

using namespace pipetest;

namespace {

// Puts lines through a layer filter built from a list of byte values and inspects the packed line
// that reaches the tail. A listed value gives bit 0, black, and another value gives bit 1. Lines
// of unsupported types, and a failure further down the pipe, must make Put return 0 with a
// matching error code.
TEST(LayerFilter, ListedValuesBecomeBlack) {
  for (int type : {CI_DT_GREY, CI_DT_PAL256_RGB, CI_DT_PAL256_BGR}) {
    SCOPED_TRACE(type);
    unsigned char values[] = {0, 255};
    CILayerFilter filter(values, 2);
    CaptureTail tail;
    Attach(filter, tail, 32);
    Bytes bytes{0, 1, 255, 128, 254, 0, 7, 8, 9, 255};
    CIImageData line = LineOver(bytes, type, 10);
    line.SetDirection(CI_DIR_BACKWARD);
    ASSERT_EQ(filter.Put(&line), 1);
    ASSERT_EQ(tail.lines.size(), 1u);
    const CapturedLine& out = tail.lines[0];
    EXPECT_EQ(out.dataType, CI_DT_PACKED);
    EXPECT_EQ(out.width, 10);
    EXPECT_EQ(out.direction, CI_DIR_BACKWARD);
    // The listed values 0 and 255 stand at positions 0, 2, 5 and 9, which are the zero bits here.
    EXPECT_EQ(PackedBits(out.bytes, 10), (std::vector<int>{0, 1, 0, 1, 1, 0, 1, 1, 1, 0}));
    ASSERT_EQ(out.bytes.size(), 2u);
    // Ten pixels need two bytes; the second holds two pixels in its top bits, leaving the low six
    // as padding.
    EXPECT_EQ(out.bytes[1] & 0x3F, 0x3F) << "pad bits are white";
  }
  CILayerFilter filter(nullptr, 0);
  EXPECT_EQ(filter.GetOutputDataType(CI_DT_GREY), CI_DT_PACKED);
}

TEST(LayerFilter, RefusesOtherDataTypesWithACode) {
  for (int type : {CI_DT_RGB, CI_DT_BGR, CI_DT_PACKED, CI_DT_RUNLENGTH, CI_DT_PAL16_RGB, CI_DT_PLANES}) {
    SCOPED_TRACE(type);
    unsigned char values[] = {0};
    CILayerFilter filter(values, 1);
    CaptureTail tail;
    Attach(filter, tail, 32);
    // Six bytes are enough for two RGB pixels.
    Bytes bytes(6, 0);
    CIImageData line = LineOver(bytes, type, 2);
    EXPECT_EQ(filter.Put(&line), 0);
    EXPECT_EQ(filter.GetLastError(), CI_ERR_DATA_TYPE);
    EXPECT_TRUE(tail.lines.empty());
  }
}

TEST(LayerFilter, ReportsTheNextFiltersFailure) {
  unsigned char values[] = {0};
  CILayerFilter filter(values, 1);
  CaptureTail tail;
  tail.FailFromLine(1, CI_ERR_WRITE);
  Attach(filter, tail, 32);
  Bytes bytes(4, 0);
  CIImageData line = LineOver(bytes, CI_DT_GREY, 4);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_WRITE);
}

}  // namespace
