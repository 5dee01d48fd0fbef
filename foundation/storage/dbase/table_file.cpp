/*
 * Reads and writes the records of one open .dbf file and keeps its header count and date in step,
 * with memo texts passed on to an attached MemoFile. refresh() compares the header with the file
 * size and settles the record count on which reading, scanning and appending then rely, so callers
 * run it before such work. Record bytes are written first and the header last. The last header
 * bytes and file size seen are remembered, and this object's own writes update them too, which
 * spares the next refresh a size query.
 */
#include "foundation/storage/dbase/table_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "foundation/platform/fs.h"
#include "foundation/platform/fs_path.h"
#include "foundation/storage/dbase/field_codec.h"

namespace kx::dbase {
namespace {

constexpr size_t kScanBytes = 256 * 1024;

}  // namespace

std::string companionPathOf(const std::string& tablePath, std::string_view extension, bool mustExist) {
  std::filesystem::path p = platform::fsPath(tablePath);
  const std::string ext = platform::utf8Path(p.extension());
  std::string companion(extension);
  // The companion follows the case of the extension's last letter: for KUNDEN.DBF, ".dbt" becomes
  // ".DBT", while kunden.dbf keeps ".dbt".
  if (!ext.empty() && std::isupper(static_cast<unsigned char>(ext.back())))
    for (char& c : companion) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  p.replace_extension(platform::fsPath(companion));
  if (!mustExist) return platform::utf8Path(p);
  return platform::entryInDirectory(platform::directoryPart(tablePath), platform::utf8Path(p.filename()));
}

std::string tableStemOf(const std::string& tablePath) { return platform::utf8Path(platform::fsPath(tablePath).stem()); }

TableFile::TableFile(std::unique_ptr<ByteFile> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)), header_(readHeader(*file_, path_)) {
  // The header was read from the members file_ and path_, as the parameters are already moved
  // from; both must therefore be declared before header_. This call then sets the first record
  // count.
  refresh();
}

void TableFile::useCodePage(cp::CodePage codePage, std::string warning) {
  header_.codePage = codePage;
  codePageWarning_ = std::move(warning);
}

void TableFile::attachMemo(std::string memoPath, const std::function<std::unique_ptr<ByteFile>()>& open) {
  memoPath_ = std::move(memoPath);
  const MemoFormat format = header_.dialect() == Version::DBase4 ? MemoFormat::DBase4 : MemoFormat::DBase3;
  // A failed open is kept as a message instead of being thrown. memo_ stays null, and the message
  // is thrown once a memo text is really needed.
  try {
    memo_ = std::make_unique<MemoFile>(open(), format);
  } catch (const Error& e) {
    memoProblem_ = "Die Memodatei zu " + path_ + " fehlt oder ist beschädigt: " + e.what();
  }
}

void TableFile::requireWritable() const {
  if (!file_->writable()) throw Error("Die Tabelle " + path_ + " ist nur zum Lesen geöffnet.");
}

void TableFile::refresh() {
  const uint32_t headerLen = header_.headerLength;
  const uint32_t recordLen = header_.recordLength;
  // Byte 0 is the version, 1 to 3 the date, 4 to 7 the record count, 8 and 9 the header length, 10
  // and 11 the record length.
  unsigned char head[12];
  readExact(*file_, 0, head, sizeof head);
  // Every record position is computed from the layout read at open, so a file with other lengths
  // would be read and written at wrong places.
  if (head[0] != header_.version || le16(head + 8) != headerLen || le16(head + 10) != recordLen)
    throw Error("Die Tabelle " + path_ + " wurde inzwischen neu angelegt; sie muss neu geöffnet werden.");
  std::copy(head + 1, head + 4, date_);
  headerCount_ = le32(head + 4);
  // The size is asked again only when one of these 12 bytes differs from the last call.
  const uint64_t size = haveLast_ && std::equal(head, head + sizeof head, lastHead_) ? lastSize_ : file_->size();
  std::copy(head, head + sizeof head, lastHead_);
  lastSize_ = size;
  haveLast_ = true;
  // Division drops a partial record and the end-of-file marker: with a header of 97 bytes, records
  // of 20 and a size of 158, 61 bytes remain and give 3 records.
  const uint64_t whole = size > headerLen ? (size - headerLen) / recordLen : 0;
  const uint32_t available = static_cast<uint32_t>(std::min<uint64_t>(whole, 0xFFFFFFFFu));
  damage_.clear();
  if (headerCount_ > available) {
    count_ = available;
    damage_ = "Der Kopf von " + path_ + " nennt " + std::to_string(headerCount_) +
              " Sätze, die Datei enthält nur " + std::to_string(available) + " vollständige; gelesen werden " +
              std::to_string(available) + ".";
    return;
  }
  // If the header says 10 and there is room for 12, record 10 starting with a blank and record 11
  // with a marker, the count becomes 11.
  count_ = headerCount_;
  // Whole records after the counted ones (written just before a crash) count
  // when they start with a deleted flag; an end-of-file marker stops.
  while (count_ < available) {
    char flag = 0;
    if (file_->readAt(uint64_t(headerLen) + uint64_t(count_) * recordLen, &flag, 1) != 1) break;
    if (flag != ' ' && flag != '*') break;
    ++count_;
  }
  if (count_ != headerCount_)
    damage_ = "Der Kopf von " + path_ + " nennt " + std::to_string(headerCount_) + " Sätze, die Datei enthält " +
              std::to_string(count_) + "; gelesen werden " + std::to_string(count_) + ".";
}

