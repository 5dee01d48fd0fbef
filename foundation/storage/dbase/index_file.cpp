/*
 * Keeps a block tree per indexed field beside a dBase table and uses it to answer equality
 * searches and to list rows in key order. An IndexState holds the trees in memory; it is shared
 * through a per-process cache keyed by index path and counts as current only while its stamps
 * match the table and the index file. Loading scans the table for the expected entries, then
 * either checks the file against them or builds new trees. Searches and row writes first make the
 * state current. Row writes then change the table, carry the difference into the trees, and
 * finally write the changed blocks and a new stamp.
 */
#include "foundation/storage/dbase/index_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "foundation/platform/fs.h"
#include "foundation/storage/dbase/byte_file.h"
#include "foundation/storage/dbase/match.h"
#include "foundation/storage/dbase/table_file.h"

namespace kx::dbase {
namespace {

constexpr uint32_t kUnit = 512;   // page numbers count these
constexpr uint32_t kBlock = 1024;  // one node or tag header: two units
constexpr uint32_t kUnitsPerBlock = kBlock / kUnit;
// The table ends exactly where the first tag header may begin: 544 + 47 * 32 = 2048 bytes, which
// is 4 units of 512. Raising kMaxTags would run entries into unit 4.
constexpr uint32_t kTagTableAt = 544;
constexpr uint32_t kTagEntryLength = 32;
constexpr size_t kMaxTags = 47;
constexpr uint32_t kFirstTagHeaderUnit = 4;  // file header and tag table fill units 0 to 3
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr int kMaxDepth = 32;
// The stamp in the file header's unused bytes (see index_file.h).
constexpr size_t kMagicAt = 48;
constexpr char kMagic[4] = {'K', 'X', 'I', 'X'};
// The state byte lies below kChecksumAt, so changing it alone also makes the stored checksum
// wrong.
constexpr size_t kStateAt = 52;
constexpr char kClean = 'C';
constexpr char kWriting = 'W';
constexpr size_t kSizeAt = 56;
constexpr size_t kTimeAt = 64;
constexpr size_t kCountAt = 72;
constexpr size_t kDateAt = 76;
constexpr size_t kChecksumAt = 80;
// Ends right after the four checksum bytes at 80. writeChanges rewrites just this much, because
// header units, names and key types in the tag table do not change once the trees exist.
constexpr size_t kStampedBytes = 84;

// ------------------------------------------------------------ stamps

// The table as the index was written for: its change stamp and header date.
struct TableStamp {
  ChangeStamp change;
  unsigned char date[3] = {};
  bool operator==(const TableStamp& o) const { return change == o.change && std::equal(date, date + 3, o.date); }
};

using platform::FileStamp;

// A file that cannot be stamped gives the default FileStamp, so the result can be compared without
// a special case.
FileStamp fileStampOf(const std::string& path) { return platform::fileStamp(path).value_or(FileStamp{}); }

// Built the same way when loading, checking and finishing; any difference between two of these
// makes the index count as out of date. The year is kept as an offset from 1900, as the header
// date stores it.
TableStamp tableStampOf(const Table& t) {
  TableStamp s;
  s.change = t.changeStamp();
  const Date d = t.lastUpdate();
  s.date[0] = static_cast<unsigned char>(d.year - 1900);
  s.date[1] = static_cast<unsigned char>(d.month);
  s.date[2] = static_cast<unsigned char>(d.day);
  return s;
}

// These helpers do no bounds check: the string must already reach past the last byte written or
// read.
void put32(std::string& b, size_t at, uint32_t v) { putLe32(reinterpret_cast<unsigned char*>(&b[at]), v); }
void put16(std::string& b, size_t at, uint32_t v) { putLe16(reinterpret_cast<unsigned char*>(&b[at]), v); }
uint32_t get32(std::string_view b, size_t at) { return le32(reinterpret_cast<const unsigned char*>(b.data() + at)); }
uint16_t get16(std::string_view b, size_t at) { return le16(reinterpret_cast<const unsigned char*>(b.data() + at)); }
// Low half first, so the eight bytes are little-endian as a whole and get64 can join the two
// halves again.
void put64(std::string& b, size_t at, uint64_t v) {
  put32(b, at, static_cast<uint32_t>(v));
  put32(b, at + 4, static_cast<uint32_t>(v >> 32));
}
uint64_t get64(std::string_view b, size_t at) { return get32(b, at) | uint64_t(get32(b, at + 4)) << 32; }

// Each byte is mixed in by exclusive or, then multiplied; unsigned overflow wraps, which is part
// of the result. Byte order matters, so swapped bytes normally change the value too.
uint32_t checksum(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

void todayInto(std::string& b, size_t at) {
  unsigned char d[3];
  stampToday(d);
  std::memcpy(&b[at], d, 3);
}

// ------------------------------------------------------------ keys

struct Entry {
  match::Key key;
  // The file stores this number plus one, see nodeBytes and readTree.
  uint32_t recno;  // 0-based
};

// The record number breaks ties, so two rows with the same key are still distinct entries with a
// fixed order. removeEntry relies on this to hit the right row, and lookup to start at the first
// of a run of equal keys.
bool less(const Entry& a, const Entry& b) {
  if (a.key < b.key) return true;
  if (b.key < a.key) return false;
  return a.recno < b.recno;
}
// Equality is derived from the ordering alone, so it cannot disagree with the order the trees are
// sorted by.
bool sameKey(const match::Key& a, const match::Key& b) { return !(a < b) && !(b < a); }

// A number as dBase IV index keys hold it: the exponent (52 plus the digits
// before the decimal point), the digit count shifted by 2 with the sign in
// bit 7, then up to 20 digits, two to a byte.
std::string bcd(long double v) {
  // Worked example: -12.5 gives whole "12", fraction "5" and exponent 2, so the bytes are 0x36,
  // 0x8C (3 digits << 2 with the sign bit), 0x12, 0x50 and zeros. The value is rounded to ten
  // decimals first.
  std::string out(12, '\0');
  const bool negative = v < 0;
  char text[96];
  std::snprintf(text, sizeof text, "%.10Lf", std::fabs(v));
  std::string whole(text), fraction;
  if (const auto dot = whole.find('.'); dot != std::string::npos) {
    fraction = whole.substr(dot + 1);
    whole.resize(dot);
  }
  // Leading zeros go, so "0" becomes empty. find_first_not_of returns npos when there are only
  // zeros, hence the min with the size.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  int exponent = static_cast<int>(whole.size());
  std::string digits = whole + fraction;
  // Below one, the zeros after the point turn into a negative exponent: 0.05 has the digits "05",
  // so the exponent is -1, the digits become "5" and the first byte 0x33.
  if (whole.empty()) {
    const size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
    exponent = -static_cast<int>(lead);
    digits.erase(0, lead);
  }
  if (digits.size() > 20) digits.resize(20);
  // Zero has no digits left; it gets exponent 0 and no sign, so negative and positive zero give
  // the same bytes.
  if (digits.empty()) exponent = 0;
  out[0] = static_cast<char>(0x34 + exponent);
  out[1] = static_cast<char>((digits.size() << 2) | (negative && !digits.empty() ? 0x80 : 0));
  for (size_t i = 0; i < digits.size(); ++i) {
    const int d = digits[i] - '0';
    // Even positions fill the high half of a byte, odd ones the low half; an odd digit count
    // leaves the last low half zero.
    out[2 + i / 2] = static_cast<char>(out[2 + i / 2] | (i % 2 == 0 ? d << 4 : d));
  }
  return out;
}

// A day number yyyymmdd as the Julian day, an 8-byte double.
std::string julian(long double yyyymmdd) {
  const long n = std::lround(static_cast<double>(yyyymmdd));
  const long y = n / 10000, m = n / 100 % 100, d = n % 100;
  // Counts the year from March, so that the leap day falls at its end: January and February belong
  // to the year before. For 20000101, a is 1, yy is 6799 and mm is 10, which leads to day 2451545.
  const long a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
  const double jdn = double(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
  std::string out(8, '\0');
  uint64_t bits;
  std::memcpy(&bits, &jdn, 8);
  put64(out, 0, bits);
  return out;
}

// ------------------------------------------------------------ the tree in memory

struct Node {
  uint32_t unit = 0;
  bool leaf = true;
  bool dirty = false;
  // A leaf's entries; a branch's partition of each child: the child's
  // entries are above the previous partition and at most its own.
  std::vector<Entry> entries;
  // Ids are positions in TagTree::nodes, not units of the file; nodeBytes translates them through
  // Node::unit. In a branch, children and entries have the same length.
  std::vector<uint32_t> children;  // node ids
  // Kept in memory only. buildTree and readTree set it, and a leaf split relinks it.
  uint32_t next = kNone;           // the next leaf in key order
};

// One index: the layout derived from its field by tagFor, and the nodes of its tree. Nodes are
// appended and not removed singly, so ids stay valid while the tree grows, but references into
// nodes do not.
struct TagTree {
  IndexTag def;
  Field field;
  char keyType = 'C';
  uint16_t keyLength = 0;
  uint16_t recordLength = 0;
  uint16_t maxKeys = 0;
  uint32_t headerUnit = 0;
  uint32_t root = 0;
  // Set when the root moves or the tree is built, because the tag header names the root's unit.
  bool headerDirty = false;
  std::vector<Node> nodes;

  // Turns a key into exactly keyLength bytes. A key that is not a number is written as zero for
  // numeric fields and as day number 0 for dates; text is padded with blanks or cut.
  std::string diskKey(const match::Key& k) const {
    switch (field.type) {
      case FieldType::Numeric:
      case FieldType::Float: return bcd(k.kind() == match::Key::Kind::Number ? k.number() : 0);
      case FieldType::Date: return julian(k.kind() == match::Key::Kind::Number ? k.number() : 0);
      default: {
        std::string bytes = k.kind() == match::Key::Kind::Bytes ? k.text() : std::string();
        bytes.resize(keyLength, ' ');
        return bytes;
      }
    }
  }
  // The upper bound of a node. Precondition: the node has at least one entry, so an empty leaf
  // must not be passed. For a branch this is its last partition, which bounds the whole subtree.
  const Entry& maxEntry(uint32_t id) const {
    const Node& n = nodes[id];
    return n.entries.back();
  }
};

// Derives the page layout for a tag and throws for a name, field type or width that cannot be
// indexed. The limit of 10 characters leaves a zero byte after the name in its tag table slot.
TagTree tagFor(const Table& table, const IndexTag& tag) {
  TagTree t;
  t.def = tag;
  t.field = table.fields()[static_cast<size_t>(table.requireField(tag.field))];
  if (tag.name.empty() || tag.name.size() > 10)
    throw Error("Der Indexname \"" + tag.name + "\" muss 1 bis 10 Zeichen lang sein.");
  switch (t.field.type) {
    case FieldType::Numeric:
    case FieldType::Float: t.keyType = 'N'; t.keyLength = 12; break;
    case FieldType::Date: t.keyType = 'D'; t.keyLength = 8; break;
    case FieldType::Logical: t.keyType = 'C'; t.keyLength = 1; break;
    case FieldType::Character: t.keyType = 'C'; t.keyLength = static_cast<uint16_t>(t.field.width); break;
    case FieldType::Memo: throw Error("Ein Memofeld (" + t.field.name + ") kann kein Indexschlüssel sein.");
  }
  // A record is a 4-byte number plus the key, rounded up to a multiple of 4: a numeric key of 12
  // gives 16, a date key of 8 gives 12.
  t.recordLength = static_cast<uint16_t>((4 + t.keyLength + 3) / 4 * 4);
  // The 12 bytes set aside are the 8 before the first record and the 4 after the last, which hold
  // the last child or the zero of a leaf. A numeric tag thus has (1024 - 12) / 16 = 63 keys.
  t.maxKeys = static_cast<uint16_t>((kBlock - 12) / t.recordLength);
  // Splitting must leave entries on both sides. Widths up to 500 give records of at most 504 bytes
  // and still pass.
  if (t.maxKeys < 2) throw Error("Das Feld " + t.field.name + " ist zu breit für einen Index.");
  return t;
}

// The key is taken from the raw bytes of the record, so entries made by a scan and entries made
// after a write agree.
match::Key keyOfRow(const TagTree& t, const Row& row) {
  return match::storedKey(t.field, std::string_view(row.raw()).substr(static_cast<size_t>(t.field.offset),
                                                                     static_cast<size_t>(t.field.width)));
}

}  // namespace

struct IndexState {
  std::string path;
  std::vector<TagTree> tags;
  // Also the allocator: newNode takes the next unit from here and advances it, and no unit is
  // given back.
  uint32_t units = 0;  // units in the file
  std::string created = std::string(3, '\0');
  // The table state that the trees describe. It is written into the file header and compared again
  // by readFileInto and current.
  TableStamp tableStamp;
  // The index file as this process last read or wrote it; a difference shows that something else
  // has changed the file.
  FileStamp fileStamp;
  bool written = false;  // the file holds what memory holds
};

namespace {

// ------------------------------------------------------------ building and changing trees

uint32_t newNode(TagTree& t, IndexState& s, bool leaf) {
  Node n;
  n.leaf = leaf;
  // The node is born dirty, so a later in-place write also extends the file to cover its block.
  // Callers must fetch node references again afterwards, because push_back may move the vector.
  n.unit = s.units;
  n.dirty = true;
  s.units += kUnitsPerBlock;
  t.nodes.push_back(std::move(n));
  return static_cast<uint32_t>(t.nodes.size() - 1);
}

// A fresh tree of sorted entries, nodes three quarters full.
void buildTree(TagTree& t, IndexState& s, std::vector<Entry> sorted) {
  t.nodes.clear();
  t.headerDirty = true;
  // The free quarter lets later inserts go in without splitting at once. With 63 keys, a leaf
  // starts with 47 entries and a branch with 48 children, so 1000 entries make 22 leaves under a
  // single root.
  const size_t fill = std::max<size_t>(1, t.maxKeys * 3 / 4);
  std::vector<uint32_t> level;
  // An empty table still gets a root: one leaf with no entries, the one place where readTree
  // accepts an empty leaf.
  if (sorted.empty()) {
    t.root = newNode(t, s, true);
    return;
  }
  for (size_t i = 0; i < sorted.size(); i += fill) {
    const uint32_t id = newNode(t, s, true);
    const size_t end = std::min(sorted.size(), i + fill);
    t.nodes[id].entries.assign(std::make_move_iterator(sorted.begin() + static_cast<std::ptrdiff_t>(i)),
                               std::make_move_iterator(sorted.begin() + static_cast<std::ptrdiff_t>(end)));
    if (!level.empty()) t.nodes[level.back()].next = id;
    level.push_back(id);
  }
  // Each round puts one level of branches over the last one, until a single node is left as the
  // root. A partition is the largest entry of its child, exact at this point.
  while (level.size() > 1) {
    std::vector<uint32_t> up;
    for (size_t i = 0; i < level.size(); i += fill + 1) {
      const uint32_t id = newNode(t, s, false);
      for (size_t j = i; j < std::min(level.size(), i + fill + 1); ++j) {
        t.nodes[id].children.push_back(level[j]);
        t.nodes[id].entries.push_back(t.maxEntry(level[j]));
      }
      up.push_back(id);
    }
    level = std::move(up);
  }
  t.root = level[0];
}

// The first child whose partition is at or above e; the last one when none is.
size_t childFor(const Node& n, const Entry& e) {
  // The branch must have at least one child, as it otherwise has no last position to fall back on.
  const auto it = std::lower_bound(n.entries.begin(), n.entries.end(), e, less);
  return it == n.entries.end() ? n.entries.size() - 1 : static_cast<size_t>(it - n.entries.begin());
}

// A branch may hold one child more than it has keys on disk, since the last child is written
// without a key.
bool overfull(const TagTree& t, const Node& n) {
  return n.leaf ? n.entries.size() > t.maxKeys : n.children.size() > size_t(t.maxKeys) + 1;
}

// Descends to the leaf, inserts in order, then splits upwards while a node is too full. The path
// remembers each branch and the child position taken, since nodes have no parent link.
void insertEntry(TagTree& t, IndexState& s, Entry e) {
  std::vector<std::pair<uint32_t, size_t>> path;
  uint32_t id = t.root;
  while (!t.nodes[id].leaf) {
    Node& n = t.nodes[id];
    const size_t i = childFor(n, e);
    // Without raising the bound, leafFor would report that the new entry lies above the whole
    // tree, and neither lookup nor removal could reach it.
    if (less(n.entries[i], e)) {  // above every partition: the last one grows
      n.entries[i] = e;
      n.dirty = true;
    }
    path.emplace_back(id, i);
    id = n.children[i];
  }
  {
    Node& leaf = t.nodes[id];
    leaf.entries.insert(std::lower_bound(leaf.entries.begin(), leaf.entries.end(), e, less), std::move(e));
    leaf.dirty = true;
  }
  uint32_t cur = id;
  while (overfull(t, t.nodes[cur])) {
    const uint32_t right = newNode(t, s, t.nodes[cur].leaf);
    // Both references are taken only after newNode, which may have moved the nodes. A leaf with 64
    // entries where 63 fit is cut into 32 and 32.
    Node& left = t.nodes[cur];
    Node& r = t.nodes[right];
    const size_t half = (left.leaf ? left.entries.size() : left.children.size()) / 2;
    r.entries.assign(left.entries.begin() + static_cast<std::ptrdiff_t>(half), left.entries.end());
    left.entries.erase(left.entries.begin() + static_cast<std::ptrdiff_t>(half), left.entries.end());
    if (left.leaf) {
      // The new right leaf goes between the left one and its old successor, so walking the chain
      // still gives key order.
      r.next = left.next;
      left.next = right;
    } else {
      r.children.assign(left.children.begin() + static_cast<std::ptrdiff_t>(half), left.children.end());
      left.children.resize(half);
    }
    left.dirty = true;
    // The root itself was split: the tree grows by one level at the top, which keeps the leaves
    // equally deep. The tag header has to follow to the new root.
    if (path.empty()) {
      const uint32_t root = newNode(t, s, false);
      t.nodes[root].children = {cur, right};
      t.nodes[root].entries = {t.maxEntry(cur), t.maxEntry(right)};
      t.root = root;
      t.headerDirty = true;
      break;
    }
    // Copied rather than referenced, because the path entry is dropped in the next line.
    const auto [pid, ci] = path.back();
    path.pop_back();
    Node& p = t.nodes[pid];
    // The right half takes over the old partition, which still bounds it from above; the left half
    // gets its own new maximum. The parent gains one child and may now be too full itself, so the
    // loop goes on with it.
    Entry rightPartition = p.entries[ci];
    p.entries[ci] = t.maxEntry(cur);
    p.entries.insert(p.entries.begin() + static_cast<std::ptrdiff_t>(ci) + 1, std::move(rightPartition));
    p.children.insert(p.children.begin() + static_cast<std::ptrdiff_t>(ci) + 1, right);
    p.dirty = true;
    cur = pid;
  }
}

// The leaf where an entry e belongs (each partition bounds its child from
// above), kNone when e is above every entry of the tree.
uint32_t leafFor(const TagTree& t, const Entry& e) {
  uint32_t id = t.root;
  while (!t.nodes[id].leaf) {
    const Node& n = t.nodes[id];
    const auto it = std::lower_bound(n.entries.begin(), n.entries.end(), e, less);
    // Unlike childFor, this does not fall back to the last child: a search or removal has nothing
    // to find above the last bound.
    if (it == n.entries.end()) return kNone;
    id = n.children[static_cast<size_t>(it - n.entries.begin())];
  }
  return id;
}

// Removes an entry; partitions stay (they remain bounds), a leaf may run empty.
bool removeEntry(TagTree& t, const Entry& e) {
  const uint32_t id = leafFor(t, e);
  if (id == kNone) return false;
  Node& leaf = t.nodes[id];
  const auto it = std::lower_bound(leaf.entries.begin(), leaf.entries.end(), e, less);
  // lower_bound gives the first entry not below e; only when e is not below that entry either are
  // the two equal.
  if (it == leaf.entries.end() || less(e, *it)) return false;
  leaf.entries.erase(it);
  leaf.dirty = true;
  return true;
}

// Record numbers of the entries with key k, in index order.
std::vector<uint32_t> lookup(const TagTree& t, const match::Key& k, bool firstOnly) {
  std::vector<uint32_t> out;
  // Record number 0 is the smallest possible, so this position is at or before the first entry
  // with the key.
  const Entry low{k, 0};
  uint32_t id = leafFor(t, low);
  if (id == kNone) return out;
  auto pos = std::lower_bound(t.nodes[id].entries.begin(), t.nodes[id].entries.end(), low, less);
  // Equal keys may run over several leaves. The chain also carries the search past a leaf that
  // removals have emptied, and past a first leaf whose loose partition promised more than it
  // holds.
  while (id != kNone) {
    const Node& leaf = t.nodes[id];
    for (; pos != leaf.entries.end(); ++pos) {
      if (!sameKey(pos->key, k)) return out;
      out.push_back(pos->recno);
      if (firstOnly) return out;
    }
    id = leaf.next;
    if (id != kNone) pos = t.nodes[id].entries.begin();
  }
  return out;
}

// Start of the leaf chain, found by following the first child at each level; it may be an empty
// leaf.
uint32_t firstLeaf(const TagTree& t) {
  uint32_t id = t.root;
  while (!t.nodes[id].leaf) id = t.nodes[id].children.front();
  return id;
}

// ------------------------------------------------------------ bytes of the file

std::string nodeBytes(const TagTree& t, const Node& n) {
  std::string b(kBlock, '\0');
  const size_t rl = t.recordLength;
  if (n.leaf) {
    put32(b, 0, static_cast<uint32_t>(n.entries.size()));
    for (size_t i = 0; i < n.entries.size(); ++i) {
      // Record numbers are 1-based on disk, so recno 0 is written as 1.
      put32(b, 8 + i * rl, n.entries[i].recno + 1);
      const std::string key = t.diskKey(n.entries[i].key);
      std::memcpy(&b[8 + i * rl + 4], key.data(), key.size());
    }
    return b;  // the zero after the last entry says "leaf"
  }
  // With n children only n - 1 partitions are stored. The last child's unit stands alone after
  // them; its bound exists in memory only and readTree gets it back from the child.
  const size_t keyed = n.children.size() - 1;
  put32(b, 0, static_cast<uint32_t>(keyed));
  for (size_t i = 0; i < keyed; ++i) {
    put32(b, 8 + i * rl, t.nodes[n.children[i]].unit);
    const std::string key = t.diskKey(n.entries[i].key);
    std::memcpy(&b[8 + i * rl + 4], key.data(), key.size());
  }
  put32(b, 8 + keyed * rl, t.nodes[n.children.back()].unit);
  return b;
}

// The unit count in here is as old as the last time this header was written, since it is rewritten
// only when the root moves. The count that readFileInto checks is the one in the file header.
std::string tagHeaderBytes(const TagTree& t, uint32_t units) {
  std::string b(kBlock, '\0');
  put32(b, 0, t.nodes[t.root].unit);
  put32(b, 4, units);
  b[8] = 0x10;
  b[9] = t.keyType;
  put16(b, 12, t.keyLength);
  put16(b, 14, t.maxKeys);
  put16(b, 16, t.keyType == 'C' ? 0 : 1);
  put16(b, 18, t.recordLength);
  b[23] = 0;  // not unique
  std::memcpy(&b[24], t.field.name.data(), std::min<size_t>(t.field.name.size(), 100));
  return b;
}

// The file header with tag table: units 0 to 3. stamped with state.
std::string headerBytes(const IndexState& s, const std::string& tableStem, char state) {
  // The result is exactly 2048 bytes. Table stem and tag names are cut or limited to their slots,
  // and the zeros around them end the text.
  std::string b(kFirstTagHeaderUnit * kUnit, '\0');
  b[0] = 2;
  std::memcpy(&b[1], s.created.data(), 3);
  std::memcpy(&b[4], tableStem.data(), std::min<size_t>(tableStem.size(), 16));
  put16(b, 20, kUnitsPerBlock);
  put16(b, 22, kBlock);
  b[24] = 1;  // production index
  b[25] = 48;
  b[26] = kTagEntryLength;
  put16(b, 28, static_cast<uint32_t>(s.tags.size()));
  put32(b, 32, s.units);
  todayInto(b, 44);
  std::memcpy(&b[kMagicAt], kMagic, 4);
  b[kStateAt] = state;
  put64(b, kSizeAt, s.tableStamp.change.file.size);
  put64(b, kTimeAt, static_cast<uint64_t>(s.tableStamp.change.file.modified));
  put32(b, kCountAt, s.tableStamp.change.records);
  std::memcpy(&b[kDateAt], s.tableStamp.date, 3);
  // Must come after all bytes below 80 are set. The tag table filled in next is not covered by the
  // checksum; readFileInto compares its names, and the tag headers it points to, with the wanted
  // tags instead.
  put32(b, kChecksumAt, checksum(std::string_view(b).substr(0, kChecksumAt)));
  for (size_t i = 0; i < s.tags.size(); ++i) {
    const size_t at = kTagTableAt + i * kTagEntryLength;
    put32(b, at, s.tags[i].headerUnit);
    std::memcpy(&b[at + 4], s.tags[i].def.name.data(), s.tags[i].def.name.size());
    b[at + 15] = 0x10;
    b[at + 19] = 0x02;
    b[at + 20] = s.tags[i].keyType;
  }
  return b;
}

// Lays out the complete file from memory. The units of headers and nodes were handed out below
// s.units, so each block lands inside the string.
std::string wholeFile(const IndexState& s, const std::string& tableStem) {
  std::string out(size_t(s.units) * kUnit, '\0');
  const std::string head = headerBytes(s, tableStem, kClean);
  out.replace(0, head.size(), head);
  for (const TagTree& t : s.tags) {
    out.replace(size_t(t.headerUnit) * kUnit, kBlock, tagHeaderBytes(t, s.units));
    for (const Node& n : t.nodes) out.replace(size_t(n.unit) * kUnit, kBlock, nodeBytes(t, n));
  }
  return out;
}

void markClean(IndexState& s) {
  for (TagTree& t : s.tags) {
    t.headerDirty = false;
    for (Node& n : t.nodes) n.dirty = false;
  }
}

// Writes the whole file beside the old one and renames it over it.
void writeWhole(IndexState& s, const std::string& tableStem) {
  const std::string temp = s.path + ".neu";
  {
    // The inner block closes the new file before it is moved. Until the move, the old index file
    // is untouched.
    auto f = openFile(temp, FileMode::CreateOrReplace);
    const std::string bytes = wholeFile(s, tableStem);
    f->writeAt(0, bytes.data(), bytes.size());
  }
  if (!platform::moveFile(temp, s.path)) {
    platform::removeFile(temp);
    throw Error("Die Indexdatei " + s.path + " lässt sich nicht schreiben.");
  }
  // Only after the move does memory match the file: the dirty marks go, and the file stamp is
  // taken from the file now at this path.
  markClean(s);
  s.fileStamp = fileStampOf(s.path);
  s.written = true;
}

// Writes the nodes that changed in place, between the "writing" mark and the new stamp.
void writeChanges(IndexState& s, const std::string& tableStem) {
  auto f = openFile(s.path, FileMode::ReadWrite);
  const char writing = kWriting;
  // Goes first, before any block changes. If the process stops before the new stamp is written,
  // the header no longer matches its checksum, and the next load builds the index again.
  f->writeAt(kStateAt, &writing, 1);
  for (TagTree& t : s.tags) {
    for (Node& n : t.nodes) {
      if (!n.dirty) continue;
      const std::string bytes = nodeBytes(t, n);
      f->writeAt(uint64_t(n.unit) * kUnit, bytes.data(), bytes.size());
      n.dirty = false;
    }
  }
  for (TagTree& t : s.tags) {
    if (!t.headerDirty) continue;  // rewritten when its root moved
    const std::string bytes = tagHeaderBytes(t, s.units);
    f->writeAt(uint64_t(t.headerUnit) * kUnit, bytes.data(), bytes.size());
    t.headerDirty = false;
  }
  const std::string head = headerBytes(s, tableStem, kClean);
  // The last write: it replaces the mark, unit count, table stamp and checksum in one go, after
  // the blocks and tag headers.
  f->writeAt(0, head.data(), kStampedBytes);
  // The file is closed before its stamp is read, so that the stamp describes the finished write
  // and current does not take our own change for a foreign one.
  f.reset();
  s.fileStamp = fileStampOf(s.path);
}

// ------------------------------------------------------------ reading the file

struct Rejected {
  // Completes the rebuild message. Thrown while reading the index file and caught in load, which
  // then builds the trees from the table.
  std::string why;
};

// Every tag's entries as the table's live rows give them, sorted.
std::vector<std::vector<Entry>> expectedEntries(const Table& table, const std::vector<TagTree>& tags) {
  // One list per tag, in tag order, all filled by a single scan. readTree can therefore compare
  // the file entry by entry, and buildTree can use the same lists directly.
  std::vector<std::vector<Entry>> out(tags.size());
  table.scan([&](const Row& row) {
    for (size_t i = 0; i < tags.size(); ++i) out[i].push_back({keyOfRow(tags[i], row), row.recno()});
    return true;
  });
  for (auto& v : out) std::stable_sort(v.begin(), v.end(), less);
  return out;
}

// Reads a tag's tree from the file and checks every entry against the
// expected ones; the nodes keep their units.
void readTree(TagTree& t, std::string_view file, uint32_t rootUnit, std::vector<Entry>& expected) {
  t.nodes.clear();
  size_t next = 0;  // next expected entry
  std::set<uint32_t> seen;
  int leafDepth = -1;
  uint32_t lastLeaf = kNone;
  // Returns the node id.
  std::function<uint32_t(uint32_t, int)> read = [&](uint32_t unit, int depth) -> uint32_t {
    if (depth > kMaxDepth) throw Rejected{"der Baum ist zu tief"};
    // Units 0 to 3 are the file header, so no page may lie there. A unit met twice means that the
    // pages form a loop or share a child, and is refused too.
    if (unit < kFirstTagHeaderUnit || uint64_t(unit) * kUnit + kBlock > file.size() || !seen.insert(unit).second)
      throw Rejected{"Seite " + std::to_string(unit) + " ist ungültig"};
    const std::string_view page = file.substr(size_t(unit) * kUnit, kBlock);
    const uint32_t n = get32(page, 0);
    const size_t rl = t.recordLength;
    // Has to be checked before the next read: only with n within maxKeys does the position 8 + n *
    // rl stay inside the page.
    if (n > t.maxKeys) throw Rejected{"Seite " + std::to_string(unit) + " nennt zu viele Schlüssel"};
    const uint32_t right = get32(page, 8 + n * rl);
    const uint32_t id = static_cast<uint32_t>(t.nodes.size());
    // The recursion below appends more nodes and may move them, so the node is reached through its
    // id each time and not through a reference.
    t.nodes.emplace_back();
    t.nodes[id].unit = unit;
    // No page has unit 0, so a zero after the last record can only mean a leaf.
    if (right == 0) {
      if (leafDepth >= 0 && leafDepth != depth) throw Rejected{"die Blätter liegen verschieden tief"};
      leafDepth = depth;
      // A parent takes its partition from the child's last entry, so only the root may be empty. A
      // file in which removals have emptied a leaf is therefore rebuilt when it is next read.
      if (n == 0 && depth > 0) throw Rejected{"ein Blatt ist leer"};
      std::vector<Entry> entries;
      for (uint32_t i = 0; i < n; ++i) {
        if (next >= expected.size()) throw Rejected{"mehr Schlüssel als Sätze"};
        // Entries are moved out of the expected list, which saves copying the keys; after a
        // rejection the list is no longer usable and load scans the table again.
        Entry& e = expected[next++];
        if (get32(page, 8 + i * rl) != e.recno + 1 || page.substr(8 + i * rl + 4, t.keyLength) != t.diskKey(e.key))
          throw Rejected{"Schlüssel und Sätze stimmen nicht überein"};
        entries.push_back(std::move(e));
      }
      t.nodes[id].entries = std::move(entries);
      // Leaves are met from left to right, so linking each one to its predecessor restores the
      // chain that the file does not hold.
      if (lastLeaf != kNone) t.nodes[lastLeaf].next = id;
      lastLeaf = id;
      return id;
    }
    t.nodes[id].leaf = false;
    std::vector<uint32_t> children;
    std::vector<std::string> keys;
    for (uint32_t i = 0; i <= n; ++i) {
      // The last child comes from the word after the keys. Reading the children in order keeps the
      // expected entries in step.
      const uint32_t child = read(i < n ? get32(page, 8 + i * rl) : right, depth + 1);
      children.push_back(child);
      if (i < n) keys.emplace_back(page.substr(8 + i * rl + 4, t.keyLength));
    }
    t.nodes[id].children = children;
    for (size_t i = 0; i < children.size(); ++i) {
      t.nodes[id].entries.push_back(t.maxEntry(children[i]));
      // A partition above its child's entries is still right; rewrite it tight.
      if (i < keys.size() && keys[i] != t.diskKey(t.nodes[id].entries[i].key)) t.nodes[id].dirty = true;
    }
    return id;
  };
  t.root = read(rootUnit, 0);
  // Catches an index that is sound in itself but lacks rows at the end.
  if (next != expected.size()) throw Rejected{"es fehlen Schlüssel"};
}

// The checks run from cheap to costly, and each one makes the next reads possible: length before
// header fields, checksum before the stamp, key layout before the tree. The caller must have set
// the tags and tableStamp of s; expected must follow the same tag order.
void readFileInto(IndexState& s, std::string_view file,
                  std::vector<std::vector<Entry>>& expected) {
  if (file.size() < kFirstTagHeaderUnit * kUnit || file.size() % kUnit != 0) throw Rejected{"die Länge stimmt nicht"};
  if (file[0] != 2 || get16(file, 20) != kUnitsPerBlock || get16(file, 22) != kBlock ||
      std::memcmp(file.data() + kMagicAt, kMagic, 4) != 0)
    throw Rejected{"der Kopf ist unbekannt"};
  if (get32(file, kChecksumAt) != checksum(file.substr(0, kChecksumAt))) throw Rejected{"der Kopf ist beschädigt"};
  if (file[kStateAt] != kClean) throw Rejected{"das Schreiben wurde nicht beendet"};
  TableStamp stamp;
  stamp.change.file.size = get64(file, kSizeAt);
  stamp.change.file.modified = static_cast<int64_t>(get64(file, kTimeAt));
  stamp.change.records = get32(file, kCountAt);
  std::memcpy(stamp.date, file.data() + kDateAt, 3);
  if (!(stamp == s.tableStamp)) throw Rejected{"sie ist älter als die Tabelle"};
  s.units = get32(file, 32);
  // The count must match the real length, because newNode appends at this unit; a wrong count
  // would put new blocks over old ones or leave a gap.
  if (uint64_t(s.units) * kUnit != file.size()) throw Rejected{"die Seitenzahl stimmt nicht"};
  if (get16(file, 28) != s.tags.size()) throw Rejected{"sie hat andere Indizes"};
  std::memcpy(s.created.data(), file.data() + 1, 3);
  for (size_t i = 0; i < s.tags.size(); ++i) {
    TagTree& t = s.tags[i];
    const size_t at = kTagTableAt + i * kTagEntryLength;
    std::string name(file.substr(at + 4, 11));
    name.resize(std::min(name.find('\0'), name.size()));
    if (name != t.def.name) throw Rejected{"sie hat andere Indizes"};
    t.headerUnit = get32(file, at);
    if (t.headerUnit < kFirstTagHeaderUnit || uint64_t(t.headerUnit) * kUnit + kBlock > file.size())
      throw Rejected{"der Kopf des Index " + name + " fehlt"};
    const std::string_view head = file.substr(size_t(t.headerUnit) * kUnit, kBlock);
    std::string expr(head.substr(24, 100));
    expr.resize(std::min(expr.find('\0'), expr.size()));
    // The tag must have the layout that tagFor derived from the table, since readTree computes its
    // positions from it. A field that has changed its width is caught here.
    if (head[9] != t.keyType || get16(head, 12) != t.keyLength || get16(head, 18) != t.recordLength ||
        get16(head, 14) != t.maxKeys || expr != t.field.name)
      throw Rejected{"der Index " + name + " hat einen anderen Schlüssel"};
    readTree(t, file, get32(head, 0), expected[i]);
  }
}

// Keyed by index path. The states are shared: table objects open on the same file work on the same
// trees while the cached state stays current.
std::map<std::string, std::shared_ptr<IndexState>>& cache() {
  static std::map<std::string, std::shared_ptr<IndexState>> states;
  return states;
}

// Order and spelling count: the same tags in a different order are a different index, because the
// tag table is compared position by position.
bool sameTags(const IndexState& s, const std::vector<IndexTag>& tags) {
  if (s.tags.size() != tags.size()) return false;
  for (size_t i = 0; i < tags.size(); ++i)
    if (s.tags[i].def.name != tags[i].name || s.tags[i].def.field != tags[i].field)
      return false;
  return true;
}

// A state for the table as it is now: read from its index file when that is
// current and sound, else built from the table and written.
std::shared_ptr<IndexState> load(const Table& table, const std::vector<IndexTag>& tags, std::string& reason) {
  auto s = std::make_shared<IndexState>();
  s->path = IndexedTable::indexPathOf(table.path());
  if (tags.empty() || tags.size() > kMaxTags) throw Error("Ein Index braucht 1 bis 47 Schlüssel.");
  for (const IndexTag& tag : tags) s->tags.push_back(tagFor(table, tag));
  // Taken before the scan, so a stamp is never newer than the entries collected under it.
  s->tableStamp = tableStampOf(table);
  auto expected = expectedEntries(table, s->tags);
  reason.clear();
  const auto bytes = platform::readFile(s->path);
  if (!bytes) {
    reason = "Die Indexdatei " + s->path + " fehlt.";
  } else {
    try {
      readFileInto(*s, *bytes, expected);
      s->fileStamp = fileStampOf(s->path);
      s->written = true;
      return s;
    } catch (const Rejected& r) {
      reason = "Die Indexdatei " + s->path + " wird neu aufgebaut: " + r.why + ".";
      expected = expectedEntries(table, s->tags);  // the reading took entries out
    }
  }
  stampToday(reinterpret_cast<unsigned char*>(s->created.data()));
  // Starts numbering again, discarding what a rejected file may have set. The tag headers come
  // first: with two tags they take units 4 and 6, and the first node gets unit 8.
  s->units = kFirstTagHeaderUnit;
  for (TagTree& t : s->tags) {
    t.headerUnit = s->units;
    s->units += kUnitsPerBlock;
  }
  for (size_t i = 0; i < s->tags.size(); ++i) buildTree(s->tags[i], *s, std::move(expected[i]));
  try {
    writeWhole(*s, tableStemOf(table.path()));
  } catch (const Error&) {
    s->written = false;  // a place without write access: the index serves from memory
  }
  return s;
}

// A state that could not be written is not current, so in a place without write access each use
// loads it again from the table.
bool current(const IndexState& s, const Table& table) {
  return s.written && s.tableStamp == tableStampOf(table) && s.fileStamp == fileStampOf(s.path);
}

// Takes the cached state if it has the same tags and is current, else loads one and replaces the
// cache entry. An older state lives on in objects that still hold it, until their next
// ensureCurrent.
std::shared_ptr<IndexState> attach(const Table& table, const std::vector<IndexTag>& tags, std::string& reason) {
  const std::string path = IndexedTable::indexPathOf(table.path());
  auto& states = cache();
  if (const auto it = states.find(path); it != states.end() && sameTags(*it->second, tags) && current(*it->second, table)) {
    reason.clear();
    return it->second;
  }
  auto s = load(table, tags, reason);
  states[path] = s;
  return s;
}

// Gives copies, so the list stays valid when the state it came from is replaced.
std::vector<IndexTag> tagsOf(const IndexState& s) {
  std::vector<IndexTag> out;
  for (const TagTree& t : s.tags) out.push_back(t.def);
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

// ------------------------------------------------------------------ IndexedTable

IndexedTable::IndexedTable(Table table, std::shared_ptr<IndexState> state, std::string rebuildReason)
    : table_(std::move(table)), state_(std::move(state)), rebuildReason_(std::move(rebuildReason)) {}
IndexedTable::IndexedTable(IndexedTable&&) noexcept = default;
IndexedTable& IndexedTable::operator=(IndexedTable&&) noexcept = default;
IndexedTable::~IndexedTable() = default;

std::string IndexedTable::indexPathOf(const std::string& tablePath) {
  return companionPathOf(tablePath, ".mdx", true);
}

IndexedTable IndexedTable::open(const std::string& tablePath, const std::vector<IndexTag>& tags, Access access) {
  Table table = Table::open(tablePath, access);
  std::string reason;
  auto state = attach(table, tags, reason);
  return IndexedTable(std::move(table), std::move(state), std::move(reason));
}

// The cached state of a former table at this path is dropped first. The rebuild reason is not
// passed on, since building an index is the normal case for a new table.
IndexedTable IndexedTable::create(const std::string& tablePath, std::vector<Field> fields,
                                  const std::vector<IndexTag>& tags, const CreateOptions& options) {
  Table table = Table::create(tablePath, std::move(fields), options);
  cache().erase(indexPathOf(tablePath));
  std::string reason;
  auto state = attach(table, tags, reason);
  return IndexedTable(std::move(table), std::move(state), {});
}

void IndexedTable::forgetAll() { cache().clear(); }

const std::string& IndexedTable::indexPath() const { return state_->path; }

// Precondition of reading or changing the trees. It may replace state_, so pointers into the old
// trees must not be kept across it.
void IndexedTable::ensureCurrent() const {
  if (current(*state_, table_)) return;
  std::string reason;
  state_ = attach(table_, tagsOf(*state_), reason);
}

// A deleted record gives nothing, which is how follow learns that the row has no place in the
// index.
std::optional<Row> IndexedTable::liveRow(uint32_t recno) const {
  Row row = table_.read(recno);
  if (row.deleted()) return std::nullopt;
  return row;
}

// Finds the record numbers of rows that meet all conditions. One indexed condition narrows the
// search, and each row found is then read and checked against the full list; without a usable tag
// the table is scanned.
std::vector<uint32_t> IndexedTable::candidates(const FieldValues& where, bool firstOnly) const {
  ensureCurrent();
  // The first condition on an indexed field picks the tag.
  const TagTree* tag = nullptr;
  size_t cond = 0;
  for (size_t i = 0; i < where.size() && !tag; ++i)
    for (const TagTree& t : state_->tags)
      if (equalsIgnoringCase(t.field.name, where[i].first)) {
        tag = &t;
        cond = i;
        break;
      }
  struct Check {
    const Field* field;
    match::Key wanted;
  };
  std::vector<Check> checks;
  bool memo = false;
  for (const auto& [name, value] : where) {
    const Field& f = table_.fields()[static_cast<size_t>(table_.requireField(name))];
    memo = memo || f.type == FieldType::Memo;
    checks.push_back({&f, match::wantedKey(f, value, table_.codePage())});
  }
  std::vector<uint32_t> out;
  // The row check further down compares only bytes inside the record, while memo text lies in a
  // file of its own; one memo condition therefore sends the whole search to the table.
  if (!tag || memo) {
    for (const Row& row : table_.findAll(where)) {
      out.push_back(row.recno());
      if (firstOnly) break;
    }
    return out;
  }
  const match::Key& wanted = checks[cond].wanted;
  if (wanted.kind() == match::Key::Kind::Nothing) return out;
  // A copy of the name, because a rebuild replaces state_ and the tag pointer would dangle. Each
  // attempt looks the tag up again by name.
  const std::string tagName = tag->def.name;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const TagTree* t = nullptr;
    for (const TagTree& each : state_->tags)
      if (each.def.name == tagName) t = &each;
    bool sane = true;
    out.clear();
    // Stopping at the first entry is right only with a single condition. With more of them, the
    // first row with this key may fail another condition, so the whole run is needed.
    const std::vector<uint32_t> found = lookup(*t, wanted, firstOnly && checks.size() == 1);
    // Equal keys are in file order: where a key holds a good part of the
    // table, one scan reads less than a read per row and finds the same rows.
    if (!firstOnly && found.size() > 64 && found.size() > table_.recordCount() / 8) {
      for (const Row& row : table_.findAll(where)) out.push_back(row.recno());
      return out;
    }
    for (uint32_t recno : found) {
      const Row row = table_.read(recno);
      const auto bytes = [&](const Field& f) {
        return std::string_view(row.raw()).substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
      };
      // An entry that leads to a deleted row or to a different key shows that the index is wrong.
      // A row that merely fails another condition does not, and is just left out.
      if (row.deleted() || !match::storedEquals(*checks[cond].field, bytes(*checks[cond].field), wanted)) {
        sane = false;
        break;
      }
      const bool all = std::all_of(checks.begin(), checks.end(),
                                   [&](const Check& c) { return match::storedEquals(*c.field, bytes(*c.field), c.wanted); });
      if (all) {
        out.push_back(recno);
        if (firstOnly) break;
      }
    }
    if (sane) return out;
    // The index disagrees with the table: build it anew and look again.
    cache().erase(state_->path);
    // Both the cached state and the file have to go, so that attach cannot pick up either and
    // builds the trees from the table. The second attempt is the last; if it disagrees as well,
    // the search throws.
    platform::removeFile(state_->path);
    std::string reason;
    state_ = attach(table_, tagsOf(*state_), reason);
  }
  throw Error("Der Index " + tagName + " von " + table_.path() + " lässt sich nicht aufbauen.");
}

// Entries with equal keys run by rising record number, so a search through a tag returns the match
// that comes first in the file.
std::optional<Row> IndexedTable::findFirst(const FieldValues& where) const {
  const auto recnos = candidates(where, true);
  if (recnos.empty()) return std::nullopt;
  return table_.read(recnos.front());
}

std::vector<Row> IndexedTable::findAll(const FieldValues& where) const {
  std::vector<Row> out;
  for (uint32_t recno : candidates(where, false)) out.push_back(table_.read(recno));
  return out;
}

size_t IndexedTable::count(const FieldValues& where) const {
  if (where.empty()) {
    ensureCurrent();
    return table_.count();
  }
  return candidates(where, false).size();
}

// Walks the leaf chain and returns the record numbers in key order, equal keys in file order. The
// tag name must match exactly; an unknown one throws.
std::vector<uint32_t> IndexedTable::order(const std::string& tag) const {
  ensureCurrent();
  std::vector<uint32_t> out;
  for (const TagTree& t : state_->tags) {
    if (t.def.name != tag) continue;
    for (uint32_t id = firstLeaf(t); id != kNone; id = t.nodes[id].next)
      for (const Entry& e : t.nodes[id].entries) out.push_back(e.recno);
    return out;
  }
  throw Error("Den Index " + tag + " gibt es für " + table_.path() + " nicht.");
}

// Carries one row change into each tree. An appended or undeleted row has no before, a deleted row
// has no after, and with neither nothing happens.
void IndexedTable::follow(uint32_t recno, const std::optional<Row>& before, const std::optional<Row>& after) {
  for (TagTree& t : state_->tags) {
    std::optional<match::Key> was, now;
    if (before) was = keyOfRow(t, *before);
    if (after) now = keyOfRow(t, *after);
    // The same key and the same record number would give the same entry, so the tree is left alone
    // and no block becomes dirty.
    if (was && now && sameKey(*was, *now)) continue;
    if (was) removeEntry(t, Entry{*was, recno});
    if (now) insertEntry(t, *state_, Entry{*now, recno});
  }
}

// Call once after the last table write of an operation: the stamp taken here has to describe the
// table with all its changes. A failure of the in-place write passes to guarded, while a failed
// first write is tolerated.
void IndexedTable::finish() {
  state_->tableStamp = tableStampOf(table_);
  if (state_->written) {
    writeChanges(*state_, tableStemOf(table_.path()));
    return;
  }
  try {
    writeWhole(*state_, tableStemOf(table_.path()));
  } catch (const Error&) {
    // No write access beside the table: the next use builds the index again.
  }
}

namespace {

// Runs a write and the index's following of it; when either fails, the
// index of this process is dropped: the next use reads or rebuilds it.
template <class F>
auto guarded(std::shared_ptr<IndexState>& state, F&& f) {
  try {
    return f();
  } catch (...) {
    cache().erase(state->path);
    // Erasing the cache entry is not enough, since this object and perhaps others still hold the
    // state. Marking it unwritten makes current fail for them, so half-followed trees are not used
    // again.
    state->written = false;
    state->tableStamp = {};
    throw;
  }
}

}  // namespace

uint32_t IndexedTable::append(const std::vector<Value>& values) {
  // Must come before the table write. Afterwards finish stamps the index as matching, and a change
  // missed until then would stay hidden behind the new stamp.
  ensureCurrent();
  return guarded(state_, [&] {
    const uint32_t recno = table_.append(values);
    // The row is read back, so its keys come from the bytes as stored and not from the values
    // passed in.
    follow(recno, std::nullopt, liveRow(recno));
    finish();
    return recno;
  });
}

uint32_t IndexedTable::insert(const FieldValues& values) {
  // Turns named values into a row by position. Fields not named keep a default Value, a name given
  // twice takes the last value, and an unknown name throws before anything is written.
  std::vector<Value> row(table_.fields().size());
  for (const auto& [name, value] : values) row[static_cast<size_t>(table_.requireField(name))] = value;
  return append(row);
}

// The state must be current on entry; callers see to this through ensureCurrent or candidates. The
// index file is written once for all rows. If a write fails midway, rows already changed stay
// changed and the index is dropped.
size_t IndexedTable::writeRows(const std::vector<uint32_t>& recnos, const std::function<void(uint32_t)>& write) {
  if (recnos.empty()) return 0;
  return guarded(state_, [&] {
    for (uint32_t recno : recnos) {
      // Has to be read before the write, because the old key is needed to find the entry to
      // remove.
      const auto before = liveRow(recno);
      write(recno);
      follow(recno, before, liveRow(recno));
    }
    finish();
    return recnos.size();
  });
}

void IndexedTable::update(uint32_t recno, const FieldValues& set) {
  ensureCurrent();
  writeRows({recno}, [&](uint32_t r) { table_.update(r, set); });
}

size_t IndexedTable::updateWhere(const FieldValues& where, const FieldValues& set) {
  // The matching rows are collected in full before the first change, so an update that alters the
  // searched field cannot affect which rows are visited.
  return writeRows(candidates(where, false), [&](uint32_t r) { table_.update(r, set); });
}

void IndexedTable::markDeleted(uint32_t recno, bool deleted) {
  ensureCurrent();
  // Works in both directions: marking takes the row's entries out of the trees, and unmarking puts
  // them back with the keys the record holds.
  writeRows({recno}, [&](uint32_t r) { table_.markDeleted(r, deleted); });
}

size_t IndexedTable::deleteWhere(const FieldValues& where) {
  return writeRows(candidates(where, false), [&](uint32_t r) { table_.markDeleted(r, true); });
}

}  // namespace kx::dbase
