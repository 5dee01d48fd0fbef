// The map picture of the last repaint, drawn with cairo.
#include "host/ui/map_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/platform/fs.h"
#include "host/api/session.h"

namespace kx::host {
namespace {

constexpr uint8_t kPatternHatched = 5;
constexpr uint8_t kPatternSolid = 7;
constexpr double kMarginShare = 0.04;  // of each side of the extent
constexpr double kHatchSpacing = 8;    // pixels between hatch lines
constexpr double kPointRadius = 3;     // pixels

// How one object is drawn.
struct Style {
  bool fill = false;
  bool hatched = false;
  uint32_t fillColour = 0;
  uint32_t lineColour = 0;
  double lineWidth = 1;
};

Style styleOf(const std::map<int32_t, SymbolRecord>& symbols, int32_t id) {
  Style style;
  auto it = symbols.find(id);
  // UseSymbol 0: the plug-in supplied the drawing parameters. Otherwise the
  // host would draw its own symbol, which this picture shows plainly.
  if (it == symbols.end() || it->second.useSymbol != 0) return style;
  const TSymbolParams& p = it->second.params;
  style.fill = p.FuellMuster == kPatternSolid || p.FuellMuster == kPatternHatched;
  style.hatched = p.FuellMuster == kPatternHatched;
  style.fillColour = p.Brushcolor;
  style.lineColour = static_cast<uint32_t>(p.color);
  style.lineWidth = std::max<int32_t>(p.Linienbreite, 1);
  return style;
}

// The host's colour value: 0x00BBGGRR, red in the low byte.
void setColour(cairo_t* cr, uint32_t colour) {
  cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

// Map coordinates to pixels: north up, the extent inside the margin.
struct View {
  double minX = 0, maxY = 0, scale = 1, margin = 0;
  double px(const Coord& c) const { return margin + (c.x - minX) * scale; }
  double py(const Coord& c) const { return margin + (maxY - c.y) * scale; }
};

void addRing(cairo_t* cr, const View& v, const Ring& ring) {
  if (ring.empty()) return;
  cairo_move_to(cr, v.px(ring[0]), v.py(ring[0]));
  for (size_t i = 1; i < ring.size(); ++i) cairo_line_to(cr, v.px(ring[i]), v.py(ring[i]));
  cairo_close_path(cr);
}

// Diagonal lines in the current source over the current path, clipped to it.
void hatchPath(cairo_t* cr) {
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_save(cr);
  cairo_clip(cr);
  // Crisp lines: every hatch pixel has the fill colour itself.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  const double height = y1 - y0;
  for (double x = x0 - height; x <= x1; x += kHatchSpacing) {
    cairo_move_to(cr, x, y1);
    cairo_line_to(cr, x + height, y0);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawArea(cairo_t* cr, const View& v, const Geometry& g, const Style& s) {
  cairo_new_path(cr);
  for (const Polygon& polygon : g.polygons) {
    addRing(cr, v, polygon.outer);
    for (const Ring& hole : polygon.holes) addRing(cr, v, hole);
  }
  if (s.fill) {
    setColour(cr, s.fillColour);
    if (s.hatched)
      hatchPath(cr);  // keeps the path (clip inside save/restore)
    else
      cairo_fill_preserve(cr);
  }
  setColour(cr, s.lineColour);
  cairo_set_line_width(cr, s.lineWidth);
  cairo_stroke(cr);
}

void drawLine(cairo_t* cr, const View& v, const Geometry& g, const Style& s) {
  cairo_new_path(cr);
  for (const auto& part : g.lines) {
    if (part.empty()) continue;
    cairo_move_to(cr, v.px(part[0]), v.py(part[0]));
    for (size_t i = 1; i < part.size(); ++i) cairo_line_to(cr, v.px(part[i]), v.py(part[i]));
  }
  setColour(cr, s.lineColour);
  cairo_set_line_width(cr, s.lineWidth);
  cairo_stroke(cr);
}

void drawPoints(cairo_t* cr, const View& v, const Geometry& g, const Style& s) {
  setColour(cr, s.lineColour);
  for (const Coord& c : g.points) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, v.px(c), v.py(c), kPointRadius, 0, 2 * M_PI);
  }
  cairo_fill(cr);
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void writeMapPicture(const std::string& pngPath, int longSide) {
  Session& session = Session::get();
  if (!session.hasProject()) throw MapPictureError("Kein Projekt geöffnet.");
  Project& project = session.project();

  // Objects whose stored geometry cannot be read are left out of the picture.
  std::vector<ObjectInfo> objects;
  for (int32_t id : project.objectIds()) {
    try {
      if (auto o = project.object(id)) objects.push_back(std::move(*o));
    } catch (const GeometryError&) {
    }
  }

  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  auto extend = [&](const Coord& c) {
    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
  };
  for (const ObjectInfo& o : objects) {
    for (const Coord& c : o.geometry.points) extend(c);
    for (const auto& line : o.geometry.lines)
      for (const Coord& c : line) extend(c);
    for (const Polygon& p : o.geometry.polygons)
      for (const Coord& c : p.outer) extend(c);  // holes lie inside
  }
  if (!(minX <= maxX)) minX = maxX = minY = maxY = 0;  // nothing to draw
  // A flat extent (a single point, a straight line) gets the other side's
  // size, or one unit.
  double width = maxX - minX, height = maxY - minY;
  const double side = std::max({width, height, 1.0});
  if (width <= 0) minX -= side / 2, width = side;
  if (height <= 0) minY -= side / 2, height = side;
  maxY = minY + height;

  // The margin is the same share of each side, so the picture keeps the
  // extent's aspect ratio.
  const double scale = longSide / (std::max(width, height) * (1 + 2 * kMarginShare));
  const int pxWidth = std::max(1, static_cast<int>(std::lround(width * (1 + 2 * kMarginShare) * scale)));
  const int pxHeight = std::max(1, static_cast<int>(std::lround(height * (1 + 2 * kMarginShare) * scale)));
  View view{minX, maxY, scale, 0};
  view.minX -= width * kMarginShare;
  view.maxY += height * kMarginShare;

  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, pxWidth, pxHeight), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
  cairo_t* cr = context.get();
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw MapPictureError("Die Karte kann nicht gezeichnet werden.");
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // Areas below lines below points, each kind in id order.
  const auto& symbols = session.symbols();
  for (auto kind : {Geometry::Kind::Area, Geometry::Kind::Line, Geometry::Kind::MultiPoint}) {
    for (const ObjectInfo& o : objects) {
      const Geometry& g = o.geometry;
      const Style style = styleOf(symbols, o.id);
      if (kind == Geometry::Kind::Area && g.kind == Geometry::Kind::Area)
        drawArea(cr, view, g, style);
      else if (kind == Geometry::Kind::Line && g.kind == Geometry::Kind::Line)
        drawLine(cr, view, g, style);
      else if (kind == Geometry::Kind::MultiPoint &&
               (g.kind == Geometry::Kind::Point || g.kind == Geometry::Kind::MultiPoint))
        drawPoints(cr, view, g, style);
    }
  }
  cairo_surface_flush(surface.get());

  std::string png;
  if (cairo_surface_write_to_png_stream(surface.get(), appendToString, &png) != CAIRO_STATUS_SUCCESS)
    throw MapPictureError("Die Karte kann nicht als PNG geschrieben werden.");
  if (!platform::writeFileAtomic(pngPath, png))
    throw MapPictureError("Die Datei " + pngPath + " kann nicht geschrieben werden.");
}

}  // namespace kx::host
