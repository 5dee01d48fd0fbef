// libFuzzer target for the dBase table reader and the memo reader.
//
// Input: 4 bytes little-endian n, then n bytes of a .dbf file, then the bytes
// of its .dbt memo file. Every value of every row is read, lookups and index
// orders run over it, and the memo bytes are also read block by block in both
// memo dialects. A bad file may only ever raise kx::dbase::Error; anything
// else (a crash, a sanitizer report, another exception, a hang) is a bug.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/storage/dbase/byte_file.h"
#include "foundation/storage/dbase/index_order.h"
#include "foundation/storage/dbase/memo.h"
#include "foundation/storage/dbase/table.h"

using namespace kx::dbase;

namespace {

void readTable(const std::string& dbf, const std::string& memo) {
  try {
    Table t = Table::fromBytes(dbf, memo);
    (void)t.recordCount();
    (void)t.damage();
    (void)t.lastUpdate();
    size_t n = 0;
    t.scan([&](const Row& row) {
      for (int i = 0; i < static_cast<int>(t.fields().size()); ++i) {
        try {
          (void)row.value(i);
          (void)row.text(i);
        } catch (const Error&) {
        }
      }
      return ++n < 2000;
    }, true);
    for (const auto& f : t.fields()) {
      if (f.type == FieldType::Memo) continue;
      IndexOrder order(t, "idx", f.name);
      if (!order.recnos().empty()) (void)order.findAll(t.read(order.recnos().front()).value(f.name));
      (void)t.findFirst({{f.name, std::string("B-1")}});
      (void)t.count({{f.name, int64_t(1)}});
      break;
    }
  } catch (const Error&) {
  }
}

void readMemo(const std::string& memo, MemoFormat format) {
  try {
    MemoFile m(memoryFile(memo, "memo"), format);
    const uint64_t blocks = memo.size() / m.blockSize() + 2;
    for (uint32_t b = 0; b < blocks && b < 64; ++b) {
      try {
        (void)m.read(b);
      } catch (const Error&) {
      }
    }
  } catch (const Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t n = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
  if (n > size - 4) n = size - 4;
  const std::string dbf(reinterpret_cast<const char*>(data + 4), n);
  const std::string memo(reinterpret_cast<const char*>(data + 4 + n), size - 4 - n);
  readTable(dbf, memo);
  readMemo(memo, MemoFormat::DBase3);
  readMemo(memo, MemoFormat::DBase4);
  return 0;
}
