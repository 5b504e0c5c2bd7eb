#pragma once

namespace tavelune {

// Which of a figure's steps each frame of its video shows: the figure unfolds over the
// watching time on the same schedule as a watched figure in the window, frame k showing the
// first floor(k × steps / (fps × seconds)) steps, and is then held whole.
class VideoSchedule {
 public:
  static constexpr int kMinFps = 1;
  static constexpr int kMaxFps = 120;

  // The watching time is taken to whole frames, at least one.
  VideoSchedule(long steps, int fps, double watch_seconds, double hold_seconds);

  // Every frame, the first black and the last the whole figure, however short the hold.
  long Frames() const { return frames_; }
  long UnfoldingFrames() const { return unfolding_; }
  long StepsAt(long frame) const;
  int Fps() const { return fps_; }

 private:
  long steps_;
  int fps_;
  long unfolding_;
  long frames_;
};

}  // namespace tavelune
