// The shapes of the vector manager: ocVmLineClass, ocVmEllipseClass and
// ocVmTextClass. Each keeps its points in a polyline it owns (a handle in its
// record, not a child): a copied shape takes a polyline of its own.
#include <cstdint>

#include "class_table.h"
#include "vengine_geometry.h"
#include "vengine_sys.h"
#include "vengine_vector.h"

namespace {

// These names both register the classes and tell the kinds apart in KindOf, so the two uses must
// agree.
constexpr const char* kLineName = "ocVmLineClass";
constexpr const char* kEllipseName = "ocVmEllipseClass";
constexpr const char* kTextName = "ocVmTextClass";

// The weight of the corner in the control points of a quarter ellipse.
constexpr double kBezierWeight = 0.5522847498307935;

// A line has two points. The other kinds have eight: corners 0 to 3 in order round the frame, then
// the midpoints 4 to 7 derived from them.
enum class Kind { Line, Ellipse, Text };

struct ShapeRecord {
  OCHANDLE poly;  // owned, destroyed with the shape
  // Index of the point that Size moves; on the eight-point kinds, 0 to 3 is a corner and 4 to 7 a
  // side.
  std::int32_t pick;
  std::int32_t reserved;
};

bool KindOf(OCHANDLE shape, Kind* kind) {
  if (vengine_classes::IsOfClass(shape, kLineName)) {
    *kind = Kind::Line;
  } else if (vengine_classes::IsOfClass(shape, kEllipseName)) {
    *kind = Kind::Ellipse;
  } else if (vengine_classes::IsOfClass(shape, kTextName)) {
    *kind = Kind::Text;
  } else {
    return false;
  }
  return true;
}

// The kind is optional and is written only when the handle belongs to one of the three classes.
ShapeRecord* Rec(OCHANDLE shape, Kind* kind = nullptr) {
  Kind k{};
  if (!KindOf(shape, &k)) return nullptr;
  if (kind) *kind = k;
  return static_cast<ShapeRecord*>(ocGetData(shape));
}

std::int32_t PickLimit(Kind kind) { return kind == Kind::Line ? 3 : 7; }

// The caller owns the result and must either destroy it or hand it to a shape record.
OCHANDLE NewPoly(std::int32_t count) {
  OCHANDLE cls = ocInitVPolyPointClass();
  return ocMethodAs<OcVPolyCreateFn>(cls, "mCreate")(cls, 0, count);
}

// The shapes are flat, so z is read and dropped here and written as 0 in Set.
bool Get(OCHANDLE poly, std::int32_t i, double* x, double* y) {
  double z = 0;
  return ocMethodAs<OcVPolyGetValueFn>(poly, "mGetValue")(poly, i, x, y, &z) != 0;
}

void Set(OCHANDLE poly, std::int32_t i, double x, double y) {
  ocMethodAs<OcVPolySetValueFn>(poly, "mSetValue")(poly, i, x, y, 0.0);
}

// A coordinate on the pixel grid: + 0.5, truncated.
int Round(double v) { return static_cast<int>(v + 0.5); }

POINT PixelOf(OCHANDLE poly, std::int32_t i) {
  double x = 0, y = 0;
  Get(poly, i, &x, &y);
  return POINT{Round(x), Round(y)};
}

// Midpoints 4 ... 7 of the sides 0-1, 1-2, 2-3, 3-0.
void UpdateMidpoints(OCHANDLE poly) {
  for (std::int32_t side = 0; side < 4; ++side) {
    double ax = 0, ay = 0, bx = 0, by = 0;
    Get(poly, side, &ax, &ay);
    // The modulo closes the frame: side 3 runs from corner 3 back to corner 0. With corners 0 and
    // 1 at (0, 0) and (10, 0), point 4 becomes (5, 0).
    Get(poly, (side + 1) % 4, &bx, &by);
    Set(poly, 4 + side, (ax + bx) / 2, (ay + by) / 2);
  }
}

// Update, the erasing in Move and Resize, and the path in Hit all use this one routine, so a
// change here alters what can be hit as well as what is seen.
std::int32_t DrawShape(OCHANDLE shape, HDC dc) {
  Kind kind{};
  ShapeRecord* r = Rec(shape, &kind);
  if (!r || !r->poly) return 0;
  if (kind != Kind::Ellipse) {
    // The line, and the first side of a text frame.
    const POINT a = PixelOf(r->poly, 0);
    const POINT b = PixelOf(r->poly, 1);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    return 1;
  }
  // Four cubic segments from midpoint to midpoint over the corners between:
  // 7 over 0 to 4, 4 over 1 to 5, 5 over 2 to 6, 6 over 3 to 7.
  POINT curve[13];
  // One starting point plus three for each of four segments gives 13. The values mx and my carry
  // the unrounded end of one segment into the next, so rounding errors don't build up.
  double mx = 0, my = 0;
  Get(r->poly, 7, &mx, &my);
  curve[0] = POINT{Round(mx), Round(my)};
  for (std::int32_t corner = 0; corner < 4; ++corner) {
    double cx = 0, cy = 0, nx = 0, ny = 0;
    Get(r->poly, corner, &cx, &cy);
    Get(r->poly, 4 + corner, &nx, &ny);
    // Each control point lies on the way from a midpoint to the corner. For corners (0, 0) and
    // (100, 100), the first segment runs from (0, 50) to (50, 0) with control points (0, 22) and
    // (22, 0), since 50 - 50 * 0.5523 is about 22.4.
    curve[1 + 3 * corner] = POINT{Round(mx + (cx - mx) * kBezierWeight), Round(my + (cy - my) * kBezierWeight)};
    curve[2 + 3 * corner] = POINT{Round(nx + (cx - nx) * kBezierWeight), Round(ny + (cy - ny) * kBezierWeight)};
    curve[3 + 3 * corner] = POINT{Round(nx), Round(ny)};
    mx = nx;
    my = ny;
  }
  PolyBezier(dc, curve, 13);
  return 1;
}

// The class found by name and the object's type number must agree.
std::int32_t Verify(OCHANDLE shape) {
  Kind kind{};
  if (!KindOf(shape, &kind)) return 0;
  const std::uint32_t type = ocGetType(shape);
  switch (kind) {
    case Kind::Line:
      return type == OC_TYPE_VM_LINE ? 1 : 0;
    case Kind::Ellipse:
      return type == OC_TYPE_VM_ELLIPSE ? 1 : 0;
    case Kind::Text:
      return type == OC_TYPE_VM_TEXT ? 1 : 0;
  }
  return 0;
}

// The byte copy of a copied shape names its source's polyline: the copy
// takes a polyline of its own, and each destroys only its own.
std::int32_t Notify(OCHANDLE shape, std::uint32_t code, OCPARAM) {
  ShapeRecord* r = Rec(shape);
  if (!r) return 0;
  if (code == OCN_DESTROYING) {
    ocDestroy(r->poly);
    r->poly = nullptr;
  } else if (code == OCN_COPIED) {
    // The old handle is replaced without being destroyed because the source still uses it. If the
    // copy fails the shape is left without points: drawing, sizing and hit tests return 0, and
    // IsEmpty returns 1.
    r->poly = r->poly ? ocMethodAs<OcVPolyCopyFn>(r->poly, "mCopy")(r->poly) : nullptr;
  }
  return 0;
}

// The points that IsEmpty compares all start at the same place, so a shape that was never sized
// counts as empty.
OCHANDLE CreateShape(OCHANDLE cls, Kind kind, std::int32_t x, std::int32_t y) {
  const std::int32_t count = kind == Kind::Line ? 2 : 8;
  OCHANDLE poly = NewPoly(count);
  if (!poly) return nullptr;
  for (std::int32_t i = 0; i < count; ++i) {
    const bool zero = kind == Kind::Text && i >= 4;  // midpoints until the first "mSize"
    Set(poly, i, zero ? 0.0 : x, zero ? 0.0 : y);
  }
  // The starting pick lets a drag begin at once: Size moves point 0 of a line while point 1 stays
  // put, or stretches the frame of the other kinds by corner 2.
  const ShapeRecord init{poly, kind == Kind::Line ? 0 : 2, 0};
  OCHANDLE shape = ocCreate(cls, sizeof(ShapeRecord), &init);
  if (!shape) {
    // Nothing owns the polyline until the shape exists, so it has to be destroyed here. After
    // that, Notify takes care of it.
    ocDestroy(poly);
    return nullptr;
  }
  if (kind == Kind::Text) {
    // A failed string is tolerated: the shape is still returned, just without a text child.
    OCHANDLE text = ocCreateString("Text");
    if (text) {
      ocSetID(text, OC_ID_VM_TEXT_STRING);
      ocLinkAsChild(shape, text);
    }
  }
  return shape;
}

OCHANDLE CreateLine(OCHANDLE cls, std::int32_t x, std::int32_t y) { return CreateShape(cls, Kind::Line, x, y); }
OCHANDLE CreateEllipse(OCHANDLE cls, std::int32_t x, std::int32_t y) {
  return CreateShape(cls, Kind::Ellipse, x, y);
}
OCHANDLE CreateText(OCHANDLE cls, std::int32_t x, std::int32_t y) { return CreateShape(cls, Kind::Text, x, y); }

std::int32_t NoEffect(OCHANDLE) { return 1; }

// Moves the picked point to the given position without drawing; Resize adds the drawing around it.
// SetPick decides which point that is.
std::int32_t Size(OCHANDLE shape, std::int32_t x, std::int32_t y) {
  Kind kind{};
  ShapeRecord* r = Rec(shape, &kind);
  if (!r || !r->poly) return 0;
  if (kind == Kind::Line) {
    if (r->pick == 0 || r->pick == 1) Set(r->poly, r->pick, x, y);
    return 1;
  }
  // The stretch methods take the new position as a point of a polyline, so a temporary one with a
  // single point carries it.
  OCHANDLE handle = NewPoly(1);
  if (!handle) return 0;
  Set(handle, 0, x, y);
  if (r->pick >= 0 && r->pick <= 7) {
    // The corners are passed in order starting from the picked one. Pick 2 gives 2, 3, 0, 1 with
    // the corner method; pick 6 gives the same order with the side method, for the side from 2 to
    // 3.
    const std::int32_t a = r->pick % 4;
    const char* method = r->pick < 4 ? "mStretchRect" : "mStretchRectSide";
    ocMethodAs<OcVPolyStretchRectFn>(r->poly, method)(r->poly, a, (a + 1) % 4, (a + 2) % 4, (a + 3) % 4, handle,
                                                        0);
  }
  // The ellipse is drawn from the midpoints and handles sit on them, so they must follow the
  // corners after every stretch.
  UpdateMidpoints(r->poly);
  ocDestroy(handle);
  return 1;
}

std::int32_t Move(OCHANDLE shape, HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Kind kind{};
  ShapeRecord* r = Rec(shape, &kind);
  if (!r || !r->poly) return 0;
  // R2_NOT inverts the pixels, so drawing the same outline twice restores the background. The
  // first draw erases the old outline and the second shows the new one, which requires that the
  // points change only between the two.
  SetROP2(dc, R2_NOT);
  DrawShape(shape, dc);
  // Converting before the subtraction avoids integer overflow for coordinates that lie far apart.
  ocMethodAs<OcVPolyTripleFn>(r->poly, "mOffset")(r->poly, static_cast<double>(x2) - x1,
                                                  static_cast<double>(y2) - y1, 0.0);
  if (kind != Kind::Line) UpdateMidpoints(r->poly);
  DrawShape(shape, dc);
  return 1;
}

std::int32_t Resize(OCHANDLE shape, HDC dc, std::int32_t x, std::int32_t y) {
  if (!Rec(shape)) return 0;
  SetROP2(dc, R2_NOT);
  DrawShape(shape, dc);
  // Size must run between the two draws, for the same reason as the offset in Move.
  Size(shape, x, y);
  DrawShape(shape, dc);
  return 1;
}

// The line: within 5 of the segment. The others: inside the region of the
// path their drawing makes.
std::int32_t Hit(OCHANDLE shape, HDC dc, std::int32_t x, std::int32_t y) {
  Kind kind{};
  ShapeRecord* r = Rec(shape, &kind);
  if (!r || !r->poly) return 0;
  if (kind == Kind::Line) {
    if (OCHANDLE probe = NewPoly(1)) {
      Set(probe, 0, x, y);
      const std::int32_t on = ocMethodAs<OcVPolyPointOnLineFn>(probe, "mPointOnLine")(probe, 0, r->poly, 0, 1, 5);
      ocDestroy(probe);
      return on ? 1 : 0;
    }
  }
  // Between BeginPath and EndPath, GDI records the drawing calls and paints nothing. PathToRegion
  // closes open figures and creates a region that the caller has to delete.
  if (!BeginPath(dc)) return 0;
  DrawShape(shape, dc);
  EndPath(dc);
  HRGN region = PathToRegion(dc);
  if (!region) return 0;
  const BOOL inside = PtInRegion(region, x, y);
  DeleteObject(region);
  return inside ? 1 : 0;
}

// This is the shape's own polyline, not a copy: writing to it changes the shape, and callers must
// not destroy it.
OCHANDLE GetPoints(OCHANDLE shape) {
  ShapeRecord* r = Rec(shape);
  return r ? r->poly : nullptr;
}

// A negative index only reads the current pick. On an ellipse with pick 2, passing 5 returns 2 and
// stores 5, while passing 8 returns -1 and changes nothing.
std::int32_t SetPick(OCHANDLE shape, std::int32_t index) {
  Kind kind{};
  ShapeRecord* r = Rec(shape, &kind);
  if (!r) return -1;
  if (index > PickLimit(kind)) return -1;
  const std::int32_t previous = r->pick;
  if (index >= 0) r->pick = index;
  return previous;
}

std::int32_t IsEmpty(OCHANDLE shape) {
  Kind kind{};
  ShapeRecord* r = Rec(shape, &kind);
  if (!r || !r->poly) return 1;
  double ax = 0, ay = 0, bx = 0, by = 0;
  Get(r->poly, 0, &ax, &ay);
  Get(r->poly, kind == Kind::Ellipse ? 3 : 1, &bx, &by);
  // Exact comparison works because both points start from the same integers and a restore copies
  // the saved values back.
  return ax == bx && ay == by ? 1 : 0;
}

// One method table per class, kept for the life of the process.
template <OcVmShapeCreateFn* create>
OCHANDLE Register(const char* name, std::uint32_t type) {
  // A static local exists once per template instance, so each class gets a table with its own
  // create function. In an ordinary function the first call would fix the table for all three
  // classes.
  static const MethodDef methods[] = {
      ocMethodRow("mVerify", Verify),
      ocMethodRow("mNotify", Notify),
      ocMethodRow("mCreate", create),
      ocMethodRow("mMouseDown", NoEffect),
      ocMethodRow("mMouseUp", NoEffect),
      ocMethodRow("mMouseMove", NoEffect),
      ocMethodRow("mCancel", NoEffect),
      ocMethodRow("mDraw", DrawShape),
      ocMethodRow("mSize", Size),
      ocMethodRow("mMove", Move),
      ocMethodRow("mResize", Resize),
      ocMethodRow("mHit", Hit),
      ocMethodRow("mGetPoints", GetPoints),
      ocMethodRow("mSetPick", SetPick),
      ocMethodRow("mIsEmpty", IsEmpty),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(name, type, methods);
}

}  // namespace

// These also serve as getters: EnumStockItems compares handles from repeated calls, so registering
// a name again must give the same class handle.
OCHANDLE ocInitVmLineClass() { return Register<CreateLine>(kLineName, OC_TYPE_VM_LINE); }
OCHANDLE ocInitVmEllipseClass() { return Register<CreateEllipse>(kEllipseName, OC_TYPE_VM_ELLIPSE); }
OCHANDLE ocInitVmTextClass() { return Register<CreateText>(kTextName, OC_TYPE_VM_TEXT); }
