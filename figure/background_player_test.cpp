#include "figure/background_player.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "figure/figure_picture.h"
#include "figure/figure_fakes.h"

namespace tavelune {
namespace {

std::vector<std::uint32_t> PixelsOf(const RasterSurface& surface) {
  return {surface.Bits(), surface.Bits() + std::size_t(surface.Width()) * std::size_t(surface.Height())};
}

// A front end of its own thread: what the painter posts waits in a queue until Serve() runs
// it, as a window's event loop would.
struct FrontEnd {
  testing::FixedClock clock;
  Pcg32Source random;
  WorkerPool one{1};
  std::unique_ptr<RasterSurface> shown = FigureSurface(0.25);
  std::mutex mutex;
  std::condition_variable posted;
  std::vector<std::function<void()>> queue;
  std::vector<std::string> told;  // each answer as "painted", "told" or the trouble's words
  double now = 0;                  // the steady clock's seconds
  BackgroundPlayer player{{clock, random}, one, Host()};

  BackgroundPlayer::Host Host() {
    return {[this](std::function<void()> done) {
              const std::lock_guard lock(mutex);
              queue.push_back(std::move(done));
              posted.notify_one();
            },
            [this] { return now; }, [this]() -> RasterSurface& { return *shown; },
            [this](std::unique_ptr<RasterSurface> painted) { return std::exchange(shown, std::move(painted)); },
            [this](const FigurePlayer::Answer& answer, BackgroundPlayer::Trouble trouble, const std::string& what) {
              told.push_back(trouble == BackgroundPlayer::Trouble::kUnexpected ? what
                             : answer.painted                                   ? "painted"
                                                                                : "told");
            }};
  }

  // Runs what the painter posts until nothing is being painted.
  void Serve() {
    while (player.Painting()) {
      std::unique_lock lock(mutex);
      posted.wait(lock, [this] { return !queue.empty(); });
      std::vector<std::function<void()>> due = std::move(queue);
      queue.clear();
      lock.unlock();
      for (auto& done : due) done();
    }
  }
};

// Calls asked for while a figure is painted wait their turn and are made in the order asked;
// each painted figure is the one shown once it is done, and a call that fails is said so while
// the show goes on.
TEST(BackgroundPlayer, MakesTheCallsInTheOrderAskedAndShowsEachFigureOncePainted) {
  FrontEnd front;
  front.player.Play(&FigurePlayer::New);
  EXPECT_TRUE(front.player.Painting());
  EXPECT_FALSE(front.player.Shown().figure) << "nothing shown before it is painted";
  front.player.Play([](FigurePlayer&, RasterSurface&, double) -> FigurePlayer::Answer {
    throw std::runtime_error("the disk is on fire");
  });
  front.player.Tell([](FigurePlayer& player, double now) { player.Slideshow(5, now); });
  front.player.Play(&FigurePlayer::New);
  front.Serve();
  EXPECT_EQ(front.told, (std::vector<std::string>{"painted", "the disk is on fire", "told", "painted"}));
  const FigurePlayer::Shown shown = front.player.Shown();
  ASSERT_TRUE(shown.figure);
  EXPECT_TRUE(shown.can_go_back) << "two figures shown";
  EXPECT_EQ(shown.slideshow_seconds, 5);
  EXPECT_EQ(front.shown->Width(), 125);
  EXPECT_TRUE(PixelsOf(*front.shown) == PixelsOf(*PaintedFigure(*shown.figure, 0.25))) << "the last figure is shown";
}

// When the player's next call is due, and how it is made: an unfolding figure's frames here,
// the slideshow's next figure away; nothing is due while a figure is being painted.
TEST(BackgroundPlayer, MakesEachDueCallHereForAFrameAndAwayForTheSlideshowsNextFigure) {
  FrontEnd front;
  front.player.PlayHere([](FigurePlayer& player, RasterSurface& s, double now) { return player.Watch(2, s, now); });
  front.player.Tell([](FigurePlayer& player, double now) { player.Slideshow(3, now); });
  front.player.Play(&FigurePlayer::New);
  EXPECT_EQ(front.player.SecondsToDue(), FigurePlayer::kNever);
  front.Serve();
  int frames = 0;
  while (front.player.Shown().unfolding) {
    const double wait = front.player.SecondsToDue();
    ASSERT_TRUE(wait >= 0 && wait < 1) << "an unfolding figure's next frame is soon";
    front.now += wait + 0.05;
    front.player.Due();
    ASSERT_FALSE(front.player.Painting()) << "a frame is painted here";
    ASSERT_LT(++frames, 1000);
  }
  EXPECT_GT(frames, 5);
  const std::string first = front.player.Shown().figure->Code();
  const double pause = front.player.SecondsToDue();
  EXPECT_TRUE(pause > 2.5 && pause <= 3) << pause << " s to the slideshow's next figure";
  front.now += pause;
  front.player.Due();
  EXPECT_TRUE(front.player.Painting()) << "the next figure is painted away";
  EXPECT_EQ(front.player.SecondsToDue(), FigurePlayer::kNever);
  front.Serve();
  EXPECT_NE(front.player.Shown().figure->Code(), first);
}

}  // namespace
}  // namespace tavelune
