#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/runtime.h"

// The unit tests' main: a setting the engine cannot follow ends the run as it ends the
// program, so that a test asked to run one processor path never silently runs another.
int main(int argc, char** argv) {
  if (const std::string problem = tavelune::EnvironmentProblem(); !problem.empty()) {
    std::fprintf(stderr, "tavelune: %s\n", problem.c_str());
    return 2;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
