#include "platform/db/db.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <unordered_set>

#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "schema_texts.h"

namespace db {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// helpers

namespace {

QString Q(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

std::string S(const QString& s) {
  QByteArray b = s.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string QuoteIdent(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string SqlError(const QSqlError& e) {
  QString t = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  if (t.trimmed().isEmpty()) t = QStringLiteral("Unknown database error");
  return S(t);
}

QVariant ToSql(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: return QVariant();
    case Value::Type::Text: return Q(v.Text());
    case Value::Type::Boolean: return QVariant(qlonglong(v.ToBool() ? -1 : 0));
    case Value::Type::Integer: return QVariant(qlonglong(v.ToDouble()));
    case Value::Type::Real: return QVariant(v.ToDouble());
  }
  return QVariant();
}

ColumnType TypeOf(const std::string& declared) {
  std::string t = vb::UCase(declared);
  auto has = [&](const char* s) { return t.find(s) != std::string::npos; };
  if (has("BOOL") || has("YESNO") || has("LOGICAL")) return ColumnType::Boolean;
  if (has("INT")) return ColumnType::Integer;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC") || has("CURRENCY") || has("MONEY"))
    return ColumnType::Real;
  return ColumnType::Text;
}

const char* TypeName(ColumnType t) {
  switch (t) {
    case ColumnType::Text: return "Text";
    case ColumnType::Boolean: return "Boolean";
    case ColumnType::Integer: return "Integer";
    case ColumnType::Real: return "Number";
  }
  return "";
}

// A text converted to a column's type; nothing when it does not convert.
std::optional<Value> Convert(ColumnType type, std::string_view text) {
  if (type == ColumnType::Text) return Value(std::string(text));
  std::string t = vb::Trim(text);
  if (type == ColumnType::Boolean) {
    if (SameNoCase(t, "True")) return Value::Bool(true);
    if (SameNoCase(t, "False")) return Value::Bool(false);
  }
  auto d = vb::ToDouble(t);
  if (!d) return std::nullopt;
  switch (type) {
    case ColumnType::Boolean: return Value::Bool(*d != 0);
    case ColumnType::Integer: {
      double r = vb::RoundHalfEven(*d);
      if (!(r >= -9.2e18 && r <= 9.2e18)) return std::nullopt;
      return Value::Int(static_cast<long long>(r));
    }
    default: return Value::Real(*d);
  }
}

// A value from the database, typed by its column.
Value FromSql(const QSqlQuery& q, int i, ColumnType type) {
  if (q.isNull(i)) return Value();
  QVariant v = q.value(i);
  int id = v.typeId();
  bool integer = id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::ULongLong ||
                 id == QMetaType::UInt;
  bool real = id == QMetaType::Double;
  if (id == QMetaType::QByteArray) {
    QByteArray b = v.toByteArray();
    return Value(std::string(b.constData(), static_cast<size_t>(b.size())));
  }
  switch (type) {
    case ColumnType::Boolean:
      if (integer || real) return Value::Bool(v.toDouble() != 0);
      if (auto c = Convert(type, S(v.toString()))) return *c;
      break;
    case ColumnType::Integer:
      if (integer) return Value::Int(v.toLongLong());
      if (real) return Value::Real(v.toDouble());
      break;
    case ColumnType::Real:
      if (integer || real) return Value::Real(v.toDouble());
      break;
    case ColumnType::Text: break;
  }
  return Value(S(v.toString()));
}

// The default of a column as PRAGMA table_info gives it.
Value ParseDefault(const QVariant& d, ColumnType type) {
  if (d.isNull()) return Value();
  std::string s = vb::Trim(S(d.toString()));
  if (s.empty() || SameNoCase(s, "NULL")) return Value();
  if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') {
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      out += s[i];
      if (s[i] == '\'' && i + 2 < s.size() && s[i + 1] == '\'') ++i;
    }
    return Convert(type, out).value_or(Value(out));
  }
  if (SameNoCase(s, "TRUE")) return Convert(type, "-1").value_or(Value());
  if (SameNoCase(s, "FALSE")) return Convert(type, "0").value_or(Value());
  if (vb::ToDouble(s)) return Convert(type, s).value_or(Value());
  return Value();  // an expression: the database fills it in
}

// The columns of a table; false with the error when they cannot be read.
bool LoadColumns(QSqlDatabase& db, const std::string& table, std::vector<Column>& cols, std::string& error) {
  QSqlQuery q(db);
  if (!q.exec(Q("PRAGMA table_info(" + QuoteIdent(table) + ")"))) {
    error = SqlError(q.lastError());
    return false;
  }
  cols.clear();
  while (q.next()) {
    Column c;
    c.name = S(q.value(1).toString());
    c.declared = S(q.value(2).toString());
    c.type = TypeOf(c.declared);
    c.notNull = q.value(3).toInt() != 0;
    c.defaultValue = ParseDefault(q.value(4), c.type);
    c.primaryKey = q.value(5).toInt();
    cols.push_back(std::move(c));
  }
  if (cols.empty()) {
    error = "Table '" + table + "' has no columns.";
    return false;
  }
  return true;
}

int NextConnectionNumber() {
  static int n = 0;
  return ++n;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Value

Value Value::Bool(bool v) {
  Value r;
  r.type_ = Type::Boolean;
  r.int_ = v ? -1 : 0;
  return r;
}

Value Value::Int(long long v) {
  Value r;
  r.type_ = Type::Integer;
  r.int_ = v;
  return r;
}

Value Value::Real(double v) {
  Value r;
  r.type_ = Type::Real;
  r.real_ = v;
  return r;
}

std::string Value::Text() const {
  switch (type_) {
    case Type::Null: return "";
    case Type::Text: return text_;
    case Type::Boolean: return int_ ? "True" : "False";
    case Type::Integer: return std::to_string(int_);
    case Type::Real: return vb::CStr(real_);
  }
  return "";
}

bool Value::ToBool() const {
  switch (type_) {
    case Type::Null: return false;
    case Type::Text: {
      auto v = Convert(ColumnType::Boolean, text_);
      return v && v->int_ != 0;
    }
    case Type::Boolean:
    case Type::Integer: return int_ != 0;
    case Type::Real: return real_ != 0;
  }
  return false;
}

double Value::ToDouble() const {
  switch (type_) {
    case Type::Null: return 0;
    case Type::Text: return vb::Val(text_);
    case Type::Boolean:
    case Type::Integer: return static_cast<double>(int_);
    case Type::Real: return real_;
  }
  return 0;
}

std::string Quote(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string Eq(std::string_view column, std::string_view value) {
  bool plain = !column.empty() && !std::isdigit(static_cast<unsigned char>(column[0])) &&
               std::all_of(column.begin(), column.end(), [](char c) {
                 return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
               });
  std::string name;
  if (plain) {
    name = std::string(column);
  } else {
    name = "\"";
    for (char c : column) {
      if (c == '"') name += '"';
      name += c;
    }
    name += "\"";
  }
  return name + " = " + Quote(value);
}

// ---------------------------------------------------------------------------------------
// What the program's handles on one database file share

// Found by the file's device and inode, so that every name and link of a file is one. Kept
// while a handle on the file is open.
struct FileState {
  // Changes committed through the program's handles (each row written outside a
  // transaction, each commit and rollback).
  unsigned long long committed = 0;
  // Per table (upper-cased), the highest row id that a handle has seen or given: a new row
  // gets an id above it, so that a set that still holds a deleted row never finds another
  // row under that row's id.
  std::map<std::string, qint64> highest;

  void Saw(const std::string& table, qint64 id) {
    qint64& h = highest[vb::UCase(table)];
    h = std::max(h, id);
  }
  qint64 Highest(const std::string& table) const {
    auto it = highest.find(vb::UCase(table));
    return it == highest.end() ? 0 : it->second;
  }
};

static std::shared_ptr<FileState> StateOf(const fs::path& path) {
  struct ::stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::make_shared<FileState>();
  static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FileState>> states;
  std::weak_ptr<FileState>& slot = states[{st.st_dev, st.st_ino}];
  std::shared_ptr<FileState> state = slot.lock();
  if (!state) {
    // files of the past let go of their states
    std::erase_if(states, [](const auto& entry) { return entry.second.expired(); });
    state = std::make_shared<FileState>();
    states[{st.st_dev, st.st_ino}] = state;
  }
  return state;
}

// ---------------------------------------------------------------------------------------
// Connection

// The names the engine writes its files under beside a database: after the database's
// path and after its real path, at the end of its links.
static std::vector<fs::path> SideFiles(const fs::path& path) {
  std::error_code ec;
  std::vector<fs::path> bases{path};
  if (fs::path real = fs::canonical(path, ec); !ec && real != path) bases.push_back(real);
  std::vector<fs::path> sides;
  for (const fs::path& base : bases)
    for (const char* side : {"-journal", "-wal", "-shm"}) sides.push_back(fs::path(base) += side);
  return sides;
}

static std::string InTheWay(const std::vector<fs::path>& sides) {
  for (const fs::path& beside : sides)
    if (std::string kind = files::MakeWayBeside(beside); !kind.empty())
      return beside.filename().string() + " is in the way and is not the database's: " + kind;
  return {};
}

std::string SideFilesInTheWay(const fs::path& path) { return InTheWay(SideFiles(path)); }

struct Connection {
  QString name;
  QSqlDatabase db;
  std::shared_ptr<FileState> file = std::make_shared<FileState>();
  // Rows written through this handle, also those of a transaction not yet committed.
  unsigned long long written = 0;
  bool inTransaction = false;
  std::unique_ptr<QSqlQuery> versionQuery;
  // The names the engine writes beside the file. What another program puts there while the
  // file is open (a FIFO the engine would open and wait on for ever) is looked for before
  // each statement that takes the file.
  std::vector<fs::path> sides;
  // The folders they lie in, as they stood when nothing was found in the way: while a folder
  // is unchanged, nothing new stands in it. A folder changed less than a second before it was
  // looked at is not taken as unchanged (its time may not have moved for a change that
  // followed at once).
  struct Folder {
    fs::path path;
    struct ::stat seen {};
    bool settled = false;
  };
  std::vector<Folder> folders;

  Connection() : name(QStringLiteral("torvin-db-%1").arg(NextConnectionNumber())) {}
  ~Connection() {
    versionQuery.reset();
    if (db.isValid()) db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
  }

  // Opens a file (created by SQLite when missing: callers check first).
  bool open(const fs::path& path, std::string& error) {
    // the engine opens and writes its journal beside the file without asking what stands
    // under its name: a FIFO there would hold the open for ever
    sides = SideFiles(path);
    for (const fs::path& side : sides)
      if (std::none_of(folders.begin(), folders.end(), [&](const Folder& f) { return f.path == side.parent_path(); }))
        folders.push_back({side.parent_path()});
    if (!Clear(error)) return false;
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(QFile::decodeName(QByteArray::fromStdString(path.string())));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
      error = SqlError(db.lastError());
      return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"))) {
      error = SqlError(q.lastError());
      return false;
    }
    return true;
  }

  // Nothing stands beside the file that would hold the engine's next statement: false with
  // what stands there.
  bool Clear(std::string& error) {
    bool unchanged = true;
    for (Folder& f : folders) {
      struct ::stat now {};
      const bool same = ::stat(f.path.c_str(), &now) == 0 && f.settled && now.st_ino == f.seen.st_ino &&
                        now.st_mtim.tv_sec == f.seen.st_mtim.tv_sec && now.st_mtim.tv_nsec == f.seen.st_mtim.tv_nsec &&
                        now.st_ctim.tv_sec == f.seen.st_ctim.tv_sec && now.st_ctim.tv_nsec == f.seen.st_ctim.tv_nsec;
      if (!same) {
        unchanged = false;
        f.seen = now;
        f.settled = false;
      }
    }
    if (unchanged) {
      error.clear();
      return true;
    }
    error = InTheWay(sides);
    if (!error.empty()) return false;
    // settled: changed at least a second before it was looked at
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    for (Folder& f : folders) f.settled = t.tv_sec - f.seen.st_ctim.tv_sec > 1 && t.tv_sec - f.seen.st_mtim.tv_sec > 1;
    return true;
  }

  // A row was written through this handle.
  void Wrote() {
    ++written;
    if (!inTransaction) ++file->committed;
  }
  // The transaction of this handle ended (its rows are now seen by the other handles, or gone).
  void Ended() {
    inTransaction = false;
    ++written;
    ++file->committed;
  }
  // The engine's count of the commits to the file by its other connections, also those of
  // other programs; -1 when it cannot be read.
  qint64 DataVersion() {
    if (!versionQuery) {
      versionQuery = std::make_unique<QSqlQuery>(db);
      versionQuery->setForwardOnly(true);
      if (!versionQuery->prepare(QStringLiteral("PRAGMA data_version"))) return -1;
    }
    if (!versionQuery->exec() || !versionQuery->next()) return -1;
    const qint64 v = versionQuery->value(0).toLongLong();
    versionQuery->finish();
    return v;
  }
};

// ---------------------------------------------------------------------------------------
// Recordset internals

namespace {

struct Row {
  qint64 id = 0;
  std::vector<Value> values;
};

// Rows read at a time when a row's values are first needed, and the most kept (in rows,
// and in values, so that a wide table keeps fewer rows).
constexpr size_t kFetchRows = 128;
constexpr size_t kKeptRows = 1024;
constexpr size_t kKeptValues = 32768;

struct IndexColumn {
  int column = 0;
  std::string collation;
  bool descending = false;
};

// A parsed criterion: SQL text made only of quoted column names, "= ?", AND, OR and
// parentheses, plus the values to bind.
struct Criterion {
  std::string sql;
  std::vector<Value> values;
};

// " ORDER BY" the columns of an index, then the row id.
std::string OrderBySql(const std::vector<Column>& cols, const std::vector<IndexColumn>& index) {
  std::string o;
  for (const auto& ic : index) {
    o += QuoteIdent(cols[static_cast<size_t>(ic.column)].name);
    if (!ic.collation.empty()) o += " COLLATE " + QuoteIdent(ic.collation);
    o += ic.descending ? " DESC, " : ", ";
  }
  return " ORDER BY " + o + "_rowid_";
}

// The key columns of a table's index (named without regard to case) and its real name;
// false with the error when the table has no such index.
bool IndexOrder(QSqlDatabase& db, const std::string& table, std::string_view index, const std::vector<Column>& cols,
                std::string& name, std::vector<IndexColumn>& out, std::string& error) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral(
      "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE AND name = ? COLLATE NOCASE"));
  q.addBindValue(Q(table));
  q.addBindValue(Q(index));
  if (!q.exec()) return error = SqlError(q.lastError()), false;
  if (!q.next()) return error = "'" + std::string(index) + "' is not an index of table " + table + ".", false;
  name = S(q.value(0).toString());
  QSqlQuery info(db);
  if (!info.exec(Q("PRAGMA index_xinfo(" + QuoteIdent(name) + ")"))) return error = SqlError(info.lastError()), false;
  out.clear();
  while (info.next()) {
    if (info.value(5).toInt() == 0) continue;  // not a key column
    int cid = info.value(1).toInt();
    if (cid < 0 || cid >= static_cast<int>(cols.size()))
      return error = "Index '" + name + "' is not over columns.", false;
    out.push_back({cid, S(info.value(4).toString()), info.value(3).toInt() != 0});
  }
  return true;
}

// The values of the rows with the given ids, read in one statement that is done before it
// returns (no lock is held afterwards): `select` names the columns after the id, `types`
// their types. Rows gone from the table are not in out.
bool ReadRowsById(QSqlDatabase& db, const std::string& table, const std::string& select,
                  const std::vector<ColumnType>& types, const std::vector<qint64>& ids,
                  std::unordered_map<qint64, std::vector<Value>>& out, std::string& error) {
  if (ids.empty()) return true;
  std::string marks;
  for (size_t i = 0; i < ids.size(); ++i) marks += i ? ", ?" : "?";
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(Q("SELECT _rowid_, " + select + " FROM " + QuoteIdent(table) + " WHERE _rowid_ IN (" + marks + ")")))
    return error = SqlError(q.lastError()), false;
  for (qint64 id : ids) q.addBindValue(QVariant(qlonglong(id)));
  if (!q.exec()) return error = SqlError(q.lastError()), false;
  while (q.next()) {
    std::vector<Value>& row = out[q.value(0).toLongLong()];
    row.clear();
    row.reserve(types.size());
    for (size_t i = 0; i < types.size(); ++i) row.push_back(FromSql(q, static_cast<int>(i) + 1, types[i]));
  }
  return true;
}

// The id of a new row of a table whose highest id is `top`: above it and above every id a
// handle of the program has seen or given in the table, so that no set that still holds a
// deleted row finds another row under its id. Nothing when the ids above are used up (the
// engine then finds a free one).
std::optional<qint64> NewRowId(qint64 top, const FileState& file, const std::string& table) {
  const qint64 highest = std::max(top, file.Highest(table));
  if (highest >= std::numeric_limits<qint64>::max()) return std::nullopt;
  return highest + 1;
}

// The row is added with a value for the column that is the table's row id (an INTEGER
// PRIMARY KEY): its id is the caller's.
bool SetsRowId(const std::vector<Column>& cols, const std::vector<size_t>& changed) {
  int keys = 0;
  std::optional<size_t> key;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (cols[i].primaryKey == 0) continue;
    ++keys;
    key = i;
  }
  if (keys != 1 || vb::UCase(cols[*key].declared) != "INTEGER") return false;
  return std::find(changed.begin(), changed.end(), *key) != changed.end();
}

