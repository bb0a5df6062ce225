#pragma once
// Both tables of a database file as text, every value with its storage
// class, for comparing a database before and after byte for byte.

#include <string>

#include "db/sqlite.hpp"

namespace vesk::db::testing {

inline std::string dumpTables(const std::string& path) {
  auto conn = Connection::Open(path);
  if (!conn) return "open failed: " + conn.error().message();
  std::string out;
  for (const char* table : {"plants", "care_log"}) {
    out += table;
    out += ":\n";
    Error err = (*conn)->Query(
        std::string("SELECT * FROM ") + table + " ORDER BY id", {}, [&](const Row& row) {
          for (int c = 0; c < row.ColumnCount(); ++c) {
            const Value v = row.Stored(c);
            switch (v.get().index()) {
              case 0: out += "null"; break;
              case 1: out += "int:" + std::to_string(std::get<int64_t>(v.get())); break;
              case 2: {
                char buf[40];
                std::snprintf(buf, sizeof buf, "real:%.17g", std::get<double>(v.get()));
                out += buf;
                break;
              }
              default: out += "text:" + std::get<std::string>(v.get()); break;
            }
            out += c + 1 < row.ColumnCount() ? " | " : "\n";
          }
          return Error{};
        });
    if (err) out += "query failed: " + err.message() + "\n";
  }
  return out;
}

}  // namespace vesk::db::testing
