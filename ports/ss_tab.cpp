/*
 * Builds the header buttons and page frames from the captions; a header click only assigns Tab,
 * whose change handler lays out the pages and then raises Click.
 */
#include "ports/ss_tab.h"

namespace ports {

SSTab::SSTab(ui::Control& parent, std::string name, const std::vector<std::string>& captions)
    : ui::Frame(parent, std::move(name)),
      Tab(this, "Tab", 0,
          [this] {
            // Tab already holds the new index here, so shown_ is the one record of the page being
            // left.
            const int previous = shown_;
            shown_ = Tab();
            Arrange();
            Raise(Click, previous);
          },
          [this](int& v) { return v >= 0 && v < Tabs(); }),
      TabHead(*this, Name() + "Head", static_cast<int>(captions.size())),
      Page(*this, Name() + "Page", static_cast<int>(captions.size())) {
  BorderStyle = 0;
  for (int k = 0; k < Tabs(); ++k) {
    TabHead(k).Caption = captions[static_cast<size_t>(k)];
    Page(k).BorderStyle = 0;
  }
  TabHead.WireEach([this](ui::CommandButton& b) { b.Click.connect([this, k = b.Index()] { Tab = k; }); });
  Arrange();
}

void SSTab::Arrange() {
  // Headers have a fixed width whatever the control's size: header 1 spans 2400 to 4800.
  const double width = 2400;
  for (int k = 0; k < Tabs(); ++k) {
    TabHead(k).Move(k * width, 0, width, HeaderHeight);
    TabHead(k).Font.modify([&](ui::Font& f) { f.Bold = k == Tab(); });
    Page(k).Move(k == Tab() ? 0 : OffPage, HeaderHeight, Width(), Height() - HeaderHeight);
  }
}

}  // namespace ports
