#include "figure/figure_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "figure/draw_figure.h"
#include "figure/figure_fakes.h"

namespace tavelune {
namespace {

using testing::FixedClock;
using testing::RecordingSurface;

bool SameCircle(const RecordingSurface::Circle& a, const RecordingSurface::Circle& b) {
  return a.x == b.x && a.y == b.y && a.radius == b.radius && a.outline == b.outline && a.fill == b.fill;
}

// The discs of `figure` painted at once, and the directions it leaves.
struct Whole {
  RecordingSurface discs;
  Directions left;
  explicit Whole(const CodedFigure& figure) { left = RepaintFigure(figure, discs); }
};

struct Stage {
  FixedClock clock;
  Pcg32Source random;
  WorkerPool one{1};
  FigurePlayer player{{clock, random}, one};
};

// Frame after frame, a watched figure is the first discs of the figure painted at once, as
// many as are due by then but never more than a frame's budget past the last; then it is
// whole, and the slideshow's pause runs from there.
TEST(FigurePlayer, UnfoldsThePrefixesOfTheWholeFigureOnTheClocksSchedule) {
  struct Case {
    double watch, frame, slideshow;
  };
  for (const Case c : {Case{1.0, 0.016, 0}, Case{0.5, 0.1, 3}, Case{5.0, 0.25, 10}}) {
    Stage stage;
    RecordingSurface surface;
    ASSERT_EQ(stage.player.Watch(c.watch, surface, 0).fault, FigurePlayer::Fault::kNone);
    stage.player.Slideshow(c.slideshow, 0);
    const FigurePlayer::Answer first = stage.player.New(surface, 100);
    ASSERT_TRUE(first.new_figure && first.painted && !first.completed);
    const Whole whole(*stage.player.Figure());
    long last = 0;
    double now = 100;
    while (stage.player.Unfolding()) {
      EXPECT_DOUBLE_EQ(stage.player.NextCall(), now + FigurePlayer::kFrameSeconds);
      now += c.frame;
      const FigurePlayer::Answer answer = stage.player.Frame(surface, now);
      const long steps = static_cast<long>(surface.circles.size());
      const long due = static_cast<long>(std::ceil(FigurePlayer::kSteps * std::min(1.0, (now - 100) / c.watch)));
      ASSERT_EQ(steps, std::min(due, last + UnfoldingFigure::kMostStepsPerFrame)) << "at " << now - 100 << " s";
      ASSERT_EQ(answer.completed, steps == FigurePlayer::kSteps);
      ASSERT_FALSE(answer.new_figure);
      ASSERT_TRUE(SameCircle(surface.circles.back(), whole.discs.circles[steps - 1]));
      last = steps;
    }
    EXPECT_EQ(stage.player.directions(), whole.left);
    EXPECT_EQ(stage.player.NextCall(), c.slideshow > 0 ? now + c.slideshow : FigurePlayer::kNever);
    EXPECT_FALSE(stage.player.Frame(surface, now + c.slideshow / 2).painted) << "nothing is due yet";
  }
}

// A new figure, the slideshow's or the user's, starts from the directions the whole of the
// last one leaves, whether that was whole, unfolding, or cut short at its start.
TEST(FigurePlayer, TheNextFigureStartsFromTheWholeLastFiguresDirections) {
  for (const double watch : {0.0, 5.0}) {
    for (const double pressed_after : watch > 0 ? std::vector{0.0, 0.032, 2.0} : std::vector{0.0}) {
      Stage stage;
      RecordingSurface surface;
      (void)stage.player.Watch(watch, surface, 0);
      stage.player.Slideshow(1, 0);
      ASSERT_TRUE(stage.player.New(surface, 0).new_figure);
      const CodedFigure first = *stage.player.Figure();
      for (double t = FigurePlayer::kFrameSeconds; t <= pressed_after; t += FigurePlayer::kFrameSeconds) {
        (void)stage.player.Frame(surface, t);
      }
      const FigurePlayer::Answer next = watch > 0 ? stage.player.New(surface, pressed_after)
                                                  : stage.player.Frame(surface, 1.0);  // the slideshow's
      ASSERT_TRUE(next.new_figure) << watch << " s watched, pressed after " << pressed_after;
      EXPECT_NE(stage.player.Figure()->state, first.state);
      EXPECT_EQ(stage.player.Figure()->directions, Whole(first).left);
      EXPECT_EQ(surface.clears, 2u);
    }
  }
}

// Back and forward go through the figures shown, painted again at once even while watching,
// stop at either end, and a figure shown after going back drops those ahead of it.
TEST(FigurePlayer, HistoryGoesBackAndForwardAndForgetsWhatStoodAhead) {
  Stage stage;
  RecordingSurface surface;
  EXPECT_FALSE(stage.player.Back(surface, 0).painted) << "no figure yet";
  std::vector<CodedFigure> shown;
  for (int i = 0; i < 3; ++i) {
    (void)stage.player.New(surface, i);
    shown.push_back(*stage.player.Figure());
  }
  (void)stage.player.Watch(5, surface, 3);
  // Back and Forward, and the same moves as a browser's history makes them, by the figure
  // it reaches.
  enum Move { kBack, kForward, kRevisitBehind, kRevisitAhead };
  struct Step {
    Move move;
    bool moves;
    int then_shown;
  };
  const auto go = [&stage, &shown](Move move, RecordingSurface& surface) {
    switch (move) {
      case kBack: return stage.player.Back(surface, 4);
      case kForward: return stage.player.Forward(surface, 4);
      case kRevisitBehind: return stage.player.Revisit(shown[0], surface, 4);
      case kRevisitAhead: return stage.player.Revisit(shown[2], surface, 4);
    }
    return FigurePlayer::Answer{};
  };
  for (const Step s : {Step{kBack, true, 1}, Step{kBack, true, 0}, Step{kBack, false, 0}, Step{kForward, true, 1},
                       Step{kForward, true, 2}, Step{kForward, false, 2}, Step{kBack, true, 1},
                       Step{kRevisitAhead, true, 2}, Step{kBack, true, 1}, Step{kRevisitBehind, true, 0},
                       Step{kForward, true, 1}}) {
    RecordingSurface again;
    const FigurePlayer::Answer answer = go(s.move, again);
    ASSERT_EQ(answer.new_figure, s.moves);
    ASSERT_EQ(*stage.player.Figure(), shown[s.then_shown]);
    EXPECT_FALSE(stage.player.Unfolding());
    EXPECT_EQ(stage.player.CanGoBack(), s.then_shown > 0);
    EXPECT_EQ(stage.player.CanGoForward(), s.then_shown < int(shown.size()) - 1);
    if (s.moves) {
      EXPECT_EQ(again.circles.size(), std::size_t(FigurePlayer::kSteps));
      EXPECT_EQ(stage.player.directions(), Whole(shown[s.then_shown]).left);
    }
  }
  (void)stage.player.Show(shown[0], surface, 5);
  EXPECT_FALSE(stage.player.CanGoForward()) << "the third figure was dropped";
  (void)stage.player.Back(surface, 6);
  EXPECT_EQ(*stage.player.Figure(), shown[1]);
  // A figure not beside the one shown is a figure shown anew, unfolding as it is watched.
  (void)stage.player.Back(surface, 7);
  (void)stage.player.Revisit(shown[2], surface, 8);
  EXPECT_TRUE(stage.player.Unfolding());
  EXPECT_FALSE(stage.player.CanGoForward()) << "the figures ahead were dropped";
}

// A code in is the same code out, its figure painted whole or unfolding; a failing clock or
// surface leaves the figure and the surface as they were, and the slideshow tries again.
TEST(FigurePlayer, ShowsACodesFigureAndSurvivesFailures) {
  const CodedFigure coded = *DecodeFigure("3XS0KHSY9M17BF6T10");
  for (const double watch : {0.0, 1.0}) {
    Stage stage;
    RecordingSurface surface;
    (void)stage.player.Watch(watch, surface, 0);
    ASSERT_TRUE(stage.player.ShowOrNew(coded, surface, 0).new_figure);
    EXPECT_EQ(stage.player.Figure()->Code(), "3XS0KHSY9M17BF6T10");
    EXPECT_EQ(stage.player.Complete(surface, 0.5).completed, watch > 0);
    EXPECT_EQ(surface.circles.size(), std::size_t(FigurePlayer::kSteps));
    EXPECT_EQ(stage.player.directions(), Whole(coded).left);
  }

  FixedClock no_time(std::nullopt);
  Pcg32Source random;
  WorkerPool one(1);
  FigurePlayer player({no_time, random}, one);
  RecordingSurface surface, failing(Status::kFailed);
  player.Slideshow(2, 0);
  ASSERT_TRUE(player.Show(coded, surface, 0).completed);
  EXPECT_EQ(player.Frame(surface, 2).fault, FigurePlayer::Fault::kNoSeed);
  EXPECT_EQ(player.NextCall(), 4) << "tried again after the pause";
  EXPECT_EQ(player.Show(coded, failing, 3).fault, FigurePlayer::Fault::kNotCleared);
  EXPECT_EQ(*player.Figure(), coded);
  EXPECT_EQ(surface.clears, 1u);
  EXPECT_EQ(surface.circles.size(), std::size_t(FigurePlayer::kSteps));
}

// A slideshow of favourites begins with one of them, shows each once a round, each round in
// an order of the random source's, never the same twice in a row (where there are two or
// more), and goes on to new figures once the list is emptied.
TEST(FigurePlayer, ASlideshowOfChosenFiguresShowsEachOnceARoundThenNewOnes) {
  for (const std::uint64_t count : {1u, 2u, 5u}) {
    SCOPED_TRACE(count);
    std::vector<CodedFigure> chosen;
    for (std::uint64_t state = 1; state <= count; ++state) chosen.push_back(CodedFigure{state * 0x1234567ULL, {}});
    Stage stage;
    RasterSurface surface(RasterSurface::kSize, RasterSurface::kSize, RasterSurface::kMinScale);
    ASSERT_EQ(surface.SetFillSolid(), Status::kOk);
    stage.player.Slideshow(1, 0);
    stage.player.Playlist(chosen);
    ASSERT_TRUE(stage.player.ShowOrNew(std::nullopt, surface, 0).new_figure);
    std::vector<CodedFigure> shown{*stage.player.Figure()};
    for (int second = 1; shown.size() < 4 * count; ++second) {
      ASSERT_TRUE(stage.player.Frame(surface, second).new_figure);
      shown.push_back(*stage.player.Figure());
    }
    for (std::size_t round = 0; round < shown.size(); round += count) {
      for (const CodedFigure& figure : chosen) {
        EXPECT_EQ(std::count(shown.begin() + round, shown.begin() + round + count, figure), 1) << round;
      }
    }
    for (std::size_t i = 1; count > 1 && i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << i;
    if (count == 5) {
      EXPECT_NE(std::vector<CodedFigure>(shown.begin(), shown.begin() + 5), chosen) << "shuffled";
    }
    stage.player.Playlist({});
    ASSERT_TRUE(stage.player.Frame(surface, 1000).new_figure);
    EXPECT_EQ(std::count(chosen.begin(), chosen.end(), *stage.player.Figure()), 0) << "a new figure again";
  }
}

}  // namespace
}  // namespace tavelune
