#pragma once
// Starts the real program for an end-to-end test: working folder `folder`, its own rig
// service there, offscreen, with the test hooks on and the given sound output.
#include <QProcess>
#include <QString>
#include <filesystem>

inline void StartProgram(QProcess& program, const std::filesystem::path& folder, const char* soundOutput) {
  const QString where = QString::fromStdString(folder.string());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TORVIN_TEST_HOOKS", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("TORVIN_AUDIO_OUT", soundOutput);
  env.insert("XDG_RUNTIME_DIR", where);
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(where);
  program.start(TORVIN_BINARY, {"--folder", where});
}
