// Test programs run with a QApplication so that timers, serial ports and the view work.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/form.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // as in the program: windows a test leaves behind are unloaded and destroyed before the
  // application object goes
  ui::WindowRegistry windows;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
