#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Quality figures of converted drawings, measured independently of the
program: segments, splines whose polyline strays beyond the tolerance, and
kinks at joints where the spline itself is smooth. With --freecad, FreeCAD's
Part.BSplineCurve.toBiArcs fits the same splines and is measured the same
way.

Usage: arc_quality.py --tolerance T [--freecad] [--label TEXT] FILE.dxf...
FILEs are conversions with the splines kept (each SPLINE followed by its
LWPOLYLINE). Prints one line of figures per fitter:
  <label> splines=N segments=N zero=N beyond=N worst=D smooth_joints=N
          kinked=N kinked_share=P failed=N seconds=S
Exit status 2 when numpy or scipy is missing; FreeCAD missing is said in the
output.

The splines are evaluated with scipy's BSpline (tests/engine/spline_distance.py);
spline and polyline are sampled with a spacing h of about T / 20 (more where
the samplers cap their counts), so a measured distance is within h of the
true one: "beyond" counts distances above T + h. A joint is a vertex between
two segments of non-zero length; it is smooth when the spline has no corner
there (one-sided tangents more than 1 degree apart), and kinked when the two
segments meet at more than 1 degree. A closed polyline's closing segment counts;
the joint at its first vertex, where spline start and end meet, does not.
"""
import math
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "engine"))

try:
    import numpy as np
    from scipy.interpolate import BSpline
    from scipy.spatial import cKDTree
    import spline_distance as sd
except ImportError:
    sys.exit(2)

KINK = math.radians(1.0)


def usable_spline(degree, knots, controls):
    """The knots and homogeneous controls scipy evaluates, or None."""
    n = len(controls)
    if degree < 1 or degree >= n:
        return None
    if len(knots) != n + degree + 1:
        knots = sd.uniform_knots(n, degree + 1)
    t = np.array(knots, dtype=float)
    if not np.all(np.isfinite(t)) or np.any(np.diff(t) < 0) or not t[n] > t[degree]:
        return None
    return t


def corners(degree, t, controls):
    """Points where the spline's one-sided tangents differ by over 1 degree."""
    n = len(controls)
    c = np.array(controls, dtype=float)
    curve = BSpline(t, np.column_stack([c[:, 0] * c[:, 2], c[:, 1] * c[:, 2], c[:, 2]]), degree)
    lo, hi = t[degree], t[n]
    found = []
    for u in np.unique(t[(t > lo) & (t < hi)]):
        d = (hi - lo) * 1e-7
        p = curve(np.array([u - d, u, u + d]))
        xy = p[:, :2] / p[:, 2:3]
        left, right = xy[1] - xy[0], xy[2] - xy[1]
        if np.hypot(*left) == 0 or np.hypot(*right) == 0:
            found.append(xy[1])
            continue
        angle = math.atan2(abs(left[0] * right[1] - left[1] * right[0]), left @ right)
        if angle > KINK:
            found.append(xy[1])
    return found


def segments_of(vertices, closed):
    """(x1, y1, x2, y2, bulge) of every segment, closing one included."""
    out = []
    pairs = list(zip(vertices, vertices[1:]))
    if closed and len(vertices) > 1:
        pairs.append((vertices[-1], vertices[0]))
    for (x1, y1, b), (x2, y2, _) in pairs:
        out.append((x1, y1, x2, y2, b))
    return out


def end_tangents(segment):
    """Unit tangents at the start and the end of a bulge segment."""
    x1, y1, x2, y2, b = segment
    dx, dy = x2 - x1, y2 - y1
    length = math.hypot(dx, dy)
    dx, dy = dx / length, dy / length
    half = 2.0 * math.atan(b)  # half the included angle, signed
    rotate = lambda a: (dx * math.cos(a) - dy * math.sin(a), dx * math.sin(a) + dy * math.cos(a))
    return rotate(-half), rotate(half)


def joint_figures(segments, corner_points, scale):
    """(segments, zero-length ones, smooth joints, kinked smooth joints)."""
    real = [s for s in segments if math.hypot(s[2] - s[0], s[3] - s[1]) > 0.0]
    zero = len(segments) - len(real)
    smooth = kinked = 0
    near = 1e-6 * max(scale, 1.0)
    for a, b in zip(real, real[1:]):
        vx, vy = b[0], b[1]
        if any(math.hypot(vx - p[0], vy - p[1]) <= near for p in corner_points):
            continue
        smooth += 1
        (_, end), (start, _) = end_tangents(a), end_tangents(b)
        angle = math.atan2(abs(end[0] * start[1] - end[1] * start[0]),
                           end[0] * start[0] + end[1] * start[1])
        if angle > KINK:
            kinked += 1
    return len(real), zero, smooth, kinked


def gap(points):
    """The largest distance between consecutive points."""
    if len(points) < 2:
        return 0.0
    return float(np.hypot(*np.diff(points, axis=0).T).max())


def distance(curve, vertices, closed, h):
    """The two-sided distance of the sampled spline and polyline, and the
    largest sample spacing (the samplers cap their counts, so it can exceed
    h): the true distance is within that spacing of the measured one."""
    line = sd.polyline_points(vertices, closed, h)
    if line is None or len(line) == 0:
        return math.inf, 0.0
    d1 = cKDTree(line).query(curve)[0].max()
    d2 = cKDTree(curve).query(line)[0].max()
    return float(max(d1, d2)), max(h, gap(curve), gap(line))


