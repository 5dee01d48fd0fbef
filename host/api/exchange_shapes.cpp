// The exchange format 10: ESRI shapefile sets, with shapelib. A build without
// shapelib takes exchange_shapes_unavailable.cpp instead.
#include <shapefil.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/platform/codepage.h"
#include "foundation/storage/dbase/language_driver.h"
#include "host/api/exchange.h"
#include "host/api/exchange_srs.h"
#include "host/api/session.h"

namespace kx::host {
namespace fs = std::filesystem;

namespace {

// One file of a set. A shapefile holds a single shape type, so a mixed selection is split over
// several files, told apart by the mark put after the base name.
struct Member {
  const char* mark;
  int shpType;
};
// The marks must match the texts markOf returns: exportShapes compares the two, and objects whose
// mark has no row here would be left out without an error.
constexpr Member kMembers[] = {{"df", SHPT_POLYGON}, {"dl", SHPT_ARC}, {"dp", SHPT_POINT}, {"dm", SHPT_MULTIPOINT}};

const char* markOf(const Geometry& g) {
  switch (g.kind) {
    case Geometry::Kind::Area: return "df";
    case Geometry::Kind::Line: return "dl";
    case Geometry::Kind::Point: return "dp";
    case Geometry::Kind::MultiPoint: return "dm";
  }
  return "dp";
}

// Cuts .shp or .SHP only, so Mai201.shp gives Mai201 while a dotted prefix such as Plan.2011 stays
// whole.
std::string stripExtension(const std::string& path) {
  fs::path p(path);
  if (p.has_extension() && (p.extension() == ".shp" || p.extension() == ".SHP")) p.replace_extension();
  return p.string();
}

// Shoelace sum over a closed ring, whose last point repeats the first; no closing edge is added.
// Negative means clockwise: (0,0) (0,1) (1,1) (1,0) (0,0) sums to -2 and gives -1. An empty ring
// gives 0.
double signedArea(const Ring& r) {
  double a = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i) a += r[i].x * r[i + 1].y - r[i + 1].x * r[i].y;
  return a / 2;
}

// Flattens the geometry into one run of vertices plus the index at which each part starts: an
// outer ring of 5 points with a hole of 4 gives starts 0 and 5. Shapelib copies the arrays, so the
// vectors may go; the caller must free the result with SHPDestroyObject.
SHPObject* toShape(const Geometry& g, int shpType) {
  std::vector<int> starts;
  std::vector<double> xs, ys;
  auto addPart = [&](const std::vector<Coord>& coords) {
    starts.push_back(static_cast<int>(xs.size()));
    for (const auto& c : coords) {
      xs.push_back(c.x);
      ys.push_back(c.y);
    }
  };
  if (g.kind == Geometry::Kind::Area) {
    for (const auto& poly : g.polygons) {
      addPart(poly.outer);
      for (const auto& h : poly.holes) addPart(h);
    }
  } else if (g.kind == Geometry::Kind::Line) {
    for (const auto& l : g.lines) addPart(l);
  } else {
    for (const auto& c : g.points) {
      xs.push_back(c.x);
      ys.push_back(c.y);
    }
  }
  const bool parts = shpType == SHPT_POLYGON || shpType == SHPT_ARC;
  return SHPCreateObject(shpType, -1, parts ? static_cast<int>(starts.size()) : 0, parts ? starts.data() : nullptr,
                         nullptr, static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
}

// The reverse of toShape. It fills kind and x/y coordinates only; the reference system is not set
// here.
Geometry fromShape(const SHPObject* s) {
  Geometry g;
  auto part = [&](int i) {
    std::vector<Coord> coords;
    const int from = s->panPartStart[i];
    // A part runs up to the start of the next one, the last up to the vertex count: starts 0 and 5
    // with 9 vertices give 0 to 4 and 5 to 8.
    const int to = i + 1 < s->nParts ? s->panPartStart[i + 1] : s->nVertices;
    for (int k = from; k < to; ++k) coords.push_back({s->padfX[k], s->padfY[k]});
    return coords;
  };
  switch (s->nSHPType) {
    case SHPT_POLYGON:
      g.kind = Geometry::Kind::Area;
      for (int i = 0; i < s->nParts; ++i) {
        // A hole goes to the polygon begun last, so the order of the parts matters. The first ring
        // counts as outer whatever its direction, so there is a polygon for back() to return.
        Ring r = part(i);
        // Outer rings run clockwise in a shapefile, holes counter-clockwise.
        if (signedArea(r) < 0 || g.polygons.empty())
          g.polygons.push_back({r, {}});
        else
          g.polygons.back().holes.push_back(r);
      }
      break;
    case SHPT_ARC:
      g.kind = Geometry::Kind::Line;
      for (int i = 0; i < s->nParts; ++i) g.lines.push_back(part(i));
      break;
    case SHPT_POINT:
      g.kind = Geometry::Kind::Point;
      // Relies on importShapes having skipped shapes without vertices.
      g.points.push_back({s->padfX[0], s->padfY[0]});
      break;
    default:
      g.kind = Geometry::Kind::MultiPoint;
      for (int k = 0; k < s->nVertices; ++k) g.points.push_back({s->padfX[k], s->padfY[k]});
  }
  return g;
}

// Writes a small text file beside a member (.prj, .cpg); false on failure.
bool writeSidecar(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the test, so that a failure to flush the buffered text counts as well.
  out.close();
  return static_cast<bool>(out);
}

// The code page a member's dBase part is written in: its .cpg, else its
// language byte (shapelib gives it as "LDID/n"); a guess is said on stderr.
cp::CodePage codePageOfMember(DBFHandle dbf, const std::string& dbfPath) {
  const char* named = DBFGetCodePage(dbf);
  uint8_t ldid = 0;
  // "LDID/87" gives 87; a text of another form, or none, leaves 0.
  if (named && std::string_view(named).rfind("LDID/", 0) == 0) ldid = static_cast<uint8_t>(std::atoi(named + 5));
  const dbase::CodePageChoice choice = dbase::chooseCodePage(ldid, dbase::readCpgBeside(dbfPath));
  if (!choice.warning.empty()) std::fprintf(stderr, "Warnung: %s: %s\n", dbfPath.c_str(), choice.warning.c_str());
  return choice.codePage;
}

}  // namespace

// Writes one file set per shape kind in the selection. A failure ends the export at once and
// leaves the members finished before it on disk; an empty selection still succeeds.
bool exportShapes(Session& session, const std::string& path) {
  Project& p = session.project();
  const std::string base = stripExtension(path);
  for (const auto& m : kMembers) {
    std::vector<ObjectInfo> objects;
    for (int32_t id : p.selection()) {
      auto o = p.object(id);
      if (o && std::string(markOf(o->geometry)) == m.mark) objects.push_back(*o);
    }
    const std::string file = base + m.mark;
    // Old files go even when this kind has no objects now; otherwise a later import would read
    // leftovers of an earlier export.
    for (const char* ext : {".shp", ".shx", ".dbf", ".cpg", ".prj"}) fs::remove(file + ext);
    if (objects.empty()) continue;
    SHPHandle shp = SHPCreate((file + ".shp").c_str(), m.shpType);
    // The language byte must agree with cp::ansi below and with the .cpg text.
    DBFHandle dbf = DBFCreateEx((file + ".dbf").c_str(), "LDID/87");
    if (!shp || !dbf) {
      if (shp) SHPClose(shp);
      if (dbf) DBFClose(dbf);
      return false;
    }
    DBFAddField(dbf, "KENNUNG", FTString, 128, 0);
    DBFAddField(dbf, "OKL_ID", FTInteger, 10, 0);
    bool ok = true;
    for (const auto& o : objects) {
      SHPObject* s = toShape(o.geometry, m.shpType);
      // Puts the rings into the direction by which fromShape tells outer rings from holes.
      if (m.shpType == SHPT_POLYGON) SHPRewindObject(shp, s);
      // The row shapelib appended the shape at is also used for the dBase record, as the import
      // pairs the two by index.
      const int row = SHPWriteObject(shp, -1, s);
      SHPDestroyObject(s);
      ok = ok && row >= 0 && DBFWriteStringAttribute(dbf, row, 0, cp::ansi(o.kennung).c_str()) &&
           DBFWriteIntegerAttribute(dbf, row, 1, o.classId);
    }
    SHPClose(shp);
    DBFClose(dbf);
    // What GIS tools need beside the three files: the code page of the dBase
    // part in words, and the reference system of the coordinates.
    ok = ok && writeSidecar(file + ".cpg", "1252");
    // The first object speaks for the whole member; without a known system no .prj is written.
    if (const auto wkt = esriWktOf(objects.front().geometry.srsName)) ok = ok && writeSidecar(file + ".prj", *wkt);
    if (!ok) return false;
  }
  return true;
}

// Members that do not exist are skipped; the result is false when none is found. Objects taken in
// before a failing member stay in the project.
bool importShapes(Session& session, const std::string& path) {
  Project& p = session.project();
  const std::string base = stripExtension(path);
  bool any = false;
  for (const auto& m : kMembers) {
    const std::string shpPath = memberPath(base + m.mark + ".shp");
    if (!fs::exists(shpPath)) continue;
    const std::string dbfPath = memberPath(base + m.mark + ".dbf");
    SHPHandle shp = SHPOpen(shpPath.c_str(), "rb");
    DBFHandle dbf = DBFOpen(dbfPath.c_str(), "rb");
    if (!shp || !dbf) {
      if (shp) SHPClose(shp);
      if (dbf) DBFClose(dbf);
      return false;
    }
    const cp::CodePage codePage = codePageOfMember(dbf, dbfPath);
    const int kennungField = DBFGetFieldIndex(dbf, "KENNUNG");
    const int classField = DBFGetFieldIndex(dbf, "OKL_ID");
    int count = 0;
    SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
    // Without both columns no shape is read, and the member fails once its handles are closed.
    bool ok = kennungField >= 0 && classField >= 0;
    for (int i = 0; ok && i < count; ++i) {
      SHPObject* s = SHPReadObject(shp, i);
      if (!s) continue;
      if (s->nVertices > 0) {
        Geometry g = fromShape(s);
        // Shapelib returns a pointer into its own buffer, which the next read may overwrite, so
        // the text is converted into a string at once.
        const std::string kennung = cp::toUtf8(DBFReadStringAttribute(dbf, i, kennungField), codePage);
        const int32_t classId = DBFReadIntegerAttribute(dbf, i, classField);
        // For a known identifier the class in the file is ignored. A new object needs a class the
        // project knows; otherwise its row is passed over and the import goes on.
        if (const int32_t existing = p.idOfKennung(kennung); existing > 0)
          p.setGeometry(existing, g);
        else if (p.appdef().objectClass(classId))
          session.createObject(kennung, classId, g);
      }
      SHPDestroyObject(s);
    }
    SHPClose(shp);
    DBFClose(dbf);
    if (!ok) return false;
    any = true;
  }
  return any;
}

}  // namespace kx::host
