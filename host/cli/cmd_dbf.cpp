// kxhost dbf: looks into a dBase table the way a supporter needs it when an
// exchange file looks wrong: its structure (info) and its rows as CSV (dump).
// A damaged table shows what can be read: a row that cannot be read is named
// on standard error and the dump goes on with the next.
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/storage/dbase/language_driver.h"
#include "foundation/storage/dbase/table.h"
#include "host/cli/command.h"

namespace {

using kx::dbase::Field;
using kx::dbase::FieldType;
using kx::dbase::Table;
using kx::dbase::Value;

std::string csvField(const std::string& text) {
  // Text without a comma, quote or line break passes unchanged. Otherwise it is quoted and inner
  // quotes are doubled: a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A value as the dump shows it: numbers with the field's decimals, dates ISO.
std::string shown(const Field& f, const Value& v) {
  if (auto p = std::get_if<double>(&v)) {
    char buf[64];
    // With two decimals 3.5 is shown as 3.50. snprintf cuts off whatever exceeds 63 characters.
    std::snprintf(buf, sizeof buf, "%.*f", f.decimals, *p);
    return buf;
  }
  return kx::dbase::toText(v);
}

std::string versionName(uint8_t v) {
  switch (v) {
    case 0x03: return "dBase III/IV ohne Memo";
    case 0x83: return "dBase III mit Memo";
    case 0x8B: return "dBase IV mit Memo";
  }
  // info prints the raw byte beside this name, so an unlisted version can still be told.
  return "unbekannt";
}

void warnDamage(const Table& t) {
  // Goes to stderr, so that redirected CSV holds only the table.
  if (!t.damage().empty()) std::fprintf(stderr, "Warnung: %s\n", t.damage().c_str());
}

// A code page that had to be guessed is said before anything is shown.
void warnCodePage(const Table& t) {
  if (!t.codePageWarning().empty()) std::fprintf(stderr, "Warnung: %s\n", t.codePageWarning().c_str());
}

int dump(const std::string& path, bool withDeleted) {
  Table t = Table::open(path, kx::dbase::Access::ReadOnly);
  warnCodePage(t);
  std::string line;
  // An extra first column for the deletion mark; the data rows below must add it under the same
  // condition to stay aligned with the header.
  if (withDeleted) line = "GELÖSCHT";
  for (const auto& f : t.fields()) {
    if (!line.empty() || withDeleted) line += ',';
    line += csvField(f.name);
  }
  std::printf("%s\n", line.c_str());
  size_t unreadable = 0;
  t.scan([&](const kx::dbase::Row& row) {
    std::vector<Value> values;
    try {
      // The whole row is decoded before any of it is printed, so an unreadable row leaves no
      // partial line in the CSV.
      values = row.values();
    } catch (const kx::dbase::Error& e) {
      // Pushes out the rows so far, so that the message appears after them when both streams go to
      // the same place.
      std::fflush(stdout);
      std::fprintf(stderr, "kxhost dbf: Satz %u ist nicht lesbar: %s\n", row.recno() + 1, e.what());
      ++unreadable;
      // Goes on with the next row; returning false would end the scan.
      return true;
    }
    line.clear();
    if (withDeleted) line = row.deleted() ? "*" : "";
    for (size_t i = 0; i < values.size(); ++i) {
      // Decided by the index and not by whether the line is empty: an empty first value followed
      // by x must give ",x", or a column would be lost. With deleted rows included the mark comes
      // first, so a row that is not deleted starts with a comma.
      if (i > 0 || withDeleted) line += ',';
      line += csvField(shown(t.fields()[i], values[i]));
    }
    std::printf("%s\n", line.c_str());
    // Ends the scan once stdout can no longer be written, for instance when the reading end of a
    // pipe has closed.
    return !std::ferror(stdout);
  }, withDeleted);
  warnDamage(t);
  // A failed output outranks unreadable rows in the exit status.
  if (const int status = kx::cli::finishOutput(kx::cli::kExitOk)) return status;
  if (unreadable == 0) return 0;
  std::fprintf(stderr, "kxhost dbf: nicht lesbare Sätze: %zu\n", unreadable);
  // The dump ran to its end but is incomplete, and the exit status tells scripts so.
  return kx::cli::kExitNotLoadable;
}

int info(const std::string& path) {
  Table t = Table::open(path, kx::dbase::Access::ReadOnly);
  warnCodePage(t);
  const uint32_t records = t.recordCount();
  size_t deleted = 0;
  // The true passed at the end includes deleted rows in the scan; without it there would be none
  // to count.
  t.scan([&](const kx::dbase::Row& row) {
    deleted += row.deleted() ? 1 : 0;
    return true;
  }, true);
  std::printf("Datei:      %s\n", t.path().c_str());
  std::printf("Version:    0x%02X (%s)\n", t.versionByte(), versionName(t.versionByte()).c_str());
  // The .cpg file is named as the source only if it exists and the code page raised no warning.
  const bool fromCpg = kx::dbase::readCpgBeside(path).has_value() && t.codePageWarning().empty();
  std::printf("Code-Page:  %s (%sSprachtreiber 0x%02X)\n", kx::dbase::codePageName(t.codePage()).c_str(),
              fromCpg ? "aus der .cpg-Datei; " : "", t.languageDriver());
  std::printf("Stand:      %s\n", kx::platform::isoDate(t.lastUpdate()).c_str());
  std::printf("Kopf:       %u Bytes, Satzlänge %u Bytes\n", t.headerLength(), t.recordLength());
  if (t.hasMemo()) std::printf("Memodatei:  %s\n", t.memoPath().c_str());
  std::printf("Sätze:      %u (davon %zu gelöscht)\n", records, deleted);
  std::printf("Felder:     %zu\n", t.fields().size());
  std::printf("  Nr  Name        Typ  Breite  Dez\n");
  int n = 0;
  for (const auto& f : t.fields())
    std::printf("  %2d  %-10s  %c    %6d  %3d\n", ++n, f.name.c_str(), static_cast<char>(f.type), f.width, f.decimals);
  warnDamage(t);
  return kx::cli::finishOutput(kx::cli::kExitOk);
}

int runDbf(const kx::cli::Arguments& args) {
  const kx::cli::Command& self = *kx::cli::findCommand("dbf");
  if (args.operands.size() != 2) return kx::cli::usageError(self);
  const std::string& what = args.operands[0];
  const bool withDeleted = args.has("deleted");
  if (what != "info" && what != "dump") return kx::cli::usageError(self, "unbekannte Aktion '" + what + "'");
  // Rejected rather than ignored, because info counts deleted rows anyway.
  if (withDeleted && what != "dump") return kx::cli::usageError(self, "--deleted gilt nur für dump");
  try {
    return what == "info" ? info(args.operands[1]) : dump(args.operands[1], withDeleted);
  } catch (const kx::dbase::Error& e) {
    // Errors that concern the table as a whole, such as a failed open, end up here; dump deals
    // with single unreadable rows itself. The flush keeps output already produced ahead of the
    // message.
    std::fflush(stdout);
    std::fprintf(stderr, "kxhost dbf: %s\n", e.what());
    return kx::cli::kExitFailed;
  }
}

}  // namespace

KX_CLI_COMMAND("dbf", "dbf info DATEI | dbf dump [--deleted] DATEI",
               "Zeigt Aufbau (info) oder Inhalt als CSV in UTF-8 (dump) einer dBase-Tabelle; "
               "gelöschte Sätze nur mit --deleted.",
               runDbf, {{"deleted", 'd', nullptr, "dump: auch gelöschte Sätze, markiert mit *"}});