// "INSERT INTO table (_rowid_, columns) VALUES (?, ...)": the row id first when `withId`.
std::string InsertSql(const std::string& table, const std::vector<Column>& cols, const std::vector<size_t>& at,
                      bool withId) {
  std::string names = withId ? "_rowid_" : "", marks = withId ? "?" : "";
  for (size_t i : at) {
    names += (names.empty() ? "" : ", ") + QuoteIdent(cols[i].name);
    marks += marks.empty() ? "?" : ", ?";
  }
  std::string sql = "INSERT INTO " + QuoteIdent(table);
  return names.empty() ? sql + " DEFAULT VALUES" : sql + " (" + names + ") VALUES (" + marks + ")";
}

// The columns a row of a table is known by besides its id: its primary key (other than the
// row id itself), else the columns of its indexes, else its first column. A row found under
// its id with other values in them is another row: another program deleted the row and
// its id went to a new one.
std::vector<int> KeyColumns(QSqlDatabase& db, const std::string& table, const std::vector<Column>& cols) {
  std::vector<std::pair<int, int>> primary;  // place in the key, column
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i].primaryKey > 0) primary.emplace_back(cols[i].primaryKey, static_cast<int>(i));
  std::sort(primary.begin(), primary.end());
  const bool rowId = primary.size() == 1 && vb::UCase(cols[static_cast<size_t>(primary[0].second)].declared) == "INTEGER";
  std::vector<int> key;
  if (!rowId)
    for (const auto& [place, column] : primary) key.push_back(column);
  if (key.empty()) {
    std::set<int> indexed;
    QSqlQuery list(db);
    if (list.exec(Q("PRAGMA index_list(" + QuoteIdent(table) + ")"))) {
      std::vector<std::string> indexes;
      while (list.next()) indexes.push_back(S(list.value(1).toString()));
      for (const auto& index : indexes) {
        QSqlQuery info(db);
        if (!info.exec(Q("PRAGMA index_info(" + QuoteIdent(index) + ")"))) continue;
        while (info.next())
          if (const int cid = info.value(1).toInt(); cid >= 0 && cid < static_cast<int>(cols.size())) indexed.insert(cid);
      }
    }
    key.assign(indexed.begin(), indexed.end());
  }
  if (key.empty() && !cols.empty()) key.push_back(0);
  return key;
}

