// Test programs run with a QApplication so that timers, serial ports and the view work.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/form.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  // sound goes to the program's silent device unless a test picks one: tests never open
  // the machine's sound card, and a machine without one gives no message
  if (!qEnvironmentVariableIsSet("TORVIN_AUDIO_OUT")) qputenv("TORVIN_AUDIO_OUT", "null");
  QApplication app(argc, argv);
  // as in the program: windows a test leaves behind are unloaded and destroyed before the
  // application object goes
  ui::WindowRegistry windows;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
