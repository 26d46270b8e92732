/*
 * Checks that the port list keeps only names that open as terminals, in the order given, and that
 * getPorts replies with exactly a success flag and a list taken in order from the system's ports.
 */
#include "devices/port_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "devices/pty_pair.h"
#include "support/temp_home.h"

namespace quorvel::devices {
namespace {

TEST(PortList, OffersOnlyPortsThatOpenAndCloseInTheGivenOrder) {
  testing::TempHome home;
  testing::PtyPair first, second;
  const std::string file = home.scratch("plain.txt");
  testing::write_file(file, "not a terminal");
  // A missing name, a plain file and /dev/null are all refused, and the two pseudo-terminals keep
  // the order passed, second before first.
  EXPECT_EQ(openable_ports({second.name(), home.scratch("ttyGone"), file, "/dev/null", first.name()}),
            (std::vector<std::string>{second.name(), first.name()}));
  EXPECT_TRUE(openable_ports({}).empty());
}

TEST(PortList, RepliesWithTheOpenableSystemPorts) {
  const json reply = getPorts();
  ASSERT_EQ(reply.size(), 2u);
  EXPECT_EQ(reply["success"], true);
  ASSERT_TRUE(reply["ports"].is_array());
  const auto system = system_ports();
  size_t next = 0;
  for (const auto& port : reply["ports"]) {
    // Each search starts just after the last match, so the reply has to be an ordered subsequence
    // of system_ports: ports may be left out but not reordered.
    const auto found = std::find(system.begin() + static_cast<long>(next), system.end(), port.get<std::string>());
    ASSERT_NE(found, system.end()) << port << " is not a system port in order";
    next = static_cast<size_t>(found - system.begin()) + 1;
  }
}

}  // namespace
}  // namespace quorvel::devices
