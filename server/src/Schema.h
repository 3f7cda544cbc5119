// The service's tables, written once for both storages: tables, columns,
// types, keys, indexes and sequences as data, and a writer per database that
// turns them into its CREATE statements.
//
// Types are spelled the way both databases read them alike (VARCHAR(n),
// BIGINT, INTEGER, TEXT). Where the two differ for a reason, the piece says so
// (`kPostgresOnly`) with the reason beside it.
//
// SQLite makes the whole schema on every open, each table and index only if it
// is missing (its own file versions, for changes inside existing tables, live
// in SqliteStorage). PostgreSQL makes it by numbered migrations, each applied
// once: every piece names the migration that made it (`since`), and migration
// N is written from the pieces of N. So a fresh database, which runs them all
// in order, and one migrated step by step end in the same schema. A piece that
// has shipped keeps its `since` and its definition; something new takes the
// next number (a column added to an older table is made by ALTER TABLE there).
#pragma once

#include <string>
#include <vector>

namespace zupi::backend {

// Column flags; a column is NOT NULL unless it is kNullable.
enum SchemaFlag : unsigned {
  kNullable = 1u << 0,
  kUnique = 1u << 1,
  kPostgresOnly = 1u << 2,
};

struct SchemaColumn {
  const char* name;
  const char* type;
  unsigned flags = 0;
  const char* defaultValue = nullptr;  // an SQL literal
  const char* check = nullptr;         // a condition on the column's value
  int since = 0;                       // 0: the table's migration
};

struct SchemaTable {
  const char* name;
  std::vector<SchemaColumn> columns;
  // Columns of the primary key, none for a table without one. Key columns a
  // database leaves out are left out of its key.
  std::vector<const char*> key;
  int since = 1;
};

struct SchemaIndex {
  const char* name;
  const char* table;
  const char* columns;  // "a, b"
  unsigned flags = 0;
  int since = 1;
};

// Sequences are PostgreSQL's alone: SQLite has none.
struct SchemaSequence {
  const char* name;
  int since = 1;
};

struct Schema {
  std::vector<SchemaTable> tables;
  std::vector<SchemaIndex> indexes;
  std::vector<SchemaSequence> sequences;
};

// The service's schema as it is now.
const Schema& ServiceSchema();

// SQLite: every table (each followed by its indexes), each made only when
// missing. One script of statements.
std::string SqliteSchemaSql(const Schema& schema);

// PostgreSQL: the statements of one numbered migration, "" when it makes
// nothing; the pieces of `version` in the order: new tables (each followed by
// its indexes), sequences, columns added to older tables, indexes on older
// tables.
std::string PostgresMigrationSql(const Schema& schema, int version);

// The highest migration any piece names.
int LatestPostgresMigration(const Schema& schema);

}  // namespace zupi::backend
