// The runner of the outside peers: a peer that does not end within its
// bound is killed with what it started, and the run says which peer it was.
#include <gtest/gtest.h>

#include <chrono>

#include "core_test_util.h"
#include "peer_process.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using PeerRunner = rastra_test::CoreTest;

TEST_F(PeerRunner, AHangingPeerIsKilledAtItsBoundAndNamed) {
  const std::string err = Path("peer.err");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(kPeerTimedOut, RunPeer({"/bin/sh", "-c", "sleep 60; exit 0"}, "", "", err, 1));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(30));
  const std::string text = TextOf(err);
  EXPECT_NE(std::string::npos, text.find("did not finish within 1 s")) << text;
  EXPECT_NE(std::string::npos, text.find("/bin/sh -c sleep 60; exit 0")) << text;
}

TEST_F(PeerRunner, StatusOfAPeerThatEnds) {
  EXPECT_EQ(0, RunPeer({"/bin/sh", "-c", "exit 0"}, "", "", ""));
  EXPECT_EQ(3, RunPeer({"/bin/sh", "-c", "exit 3"}, "", "", ""));
  EXPECT_EQ(127, RunPeer({Path("no-such-program")}, "", "", ""));
  EXPECT_EQ(-1, RunPeer({"/bin/sh", "-c", "kill -9 $$"}, "", "", ""));
}

}  // namespace
}  // namespace raster_test
