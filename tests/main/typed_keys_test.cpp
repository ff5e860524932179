// The windows that preview their keys to close on Esc (and F2) get those keys through the
// real widgets also when Shift goes down in the same millisecond, as software typing, a
// remote desktop or an on-screen keyboard sends it.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "cluster/set_speed.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "ports/rig_speed_f.h"
#include "setups/directory.h"
#include "tests/main/core_fixture.h"
#include "tests/support/key_strokes.h"

namespace {

class PreviewKeys : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);  // the boxes answer by script
  }
  void TearDown() override {
    CoreTest::TearDown();
    ui::qt::RemoveView();
  }
};

TEST_F(PreviewKeys, ShiftAndEscapeOrF2CloseTheWindow) {
  struct Case {
    const char* name;
    int key;
    std::function<ui::Control&()> open;  // the control typed into, in the window shown
    std::function<bool()> loaded;
  } cases[] = {
      {"Configuration, Esc", Qt::Key_Escape,
       [] () -> ui::Control& {
         ui::Forms::Show<ports::RigSpeedF>();
         return ui::Forms::get<ports::RigSpeedF>().ComPort(0);
       },
       [] { return ui::Forms::find<ports::RigSpeedF>() != nullptr; }},
      {"Configuration, F2", Qt::Key_F2,
       [] () -> ui::Control& {
         ui::Forms::Show<ports::RigSpeedF>();
         return ui::Forms::get<ports::RigSpeedF>().N1MMEXE;
       },
       [] { return ui::Forms::find<ports::RigSpeedF>() != nullptr; }},
      {"terminal settings, Esc", Qt::Key_Escape,
       [] () -> ui::Control& {
         ui::Forms::Show<cluster::SetSpeed>();
         return ui::Forms::get<cluster::SetSpeed>().TelHostName;
       },
       [] { return ui::Forms::find<cluster::SetSpeed>() != nullptr; }},
      {"terminal settings, F2", Qt::Key_F2,
       [] () -> ui::Control& {
         ui::Forms::Show<cluster::SetSpeed>();
         return ui::Forms::get<cluster::SetSpeed>().TelHostName;
       },
       [] { return ui::Forms::find<cluster::SetSpeed>() != nullptr; }},
      {"set-up chooser, Esc", Qt::Key_Escape,
       [] () -> ui::Control& {
         ui::Forms::Show<setups::Directory>();
         return ui::Forms::get<setups::Directory>().File1;
       },
       [] { return ui::Forms::find<setups::Directory>() != nullptr; }},
  };
  for (const auto& c : cases) {
    QWidget* to = ui::qt::WidgetOf(c.open());
    ASSERT_NE(to, nullptr) << c.name;
    const QString text = c.key == Qt::Key_Escape ? QString(QChar(27)) : QString();
    keystrokes::Send(to, keystrokes::Chord({Qt::Key_Shift}, c.key, text), [](size_t) { return quint64{6100}; });
    EXPECT_FALSE(c.loaded()) << c.name;
  }
}

}  // namespace