// Two key values are the same: texts without regard to letter case (as the tables compare
// them), other values as they are.
bool SameKey(const std::vector<Value>& a, const std::vector<Value>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].IsNull() != b[i].IsNull()) return false;
    if (a[i].type() == Value::Type::Text || b[i].type() == Value::Type::Text) {
      if (!SameNoCase(a[i].Text(), b[i].Text())) return false;
    } else if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

struct Recordset::Impl {
  std::shared_ptr<Connection> conn;
  std::string error;
  std::string table;
  bool isTable = true;
  std::string rest;  // WHERE / ORDER BY of a query
  bool restOrders = false;
  std::vector<Value> params;
  std::vector<Column> cols;
  std::vector<int> keyCols;  // what a row is known by besides its id (KeyColumns)
  std::string index;
  std::vector<IndexColumn> indexCols;

  // The set's rows by id, in order; their values are read when first needed, a block of
  // rows at a time, and kept up to kKeptRows (a row stored through the set is read again).
  std::vector<qint64> ids;
  std::unordered_map<qint64, std::vector<Value>> kept;
  // The key values of rows as the set first read them (and as it stored them itself): a row
  // read again under its id with other key values is another row, and the set neither shows
  // it nor writes it in the place of its own. Kept for the rows kept, and the current row.
  std::unordered_map<qint64, std::vector<Value>> known;
  long pos = 0;
  bool deletedCurrent = false;
  bool noMatch = true;

  EditMode mode = EditMode::None;
  std::vector<Value> buf;
  std::vector<bool> dirty;
  qint64 editId = 0;
  std::optional<qint64> lastModified;

  // The state of the file that the kept values were read in: the changes committed through
  // the program's handles, the rows written through this set's handle, and the engine's count
  // of the commits of other connections.
  struct Stamp {
    unsigned long long committed = 0, written = 0;
    qint64 version = -1;
    bool operator==(const Stamp&) const = default;
  };
  Stamp seen;

  // Forgets the kept values when the file changed since they were read: through a handle of
  // the program (noticed at once), or through another connection (asked of the engine when
  // `outside`: at every move, and before rows are read).
  void fresh(bool outside) {
    std::string why;
    if (outside && !conn->Clear(why)) outside = false;  // the engine is not asked: its statement would wait
    Stamp now{conn->file->committed, conn->written, outside ? conn->DataVersion() : seen.version};
    if (now == seen) return;
    kept.clear();
    seen = now;
  }
  // After a write of this set's own, which it has taken into its rows.
  void adopt() {
    seen.committed = conn->file->committed;
    seen.written = conn->written;
  }

  bool changed = false;  // the last failure: the row is not as the set read it any more

  bool fail(std::string e) {
    error = std::move(e);
    changed = false;
    return false;
  }
  // The row was deleted, or replaced by another row under its id, through another handle.
  bool failChanged(qint64 id) {
    const bool there = exists(id);
    error = there ? "The record was changed by another program: it is no longer the record that was read."
                  : "Record is deleted.";
    changed = true;
    return false;
  }
  bool exists(qint64 id) {
    QSqlQuery q(conn->db);
    q.setForwardOnly(true);
    q.prepare(Q("SELECT 1 FROM " + QuoteIdent(table) + " WHERE _rowid_ = ?"));
    q.addBindValue(QVariant(qlonglong(id)));
    return q.exec() && q.next();
  }
  // Nothing stands beside the file that would hold the next statement (else the error says what).
  bool clear() {
    std::string why;
    if (conn->Clear(why)) return true;
    return fail(why);
  }
  std::vector<Value> keyOf(const std::vector<Value>& row) const {
    std::vector<Value> k;
    for (int c : keyCols) k.push_back(c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)] : Value());
    return k;
  }
  // " AND key IS ? ..." with the row's key values as the set knows them ("" when it knows none).
  std::string keyWhere(qint64 id, std::vector<Value>& binds) const {
    auto it = known.find(id);
    if (it == known.end()) return {};
    std::string where;
    for (size_t i = 0; i < keyCols.size(); ++i) {
      where += " AND " + QuoteIdent(cols[static_cast<size_t>(keyCols[i])].name) + " IS ?";
      binds.push_back(it->second[i]);
    }
    return where;
  }
  bool open() const { return conn != nullptr; }
  long count() const { return static_cast<long>(ids.size()); }
  bool hasCurrent() const { return !deletedCurrent && pos >= 0 && pos < count(); }
  void discardEdit() {
    mode = EditMode::None;
    buf.clear();
    dirty.clear();
  }
  std::optional<long> locate(qint64 id) const {
    for (long i = 0; i < count(); ++i)
      if (ids[static_cast<size_t>(i)] == id) return i;
    return std::nullopt;
  }
  std::optional<int> column(std::string_view name) const {
    for (size_t i = 0; i < cols.size(); ++i)
      if (SameNoCase(cols[i].name, name)) return static_cast<int>(i);
    return std::nullopt;
  }
  std::string noField(std::string_view name) const {
    return "Field '" + std::string(name) + "' is not in " + table + ".";
  }

  bool loadColumns() {
    if (!LoadColumns(conn->db, table, cols, error)) return false;
    keyCols = KeyColumns(conn->db, table, cols);
    return true;
  }

  std::string orderBy() const { return OrderBySql(cols, indexCols); }
  std::vector<ColumnType> types() const {
    std::vector<ColumnType> t;
    for (const auto& c : cols) t.push_back(c.type);
    return t;
  }

  // The ids of the set's rows. Without an order of its own the set follows the ids, which
  // the database may then read from an index alone (a smaller walk than the table's).
  std::string selectSql() const {
    std::string sql = "SELECT _rowid_ FROM " + QuoteIdent(table);
    if (isTable) return indexCols.empty() ? sql : sql + orderBy();
    if (!rest.empty()) sql += " " + rest;
    return sql;
  }
  bool sortsIds() const { return isTable ? indexCols.empty() : !restOrders; }

  bool readIds(std::vector<qint64>& out) {
    if (!clear()) return false;
    QSqlQuery q(conn->db);
    q.setForwardOnly(true);
    if (!q.prepare(Q(selectSql()))) return fail(SqlError(q.lastError()));
    for (const auto& p : params) q.addBindValue(ToSql(p));
    if (!q.exec()) return fail(SqlError(q.lastError()));
    out.clear();
    while (q.next()) out.push_back(q.value(0).toLongLong());
    if (sortsIds()) std::sort(out.begin(), out.end());
    return true;
  }

  bool load() {
    if (!clear()) return false;
    const Stamp before{conn->file->committed, conn->written, conn->DataVersion()};
    std::vector<qint64> read;
    if (!readIds(read)) return false;
    ids = std::move(read);
    if (!ids.empty()) conn->file->Saw(table, *std::max_element(ids.begin(), ids.end()));
    kept.clear();
    known.clear();
    seen = before;
    pos = 0;
    deletedCurrent = false;
    return true;
  }

  // The values of the row at a position, read with the rows around it when not kept;
  // nullptr with the error when the row is gone from the table.
  const std::vector<Value>* values(long at) {
    const qint64 id = ids[static_cast<size_t>(at)];
    fresh(false);
    if (auto it = kept.find(id); it != kept.end()) return &it->second;
    if (!clear()) return nullptr;
    fresh(true);
    // a block from a little before the row (a walk backwards, a grid scrolled up)
    const size_t first = static_cast<size_t>(std::max(0L, at - static_cast<long>(kFetchRows / 4)));
    std::vector<qint64> wanted;
    for (size_t i = first; i < ids.size() && wanted.size() < kFetchRows; ++i)
      if (!kept.count(ids[i])) wanted.push_back(ids[i]);
    if ((kept.size() + wanted.size()) * std::max<size_t>(cols.size(), 1) > kKeptValues ||
        kept.size() + wanted.size() > kKeptRows) {
      kept.clear();
      // what is known of rows no longer kept goes too, but for the current row's
      const qint64 current = hasCurrent() ? ids[static_cast<size_t>(pos)] : 0;
      std::erase_if(known, [&](const auto& k) {
        return k.first != current && std::find(wanted.begin(), wanted.end(), k.first) == wanted.end();
      });
    }
    if (!ReadRowsById(conn->db, table, "*", types(), wanted, kept, error)) return nullptr;
    // a row read under its id with other key values than it was first read with is another
    // row: the set's row is gone
    for (qint64 w : wanted) {
      auto row = kept.find(w);
      if (row == kept.end()) continue;
      std::vector<Value> key = keyOf(row->second);
      auto [it, first] = known.try_emplace(w, std::move(key));
      if (!first && !SameKey(it->second, keyOf(row->second))) kept.erase(row);
    }
    if (auto it = kept.find(id); it != kept.end()) return &it->second;
    failChanged(id);
    return nullptr;
  }

  // Puts a row of a table view where the index's order puts it: before the first row of the
  // set that the index orders after it, rows deleted meanwhile passed over. A search over the
  // ids that asks the database which of two rows comes first.
  bool place(qint64 id) {
    if (auto at = locate(id)) ids.erase(ids.begin() + *at);
    QSqlQuery q(conn->db);
    q.setForwardOnly(true);
    if (!q.prepare(Q("SELECT _rowid_ FROM " + QuoteIdent(table) + " WHERE _rowid_ IN (?, ?)" + orderBy())))
      return fail(SqlError(q.lastError()));
    // 1: the row at i comes after the placed row, 0: before it, -1: it is gone, -2: failure
    auto after = [&](size_t i) {
      q.bindValue(0, QVariant(qlonglong(ids[i])));
      q.bindValue(1, QVariant(qlonglong(id)));
      if (!q.exec()) return fail(SqlError(q.lastError())), -2;
      const qint64 first = q.next() ? q.value(0).toLongLong() : id;
      const bool both = q.next();
      q.finish();
      if (!both) return first == id ? -1 : 0;
      return first == id ? 1 : 0;
    };
    // rows before lo come before it, the row at `at` after it (or at is the end)
    size_t lo = 0, hi = ids.size(), at = ids.size();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      // the first row from the middle on that is still there
      size_t j = mid;
      int later = -1;
      while (j < hi && (later = after(j)) == -1) ++j;
      if (later == -2) return false;
      if (later == -1) {
        hi = mid;
      } else if (later == 1) {
        hi = at = j;
      } else {
        lo = j + 1;
      }
    }
    ids.insert(ids.begin() + static_cast<long>(at), id);
    return true;
  }

  bool readRow(qint64 id, Row& out) {
    if (!clear()) return false;
    QSqlQuery q(conn->db);
    q.setForwardOnly(true);
    q.prepare(Q("SELECT _rowid_, * FROM " + QuoteIdent(table) + " WHERE _rowid_ = ?"));
    q.addBindValue(QVariant(qlonglong(id)));
    if (!q.exec()) return fail(SqlError(q.lastError()));
    if (!q.next()) return fail("Record is deleted.");
    out.id = id;
    out.values.clear();
    for (size_t i = 0; i < cols.size(); ++i) out.values.push_back(FromSql(q, static_cast<int>(i) + 1, cols[i].type));
    return true;
  }

  // The rowids among all rows of the table that satisfy a WHERE clause.
  bool matching(const std::string& where, const std::vector<Value>& values, std::unordered_set<qint64>& out) {
    if (!clear()) return false;
    QSqlQuery q(conn->db);
    q.setForwardOnly(true);
    if (!q.prepare(Q("SELECT _rowid_ FROM " + QuoteIdent(table) + " WHERE " + where)))
      return fail(SqlError(q.lastError()));
    for (const auto& v : values) q.addBindValue(ToSql(v));
    if (!q.exec()) return fail(SqlError(q.lastError()));
    out.clear();
    while (q.next()) out.insert(q.value(0).toLongLong());
    return true;
  }

  bool parseCriterion(std::string_view text, Criterion& out);
  bool find(std::string_view criterion, long start, int step);
  std::optional<Value> valueFor(int column, const Value& v);
};