// The year byte counts from 1900, so 124 means 2024.
Date TableFile::lastUpdate() const { return Date{1900 + date_[0], date_[1], date_[2]}; }

void TableFile::requireRecord(uint32_t recno) const {
  if (recno >= count_)
    throw Error("Satz " + std::to_string(recno + 1) + " gibt es in " + path_ + " nicht (" + std::to_string(count_) +
                " Sätze).");
}

std::string TableFile::record(uint32_t recno) const {
  requireRecord(recno);
  std::string raw(header_.recordLength, '\0');
  readExact(*file_, uint64_t(header_.headerLength) + uint64_t(recno) * header_.recordLength, raw.data(), raw.size());
  return raw;
}

void TableFile::scan(const std::function<bool(const char*, uint32_t)>& fn) const {
  const uint32_t recordLen = header_.recordLength;
  if (count_ == 0) return;
  // Records of 100 bytes give 2621 per chunk. A record longer than kScanBytes still gets a chunk
  // of one, and a small table gets a buffer no larger than it needs.
  const uint32_t perChunk = static_cast<uint32_t>(std::min<size_t>(count_, std::max<size_t>(1, kScanBytes / recordLen)));
  std::string buf(size_t(perChunk) * recordLen, '\0');
  for (uint32_t r = 0; r < count_;) {
    const uint32_t n = std::min(perChunk, count_ - r);
    const size_t got =
        file_->readAt(uint64_t(header_.headerLength) + uint64_t(r) * recordLen, buf.data(), size_t(n) * recordLen);
    const uint32_t whole = static_cast<uint32_t>(got / recordLen);
    for (uint32_t i = 0; i < whole; ++i)
      if (!fn(buf.data() + size_t(i) * recordLen, r + i)) return;
    if (whole < n) return;  // the file shrank under us
    r += n;
  }
}

// Checks neither the record number nor that the bytes stay inside the record; callers do that and
// call finishWrite() afterwards.
void TableFile::writeInRecord(uint32_t recno, int offset, std::string_view bytes) {
  file_->writeAt(uint64_t(header_.headerLength) + uint64_t(recno) * header_.recordLength + uint64_t(offset),
                 bytes.data(), bytes.size());
}

void TableFile::appendRecords(std::string records) {
  // Expects whole records laid end to end, already encoded.
  const size_t rows = records.size() / header_.recordLength;
  if (rows == 0) return;
  if (uint64_t(count_) + rows > 0xFFFFFFFFull) throw Error("Die Tabelle " + path_ + " ist voll.");
  // Until the count is written, dBase readers see the old rows only.
  records.push_back(kEndOfFile);
  // The first new record lands where the counted ones end, over the old end-of-file marker: with a
  // header of 97 bytes and 3 records of 20, at byte 157.
  const uint64_t at = uint64_t(header_.headerLength) + uint64_t(count_) * header_.recordLength;
  file_->writeAt(at, records.data(), records.size());
  // writeHeaderCount() below makes the remembered header match the file, so the next refresh()
  // will trust this size; without the update, it would miss the new rows. The maximum covers a
  // file that already reached further.
  lastSize_ = std::max(lastSize_, at + records.size());
  const uint32_t newCount = count_ + static_cast<uint32_t>(rows);
  writeHeaderCount(newCount);
  count_ = newCount;
  damage_.clear();
}

// Writes the count found by refresh(), which also corrects a header that disagreed with the file.
void TableFile::finishWrite() { writeHeaderCount(count_); }

void TableFile::writeHeaderCount(uint32_t newCount) {
  unsigned char part[7];
  stampToday(part);
  putLe32(part + 3, newCount);
  // A second change in place on the same day alters neither date nor count, so the header write is
  // skipped.
  if (std::equal(part, part + 3, date_) && newCount == headerCount_) return;
  file_->writeAt(1, part, sizeof part);
  std::copy(part, part + sizeof part, lastHead_ + 1);
  std::copy(part, part + 3, date_);
  headerCount_ = newCount;
}

// For a memo this is more than a conversion: each call with text appends a new memo and returns
// the pointer to it. Empty text becomes block 0 and needs no memo file.
std::string TableFile::encode(const Field& f, const Value& v) {
  if (f.type != FieldType::Memo) return codec::encode(f, v, header_.codePage);
  const std::string text = codec::memoBytes(v, header_.codePage);
  if (text.empty()) return codec::encodeMemoPointer(f, 0);
  if (!memo_) throw Error(memoProblem_);
  return codec::encodeMemoPointer(f, memo_->append(text));
}

std::string TableFile::memoBytes(std::string_view pointer) const {
  const uint32_t block = codec::decodeMemoPointer(pointer);
  // Tested before memo_, so an empty memo reads as empty even when the memo file could not be
  // opened.
  if (block == 0) return {};
  if (!memo_) throw Error(memoProblem_);
  return memo_->read(block);
}

}  // namespace kx::dbase
