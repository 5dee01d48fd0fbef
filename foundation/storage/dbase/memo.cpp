/*
 * Reads and appends memo texts in a file of equal blocks, where a memo is known by the number of
 * its first block. initialise() writes the header block a new file needs before a MemoFile can be
 * built on it; the constructor then settles the block size that read() and append() share. read()
 * tells from the bytes at the block whether a length precedes the text, whatever the format given,
 * while append() goes by the format and adds at the end of the file.
 */
#include "foundation/storage/dbase/memo.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "foundation/storage/dbase/table.h"

namespace kx::dbase {
namespace {

constexpr uint32_t kDefaultBlock = 512;
constexpr size_t kMaxMemo = 64u << 20;  // no memo of ours comes near; stops runaway reads

std::string cutAtTerminator(std::string s) {
  const size_t end = s.find_first_of(std::string_view("\x1a\x1f", 2));
  if (end != std::string::npos) s.resize(end);
  return s;
}

}  // namespace

MemoFile::MemoFile(std::unique_ptr<ByteFile> file, MemoFormat format) : file_(std::move(file)), format_(format) {
  unsigned char head[32] = {};
  const size_t got = file_->readAt(0, head, sizeof head);
  if (got < 4) throw Error("Die Memodatei " + name() + " ist zu kurz für ihren Kopf.");
  if (format_ == MemoFormat::DBase4 && got >= 22) {
    const uint32_t bs = uint32_t(head[20]) | uint32_t(head[21]) << 8;
    // Bytes 20 and 21 hold the size, low byte first: 0 and 2 give 512. A size below 64 or not a
    // multiple of it is ignored, and blockSize_ keeps its initial value.
    if (bs >= 64 && bs % 64 == 0) blockSize_ = bs;
  }
}

void MemoFile::initialise(ByteFile& file, MemoFormat format, std::string_view tableName) {
  unsigned char head[kDefaultBlock] = {};
  // The first four bytes are the number of the next free block; block 0 is this header, so a new
  // file starts at 1.
  putLe32(head, 1);
  if (format == MemoFormat::DBase3) {
    head[16] = 0x03;
  } else {
    for (size_t i = 0; i < 8 && i < tableName.size(); ++i)
      head[8 + i] = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(tableName[i])));
    head[20] = kDefaultBlock & 0xFF;
    head[21] = kDefaultBlock >> 8;
  }
  file.writeAt(0, head, sizeof head);
}

std::string MemoFile::read(uint32_t block) const {
  // Block 0 is the file header, so a pointer of 0 can only mean that there is no memo.
  if (block == 0) return {};
  const uint64_t size = file_->size();
  const uint64_t offset = uint64_t(block) * blockSize_;
  if (offset >= size)
    throw Error("Memo-Block " + std::to_string(block) + " liegt hinter dem Ende der Memodatei " + name() + ".");
  unsigned char head[8] = {};
  const size_t got = file_->readAt(offset, head, sizeof head);
  if (got == 8 && head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0x00) {
    const uint32_t length = le32(head + 4);
    // The length includes these 8 bytes; a smaller one would wrap around in the unsigned
    // subtraction below.
    if (length < 8) return {};
    const uint64_t textLength = length - 8;
    // Both length checks come before the string is allocated, so a damaged length raises an error
    // instead of claiming up to 4 GB.
    if (offset + 8 + textLength > size)
      throw Error("Memo-Block " + std::to_string(block) + " reicht über das Ende der Memodatei " + name() +
                  " hinaus.");
    if (textLength > kMaxMemo) throw Error("Memo-Block " + std::to_string(block) + " ist unplausibel lang.");
    std::string text(static_cast<size_t>(textLength), '\0');
    readExact(*file_, offset + 8, text.data(), text.size());
    return cutAtTerminator(std::move(text));
  }
  // dBase III: text up to the first 0x1A, read block by block up to the end of the file.
  std::string text;
  std::vector<char> buf(blockSize_);
  uint64_t pos = offset;
  while (pos < size && text.size() < kMaxMemo) {
    const size_t n = file_->readAt(pos, buf.data(), buf.size());
    if (n == 0) break;
    const auto* end = static_cast<const char*>(std::memchr(buf.data(), 0x1A, n));
    if (end) {
      text.append(buf.data(), static_cast<size_t>(end - buf.data()));
      return text;
    }
    text.append(buf.data(), n);
    pos += n;
  }
  return text;
}

uint32_t MemoFile::append(std::string_view bytes) {
  const uint64_t size = file_->size();
  // The place comes from the file size rounded up, not from the header's next free block: 1300
  // bytes in blocks of 512 give block 3. The minimum of 1 keeps the header block.
  const uint64_t endBlock = std::max<uint64_t>(1, (size + blockSize_ - 1) / blockSize_);
  std::string data;
  if (format_ == MemoFormat::DBase4) {
    unsigned char head[8] = {0xFF, 0xFF, 0x08, 0x00};
    // Counts the 8 header bytes and the text but not the two terminators: 5 bytes of text give 13.
    putLe32(head + 4, static_cast<uint32_t>(bytes.size() + 8));
    data.assign(reinterpret_cast<const char*>(head), 8);
  }
  data.append(bytes);
  data.append("\x1a\x1a", 2);
  // Filled up to whole blocks: 510 bytes of text with header and terminators make 520, so with
  // blocks of 512 the memo takes two.
  data.resize((data.size() + blockSize_ - 1) / blockSize_ * blockSize_, '\0');
  const uint64_t blocks = data.size() / blockSize_;
  if (endBlock + blocks > 0xFFFFFFFFull) throw Error("Die Memodatei " + name() + " ist voll.");
  // The text goes first; if the header write after it fails, the next append still finds the end
  // by the file size.
  file_->writeAt(endBlock * blockSize_, data.data(), data.size());
  unsigned char next[4];
  putLe32(next, static_cast<uint32_t>(endBlock + blocks));
  file_->writeAt(0, next, sizeof next);
  return static_cast<uint32_t>(endBlock);
}

}  // namespace kx::dbase