// Criterion grammar:  expr := term { (AND | OR) term } ;  term := '(' expr ')' | name '=' value
// name: a plain word, [bracketed] or "double quoted"; value: 'text' ('' inside for a quote),
// "text", or a number.
bool Recordset::Impl::parseCriterion(std::string_view s, Criterion& out) {
  enum class Tok { Name, Word, Text, Number, Eq, Open, Close, End };
  struct Token {
    Tok kind;
    std::string text;
    size_t at;
  };
  std::vector<Token> toks;
  auto bad = [&](size_t at, const std::string& why) {
    return fail("Syntax error in criterion (" + why + ") at: " + std::string(s.substr(std::min(at, s.size()))));
  };
  size_t i = 0;
  while (true) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) break;
    size_t at = i;
    char c = s[i];
    if (c == '=') {
      toks.push_back({Tok::Eq, "=", at});
      ++i;
    } else if (c == '(' || c == ')') {
      toks.push_back({c == '(' ? Tok::Open : Tok::Close, std::string(1, c), at});
      ++i;
    } else if (c == '[') {
      size_t end = s.find(']', i + 1);
      if (end == std::string_view::npos) return bad(at, "missing ]");
      toks.push_back({Tok::Name, std::string(s.substr(i + 1, end - i - 1)), at});
      i = end + 1;
    } else if (c == '\'' || c == '"') {
      std::string text;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        if (s[i] == c) {
          if (i + 1 < s.size() && s[i + 1] == c) {
            text += c;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        text += s[i++];
      }
      if (!closed) return bad(at, "missing closing quote");
      toks.push_back({c == '\'' ? Tok::Text : Tok::Name, text, at});  // "x": a name, or a text after "="
    } else if (std::isdigit(static_cast<unsigned char>(c)) || ((c == '-' || c == '+' || c == '.') && i + 1 < s.size())) {
      size_t end = i + 1;
      while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '.' ||
                                ((s[end] == '-' || s[end] == '+') && (s[end - 1] == 'e' || s[end - 1] == 'E'))))
        ++end;
      std::string num(s.substr(i, end - i));
      if (!vb::ToDouble(num) || num.find("&") != std::string::npos) return bad(at, "not a number");
      toks.push_back({Tok::Number, num, at});
      i = end;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = i;
      while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) ++end;
      toks.push_back({Tok::Word, std::string(s.substr(i, end - i)), at});
      i = end;
    } else {
      return bad(at, std::string("unexpected '") + c + "'");
    }
  }
  toks.push_back({Tok::End, "", s.size()});

  size_t k = 0;
  int depth = 0;
  out.sql.clear();
  out.values.clear();
  auto isOp = [](const Token& t) { return t.kind == Tok::Word && (SameNoCase(t.text, "AND") || SameNoCase(t.text, "OR")); };
  while (true) {
    // a term
    while (toks[k].kind == Tok::Open) {
      out.sql += "(";
      ++depth;
      ++k;
    }
    const Token& name = toks[k];
    if (!(name.kind == Tok::Name || (name.kind == Tok::Word && !isOp(name)))) return bad(name.at, "a field name is expected");
    auto col = column(name.text);
    if (!col) return fail("Unknown field '" + name.text + "' in criterion.");
    ++k;
    if (toks[k].kind != Tok::Eq) return bad(toks[k].at, "'=' is expected");
    ++k;
    const Token& val = toks[k];
    if (val.kind == Tok::Text || val.kind == Tok::Name) {
      out.values.push_back(Value(val.text));
    } else if (val.kind == Tok::Number) {
      double d = *vb::ToDouble(val.text);
      bool whole = val.text.find_first_of(".eE") == std::string::npos && d >= -9.2e18 && d <= 9.2e18;
      out.values.push_back(whole ? Value::Int(static_cast<long long>(d)) : Value::Real(d));
    } else {
      return bad(val.at, "a value is expected");
    }
    out.sql += QuoteIdent(cols[static_cast<size_t>(*col)].name) + " = ?";
    ++k;
    while (toks[k].kind == Tok::Close) {
      if (depth == 0) return bad(toks[k].at, "unmatched )");
      out.sql += ")";
      --depth;
      ++k;
    }
    if (toks[k].kind == Tok::End) break;
    if (!isOp(toks[k])) return bad(toks[k].at, "AND or OR is expected");
    out.sql += SameNoCase(toks[k].text, "AND") ? " AND " : " OR ";
    ++k;
  }
  if (depth != 0) return bad(s.size(), "missing )");
  return true;
}

bool Recordset::Impl::find(std::string_view criterion, long start, int step) {
  if (!open()) return fail("The recordset is not open.");
  discardEdit();
  fresh(true);
  noMatch = true;
  Criterion c;
  if (!parseCriterion(criterion, c)) return false;
  std::unordered_set<qint64> matches;
  if (!matching(c.sql, c.values, matches)) return false;
  for (long i = start; i >= 0 && i < count(); i += step) {
    if (matches.count(ids[static_cast<size_t>(i)])) {
      pos = i;
      deletedCurrent = false;
      noMatch = false;
      return true;
    }
  }
  return true;  // no match: the current row stays
}

// A value brought to a column's type; nothing (with the error set) when it does not fit.
static std::optional<Value> ValueForColumn(const Column& c, const Value& v, std::string& error) {
  if (v.IsNull()) return v;
  std::optional<Value> r;
  switch (c.type) {
    case ColumnType::Text: r = Value(v.Text()); break;
    case ColumnType::Boolean:
      r = v.type() == Value::Type::Text ? Convert(c.type, v.Text()) : Value::Bool(v.ToBool());
      break;
    case ColumnType::Integer:
    case ColumnType::Real:
      r = v.type() == Value::Type::Text ? Convert(c.type, v.Text()) : Convert(c.type, vb::CStr(v.ToDouble()));
      break;
  }
  if (!r)
    error = "Data type conversion error: '" + v.Text() + "' is not a " + TypeName(c.type) + " value for field '" +
            c.name + "'.";
  return r;
}

std::optional<Value> Recordset::Impl::valueFor(int column, const Value& v) {
  return ValueForColumn(cols[static_cast<size_t>(column)], v, error);
}

// ---------------------------------------------------------------------------------------
// Database

Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

bool Database::Open(std::string_view fileName) {
  Close();
  error_.clear();
  fs::path path = files::Resolve(fileName);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) {
    error_ = "Could not find file '" + path.string() + "'.";
    return false;
  }
  if (std::string no = files::NotAFile(path); !no.empty()) {
    error_ = path.string() + " cannot be opened: " + no + ".";
    return false;
  }
  auto c = std::make_shared<Connection>();
  if (!c->open(path, error_)) return false;
  c->file = StateOf(path);
  conn_ = std::move(c);
  return true;
}

void Database::Close() { conn_.reset(); }

