#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares the preview's reading of DXF drawings with ezdxf's.

For each drawing, the model dump (tests/preview/model_dump) must give the
same model-space entities by type as ezdxf's modelspace(), and a bounding box
of model space that agrees with ezdxf.bbox.extents over the kinds the preview
draws, with every INSERT exploded (ezdxf's virtual entities, nested blocks,
arrays and the extrusion mirror included).

Usage: preview_model_check.py MODEL_DUMP FILE_OR_FOLDER...
Exit status 0 all good, 1 a check failed, 77 skipped (ezdxf or the files
are missing).
Control-point splines are evaluated with scipy instead (Debian's
python3-scipy), as the converter reads them: ezdxf evaluates unclamped knot
vectors from parameter 0 and draws some degree-1 splines off their control
points.
"""
import collections
import json
import os
import subprocess
import sys

SKIP = 77

try:
    import ezdxf
    from ezdxf import bbox, recover
except ImportError:
    print("SKIPPED: python3-ezdxf is not installed (apt-get install python3-ezdxf)")
    sys.exit(SKIP)

try:
    import numpy
    from scipy.interpolate import BSpline
except ImportError:
    print("SKIPPED: python3-scipy is not installed (apt-get install python3-scipy)")
    sys.exit(SKIP)

DRAWN = {"LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE", "POINT"}
# The preview samples splines and ellipses; their boxes may fall short of the
# exact ones by a little.
RELATIVE_TOLERANCE = 2e-3


def load(path):
    try:
        return ezdxf.readfile(path)
    except ezdxf.DXFStructureError:
        doc, _ = recover.readfile(path)
        return doc


def drawn_leaves(entities, notes, depth=0):
    """The entities of the drawn kinds, INSERTs exploded into their blocks."""
    for entity in entities:
        kind = entity.dxftype()
        if kind == "INSERT" and depth < 16:
            try:
                yield from drawn_leaves(entity.virtual_entities(), notes, depth + 1)
            except Exception as error:  # a block ezdxf cannot explode
                notes.append(f"ezdxf cannot explode an INSERT: {error}")
        elif kind in DRAWN:
            if kind == "POLYLINE" and (entity.is_poly_face_mesh or entity.is_polygon_mesh):
                continue
            yield entity


def spline_box(spline):
    """The box of a control-point spline over its domain, knots p to n, with
    the clamped uniform knot vector where the stored one does not fit."""
    points = numpy.array([(p[0], p[1]) for p in spline.control_points])
    n, degree = len(points), spline.dxf.degree
    knots = list(spline.knots)
    if len(knots) != n + degree + 1:
        k = degree + 1
        knots = [0.0] * k + [float(i) for i in range(1, n - k + 1)] + [float(n - k + 1)] * k
    weights = numpy.array(spline.weights if len(spline.weights) == n else [1.0] * n)
    first, last = knots[degree], knots[n]
    t = numpy.linspace(first, last, 20001)
    t[-1] = numpy.nextafter(last, -numpy.inf)
    homogeneous = BSpline(numpy.array(knots), numpy.column_stack(
        [points * weights[:, None], weights]), degree, extrapolate=False)(t)
    xy = homogeneous[:, :2] / homogeneous[:, 2:]
    xy = xy[numpy.all(numpy.isfinite(xy), axis=1)]
    box = ezdxf.math.BoundingBox()
    if len(xy):
        box.extend([(xy[:, 0].min(), xy[:, 1].min()), (xy[:, 0].max(), xy[:, 1].max())])
    return box


def entity_box(entity):
    if entity.dxftype() == "SPLINE" and len(entity.control_points) > entity.dxf.degree:
        return spline_box(entity)
    return bbox.extents([entity])


def files_of(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for name in sorted(os.listdir(argument)):
                if name.lower().endswith(".dxf"):
                    yield os.path.join(argument, name)
        elif os.path.exists(argument):
            yield argument


def main():
    dump, arguments = sys.argv[1], sys.argv[2:]
    files = list(files_of(arguments))
    if not files:
        print("SKIPPED: no drawings in " + " ".join(arguments))
        return SKIP
    ours = json.loads(subprocess.run([dump] + files, check=True, capture_output=True,
                                     text=True).stdout)
    failures = 0
    for path in files:
        name = os.path.basename(path)
        mine = ours[path]
        try:
            doc = load(path)
        except Exception as error:
            print(f"{name}: ezdxf cannot read it ({error}); not compared")
            continue
        msp = doc.modelspace()
        expected = dict(collections.Counter(e.dxftype() for e in msp))
        problems, notes = [], []
        if mine["entities"] != expected:
            problems.append(f"entities {mine['entities']} != ezdxf {expected}")
        box, refused = ezdxf.math.BoundingBox(), 0
        for entity in drawn_leaves(msp, notes):
            try:
                box.extend(entity_box(entity))
            except Exception:  # e.g. a spline whose knot count ezdxf refuses
                refused += 1
        if refused:
            notes.append(f"ezdxf gives no box for {refused} entities; bounds not compared")
        elif box.has_data != (mine["bounds"] is not None):
            problems.append(f"bounds {mine['bounds']} != ezdxf {box}")
        elif box.has_data:
            theirs = [box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y]
            size = max(box.size.x, box.size.y, 1e-9)
            worst = max(abs(a - b) for a, b in zip(mine["bounds"], theirs))
            if worst > RELATIVE_TOLERANCE * size:
                problems.append(f"bounds {mine['bounds']} != ezdxf {theirs} "
                                f"(off by {worst:.6g} of {size:.6g})")
        if mine["truncated"]:
            problems.append("the model was truncated")
        status = "FAIL" if problems else "ok"
        print(f"{name}: {status} ({sum(expected.values())} entities)")
        for line in problems + ["note: " + note for note in notes]:
            print("  " + line)
        failures += bool(problems)
    print(f"{len(files)} drawings, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
