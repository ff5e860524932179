#pragma once
// Database files of the working folder (SQLite through Qt SQL) with the record-at-a-time
// model the program is written against: a Database opened by file name, and Recordsets
// over a table (optionally in the order of one of its indexes) or over a query, with a
// current row, moves, Seek and Find, and an edit buffer that reaches the file only on
// Update.
//
// Rules shared by everything here:
// - File, table, column and index names are matched without regard to case.
// - Texts are bytes of the program's 8-bit code page; they are stored as Latin-1.
// - A field may hold no value (Null), which is distinct from the empty text.
// - Nothing taken from a caller's data is pasted into SQL: values are bound parameters, and
//   criteria are parsed into column names checked against the table and bound values.
// - Every failing operation returns false (or nothing) and leaves the error text, mostly the
//   database's own, in Error().
// - Booleans are stored as -1 (True) and 0 (False).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// One field value.
class Value {
 public:
  enum class Type { Null, Text, Boolean, Integer, Real };

  Value() = default;  // Null
  Value(std::string text) : type_(Type::Text), text_(std::move(text)) {}
  Value(const char* text) : Value(std::string(text)) {}
  static Value Bool(bool v);
  static Value Int(long long v);
  static Value Real(double v);

  Type type() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  // The text form: "" for Null, "True"/"False" for Booleans, numbers without a leading blank.
  std::string Text() const;
  // Booleans and numbers: not 0; texts: "True" (any case) or a number not 0.
  bool ToBool() const;
  // Numbers and Booleans (-1/0); texts through their leading number.
  double ToDouble() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  Type type_ = Type::Null;
  std::string text_;
  long long int_ = 0;
  double real_ = 0;
};

// How a column converts the texts it is given.
enum class ColumnType { Text, Boolean, Integer, Real };

struct Column {
  std::string name;       // as the table spells it
  std::string declared;   // declared type
  ColumnType type = ColumnType::Text;
  bool notNull = false;
  Value defaultValue;     // what a new row starts with
  int primaryKey = 0;     // its place in the table's primary key (1 first), 0 when outside it
};

// A criterion text for Find: name = 'value', with quotes in the value doubled and the
// column name in double quotes when it is not a plain word. Join several with " AND " or " OR ".
std::string Eq(std::string_view column, std::string_view value);
// A text as a criterion literal: 'O''Brien'.
std::string Quote(std::string_view value);

struct Connection;
class Recordset;

class Database {
 public:
  Database() = default;
  explicit Database(std::string_view fileName) { Open(fileName); }
  ~Database();
  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing database file, named relative to the working folder.
  bool Open(std::string_view fileName);
  // Releases this handle; recordsets still open keep the file open until they are released.
  void Close();
  bool IsOpen() const { return conn_ != nullptr; }
  const std::string& Error() const { return error_; }

  // The rows of a table in the table's order (choose an index with Recordset::SetIndex).
  Recordset OpenTable(std::string_view table);
  // An updatable set from "SELECT * FROM <table> [WHERE ...] [ORDER BY ...]", a fixed text
  // of the program with "?" placeholders for params. Without ORDER BY the rows come in the
  // table's order.
  Recordset OpenQuery(std::string_view sql, const std::vector<Value>& params = {});
  // A table name or a query, as a data control's record source.
  Recordset OpenRecordset(std::string_view source);

  // The table's real name (as stored) when it exists, matched without regard to case.
  std::optional<std::string> FindTable(std::string_view table);

  // One transaction over everything done through this handle and the recordsets opened
  // from it: nothing of it reaches the file unless it is committed; the file is released
  // uncommitted when the handle and its recordsets end inside the transaction. After a
  // rollback the recordsets may show rows that are gone: open them again.
  bool BeginTrans();
  bool CommitTrans();
  bool Rollback();

 private:
  friend class TableReader;
  friend class TableWriter;
  std::shared_ptr<Connection> conn_;
  std::string error_;
};

// A set holds the ids of its rows, in order; a row's values are read when first asked for,
// with the rows around it, and a bounded number of rows is kept. Opening a set over a large
// table thus costs one walk over its ids (an index at most), not a read of every row.
//
// Other handles (of this program or another) may change the table while a set is open. The
// set holds the rows it was opened (or requeried) with; a row another handle adds joins it
// at the next Requery, and a row another handle deleted reads as "Record is deleted." (a
// walk passes over it). Values are read as stored: a change through a handle of the program
// is noticed at once, one by another program at the set's next move, and the kept values
// are then read again. A row keeps its id: a row the program adds never takes the id of a
// row that a set of the program may still hold. Another program may give a freed id to a
// new row, so a set knows each row it read by its key as well (its primary key, else the
// columns of the table's indexes, else its first column): a row read again under its id with
// another key is not shown as the set's row, and Edit, Update and Delete act only on the row
// with the id and the key the set read (else they fail, and Changed() says so).
//
// Before each statement that takes the file, what stands beside it under the engine's names
// is looked at: a FIFO there fails the operation, saying so, instead of holding it for ever.
class Recordset {
 public:
  enum class EditMode { None, Edit, Add };