std::optional<std::string> Database::FindTable(std::string_view table) {
  if (!conn_) {
    error_ = "The database is not open.";
    return std::nullopt;
  }
  if (!conn_->Clear(error_)) return std::nullopt;
  QSqlQuery q(conn_->db);
  q.prepare(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"));
  q.addBindValue(Q(table));
  if (!q.exec()) {
    error_ = SqlError(q.lastError());
    return std::nullopt;
  }
  if (!q.next()) {
    error_ = "Table '" + std::string(table) + "' not found.";
    return std::nullopt;
  }
  return S(q.value(0).toString());
}

// Runs one transaction step on the open connection; false with the error otherwise.
static bool TransactionStep(const std::shared_ptr<Connection>& conn, std::string& error, bool (QSqlDatabase::*step)()) {
  if (!conn) {
    error = "The database is not open.";
    return false;
  }
  if (!(conn->db.*step)()) {
    error = SqlError(conn->db.lastError());
    return false;
  }
  return true;
}

bool Database::BeginTrans() {
  if (conn_ && !conn_->Clear(error_)) return false;
  if (!TransactionStep(conn_, error_, &QSqlDatabase::transaction)) return false;
  conn_->inTransaction = true;
  return true;
}
bool Database::CommitTrans() {
  if (!TransactionStep(conn_, error_, &QSqlDatabase::commit)) return false;
  conn_->Ended();
  return true;
}
bool Database::Rollback() {
  if (!TransactionStep(conn_, error_, &QSqlDatabase::rollback)) return false;
  conn_->Ended();
  return true;
}

Recordset Database::OpenTable(std::string_view table) {
  Recordset rs;
  auto& d = *rs.d_;
  auto real = FindTable(table);
  if (!real) {
    d.error = error_;
    return rs;
  }
  d.conn = conn_;
  d.table = *real;
  d.isTable = true;
  if (!d.loadColumns() || !d.load()) {
    error_ = d.error;
    d.conn.reset();
  }
  return rs;
}

Recordset Database::OpenQuery(std::string_view sql, const std::vector<Value>& params) {
  Recordset rs;
  auto& d = *rs.d_;
  static const QRegularExpression form(
      QStringLiteral(R"(^\s*SELECT\s+\*\s+FROM\s+("(?:[^"]|"")+"|\[[^\]]+\]|[A-Za-z_][A-Za-z0-9_]*)(.*?)[\s;]*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression clause(QStringLiteral(R"(^(WHERE|ORDER\s+BY)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression orders(QStringLiteral(R"(\bORDER\s+BY\b)"), QRegularExpression::CaseInsensitiveOption);
  auto m = form.match(Q(sql));
  QString rest = m.hasMatch() ? m.captured(2).trimmed() : QString();
  if (!m.hasMatch() || (!rest.isEmpty() && !clause.match(rest).hasMatch())) {
    d.error = error_ = "Only \"SELECT * FROM table [WHERE ...] [ORDER BY ...]\" opens an updatable set: " + std::string(sql);
    return rs;
  }
  std::string name = S(m.captured(1));
  if (name.front() == '[') {
    name = name.substr(1, name.size() - 2);
  } else if (name.front() == '"') {
    std::string un;
    for (size_t i = 1; i + 1 < name.size(); ++i) {
      un += name[i];
      if (name[i] == '"') ++i;
    }
    name = un;
  }
  auto real = FindTable(name);
  if (!real) {
    d.error = error_;
    return rs;
  }
  d.conn = conn_;
  d.table = *real;
  d.isTable = false;
  d.rest = S(rest);
  d.restOrders = orders.match(rest).hasMatch();
  d.params = params;
  if (!d.loadColumns() || !d.load()) {
    error_ = d.error;
    d.conn.reset();
  }
  return rs;
}

Recordset Database::OpenRecordset(std::string_view source) {
  std::string t = vb::Trim(source);
  if (t.size() >= 6 && SameNoCase(t.substr(0, 6), "SELECT")) return OpenQuery(t);
  return OpenTable(t);
}

// ---------------------------------------------------------------------------------------
// Recordset

Recordset::Recordset() : d_(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&& o) noexcept : d_(std::move(o.d_)) { o.d_ = std::make_unique<Impl>(); }
Recordset& Recordset::operator=(Recordset&& o) noexcept {
  if (this != &o) {
    d_ = std::move(o.d_);
    o.d_ = std::make_unique<Impl>();
  }
  return *this;
}

bool Recordset::IsOpen() const { return d_->open(); }
const std::string& Recordset::Error() const { return d_->error; }
bool Recordset::Changed() const { return d_->changed; }
const std::string& Recordset::TableName() const { return d_->table; }
bool Recordset::IsTable() const { return d_->isTable; }

void Recordset::Close() {
  std::string keep = d_->error;
  d_ = std::make_unique<Impl>();
  d_->error = keep;
}

int Recordset::FieldCount() const { return static_cast<int>(d_->cols.size()); }
const std::vector<Column>& Recordset::Columns() const { return d_->cols; }
std::optional<int> Recordset::FieldIndex(std::string_view name) const { return d_->column(name); }

bool Recordset::Bof() const { return d_->count() == 0 || d_->pos < 0; }
bool Recordset::Eof() const { return d_->count() == 0 || d_->pos >= d_->count(); }
long Recordset::RecordCount() const { return d_->count(); }
long Recordset::AbsolutePosition() const { return d_->hasCurrent() ? d_->pos : -1; }
bool Recordset::HasCurrent() const { return d_->hasCurrent(); }

bool Recordset::MoveFirst() {
  if (!d_->open()) return d_->fail("The recordset is not open.");
  d_->discardEdit();
  d_->fresh(true);
  if (d_->count() == 0) return d_->fail("No current record.");
  d_->pos = 0;
  d_->deletedCurrent = false;
  return true;
}

bool Recordset::MoveLast() {
  if (!d_->open()) return d_->fail("The recordset is not open.");
  d_->discardEdit();
  d_->fresh(true);
  if (d_->count() == 0) return d_->fail("No current record.");
  d_->pos = d_->count() - 1;
  d_->deletedCurrent = false;
  return true;
}

bool Recordset::MoveNext() {
  if (!d_->open()) return d_->fail("The recordset is not open.");
  d_->discardEdit();
  d_->fresh(true);
  if (Eof()) return d_->fail("No current record.");
  if (d_->deletedCurrent)
    d_->deletedCurrent = false;  // already on the row that followed the deleted one
  else
    ++d_->pos;
  return true;
}

bool Recordset::MovePrevious() {
  if (!d_->open()) return d_->fail("The recordset is not open.");
  d_->discardEdit();
  d_->fresh(true);
  if (Bof()) return d_->fail("No current record.");
  --d_->pos;
  d_->deletedCurrent = false;
  return true;
}

bool Recordset::MoveTo(long row) {
  if (!d_->open()) return d_->fail("The recordset is not open.");
  d_->discardEdit();
  d_->fresh(true);
  if (row < 0 || row >= d_->count()) return d_->fail("No such row: " + std::to_string(row) + ".");
  d_->pos = row;
  d_->deletedCurrent = false;
  return true;
}

bool Recordset::Requery() {
  if (!d_->open()) return d_->fail("The recordset is not open.");
  d_->discardEdit();
  return d_->load();
}

bool Recordset::SetIndex(std::string_view index) {
  auto& d = *d_;
  if (!d.open()) return d.fail("The recordset is not open.");
  if (!d.isTable) return d.fail("An index can be chosen on a table only.");
  d.discardEdit();
  if (!d.clear()) return false;
  std::string name;
  std::vector<IndexColumn> ic;
  if (!IndexOrder(d.conn->db, d.table, index, d.cols, name, ic, d.error)) return false;
  auto oldIndex = d.index;
  auto oldCols = d.indexCols;
  d.index = name;
  d.indexCols = ic;
  if (!d.load()) {
    d.index = oldIndex;
    d.indexCols = oldCols;
    return false;
  }
  return true;
}

const std::string& Recordset::Index() const { return d_->index; }

bool Recordset::Seek(const Value& key) { return Seek(std::vector<Value>{key}); }

bool Recordset::Seek(const std::vector<Value>& keys) {
  auto& d = *d_;
  if (!d.open()) return d.fail("The recordset is not open.");
  d.discardEdit();
  d.fresh(true);
  d.noMatch = true;
  if (d.index.empty()) return d.fail("Seek needs an index: choose one first.");
  if (keys.empty() || keys.size() > d.indexCols.size())
    return d.fail("Seek takes 1 to " + std::to_string(d.indexCols.size()) + " keys on index " + d.index + ".");
  std::string where;
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& ic = d.indexCols[i];
    if (i) where += " AND ";
    where += QuoteIdent(d.cols[static_cast<size_t>(ic.column)].name) + " = ?";
    if (!ic.collation.empty()) where += " COLLATE " + QuoteIdent(ic.collation);
  }
  std::unordered_set<qint64> matches;
  if (!d.matching(where, keys, matches)) return false;
  for (long i = 0; i < d.count(); ++i) {
    if (matches.count(d.ids[static_cast<size_t>(i)])) {
      d.pos = i;
      d.deletedCurrent = false;
      d.noMatch = false;
      return true;
    }
  }
  return true;
}

bool Recordset::NoMatch() const { return d_->noMatch; }

bool Recordset::FindFirst(std::string_view c) { return d_->find(c, 0, 1); }
bool Recordset::FindLast(std::string_view c) { return d_->find(c, d_->count() - 1, -1); }
bool Recordset::FindNext(std::string_view c) {
  long start = d_->pos < 0 ? 0 : (d_->deletedCurrent ? d_->pos : d_->pos + 1);
  return d_->find(c, start, 1);
}
bool Recordset::FindPrevious(std::string_view c) {
  long start = std::min(d_->pos, d_->count()) - 1;
  return d_->find(c, start, -1);
}

std::optional<Value> Recordset::Field(std::string_view name) {
  auto i = d_->column(name);
  if (!i) {
    d_->fail(d_->open() ? d_->noField(name) : "The recordset is not open.");
    return std::nullopt;
  }
  return Field(*i);
}

std::optional<Value> Recordset::Field(int position) {
  auto& d = *d_;
  if (!d.open()) {
    d.fail("The recordset is not open.");
    return std::nullopt;
  }
  if (position < 0 || position >= FieldCount()) {
    d.fail("No field at position " + std::to_string(position) + " in " + d.table + ".");
    return std::nullopt;
  }
  if (d.mode != EditMode::None) return d.buf[static_cast<size_t>(position)];
  if (!d.hasCurrent()) {
    d.fail(d.deletedCurrent ? "Record is deleted." : "No current record.");
    return std::nullopt;
  }
  const std::vector<Value>* row = d.values(d.pos);
  if (!row) return std::nullopt;
  return (*row)[static_cast<size_t>(position)];
}

std::string Recordset::Text(std::string_view name) {
  auto v = Field(name);
  return v ? v->Text() : std::string();
}

bool Recordset::AddNew() {
  auto& d = *d_;
  if (!d.open()) return d.fail("The recordset is not open.");
  d.discardEdit();
  d.mode = EditMode::Add;
  for (const auto& c : d.cols) d.buf.push_back(c.defaultValue);
  d.dirty.assign(d.cols.size(), false);
  return true;
}

bool Recordset::Edit() {
  auto& d = *d_;
  if (!d.open()) return d.fail("The recordset is not open.");
  d.discardEdit();
  d.fresh(true);
  if (!d.hasCurrent()) return d.fail(d.deletedCurrent ? "Record is deleted." : "No current record.");
  const std::vector<Value>* row = d.values(d.pos);
  if (!row) return false;
  d.mode = EditMode::Edit;
  d.buf = *row;
  d.dirty.assign(d.cols.size(), false);
  d.editId = d.ids[static_cast<size_t>(d.pos)];
  return true;
}

bool Recordset::SetField(std::string_view name, std::string_view text) {
  auto i = d_->column(name);
  if (!i) return d_->fail(d_->open() ? d_->noField(name) : "The recordset is not open.");
  return SetField(*i, text);
}

bool Recordset::SetField(int position, std::string_view text) { return SetValue(position, Value(std::string(text))); }

bool Recordset::SetValue(std::string_view name, const Value& value) {
  auto i = d_->column(name);
  if (!i) return d_->fail(d_->open() ? d_->noField(name) : "The recordset is not open.");
  return SetValue(*i, value);
}

bool Recordset::SetValue(int position, const Value& value) {
  auto& d = *d_;
  if (!d.open()) return d.fail("The recordset is not open.");
  if (position < 0 || position >= FieldCount())
    return d.fail("No field at position " + std::to_string(position) + " in " + d.table + ".");
  if (d.mode == EditMode::None) return d.fail("Field set without AddNew or Edit.");
  auto v = d.valueFor(position, value);
  if (!v) return false;
  d.buf[static_cast<size_t>(position)] = std::move(*v);
  d.dirty[static_cast<size_t>(position)] = true;
  return true;
}

bool Recordset::Update() {
  auto& d = *d_;
  if (!d.open()) return d.fail("The recordset is not open.");
  if (d.mode == EditMode::None) return d.fail("Update without AddNew or Edit.");
  if (!d.clear()) return false;
  d.fresh(true);
  std::vector<size_t> changed;
  for (size_t i = 0; i < d.dirty.size(); ++i)
    if (d.dirty[i]) changed.push_back(i);

  QSqlQuery q(d.conn->db);
  qint64 id = d.editId;
  if (d.mode == EditMode::Add) {
    std::optional<qint64> newId;
    if (!SetsRowId(d.cols, changed)) {
      QSqlQuery top(d.conn->db);
      top.setForwardOnly(true);
      if (!top.exec(Q("SELECT max(_rowid_) FROM " + QuoteIdent(d.table)))) return d.fail(SqlError(top.lastError()));
      newId = NewRowId(top.next() ? top.value(0).toLongLong() : 0, *d.conn->file, d.table);
    }
    if (!q.prepare(Q(InsertSql(d.table, d.cols, changed, newId.has_value())))) return d.fail(SqlError(q.lastError()));
    if (newId) q.addBindValue(QVariant(qlonglong(*newId)));
    for (size_t i : changed) q.addBindValue(ToSql(d.buf[i]));
    if (!q.exec()) return d.fail(SqlError(q.lastError()));
    id = q.lastInsertId().toLongLong();
    d.conn->Wrote();
    d.conn->file->Saw(d.table, id);
  } else if (!changed.empty()) {
    std::string sets;
    for (size_t i : changed) sets += (sets.empty() ? "" : ", ") + QuoteIdent(d.cols[i].name) + " = ?";
    // only the row the set read: under its id, with its key as read
    std::vector<Value> keys;
    const std::string where = " WHERE _rowid_ = ?" + d.keyWhere(id, keys);
    if (!q.prepare(Q("UPDATE " + QuoteIdent(d.table) + " SET " + sets + where))) return d.fail(SqlError(q.lastError()));
    for (size_t i : changed) q.addBindValue(ToSql(d.buf[i]));
    q.addBindValue(QVariant(qlonglong(id)));
    for (const Value& k : keys) q.addBindValue(ToSql(k));
    if (!q.exec()) return d.fail(SqlError(q.lastError()));
    if (q.numRowsAffected() == 0) return d.failChanged(id);
    d.conn->Wrote();
  }
  d.adopt();
  bool added = d.mode == EditMode::Add;
  d.discardEdit();
  d.lastModified = id;

  // the stored row becomes current; in a table view in an index's order, a row added or
  // moved in that order takes its place
  bool reorder = d.isTable && !d.indexCols.empty() &&
                 (added || std::any_of(changed.begin(), changed.end(), [&](size_t c) {
                    return std::any_of(d.indexCols.begin(), d.indexCols.end(),
                                       [&](const IndexColumn& ic) { return ic.column == static_cast<int>(c); });
                  }));
  Row r;
  if (!d.readRow(id, r)) return false;
  if (reorder) {
    if (!d.place(id)) return false;
  } else if (!d.locate(id)) {
    d.ids.push_back(id);  // a new row: last in the table's order, and at the end of a query set
  }
  d.known[id] = d.keyOf(r.values);
  d.kept[id] = std::move(r.values);
  if (auto at = d.locate(id)) {
    d.pos = *at;
    d.deletedCurrent = false;
  }
  return true;
}

void Recordset::CancelUpdate() { d_->discardEdit(); }

Recordset::EditMode Recordset::Editing() const { return d_->mode; }

bool Recordset::Delete() {
  auto& d = *d_;
  if (!d.open()) return d.fail("The recordset is not open.");
  d.discardEdit();
  d.fresh(true);
  if (!d.hasCurrent()) return d.fail(d.deletedCurrent ? "Record is deleted." : "No current record.");
  if (!d.clear()) return false;
  qint64 id = d.ids[static_cast<size_t>(d.pos)];
  // only the row the set read: under its id, with its key as read
  std::vector<Value> keys;
  const std::string where = " WHERE _rowid_ = ?" + d.keyWhere(id, keys);
  QSqlQuery q(d.conn->db);
  q.prepare(Q("DELETE FROM " + QuoteIdent(d.table) + where));
  q.addBindValue(QVariant(qlonglong(id)));
  for (const Value& k : keys) q.addBindValue(ToSql(k));
  if (!q.exec()) return d.fail(SqlError(q.lastError()));
  if (q.numRowsAffected() == 0) return d.failChanged(id);
  d.conn->Wrote();
  d.adopt();
  d.ids.erase(d.ids.begin() + d.pos);
  d.kept.erase(id);
  d.known.erase(id);
  d.deletedCurrent = true;
  if (d.lastModified == id) d.lastModified.reset();
  return true;
}

bool Recordset::MoveToLastModified() {
  auto& d = *d_;
  if (!d.open()) return d.fail("The recordset is not open.");
  d.discardEdit();
  if (!d.lastModified) return d.fail("No row has been stored through this set.");
  auto at = d.locate(*d.lastModified);
  if (!at) return d.fail("Record is deleted.");
  d.pos = *at;
  d.deletedCurrent = false;
  return true;
}

std::optional<Value> Recordset::Cell(long row, int column) const {
  auto& d = *d_;
  if (row < 0 || row >= d.count() || column < 0 || column >= FieldCount()) {
    d.fail("No cell at row " + std::to_string(row) + ", column " + std::to_string(column) + ".");
    return std::nullopt;
  }
  const std::vector<Value>* values = d.values(row);
  if (!values) return std::nullopt;
  return (*values)[static_cast<size_t>(column)];
}

bool Recordset::SetCell(long row, int column, std::string_view text) {
  if (MoveTo(row) && Edit() && SetField(column, text) && Update()) return true;
  std::string why = d_->error;
  d_->discardEdit();
  d_->error = why;
  return false;
}

// ---------------------------------------------------------------------------------------
// TableReader

struct TableReader::Impl {
  static constexpr long kPage = 2048;
  std::shared_ptr<Connection> conn;
  std::string head;   // "SELECT <columns asked>, <order key>, _rowid_ FROM table"
  std::string order;  // " ORDER BY <order key>, _rowid_"
  struct KeyColumn {
    std::string sql;  // the column, with the index's collation
    bool descending = false;
  };
  std::vector<KeyColumn> key;  // the index's columns; the row id follows them
  std::vector<ColumnType> types;
  std::vector<std::vector<Value>> page;
  std::vector<QVariant> lastKey;  // the order key and row id of the page's last row, as stored
  bool started = false;           // a page was read: the next one follows lastKey
  size_t inPage = 0;              // the row Next went to, counted from 1
  bool last = false;              // the page is the walk's last

  // " WHERE" the rows that come after lastKey in the walk's order, and the values to bind:
  // each key column compared under the index's collation and direction (a column without a
  // value sorts first), then the row id. The first column bounds the search when it can.
  std::string after(std::vector<QVariant>& binds) const {
    std::string tail = "_rowid_ > ?";
    std::vector<QVariant> tailBinds = {lastKey.back()};
    for (size_t i = key.size(); i-- > 0;) {
      const std::string& k = key[i].sql;
      const QVariant& v = lastKey[i];
      std::vector<QVariant> b;
      std::string c;
      if (v.isNull() && !key[i].descending) {
        c = "(" + k + " IS NOT NULL OR " + tail + ")";
      } else if (v.isNull()) {
        c = "(" + k + " IS NULL AND " + tail + ")";
      } else {
        c = "(" + k + (key[i].descending ? " < ? OR " + k + " IS NULL" : " > ?") + " OR (" + k + " = ? AND " + tail +
            "))";
        b = {v, v};
      }
      b.insert(b.end(), tailBinds.begin(), tailBinds.end());
      tail = std::move(c);
      tailBinds = std::move(b);
    }
    if (!key.empty() && !key[0].descending && !lastKey[0].isNull()) {
      binds.push_back(lastKey[0]);
      binds.insert(binds.end(), tailBinds.begin(), tailBinds.end());
      return " WHERE " + key[0].sql + " >= ? AND " + tail;
    }
    binds = std::move(tailBinds);
    return " WHERE " + tail;
  }

  // The page after the last row read (the first page at first), in a statement that is done
  // before it returns. Pages follow the last key read, not a count of rows, so that rows
  // added or deleted meanwhile by another handle move no row into or out of a later page.
  bool read(std::string& error) {
    std::vector<QVariant> binds;
    const std::string sql = head + (started ? after(binds) : std::string()) + order + " LIMIT " + std::to_string(kPage);
    if (!conn->Clear(error)) return false;
    QSqlQuery q(conn->db);
    q.setForwardOnly(true);
    if (!q.prepare(Q(sql))) return error = SqlError(q.lastError()), false;
    for (const QVariant& b : binds) q.addBindValue(b);
    if (!q.exec()) return error = SqlError(q.lastError()), false;
    page.clear();
    const int keyAt = static_cast<int>(types.size());
    while (q.next()) {
      std::vector<Value> row;
      row.reserve(types.size());
      for (size_t i = 0; i < types.size(); ++i) row.push_back(FromSql(q, static_cast<int>(i), types[i]));
      page.push_back(std::move(row));
      lastKey.clear();
      for (size_t i = 0; i <= key.size(); ++i) {
        const int at = keyAt + static_cast<int>(i);
        lastKey.push_back(q.isNull(at) ? QVariant() : q.value(at));
      }
    }
    started = started || !page.empty();
    inPage = 0;
    last = static_cast<long>(page.size()) < kPage;
    return true;
  }
};

TableReader::TableReader(Database& base, std::string_view table, const std::vector<std::string>& columns,
                         std::string_view index)
    : d_(std::make_unique<Impl>()) {
  auto real = base.FindTable(table);
  if (!real) {
    error_ = base.Error();
    return;
  }
  std::vector<Column> cols;
  if (!LoadColumns(base.conn_->db, *real, cols, error_)) return;
  std::string select;
  for (const auto& c : columns) {
    auto at = std::find_if(cols.begin(), cols.end(), [&](const Column& k) { return SameNoCase(k.name, c); });
    if (at == cols.end()) {
      error_ = "Field '" + c + "' is not in " + *real + ".";
      return;
    }
    select += QuoteIdent(at->name) + ", ";
    d_->types.push_back(at->type);
  }
  if (!index.empty()) {
    std::string name;
    std::vector<IndexColumn> key;
    if (!IndexOrder(base.conn_->db, *real, index, cols, name, key, error_)) return;
    for (const auto& ic : key) {
      std::string k = QuoteIdent(cols[static_cast<size_t>(ic.column)].name);
      select += k + ", ";
      if (!ic.collation.empty()) k += " COLLATE " + QuoteIdent(ic.collation);
      d_->key.push_back({k, ic.descending});
    }
    d_->order = OrderBySql(cols, key);
  } else {
    d_->order = " ORDER BY _rowid_";
  }
  d_->head = "SELECT " + select + "_rowid_ FROM " + QuoteIdent(*real);
  d_->conn = base.conn_;
  if (!d_->read(error_)) d_->conn.reset();
}

TableReader::~TableReader() = default;

bool TableReader::IsOpen() const { return d_->conn != nullptr; }

bool TableReader::Next() {
  auto& d = *d_;
  if (!d.conn) return false;
  if (d.inPage == d.page.size()) {
    if (d.last || !d.read(error_) || d.page.empty()) {
      d.conn.reset();  // done: the file is let go
      return false;
    }
  }
  ++d.inPage;
  return true;
}

Value TableReader::Field(size_t k) const {
  if (!d_->conn || d_->inPage == 0) return Value();
  const auto& row = d_->page[d_->inPage - 1];
  return k < row.size() ? row[k] : Value();
}

// ---------------------------------------------------------------------------------------
// TableWriter

struct TableWriter::Impl {
  std::shared_ptr<Connection> conn;
  std::vector<Column> cols;
  std::map<std::string, std::unique_ptr<QSqlQuery>> statements;  // by their SQL
  std::vector<std::string> madeIndexes;
  std::set<std::string> lookedUp;  // column lists whose lookup has an index

  std::optional<int> column(std::string_view name) const {
    for (size_t i = 0; i < cols.size(); ++i)
      if (SameNoCase(cols[i].name, name)) return static_cast<int>(i);
    return std::nullopt;
  }
  std::optional<QVariant> cacheBefore;
  // The statement of the SQL, prepared on first use; nullptr with the error when it cannot be.
  QSqlQuery* statement(const std::string& sql, std::string& error) {
    auto& q = statements[sql];
    if (!q) {
      q = std::make_unique<QSqlQuery>(conn->db);
      q->setForwardOnly(true);
      if (!q->prepare(Q(sql))) {
        error = SqlError(q->lastError());
        statements.erase(sql);
        return nullptr;
      }
    }
    return q.get();
  }
};

TableWriter::TableWriter(Database& base, std::string_view table) : d_(std::make_unique<Impl>()) {
  auto real = base.FindTable(table);
  if (!real) {
    error_ = base.Error();
    return;
  }
  table_ = *real;
  if (!LoadColumns(base.conn_->db, table_, d_->cols, error_)) return;
  // a hint: failing it costs only readers on other handles a wait
  QSqlQuery cache(base.conn_->db);
  if (cache.exec(QStringLiteral("PRAGMA cache_size")) && cache.next()) d_->cacheBefore = cache.value(0);
  cache.exec(Q("PRAGMA cache_size = -" + std::to_string(kWriterCacheKiB)));
  d_->conn = base.conn_;
}

TableWriter::~TableWriter() { Close(); }

bool TableWriter::IsOpen() const { return d_->conn != nullptr; }

bool TableWriter::fail(const std::string& error, bool refused) {
  error_ = error;
  refused_ = refused;
  return false;
}

// A failed statement: a value the table refuses (SQLITE_TOOBIG, SQLITE_CONSTRAINT,
// SQLITE_MISMATCH and their extended codes), or a failure of the database.
static bool RefusedValue(const QSqlError& e) {
  bool number = false;
  const int code = e.nativeErrorCode().toInt(&number) & 0xff;
  return number && (code == 18 || code == 19 || code == 20);
}

bool TableWriter::clear() {
  // inside a transaction the file is held, and the journal beside it is the engine's own
  std::string why;
  if (d_->conn->inTransaction || d_->conn->Clear(why)) return true;
  return fail(why, false);
}

std::optional<long long> TableWriter::FindFirst(const std::vector<std::string>& columns,
                                                const std::vector<Value>& values) {
  auto& d = *d_;
  if (!d.conn) return fail("The table is not open.", false), std::nullopt;
  if (!clear()) return std::nullopt;
  if (columns.empty() || columns.size() != values.size())
    return fail("A lookup needs one value for each of its columns.", false), std::nullopt;
  std::vector<std::string> names;
  for (const auto& c : columns) {
    auto i = d.column(c);
    if (!i) return fail("Field '" + c + "' is not in " + table_ + ".", false), std::nullopt;
    names.push_back(d.cols[static_cast<size_t>(*i)].name);
  }
  std::string key;
  for (const auto& n : names) key += vb::UCase(n) + "\n";
  if (!d.lookedUp.count(key)) {
    // an index that leads with these columns, in any order; else one of the writer's own
    std::set<std::string> wanted;
    for (const auto& n : names) wanted.insert(vb::UCase(n));
    QSqlQuery list(d.conn->db);
    if (!list.exec(Q("PRAGMA index_list(" + QuoteIdent(table_) + ")")))
      return fail(SqlError(list.lastError()), false), std::nullopt;
    std::vector<std::string> indexes;
    while (list.next()) indexes.push_back(S(list.value(1).toString()));
    bool indexed = false;
    for (const auto& index : indexes) {
      QSqlQuery info(d.conn->db);
      if (!info.exec(Q("PRAGMA index_info(" + QuoteIdent(index) + ")"))) continue;
      std::set<std::string> leading;
      while (leading.size() < wanted.size() && info.next()) leading.insert(vb::UCase(S(info.value(2).toString())));
      if (leading == wanted) indexed = true;
    }
    if (!indexed) {
      std::string name = "torvin_lookup_" + table_, over;
      for (const auto& n : names) {
        name += "_" + n;
        over += (over.empty() ? "" : ", ") + QuoteIdent(n);
      }
      QSqlQuery make(d.conn->db);
      if (!make.exec(Q("CREATE INDEX IF NOT EXISTS " + QuoteIdent(name) + " ON " + QuoteIdent(table_) + " (" + over + ")")))
        return fail(SqlError(make.lastError()), false), std::nullopt;
      d.madeIndexes.push_back(name);
    }
    d.lookedUp.insert(key);
  }
  std::string where;
  for (const auto& n : names) where += (where.empty() ? "" : " AND ") + QuoteIdent(n) + " = ?";
  std::string why;
  QSqlQuery* q =
      d.statement("SELECT _rowid_ FROM " + QuoteIdent(table_) + " WHERE " + where + " ORDER BY _rowid_ LIMIT 1", why);
  if (!q) return fail(why, false), std::nullopt;
  for (size_t i = 0; i < values.size(); ++i) q->bindValue(static_cast<int>(i), ToSql(values[i]));
  if (!q->exec()) return fail(SqlError(q->lastError()), false), std::nullopt;
  const long long id = q->next() ? q->value(0).toLongLong() : 0;
  q->finish();
  if (id != 0) d.conn->file->Saw(table_, id);
  return id;
}

// The columns and converted values of fields; false with the error when one does not fit.
static bool Converted(const std::vector<Column>& cols, const std::string& table, const TableWriter::Fields& fields,
                      std::vector<size_t>& at, std::vector<Value>& values, std::string& error, bool& refused) {
  at.clear();
  values.clear();
  for (const auto& [name, text] : fields) {
    std::optional<size_t> i;
    for (size_t c = 0; c < cols.size() && !i; ++c)
      if (SameNoCase(cols[c].name, name)) i = c;
    if (!i) {
      error = "Field '" + std::string(name) + "' is not in " + table + ".";
      refused = false;
      return false;
    }
    auto v = ValueForColumn(cols[*i], Value(std::string(text)), error);
    if (!v) {
      refused = true;
      return false;
    }
    // a column set twice keeps the last value
    if (auto same = std::find(at.begin(), at.end(), *i); same != at.end()) {
      values[static_cast<size_t>(same - at.begin())] = std::move(*v);
    } else {
      at.push_back(*i);
      values.push_back(std::move(*v));
    }
  }
  return true;
}

std::optional<long long> TableWriter::Add(const Fields& fields) {
  auto& d = *d_;
  if (!d.conn) return fail("The table is not open.", false), std::nullopt;
  if (!clear()) return std::nullopt;
  std::vector<size_t> at;
  std::vector<Value> values;
  if (!Converted(d.cols, table_, fields, at, values, error_, refused_)) return std::nullopt;
  std::string why;
  std::optional<qint64> newId;
  if (!SetsRowId(d.cols, at)) {
    QSqlQuery* top = d.statement("SELECT max(_rowid_) FROM " + QuoteIdent(table_), why);
    if (!top) return fail(why, false), std::nullopt;
    if (!top->exec()) return fail(SqlError(top->lastError()), false), std::nullopt;
    newId = NewRowId(top->next() ? top->value(0).toLongLong() : 0, *d.conn->file, table_);
    top->finish();
  }
  QSqlQuery* q = d.statement(InsertSql(table_, d.cols, at, newId.has_value()), why);
  if (!q) return fail(why, false), std::nullopt;
  int k = 0;
  if (newId) q->bindValue(k++, QVariant(qlonglong(*newId)));
  for (const Value& v : values) q->bindValue(k++, ToSql(v));
  if (!q->exec()) return fail(SqlError(q->lastError()), RefusedValue(q->lastError())), std::nullopt;
  const long long id = q->lastInsertId().toLongLong();
  d.conn->Wrote();
  d.conn->file->Saw(table_, id);
  return id;
}

bool TableWriter::Edit(long long id, const Fields& fields) {
  auto& d = *d_;
  if (!d.conn) return fail("The table is not open.", false);
  if (!clear()) return false;
  std::vector<size_t> at;
  std::vector<Value> values;
  if (!Converted(d.cols, table_, fields, at, values, error_, refused_)) return false;
  if (at.empty()) return true;
  std::string sets;
  for (size_t i : at) sets += (sets.empty() ? "" : ", ") + QuoteIdent(d.cols[i].name) + " = ?";
  std::string why;
  QSqlQuery* q = d.statement("UPDATE " + QuoteIdent(table_) + " SET " + sets + " WHERE _rowid_ = ?", why);
  if (!q) return fail(why, false);
  for (size_t i = 0; i < values.size(); ++i) q->bindValue(static_cast<int>(i), ToSql(values[i]));
  q->bindValue(static_cast<int>(values.size()), QVariant(qlonglong(id)));
  if (!q->exec()) return fail(SqlError(q->lastError()), RefusedValue(q->lastError()));
  if (q->numRowsAffected() == 0) return fail("Record is deleted.", false);
  d.conn->Wrote();
  return true;
}

bool TableWriter::Close() {
  auto& d = *d_;
  if (!d.conn) return true;
  d.statements.clear();
  bool ok = true;
  for (const auto& name : d.madeIndexes) {
    QSqlQuery drop(d.conn->db);
    if (!drop.exec(Q("DROP INDEX IF EXISTS " + QuoteIdent(name)))) ok = fail(SqlError(drop.lastError()), false);
  }
  d.madeIndexes.clear();
  d.lookedUp.clear();
  if (d.cacheBefore) {
    QSqlQuery cache(d.conn->db);
    cache.exec(Q("PRAGMA cache_size = " + std::to_string(d.cacheBefore->toLongLong())));
  }
  d.conn.reset();
  return ok;
}

// ---------------------------------------------------------------------------------------
// schemas

std::vector<std::string> SplitStatements(std::string_view sql) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    std::string t = cur;
    t.erase(0, t.find_first_not_of(" \t\r\n"));
    t.erase(t.find_last_not_of(" \t\r\n") + 1);
    if (!t.empty()) out.push_back(t);
    cur.clear();
  };
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
      cur += '\n';
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 1;
      cur += ' ';
    } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
      char close = c == '[' ? ']' : c;
      cur += c;
      for (++i; i < sql.size(); ++i) {
        cur += sql[i];
        if (sql[i] == close) break;  // a doubled quote closes and opens again
      }
    } else if (c == ';') {
      flush();
    } else {
      cur += c;
    }
  }
  flush();
  return out;
}

