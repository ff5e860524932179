#pragma once
// A persistent pixel image with a user coordinate system, for the analyser's graph: it is
// cleared, drawn into with lines, and shown in its picture box once the drawing is done.
// Two pixel blocks take turns: the one the box shows is never drawn into, so a frame needs
// no new memory.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/basic/colour.h"
#include "platform/ui/controls.h"

namespace sound {

class GraphImage {
 public:
  // Size in pixels; the image is cleared to black.
  void Resize(int width, int height);
  int Width() const { return w_; }
  int Height() const { return h_; }
  // User units: (left, top) is the top left corner, width and height the extent.
  void SetScale(double left, double top, double width, double height);
  void Clear(vb::Colour colour);
  // A line between two points in user units, both ends drawn, clipped to the image.
  void Line(double x1, double y1, double x2, double y2, vb::Colour colour);
  // The pixel of a point in user units (may lie outside the image).
  int PixelX(double x) const;
  int PixelY(double y) const;
  // Moves the image `pixels` to the left; the rightmost columns keep what they held.
  void ScrollLeft(int pixels);
  // The colour number of a pixel (-1 outside).
  vb::Colour At(int x, int y) const;
  // Shows the image in the box: the box's drawing is replaced by it.
  void ShowIn(ui::PictureBox& box);
  // The image as it is now is kept as the background that `look` names (the empty graph);
  // RestoreBackground(look) puts it back, rewriting only the pixels drawn since, and is
  // false when no background of that look is kept (the size or the scale changed since).
  void KeepBackground(uint64_t look);
  bool RestoreBackground(uint64_t look);

 private:
  // The pixels to draw into; `keep`: they start as the image shows now.
  uint32_t* Writable(bool keep);
  // Pixels x1..x2 of row y of the block drawn into were written.
  void Drawn(int y, int x1, int x2) {
    Mark(written_[current_], y, x1, x2);
    Mark(changed_[current_], y, x1, x2);
  }

  int w_ = 0, h_ = 0;
  double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
  std::shared_ptr<ui::PixelBlock> blocks_[2];
  int current_ = 0;
  // The background and, for each block, the pixels of each row written since it last
  // held the background (from > to: none); all: it may differ anywhere.
  struct Written {
    std::vector<int> from, to;
    bool all = true;
  };
  Written written_[2];
  static void Mark(Written& d, int y, int x1, int x2) {
    d.from[static_cast<size_t>(y)] = std::min(d.from[static_cast<size_t>(y)], x1);
    d.to[static_cast<size_t>(y)] = std::max(d.to[static_cast<size_t>(y)], x2);
  }
  void None(Written& d) const;
  // For each block, the pixels of each row that may differ from the image last shown (the
  // block it names: shown_), told to the box with the block shown.
  Written changed_[2];
  uint64_t shown_ = 0;
  std::vector<uint32_t> background_;
  uint64_t look_ = 0;
};

}  // namespace sound
