#include "host/shared/machine-setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tx::host {
namespace {

// English reaches the machine as LANG=EN in its DOS environment; Japanese, given or not,
// leaves the environment as it always was.
TEST(MachineSetup, TheLanguageBecomesTheDosEnvironment) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> environment;
  } cases[] = {{{"--language", "en"}, {"LANG=EN"}}, {{"--language", "ja"}, {}}, {{}, {}}};
  for (const auto& c : cases) {
    ParsedOptions p = parseOptions(c.args);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(machineConfig(p.options, std::nullopt, true).environment, c.environment);
  }
}

}  // namespace
}  // namespace tx::host
