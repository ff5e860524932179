#pragma once
// A persistent pixel image with a user coordinate system, for the analyser's graph: it is
// cleared, drawn into with lines, and shown in its picture box once the drawing is done.
// Two pixel blocks take turns: the one the box shows is never drawn into, so a frame needs
// no new memory.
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

 private:
  // The pixels to draw into; `keep`: they start as the image shows now.
  uint32_t* Writable(bool keep);

  int w_ = 0, h_ = 0;
  double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
  std::shared_ptr<ui::PixelBlock> blocks_[2];
  int current_ = 0;
};

}  // namespace sound
