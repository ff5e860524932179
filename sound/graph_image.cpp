/*
 * Draws into one of two shared pixel blocks and hands the finished one to a picture box without
 * copying it. The drawing methods get their pixels from Writable, which moves to the other block
 * while the current one is held elsewhere, and then record what they wrote. Two records go with
 * each block: written_ tells RestoreBackground what to put back, and changed_ tells the box what
 * may differ from the image shown before. A write missing from either would leave stale pixels, so
 * new drawing code must keep both. Resize has to come first, as it sizes the records.
 */
#include "sound/graph_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sound {

void GraphImage::Resize(int width, int height) {
  w_ = std::max(0, width);
  h_ = std::max(0, height);
  // A box that still holds an old block keeps it alive through its own pointer.
  for (auto& b : blocks_) b.reset();
  for (Written* d : {&written_[0], &written_[1], &changed_[0], &changed_[1]}) {
    // An empty run is from = width, to = -1, so the first Mark sets it exactly: in a width of 100,
    // marking 10 to 20 gives 10 to 20.
    d->from.assign(static_cast<size_t>(h_), w_);
    d->to.assign(static_cast<size_t>(h_), -1);
    d->all = true;
  }
  background_.clear();
  current_ = 0;
  Writable(false);
  std::fill(blocks_[0]->colours.begin(), blocks_[0]->colours.end(), 0u);
}

// May change current_, so pixel pointers and records fetched before the call may belong to the
// wrong block afterwards.
uint32_t* GraphImage::Writable(bool keep) {
  auto fresh = [this] {
    auto b = std::make_shared<ui::PixelBlock>();
    b->width = w_;
    b->height = h_;
    b->colours.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0);
    return b;
  };
  if (!blocks_[current_]) {
    blocks_[current_] = fresh();
    written_[current_].all = changed_[current_].all = true;
  }
  if (blocks_[current_].use_count() > 1) {  // shown: draw into the other block
    const int other = 1 - current_;
    // When both blocks are held elsewhere, a new one replaces the other here; its old holder keeps
    // the former.
    if (!blocks_[other] || blocks_[other].use_count() > 1) {
      blocks_[other] = fresh();
      written_[other].all = changed_[other].all = true;
    }
    // Without keep the other block retains its older pixels together with its own records, which
    // still describe them. RestoreBackground relies on this to repair only the recorded runs.
    if (keep) {
      blocks_[other]->colours = blocks_[current_]->colours;
      written_[other] = written_[current_];
      changed_[other] = changed_[current_];
    }
    current_ = other;
  }
  blocks_[current_]->serial = 0;  // to be drawn into: named again when shown
  return blocks_[current_]->colours.data();
}

void GraphImage::None(Written& d) const {
  std::fill(d.from.begin(), d.from.end(), w_);
  std::fill(d.to.begin(), d.to.end(), -1);
  d.all = false;
}

void GraphImage::SetScale(double left, double top, double width, double height) {
  // A zero extent is refused because PixelX and PixelY divide by it.
  if (width == 0 || height == 0) return;
  // A kept background was drawn for the old scale, so a real change drops it.
  if (left != left_ || top != top_ || width != width_ || height != height_) background_.clear();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void GraphImage::Clear(vb::Colour colour) {
  // Nothing needs to be kept, as the fill covers every pixel.
  uint32_t* px = Writable(false);
  std::fill(px, px + static_cast<size_t>(w_) * static_cast<size_t>(h_), static_cast<uint32_t>(colour & 0xFFFFFF));
  written_[current_].all = changed_[current_].all = true;
}

void GraphImage::ScrollLeft(int pixels) {
  if (pixels <= 0 || pixels >= w_ || h_ == 0) return;
  // a block shown is moved into the other at once, not copied there first and moved after
  const ui::PixelBlock* was = blocks_[current_].get();
  const bool shown = was && blocks_[current_].use_count() > 1;  // (the box keeps it)
  uint32_t* px = Writable(!shown);
  const uint32_t* from = shown ? was->colours.data() : px;
  const auto w = static_cast<size_t>(w_), by = static_cast<size_t>(pixels);
  for (size_t y = 0; y < static_cast<size_t>(h_); ++y) {
    uint32_t* row = px + y * w;
    const uint32_t* in = from + y * w;
    // Copying forwards is right even within one row, since the target lies before the source. With
    // a width of 5 and a shift of 2, "abcde" becomes "cdede".
    std::copy(in + by, in + w, row);
    if (shown) std::copy(in + w - by, in + w, row + w - by);  // the last columns are left as they were
  }
  written_[current_].all = changed_[current_].all = true;
}

int GraphImage::PixelX(double x) const {
  // Floor puts -0.5 at pixel -1, outside the image, where a plain cast would give 0. The clamp
  // keeps far-off points within the range of int.
  return static_cast<int>(std::floor(std::clamp((x - left_) * w_ / width_, -1e6, 1e6)));
}
int GraphImage::PixelY(double y) const {
  return static_cast<int>(std::floor(std::clamp((y - top_) * h_ / height_, -1e6, 1e6)));
}

vb::Colour GraphImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || !blocks_[current_]) return -1;
  return blocks_[current_]->colours[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
}

