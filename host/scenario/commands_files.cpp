// File commands for exchange files: gzip files written and unpacked (with or
// without a member name in the header, so that scenarios can build task
// packages as the back office sends them), and XML files checked by XPath.
#include <zlib.h>

#include <fstream>

#include <pugixml.hpp>

#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {

[[noreturn]] void mismatch(const std::string& expected, const std::string& seen) {
  throw Failure(expected + " erwartet -- gesehen " + seen);
}

void writeWhole(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!(f << bytes) || !f.flush()) throw Failure("kann " + path + " nicht schreiben");
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// gzip data holding `content`; the header names the member `name` unless it is empty.
std::string gzip(const std::string& content, const std::string& name) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw Failure("gzip: zlib nicht bereit");
  gz_header header{};
  std::string stored = name;
  header.name = name.empty() ? Z_NULL : reinterpret_cast<Bytef*>(stored.data());
  header.os = 3;
  deflateSetHeader(&z, &header);
  std::string out(deflateBound(&z, static_cast<uLong>(content.size())) + 64 + name.size(), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  z.avail_in = static_cast<uInt>(content.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw Failure("gzip: Daten nicht vollständig gepackt");
  return out;
}

// The content of gzip data; fails on anything that is not whole gzip data.
std::string gunzip(const std::string& bytes, const std::string& path) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw Failure("gunzip: zlib nicht bereit");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char chunk[1 << 15];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) throw Failure("gunzip: " + path + " ist keine vollständige gzip-Datei");
  return out;
}

void fileGzipCommand(Runner&, const Words& w, const Command&) {
  const char* usage = "file gzip QUELLE ZIEL [--name NAME|--noname]";
  need(w, 4, 6, usage);
  std::string name = baseName(w[2]);
  if (w.size() == 5 && w[4] == "--noname")
    name.clear();
  else if (w.size() == 6 && w[4] == "--name")
    name = w[5];
  else if (w.size() != 4)
    throw Failure(usage);
  writeWhole(w[3], gzip(readFile(w[2]), name));
}

void fileGunzipCommand(Runner&, const Words& w, const Command&) {
  need(w, 4, 4, "file gunzip QUELLE ZIEL");
  writeWhole(w[3], gunzip(readFile(w[2]), w[2]));
}

// expect xml FILE XPATH [TEXT | count N]: the file is well-formed XML and the
// XPath selects something; its first node's text (an attribute's value, or
// an element's whole text) is TEXT, or exactly N nodes are selected.
void expectXmlCommand(Runner&, const Words& w, const Command&) {
  const char* usage = "expect xml DATEI XPATH [TEXT|count N]";
  need(w, 4, 6, usage);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(w[2].c_str());
  if (!parsed) mismatch("XML-Datei " + w[2], parsed.description());
  pugi::xpath_node_set nodes;
  try {
    nodes = doc.select_nodes(w[3].c_str());
  } catch (const pugi::xpath_exception& e) {
    throw Failure("expect xml: XPath " + w[3] + ": " + e.what());
  }
  if (w.size() == 6) {
    if (w[4] != "count") throw Failure(usage);
    if (std::to_string(nodes.size()) != w[5])
      mismatch(w[5] + " Knoten für " + w[3], std::to_string(nodes.size()));
    return;
  }
  if (nodes.empty()) mismatch("Knoten für " + w[3], "keinen");
  if (w.size() == 5) {
    const pugi::xpath_node first = nodes.first();
    const std::string seen = first.attribute() ? first.attribute().value() : first.node().text().get();
    if (seen != w[4]) mismatch(inQuotes(w[4]) + " in " + w[3], inQuotes(seen));
  }
}

}  // namespace

void addFileCommands(CommandTable& t) {
  t.add("file gzip", "file gzip QUELLE ZIEL [--name NAME|--noname]", fileGzipCommand);
  t.add("file gunzip", "file gunzip QUELLE ZIEL", fileGunzipCommand);
  t.add("expect xml", "expect xml DATEI XPATH [TEXT|count N]", expectXmlCommand);
}

}  // namespace kx::scenario
