#include <QApplication>

#include "main/version.h"
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s\n", mainwin::VersionText());
      return 0;
    }
  QApplication app(argc, argv);
  return app.exec();
}