  Recordset();
  ~Recordset();  // discards an unstored edit
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  bool IsOpen() const;
  const std::string& Error() const;
  // The last failure was that the row is no longer the one the set read: another handle
  // deleted it, or another program deleted it and a new row took its id ("Record is
  // deleted.", "The record was changed by another program ...").
  bool Changed() const;
  void Close();  // discards an unstored edit
  const std::string& TableName() const;
  bool IsTable() const;  // a table view (else a query set)

  // Columns, in the table's order (position 0 first).
  int FieldCount() const;
  const std::vector<Column>& Columns() const;
  std::optional<int> FieldIndex(std::string_view name) const;  // any letter case

  // Rows and the current row. Bof()/Eof() are true before the first and past the last row,
  // both for an empty set. RecordCount is always exact.
  bool Bof() const;
  bool Eof() const;
  long RecordCount() const;
  long AbsolutePosition() const;  // the current row, 0 first; -1 when there is none
  bool HasCurrent() const;
  bool MoveFirst();
  bool MoveLast();
  bool MoveNext();
  bool MovePrevious();
  bool MoveTo(long row);
  // Reads the rows again with the same source; the first row becomes current.
  bool Requery();

  // Table views: the order of an index (matched without regard to case) and Seek "=".
  bool SetIndex(std::string_view index);
  const std::string& Index() const;
  bool Seek(const Value& key);
  bool Seek(const std::vector<Value>& keys);  // the index's first keys.size() columns
  bool NoMatch() const;

  // Find with a criterion of equality tests joined by AND or OR, e.g.
  //   RigName = 'IC-7300' AND Freq = '14070.00'     [SET ALPHA] = 'x'     Scan = 'Y' or Scan = 'y'
  // Column names are plain words, [bracketed] or "double quoted", checked against the table;
  // values are quoted texts ('' for a quote inside) or numbers, bound as parameters;
  // parentheses group. A match becomes the current row; without one, NoMatch() is true and the
  // current row stays. A criterion that cannot be parsed fails with an error.
  bool FindFirst(std::string_view criterion);
  bool FindNext(std::string_view criterion);
  bool FindLast(std::string_view criterion);
  bool FindPrevious(std::string_view criterion);

  // Fields of the current row (of the edit buffer while editing). Nothing when there is
  // no current row or no such column.
  std::optional<Value> Field(std::string_view name);
  std::optional<Value> Field(int position);
  // The field's text; "" for Null and on failure (see Error()).
  std::string Text(std::string_view name);

  // The edit buffer. AddNew starts a row with the table's defaults; Edit copies the current
  // row. Setting a field converts the text to the column's type ("True"/"False" or a number
  // for a Boolean, a number for a number column) or fails. Update stores the buffer in one
  // statement and makes the stored row current; on failure the buffer stays for another try
  // or CancelUpdate. Moving, finding, seeking, requerying or closing discards the buffer.
  bool AddNew();
  bool Edit();
  bool SetField(std::string_view name, std::string_view text);
  bool SetField(int position, std::string_view text);
  bool SetValue(std::string_view name, const Value& value);
  bool SetValue(int position, const Value& value);
  bool SetNull(std::string_view name) { return SetValue(name, Value()); }
  bool Update();
  void CancelUpdate();
  EditMode Editing() const;
  // Deletes the current row; no row is current until the next move (MoveNext goes to the
  // row that followed it).
  bool Delete();
  // The row stored last by this set.
  bool MoveToLastModified();

  // For a grid over the set: rows counted from 0, read without moving the current row; a
  // cell written through Edit/SetField/Update on that row (which becomes current).
  long RowCount() const { return RecordCount(); }
  std::optional<Value> Cell(long row, int column) const;
  bool SetCell(long row, int column, std::string_view text);