bool EnsureDatabase(std::string_view fileName, std::string_view schemaSql, std::string* error) {
  if (files::Exists(fileName)) return true;
  fs::path target = files::Resolve(fileName);
  // only a name under which nothing stands is made: a link (to nothing), a folder or a FIFO
  // stays as it is
  if (std::error_code lec; fs::exists(fs::symlink_status(target, lec))) {
    if (error) *error = "Cannot create " + target.string() + ": " + files::NotAFile(target);
    return false;
  }
  fs::path temp = target;
  temp += ".new-" + std::to_string(::getpid());
  std::error_code ec;
  std::string why;
  // the engine fills a new empty file of the program's own
  const int fd = files::CreateTemporary(temp, &why);
  if (fd >= 0) ::close(fd);
  bool ok = false;
  if (fd >= 0) {
    Connection c;
    if (c.open(temp, why)) {
      ok = c.db.transaction();
      if (!ok) why = SqlError(c.db.lastError());
      for (const auto& stmt : SplitStatements(schemaSql)) {
        if (!ok) break;
        QSqlQuery q(c.db);
        if (!q.exec(Q(stmt))) {
          why = SqlError(q.lastError()) + " in: " + stmt.substr(0, 80);
          ok = false;
        }
      }
      if (ok && !c.db.commit()) {
        why = SqlError(c.db.lastError());
        ok = false;
      }
      if (!ok) c.db.rollback();
    }
  }
  if (ok && files::Exists(fileName)) {  // made meanwhile by someone else: keep theirs
    fs::remove(temp, ec);
    return true;
  }
  if (ok) {
    fs::rename(temp, target, ec);
    if (ec) {
      why = ec.message();
      ok = false;
    }
  }
  if (!ok) {
    if (fd >= 0) fs::remove(temp, ec);  // ours; what stood in the way stays
    if (error) *error = "Cannot create " + target.string() + ": " + why;
  }
  return ok;
}