class Tally:
    def __init__(self):
        self.splines = self.segments = self.zero = self.beyond = 0
        self.smooth = self.kinked = self.failed = 0
        self.worst = 0.0
        self.seconds = 0.0

    def add(self, curve, vertices, closed, h, tolerance, found, size):
        """Counts one spline's polyline against its curve samples."""
        d, spacing = distance(curve, vertices, closed, h)
        self.worst = max(self.worst, d)
        self.beyond += d > tolerance + spacing
        segments, zero, smooth, kinked = joint_figures(segments_of(vertices, closed), found, size)
        self.segments += segments
        self.zero += zero
        self.smooth += smooth
        self.kinked += kinked

    def line(self, label):
        share = 100.0 * self.kinked / self.smooth if self.smooth else 0.0
        return (f"{label} splines={self.splines} segments={self.segments} zero={self.zero} "
                f"beyond={self.beyond} worst={self.worst:.6g} smooth_joints={self.smooth} "
                f"kinked={self.kinked} kinked_share={share:.2f} failed={self.failed} "
                f"seconds={self.seconds:.3f}")


def spline_pairs(path):
    """(spline groups, polyline groups or None) for every SPLINE with control points."""
    items = list(sd.entities(path))
    for i, (kind, groups) in enumerate(items):
        if kind != b"SPLINE":
            continue
        follower = items[i + 1] if i + 1 < len(items) else (b"", [])
        yield groups, (follower[1] if follower[0] == b"LWPOLYLINE" else None)


def freecad_module():
    for folder in ("/usr/lib/freecad-python3/lib", "/usr/lib/freecad/lib"):
        if os.path.isdir(folder) and folder not in sys.path:
            sys.path.append(folder)
    try:
        import FreeCAD  # noqa: F401
        import Part
        return Part
    except ImportError:
        return None


def freecad_vertices(part, degree, t, controls, tolerance):
    """toBiArcs of the spline as polyline vertices (x, y, bulge), or None."""
    import FreeCAD
    knots, mults = [], []
    for u in t:
        if knots and u == knots[-1]:
            mults[-1] += 1
        else:
            knots.append(float(u))
            mults.append(1)
    poles = [FreeCAD.Vector(c[0], c[1], 0.0) for c in controls]
    weights = [float(c[2]) for c in controls]
    curve = part.BSplineCurve()
    curve.buildFromPolesMultsKnots(poles, mults, knots, False, degree, weights)
    pieces = curve.toBiArcs(tolerance)
    vertices = []
    for piece in pieces:
        start, end = piece.StartPoint, piece.EndPoint
        bulge = 0.0
        if hasattr(piece, "Radius"):
            sweep = piece.LastParameter - piece.FirstParameter
            bulge = math.copysign(math.tan(sweep / 4.0), piece.Axis.z)
        # Consecutive pieces meet up to rounding: one vertex there.
        if vertices and math.hypot(vertices[-1][0] - start.x, vertices[-1][1] - start.y) <= 1e-9 * (
                1.0 + abs(start.x) + abs(start.y)):
            vertices[-1][2] = bulge
        else:
            vertices.append([start.x, start.y, bulge])
        vertices.append([end.x, end.y, 0.0])
    return vertices


def measure(files, tolerance, use_freecad):
    ours, peer = Tally(), Tally()
    part = freecad_module() if use_freecad else None
    for path in files:
        for spline, polyline in spline_pairs(path):
            degree, knots, controls = sd.read_spline(spline)[:3]
            if not controls or polyline is None:
                continue
            t = usable_spline(degree, knots, controls)
            if t is None:
                continue
            size = max(1.0, float(np.ptp(np.array(controls)[:, :2], axis=0).max()))
            h = min(tolerance / 20.0, size / 2000.0)
            try:
                curve = sd.spline_points(degree, list(t), controls, h)
            except ValueError:
                curve = None
            if curve is None or len(curve) == 0:
                continue
            found = corners(degree, t, controls)
            vertices, closed = sd.read_polyline(polyline)
            ours.splines += 1
            if vertices:
                ours.add(curve, vertices, closed, h, tolerance, found, size)
            if part is None:
                continue
            peer.splines += 1
            start = time.perf_counter()
            try:
                theirs = freecad_vertices(part, degree, t, controls, tolerance)
            except Exception:  # FreeCAD raises on some knot vectors
                theirs = None
            peer.seconds += time.perf_counter() - start
            if not theirs:
                peer.failed += 1
                continue
            peer.add(curve, theirs, False, h, tolerance, found, size)
    return ours, peer, part is not None


def main():
    args = sys.argv[1:]
    tolerance, label, use_freecad, files = None, "tessarin", False, []
    i = 0
    while i < len(args):
        if args[i] == "--tolerance":
            tolerance = float(args[i + 1])
            i += 2
        elif args[i] == "--label":
            label = args[i + 1]
            i += 2
        elif args[i] == "--freecad":
            use_freecad = True
            i += 1
        else:
            files.append(args[i])
            i += 1
    if tolerance is None or not files:
        print(__doc__, file=sys.stderr)
        return 64
    ours, peer, have_freecad = measure(files, tolerance, use_freecad)
    print(ours.line(label))
    if use_freecad:
        print(peer.line("freecad") if have_freecad else
              "freecad missing: install Debian's freecad to compare with toBiArcs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
