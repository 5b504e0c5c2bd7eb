/*
 * Unit tests of the runtime's pieces: colour packing, rounding into 16 bits, the PCG32 source's
 * outputs and reseeding rules, the system clock and ReseedFromClock with fakes. The sine and
 * cosine blocks are checked against the standard library and across every runnable processor path
 * bit for bit. FastestPath and ChoosePath are driven by scripted timings that also count how often
 * each path is timed. A forked child checks that a worker pool that cannot start threads still
 * runs its job.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "runtime/bit_cast.h"
#include "runtime/colour.h"
#include "runtime/fastest_path.h"
#include "runtime/random_source.h"
#include "runtime/rounding.h"
#include "runtime/runtime.h"
#include "runtime/runtime_fakes.h"
#include "runtime/sine_block.h"
#include "runtime/worker_pool.h"

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tavelune {
namespace {

TEST(ComposeColor, PacksComponentsAndClampsThemToOneByte) {
  EXPECT_EQ(Rgb(ComposeColor(0x12, 0x34, 0x56)), 0x123456u);
  // 256 saturates to 255 instead of carrying into the next byte.
  EXPECT_EQ(ComposeColor(256, 0, 0), ComposeColor(255, 0, 0));
  EXPECT_EQ(Rgb(ComposeColor(256, 0, 0)), 0xff0000u);
  EXPECT_EQ(Rgb(ComposeColor(1000, 300, 256)), 0xffffffu);
  // A negative component counts as 0 instead of borrowing from its neighbour.
  EXPECT_EQ(Rgb(ComposeColor(-1, 0, 0)), 0u);
  // -300 clamps to 0 and 128 stays, giving 0x008000.
  EXPECT_EQ(Rgb(ComposeColor(0, 128, -300)), 0x008000u);
}

TEST(RoundToInt16, RoundsHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 255.5 gives 256. -32768.5 rounds to
  // the even -32768 and so stays in range.
  for (const Case c : {Case{2.5f, 2}, {3.5f, 4}, {127.5f, 128}, {128.5f, 128}, {255.5f, 256},
                       {-2.5f, -2}, {255.49f, 255}, {0.0f, 0}, {-0.4f, 0}, {32767.4f, 32767},
                       {-32768.5f, -32768}}) {
    const auto r = RoundToInt16(c.in);
    ASSERT_TRUE(r.has_value()) << c.in;
    EXPECT_EQ(*r, c.out) << c.in;
  }
}

TEST(RoundToInt16, ReportsValuesItCannotRepresent) {
  for (const float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), 32767.5f, 40000.0f, -32769.0f, 1e30f}) {
    EXPECT_FALSE(RoundToInt16(v).has_value()) << v;
  }
}

// Collects n draws in order, so two sources' sequences compare as vectors.
std::vector<float> Draws(RandomSource& random, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(random.Next());
  return out;
}

TEST(Pcg32Source, MatchesThePublishedPcg32Outputs) {
  // pcg32-demo seeded with initstate 42, initseq 54 prints 0xa15c02b7 0x7b47f409 0xba1d3330
  // 0x83d2f293 0xbfa4784b 0xcbed606e; Next() keeps the top 24 bits.
  constexpr std::uint64_t kMul = 6364136223846793005ULL;
  // The increment must be odd: (54 << 1) | 1 is 109.
  constexpr std::uint64_t kInc = (54u << 1) | 1u;
  // The reference seeding done by hand: one step from state 0, add the initial state 42, one more
  // step; the source starts from the result.
  const std::uint64_t state = ((0 * kMul + kInc) + 42) * kMul + kInc;
  Pcg32Source random(state, kInc);
  for (const std::uint32_t expected : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
    // The top 24 bits times 2^-24 give a float in [0, 1); for example 0xa15c02b7 >> 8 is 0xa15c02,
    // about 0.629.
    EXPECT_EQ(random.Next(), static_cast<float>(expected >> 8) * 0x1p-24f);
  }
}

TEST(Pcg32Source, IsDeterministicFromAKnownState) {
  Pcg32Source a, b;
  ASSERT_EQ(a.Reseed(4711.25f), Status::kOk);
  ASSERT_EQ(b.Reseed(4711.25f), Status::kOk);
  EXPECT_EQ(Draws(a, 50), Draws(b, 50));
}

TEST(Pcg32Source, DifferentSeedsGiveDifferentSequences) {
  Pcg32Source a, b;
  ASSERT_EQ(a.Reseed(43200.0f), Status::kOk);
  // Seeds only 0.0078125 seconds apart must still give different sequences.
  ASSERT_EQ(b.Reseed(43200.0078125f), Status::kOk);  // one float step apart late in the day
  EXPECT_NE(Draws(a, 12), Draws(b, 12));
}

TEST(Pcg32Source, ReseedingWithTheSameValueTwiceStillGivesANewSequence) {
  Pcg32Source random;
  ASSERT_EQ(random.Reseed(80000.5f), Status::kOk);
  const auto first = Draws(random, 12);
  // The same seed again gives new draws, so Reseed's result depends on the state it replaces and
  // not on the seed alone.
  ASSERT_EQ(random.Reseed(80000.5f), Status::kOk);
  EXPECT_NE(Draws(random, 12), first);
  // Even with no draw in between.
  Pcg32Source a, b;
  ASSERT_EQ(a.Reseed(1.0f), Status::kOk);
  ASSERT_EQ(b.Reseed(1.0f), Status::kOk);
  // b's second reseed with no draw between still moves it away from a.
  ASSERT_EQ(b.Reseed(1.0f), Status::kOk);
  EXPECT_NE(Draws(a, 12), Draws(b, 12));
}

TEST(Pcg32Source, RefusesASeedThatIsNotFiniteAndKeepsItsState) {
  Pcg32Source a, b;
  EXPECT_EQ(a.Reseed(std::numeric_limits<float>::quiet_NaN()), Status::kFailed);
  EXPECT_EQ(a.Reseed(std::numeric_limits<float>::infinity()), Status::kFailed);
  // b is never reseeded, so a must still hold the default state after both refusals.
  EXPECT_EQ(Draws(a, 12), Draws(b, 12));
}

TEST(Pcg32Source, DrawsAreUniformInTheHalfOpenUnitInterval) {
  Pcg32Source random;
  ASSERT_EQ(random.Reseed(12345.0f), Status::kOk);
  constexpr int kDraws = 200000;
  constexpr int kBins = 10;
  int bins[kBins] = {};
  for (int i = 0; i < kDraws; ++i) {
    const float u = random.Next();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    // u < 1, so u * 10 truncates to a bin from 0 to 9.
    ++bins[static_cast<int>(u * kBins)];
  }
  // Each bin expects 20,000 with a standard deviation near 134; 1,000 is over 7 of them.
  for (const int count : bins) EXPECT_NEAR(count, kDraws / kBins, 1000);
}

TEST(SystemClock, TellsSecondsSinceMidnight) {
  SystemClock clock;
  const auto now = clock.SecondsSinceMidnight();
  ASSERT_TRUE(now.has_value());
  EXPECT_GE(*now, 0.0f);
  EXPECT_LT(*now, 86401.0f);  // a leap second may stand at 86400
}

TEST(ReseedFromClock, SeedsWithTheTimeOfDayAndFailsWithoutOne) {
  testing::FixedClock noon(43200.0f), broken(std::nullopt);
  Pcg32Source a, b, c;
  // a goes through the clock at noon and b is seeded with noon directly; equal draws show the seed
  // is the time itself.
  ASSERT_EQ(ReseedFromClock({noon, a}), Status::kOk);
  ASSERT_EQ(b.Reseed(43200.0f), Status::kOk);
  EXPECT_EQ(Draws(a, 12), Draws(b, 12));
  EXPECT_EQ(ReseedFromClock({broken, c}), Status::kFailed);
  Pcg32Source untouched;
  // The failed reseed left c exactly as a fresh source.
  EXPECT_EQ(Draws(c, 12), Draws(untouched, 12));
}

TEST(SineBlock, AgreesWithTheStandardLibrary) {
  // Edge arguments: both signed zeros, a tiny value, two neighbours on either side of pi/4, and
  // multiples of pi/2 where the quadrant changes.
  std::vector<double> x = {0.0, -0.0, 1e-300, 0.785398163397448, 0.785398163397449, 1.5707963267948966,
                           3.141592653589793, -3.141592653589793, 4.71238898038469, 6.286, 904.0, -12345.678};
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> any(-1000.0, 1000.0);
  while (x.size() < 5000) x.push_back(any(gen));
  std::vector<double> s(x.size()), c(x.size());
  // These overloads take the path chosen for the process.
  Sines(x.data(), s.data(), static_cast<int>(x.size()));
  Cosines(x.data(), c.data(), static_cast<int>(x.size()));
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The bound is absolute, so results near zero get no relative slack.
    EXPECT_NEAR(s[i], std::sin(x[i]), 4e-16) << x[i];
    EXPECT_NEAR(c[i], std::cos(x[i]), 4e-16) << x[i];
  }
}

// Every path this processor runs gives the baseline's bits, for block lengths that leave
// every vector remainder, over arguments far past the figures' range.
TEST(SineBlock, EveryPathGivesTheBaselinesBits) {
  std::mt19937_64 gen(8);
  std::uniform_real_distribution<double> any(-1e5, 1e5), small(-7.0, 7.0);
  std::vector<double> x(1031);
  // Even indices take small arguments and odd ones large, so every block mixes both.
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = i % 2 ? any(gen) : small(gen);
  for (const int n : {1, 3, 7, 8, 15, 16, 17, 256, 1031}) {
    std::vector<double> want(n), got(n);
    for (const bool sine : {true, false}) {
      auto run = [&](CpuPath path, double* out) {
        sine ? Sines(path, x.data(), out, n) : Cosines(path, x.data(), out, n);
      };
      // The baseline's output is the reference every other path must equal.
      run(CpuPath::kBaseline, want.data());
      for (const CpuPath path : kCpuPaths) {
        if (!CpuRuns(path)) continue;
        // Zeroing first keeps a path that leaves an element unwritten from passing on the previous
        // path's value.
        std::fill(got.begin(), got.end(), 0.0);
        run(path, got.data());
        for (int i = 0; i < n; ++i) {
          // Comparing bit patterns tells -0.0 from 0.0, which == would call equal.
          ASSERT_EQ(BitCast<std::uint64_t>(got[i]), BitCast<std::uint64_t>(want[i]))
              << NameOf(path) << (sine ? " sine of " : " cosine of ") << x[i];
        }
      }
    }
  }
}

// Fake timings, round after round for each path, with the paths the processor runs: the
// fastest is taken by its best round, the simpler path on a tie, never one it lacks; a path
// that is the only one, or one that is forced, is not timed at all.
TEST(FastestPath, TakesTheFastestRunnablePathByItsBestRoundTheSimplerOnATie) {
  constexpr CpuPath B = CpuPath::kBaseline, A2 = CpuPath::kAvx2, A5 = CpuPath::kAvx512;
  const struct {
    const char* what;
    std::vector<CpuPath> runs;
    // Each vector is that path's time per round; FastestPath is judged by each path's smallest
    // entry.
    std::vector<double> baseline, avx2, avx512;  // seconds, round by round
    std::optional<CpuPath> forced;
    // In the table, 9.8 against 10 and 5.9 against 6 count as ties, so the simpler path wins them.
    CpuPath want;
  } cases[] = {
      {"the baseline fastest", {B, A2, A5}, {10, 10}, {12, 12}, {11, 11}, {}, B},
      {"AVX2 fastest, as where a masked store is microcoded", {B, A2, A5}, {10, 10}, {6, 6}, {30, 30}, {}, A2},
      {"AVX-512 fastest", {B, A2, A5}, {10, 10}, {8, 8}, {5, 5}, {}, A5},
      {"the fastest path not on this processor", {B, A2}, {10, 10}, {8, 8}, {1, 1}, {}, A2},
      {"a tie with the baseline", {B, A2, A5}, {10, 10}, {9.8, 9.8}, {9.9, 9.9}, {}, B},
      {"a tie between the vector paths", {B, A2, A5}, {10, 10}, {6, 6}, {5.9, 5.9}, {}, A2},
      {"a round disturbed", {B, A2, A5}, {10, 10, 10}, {6, 40, 6}, {8, 8, 90}, {}, A2},
      {"a machine slowing down", {B, A2, A5}, {10, 20, 30}, {8, 16, 24}, {9, 18, 27}, {}, A2},
      {"the baseline alone", {B}, {}, {}, {}, {}, B},
      {"a forced path", {B, A2, A5}, {}, {}, {}, B, B},
      {"a forced path, slower than another", {B, A2, A5}, {}, {}, {}, A5, A5},
  };
  for (const auto& c : cases) {
    std::map<CpuPath, std::vector<double>> times = {{B, c.baseline}, {A2, c.avx2}, {A5, c.avx512}};
    std::map<CpuPath, std::size_t> rounds;
    // Hands out the path's next scripted round and counts it; a call past the script is an error
    // and returns 0.
    const RoundTimer timer = [&](CpuPath path) {
      EXPECT_LT(rounds[path], times[path].size()) << c.what << ": " << NameOf(path) << " timed once too often";
      const std::size_t round = rounds[path]++;
      return round < times[path].size() ? times[path][round] : 0.0;
    };
    const PathFilter runs = [&](CpuPath path) {
      return std::find(c.runs.begin(), c.runs.end(), path) != c.runs.end();
    };
    // The number of rounds is the baseline's script length: 0 for the forced and baseline-only
    // cases, where nothing may be timed.
    const int n = static_cast<int>(c.baseline.size());
    // A forced path goes through ChoosePath, with nothing to choose between.
    const CpuPath got = c.forced ? ChoosePath(c.forced, timer) : FastestPath(runs, timer, n);
    EXPECT_EQ(NameOf(got), NameOf(c.want)) << c.what;
    for (const CpuPath path : kCpuPaths) {
      // A runnable path must be timed exactly once per scripted round, any other path never; empty
      // scripts make the forced cases expect no timing at all.
      EXPECT_EQ(rounds[path], runs(path) ? times[path].size() : 0) << c.what << ": " << NameOf(path);
    }
  }
}

}  // namespace
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
// Where the system starts no more threads, the pool is the caller's thread alone and still
// runs every job: tried in a child under a user with no threads to spare.
TEST(WorkerPool, AThreadThatCannotBeStartedLeavesASmallerPool) {
  // The uid change and the process limit happen in a child, so the test process keeps its threads.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Root is not bound by RLIMIT_NPROC, so a root run first drops to an unprivileged group and
    // user; exit code 3 means the limit cannot be set up.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    const rlimit none{0, 0};
    // With a process limit of 0, the system refuses every new thread.
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(3);
    WorkerPool pool(4);
    int ran = 0;
    // Each worker that runs the job adds one; a pool of the caller alone runs it once.
    pool.Run([](void* ran, int) { ++*static_cast<int*>(ran); }, &ran);
    // _exit leaves the child without running the parent's exit handlers and test teardown.
    _exit(pool.Size() == 1 && ran == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal, such as std::terminate from an uncaught exception, fails here.
  ASSERT_TRUE(WIFEXITED(status)) << "the pool ended the process";
  // Only the setup's exit code 3 turns into a skip.
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "threads cannot be limited here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace tavelune