std::string_view RigSetupSchema() { return std::string_view(reinterpret_cast<const char*>(rigsetup_sql), rigsetup_sql_size); }
std::string_view TunerSchema() { return std::string_view(reinterpret_cast<const char*>(tuner_sql), tuner_sql_size); }

bool EnsureRigDatabase(std::string* error) { return EnsureDatabase(kRigDatabase, RigSetupSchema(), error); }

std::string CheckDatabase(std::string_view fileName, const std::vector<TableNeed>& needs) {
  const fs::path path = files::Resolve(fileName);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return "it is missing";
  if (std::string no = files::NotAFile(path); !no.empty()) return no;
  // what stands beside it is said as it is: the database itself is not damaged by it
  if (std::string side = SideFilesInTheWay(path); !side.empty()) return side;
  // the first line of a report, at most a line's worth
  auto brief = [](std::string text) {
    text = text.substr(0, text.find_first_of("\r\n"));
    if (text.size() > 120) text = text.substr(0, 117) + "...";
    return text;
  };
  if (std::FILE* file = std::fopen(path.c_str(), "rb"))
    std::fclose(file);
  else
    return std::string("it cannot be read: ") + std::strerror(errno);
  Connection c;
  std::string why;
  if (!c.open(path, why)) return "it is damaged (" + brief(why) + ")";
  {
    QSqlQuery q(c.db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) return "it is damaged (" + brief(SqlError(q.lastError())) + ")";
    const std::string first = q.next() ? S(q.value(0).toString()) : std::string("no answer from its check");
    if (first != "ok") return "it is damaged (" + brief(first) + ")";
  }
  for (const TableNeed& need : needs) {
    QSqlQuery q(c.db);
    if (!q.exec(Q("PRAGMA table_info(" + QuoteIdent(need.table) + ")"))) return brief(SqlError(q.lastError()));
    std::vector<std::string> columns;
    while (q.next()) columns.push_back(S(q.value(1).toString()));
    if (columns.empty()) return "the table " + need.table + " is missing";
    for (const std::string& column : need.columns)
      if (std::none_of(columns.begin(), columns.end(), [&](const std::string& c) { return SameNoCase(c, column); }))
        return "the column " + column + " of the table " + need.table + " is missing";
  }
  return {};
}

std::string CheckRigDatabase() {
  static const std::vector<TableNeed> needs = {{"rigsetup", {"RigName"}}, {"rigfn", {"RigName", "Freq"}}};
  return CheckDatabase(kRigDatabase, needs);
}

}  // namespace db
