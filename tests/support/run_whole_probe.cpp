// A test program for the whole-program wrapper's own test: DORVIN_PROBE chooses how its
// tests end, the way a sanitizer's abort, a crash, a plain failure or a fault at exit would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Mode() {
    const char* mode = std::getenv("DORVIN_PROBE");
    return mode ? mode : "";
}

void ExitAfterTests() {
    std::_Exit(5);
}

class Startup : public testing::Environment {
  public:
    void SetUp() override {
        if (Mode() == "before") std::abort();
    }
};

TEST(Probe, Passes) {}

TEST(Probe, Acts) {
    const std::string mode = Mode();
    if (mode == "abort") std::abort();
    if (mode == "exit") std::_Exit(3);
    if (mode == "fail") ADD_FAILURE() << "failed as asked";
    if (mode == "no-line-break") {
        std::printf("output without a line break");
        std::fflush(stdout);
        std::abort();
    }
}

class ProbeParam : public testing::TestWithParam<int> {};

TEST_P(ProbeParam, Acts) {
    if (Mode() == "fail-param") ADD_FAILURE() << "failed as asked";
}

INSTANTIATE_TEST_SUITE_P(Values, ProbeParam, testing::Values(7));

TEST(ProbeLast, Passes) {}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new Startup);
    if (Mode() == "after") std::atexit(ExitAfterTests);
    return RUN_ALL_TESTS();
}
