#pragma once
// An X server of its own for an end-to-end test (Xvfb, no window manager), and the X tools
// run on it (xdotool, xwininfo, xprop).
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/app/program_fixture.h"

namespace apptest {

class XServer {
 public:
  ~XServer() {
    if (xvfb_.state() != QProcess::NotRunning) {
      xvfb_.kill();
      xvfb_.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    }
  }
  // Starts the server with a screen of the size given; false when it does not come up.
  bool Start(const char* size = "1280x1024x24") {
    // The server picks a free display and writes its number on the descriptor given. It
    // never resets: by default it does when its last client leaves, and drops a client that
    // connects meanwhile (a window manager or the program starting just as an X tool ends).
    xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp", "-noreset"});
    if (!xvfb_.waitForStarted(bounds::Ms(bounds::kProcessStart))) return false;
    if (!ServeUntil([&] { return xvfb_.canReadLine() || xvfb_.state() == QProcess::NotRunning; },
                    bounds::Ms(bounds::kProcessStart)))
      return false;
    display_ = ":" + QString::fromUtf8(xvfb_.readLine()).trimmed();
    return display_ != ":";
  }
  const QString& Display() const { return display_; }
  // The server ends at once, under the programs on it.
  void Kill() {
    xvfb_.kill();
    xvfb_.waitForFinished(bounds::Ms(bounds::kProcessEnd));
  }
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    return env;
  }
  // What an X tool writes on its standard output.
  QString Tool(const QString& name, const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(name, args);
    if (!p.waitForFinished(bounds::Ms(bounds::kEvent))) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // The server's state and what it wrote, for a test's message.
  QString Said() {
    log_ += QString::fromUtf8(xvfb_.readAllStandardError());
    const QString state = xvfb_.state() == QProcess::Running ? "runs" : "ended";
    return "Xvfb on " + display_ + " " + state + (log_.isEmpty() ? ", said nothing" : ", said: " + log_.trimmed());
  }

 private:
  QProcess xvfb_;
  QString display_;
  QString log_;
};

}  // namespace apptest
