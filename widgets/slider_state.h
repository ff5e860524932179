#pragma once
// The slider records shared by the command engine, the painter and the panel handlers.
#include <array>
#include <cstdint>
#include <string>

#include "platform/basic/colour.h"

namespace widgets {

// The font of a slider's labels; its colour also draws the tick marks.
struct SliderFont {
  std::string FontName;
  int16_t FontSize = 0;  // points
  int16_t FontBold = 0, FontItalic = 0;
  vb::Colour FontColor = 0;
};

// One slider. Lengths in twips of the slider's picture; flags true = -1.
struct SliderRec {
  int16_t Orientation = 0;      // 2: vertical, top value at the top
  int16_t FrameBevelStyle = 0;  // 1 raised edges
  int16_t FrameBevelWidth = 0;
  int16_t FrameOutline = 0;
  vb::Colour FaceColor = 0;     // face and knob travel strip
  int16_t KnobBevelStyle = 0;
  int16_t KnobBevelWidth = 0;
  int16_t KnobOutline = 0;
  vb::Colour KnobColor = 0;
  int16_t KnobLength = 0;       // along the track
  int16_t KnobBreadth = 0;      // across the track
  int16_t SnapToTicks = 0;
  int16_t TickIntervals = 0;    // TickIntervals + 1 tick marks
  float TopValue = 0;           // value at the top end of the track
  float BottomValue = 0;        // value at the bottom end
  SliderFont LabelFont;
  std::string BottomLabel, TopLabel;
  float TrackFraction = 0;      // the track runs from H - H * TrackFraction to H * TrackFraction
  float Value = 0;              // current value
  float KnobPos = 0;            // knob centre in tick intervals from the top end
  int16_t KnobHeld = 0;         // being dragged
  float LastY = 0, LastX = 0;   // pointer of the last drag step
};

struct SliderState {
  // 0..10: the main window's graphic sliders Picture6(1..11); 11: the colour chooser's sample.
  std::array<SliderRec, 15> Sliders{};

  // The lowest and highest value of a record (its range, either way round).
  double LevelLow(int record) const {
    const SliderRec& rec = Sliders[static_cast<size_t>(record)];
    return rec.BottomValue < rec.TopValue ? rec.BottomValue : rec.TopValue;
  }
  double LevelHigh(int record) const {
    const SliderRec& rec = Sliders[static_cast<size_t>(record)];
    return rec.TopValue < rec.BottomValue ? rec.BottomValue : rec.TopValue;
  }
  // each record's value as the status line shows it, one per record 0..10
  std::array<std::string, 11> SliderValueText{};
};

}  // namespace widgets
