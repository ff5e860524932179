#pragma once
// A tab control: headers along the top and one page frame per tab. The page not shown is
// moved far to the left, as a tab control does it, so its controls stay visible and can
// take the focus from code. Setting Tab raises Click with the tab shown before.
#include <string>
#include <vector>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"

namespace ports {

class SSTab : public ui::Frame {
 public:
  SSTab(ui::Control& parent, std::string name, const std::vector<std::string>& captions);
  ui::Property<int> Tab;      // the page shown, 0 first
  vb::Event<int> Click;       // PreviousTab
  ui::ControlArray<ui::CommandButton> TabHead;  // the headers
  ui::ControlArray<ui::Frame> Page;             // the pages; controls of page k sit in Page(k)
  int Tabs() const { return TabHead.Count(); }
  // Lays the headers and pages out in the control's size.
  void Arrange();

  static constexpr double HeaderHeight = 330;
  static constexpr double OffPage = -75000;

 private:
  int shown_ = 0;
};

}  // namespace ports