void GraphImage::Line(double ux1, double uy1, double ux2, double uy2, vb::Colour colour) {
  if (w_ == 0 || h_ == 0) return;
  double x1 = PixelX(ux1), y1 = PixelY(uy1), x2 = PixelX(ux2), y2 = PixelY(uy2);
  // clip the segment to the image (Liang-Barsky)
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  // t0 and t1 bound the visible part of the segment. In a width of 100, a level line from -50 to
  // 149 has dx = 199, t0 = 50/199 and t1 = 149/199, which gives pixels 0 to 99.
  const double q[4] = {x1, w_ - 1 - x1, y1, h_ - 1 - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      // Parallel to this edge and beyond it: no part can be visible.
      if (q[i] < 0) return;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return;
  }
  int ax = static_cast<int>(std::lround(x1 + t0 * dx)), ay = static_cast<int>(std::lround(y1 + t0 * dy));
  const int bx = static_cast<int>(std::lround(x1 + t1 * dx)), by = static_cast<int>(std::lround(y1 + t1 * dy));
  const auto c = static_cast<uint32_t>(colour & 0xFFFFFF);
  // Fetched only after clipping, so a line wholly outside does not switch blocks. The rest of the
  // image must survive, hence keep.
  uint32_t* px = Writable(true);
  const auto at = [this, px](int x, int y) { return px + static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x); };
  // a level or an upright line (the grid's) is its run of pixels in a row or a column
  if (ay == by) {
    const int from = std::max(0, std::min(ax, bx)), to = std::min(w_ - 1, std::max(ax, bx));
    if (ay >= 0 && ay < h_ && from <= to) {
      std::fill(at(from, ay), at(to, ay) + 1, c);
      Drawn(ay, from, to);
    }
    return;
  }
  if (ax == bx) {
    const int from = std::max(0, std::min(ay, by)), to = std::min(h_ - 1, std::max(ay, by));
    if (ax >= 0 && ax < w_)
      for (int y = from; y <= to; ++y) {
        *at(ax, y) = c;
        Drawn(y, ax, ax);
      }
    return;
  }
  // Bresenham
  const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  // ddy is negative, so err balances the steps of both axes. From (0,0) to (3,1) err starts at 2
  // and the pixels are (0,0), (1,0), (2,1) and (3,1).
  const int ddx = std::abs(bx - ax), ddy = -std::abs(by - ay);
  int err = ddx + ddy;
  while (true) {
    if (ax >= 0 && ay >= 0 && ax < w_ && ay < h_) {
      px[static_cast<size_t>(ay) * static_cast<size_t>(w_) + static_cast<size_t>(ax)] = c;
      Drawn(ay, ax, ax);
    }
    // Tested after drawing, so the last pixel is set too.
    if (ax == bx && ay == by) break;
    const int e2 = 2 * err;
    if (e2 >= ddy) {
      err += ddy;
      ax += sx;
    }
    if (e2 <= ddx) {
      err += ddx;
      ay += sy;
    }
  }
}

void GraphImage::KeepBackground(uint64_t look) {
  if (!blocks_[current_]) return;
  background_ = blocks_[current_]->colours;
  look_ = look;
  // This block now equals the background, so its record is emptied; how the other block differs
  // from it is unknown, so that one is marked throughout.
  None(written_[current_]);
  written_[1 - current_].all = true;
}

bool GraphImage::RestoreBackground(uint64_t look) {
  if (background_.empty() || look != look_) return false;
  uint32_t* px = Writable(false);
  // Taken after Writable, which may have switched to the other block.
  Written& d = written_[current_];
  Written& changed = changed_[current_];
  if (d.all) {
    std::copy(background_.begin(), background_.end(), px);
    changed.all = true;
  } else {
    for (size_t y = 0; y < static_cast<size_t>(h_); ++y) {
      if (d.from[y] > d.to[y]) continue;
      const size_t row = y * static_cast<size_t>(w_);
      std::copy(background_.begin() + static_cast<long>(row) + d.from[y], background_.begin() + static_cast<long>(row) + d.to[y] + 1,
                px + row + d.from[y]);
      // Pixels put back may also differ from the image last shown, so the box has to hear of them.
      Mark(changed, static_cast<int>(y), d.from[y], d.to[y]);
    }
  }
  None(d);
  return true;
}

void GraphImage::ShowIn(ui::PictureBox& box) {
  if (!blocks_[current_]) return;
  ui::PixelBlock& b = *blocks_[current_];
  // A serial of 0 means the block was handed out for drawing since it was named; an image shown
  // again unchanged keeps its serial.
  if (b.serial == 0) {
    // named, with where it may differ from the image shown before; the other block now
    // differs from this one where it differed from that image and where this one does
    static uint64_t serials = 0;
    Written& now = changed_[current_];
    Written& other = changed_[1 - current_];
    if (now.all) {
      other.all = true;
    } else if (!other.all) {
      for (size_t y = 0; y < static_cast<size_t>(h_); ++y) {
        // The two runs are merged into one that covers both: 10 to 20 and 15 to 40 become 10 to
        // 40.
        other.from[y] = std::min(other.from[y], now.from[y]);
        other.to[y] = std::max(other.to[y], now.to[y]);
      }
    }
    // The runs hold only against the image named by shown_; 0 goes with a block that may differ
    // anywhere.
    b.since = now.all ? 0 : shown_;
    b.changedFrom = now.from;
    b.changedTo = now.to;
    // The counter is shared by all images and raised before use, so it starts at 1 and leaves 0
    // for unnamed blocks.
    b.serial = ++serials;
    None(now);
  }
  shown_ = b.serial;
  box.ReplacePixels(box.ScaleLeft(), box.ScaleTop(), blocks_[current_]);
}

}  // namespace sound
