#pragma once
// Ways a rig database file comes to be damaged: overwritten, cut short, its tables dropped by
// another program, removed, or without the row of the operator's rig. Each works on the file
// in place.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace damaged {

namespace fs = std::filesystem;

// Runs SQL statements on the file with SQLite itself (not through the program's stand-in).
inline void Exec(const fs::path& file, const std::vector<std::string>& statements) {
  const QString name = QStringLiteral("damaged-db");
  {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    d.setDatabaseName(QString::fromStdString(file.string()));
    ASSERT_TRUE(d.open()) << d.lastError().text().toStdString();
    for (const std::string& sql : statements) {
      QSqlQuery q(d);
      ASSERT_TRUE(q.exec(QString::fromStdString(sql))) << sql << ": " << q.lastError().text().toStdString();
    }
    d.close();
  }
  QSqlDatabase::removeDatabase(name);
}

inline void CutAt(const fs::path& file, std::uintmax_t size) {
  ASSERT_GT(fs::file_size(file), size) << "the file is already shorter";
  fs::resize_file(file, size);
}

struct Damage {
  const char* what;
  std::function<void(const fs::path&)> apply;
  bool rowOnly = false;  // the file is whole; only the rig's row is gone
};

// The damages, for a database holding the row of rigName. The file is whole before each.
inline std::vector<Damage> Damages(const std::string& rigName) {
  return {
      {"random bytes",
       [](const fs::path& file) {
         std::mt19937 random(31);
         std::string bytes(64 * 1024, '\0');
         for (char& c : bytes) c = static_cast<char>(random());
         std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
       }},
      {"cut at 4 kB", [](const fs::path& file) { CutAt(file, 4 * 1024); }},
      {"cut at 20 kB", [](const fs::path& file) { CutAt(file, 20 * 1024); }},
      {"tables dropped", [](const fs::path& file) { Exec(file, {"DROP TABLE rigsetup", "DROP TABLE rigfn"}); }},
      {"the file gone", [](const fs::path& file) { fs::remove(file); }},
      {"the rig's row missing",
       [rigName](const fs::path& file) { Exec(file, {"DELETE FROM rigsetup WHERE RigName = '" + rigName + "'"}); },
       true},
  };
}

}  // namespace damaged