 private:
  friend class Database;
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Some columns of every row of a table, handed out a row at a time in the order of one of
// its indexes (or the table's order): for walks over a whole table on the user-interface
// thread that serve events between rows and need a few of its columns (a list of names).
// The rows are read a page of a few thousand at a time, in statements that are done before
// Next returns (no lock on the file is held between rows), from an index alone when the
// index holds the columns. Each page starts after the last row read (by its key in the
// walk's order), so a row that another handle adds or deletes meanwhile neither hides
// another row nor brings one back: every row that stays in the table throughout the walk is
// handed out once, in order.
class TableReader {
 public:
  TableReader(Database& base, std::string_view table, const std::vector<std::string>& columns,
              std::string_view index = {});
  ~TableReader();
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  bool IsOpen() const;
  const std::string& Error() const { return error_; }
  // The next row; false at the end, or on a failure (Error() says why).
  bool Next();
  // Column k of those asked for, of the row Next went to.
  Value Field(size_t k) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  std::string error_;
};

// Many rows of a table written a statement at a time, in time proportional to the rows
// written whatever the table holds (a Recordset reads its rows again after each row it
// adds): find the first row whose columns equal given values, add a row, edit a row by its
// id. Texts are converted to the columns' types as Recordset::SetField converts them, with
// the same failures. Each statement is prepared once. A lookup over columns that no index of
// the table leads with gets an index of its own until Close (made and dropped inside the
// caller's transaction, so the file keeps its schema). The writer keeps the changes of an
// open transaction in memory up to kWriterCacheKiB, so that readers on other handles are not
// shut out of the file before the commit.
inline constexpr int kWriterCacheKiB = 64 * 1024;

class TableWriter {
 public:
  // A column and the text it is set to.
  using Fields = std::vector<std::pair<std::string_view, std::string_view>>;

  TableWriter(Database& base, std::string_view table);
  ~TableWriter();  // Close()
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  bool IsOpen() const;
  const std::string& Error() const { return error_; }
  const std::string& TableName() const { return table_; }

  // The id of the first row in the table's order whose columns equal the values (compared
  // as the columns compare); 0 when no row matches; nothing on failure.
  std::optional<long long> FindFirst(const std::vector<std::string>& columns, const std::vector<Value>& values);
  // Adds a row: the table's defaults, then the fields. Its id, or nothing on failure (no row
  // is added).
  std::optional<long long> Add(const Fields& fields);
  // Sets the fields of the row with the id; the other columns keep their values.
  bool Edit(long long id, const Fields& fields);
  // Drops the lookup indexes made for the writer and lets go of the statements.
  bool Close();
  // The last failure was a value the table refuses (one that does not convert to its
  // column's type, or breaks a rule of the table): nothing of that row was stored, and an
  // open transaction goes on. Any other failure may have ended the transaction.
  bool Refused() const { return refused_; }

 private:
  bool fail(const std::string& error, bool refused);
  bool clear();  // nothing beside the file would hold a statement
  struct Impl;
  std::unique_ptr<Impl> d_;
  std::string table_;
  std::string error_;
  bool refused_ = false;
};

// Creates a database file from a schema (SQL statements separated by ";") when no file of
// that name exists in the working folder (any case). The file appears whole or not at all.
bool EnsureDatabase(std::string_view fileName, std::string_view schemaSql, std::string* error = nullptr);

// The shipped schemas.
std::string_view RigSetupSchema();  // tables rigsetup (index "rigname") and rigfn
std::string_view TunerSchema();     // table Tuner (index "Freq")
inline constexpr std::string_view kRigDatabase = "rigsetup.mdb";
// Creates "rigsetup.mdb" from its schema when missing.
bool EnsureRigDatabase(std::string* error = nullptr);

// A table a program cannot do without, with the columns it cannot do without.
struct TableNeed {
  std::string table;
  std::vector<std::string> columns;
};
// Why a database file cannot serve, in a few words ("it is not a database", "it is damaged:
// ...", "the table rigfn is missing"): it is missing, does not open, fails the database's
// own consistency check, or lacks a table or column of needs. "" when it can serve.
std::string CheckDatabase(std::string_view fileName, const std::vector<TableNeed>& needs);
// The check of "rigsetup.mdb": tables rigsetup (RigName) and rigfn (RigName, Freq).
std::string CheckRigDatabase();

// What stands beside a database file under the names its engine writes ("-journal", "-wal",
// "-shm") and is not the engine's: "" when nothing is (a link there is removed), else
// "rigsetup.mdb-journal is in the way and is not the database's: a FIFO". Opening the
// database fails with this.
std::string SideFilesInTheWay(const std::filesystem::path& database);

// SQL statements of a script, split at ";" outside quotes and comments; empty ones dropped.
std::vector<std::string> SplitStatements(std::string_view sql);

}  // namespace db
