#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The control points that ezdxf's fit_points_to_cad_cv gives each SPLINE of
a DXF file that has fit points only, with the tangents the spline stores.

Usage: cad_control_points.py FILE.dxf
Prints one line per spline, counted from 0 in file order:
  <index> <count> <x> <y> <z> ...   the control points
  <index> none                      a spline ezdxf does not interpolate
Exit status 77 when ezdxf is missing.
"""
import sys

try:
    import ezdxf
    from ezdxf.math import fit_points_to_cad_cv
except ImportError:
    print("SKIPPED: python3-ezdxf is not installed (apt-get install python3-ezdxf)")
    sys.exit(77)


def main():
    doc = ezdxf.readfile(sys.argv[1])
    for index, spline in enumerate(doc.modelspace().query("SPLINE")):
        if len(spline.control_points) or not len(spline.fit_points):
            print(index, "none")
            continue
        tangents = None
        if spline.dxf.hasattr("start_tangent") and spline.dxf.hasattr("end_tangent"):
            tangents = [spline.dxf.start_tangent, spline.dxf.end_tangent]
        try:
            curve = fit_points_to_cad_cv(spline.fit_points, tangents=tangents)
        except (ValueError, ArithmeticError, IndexError):
            print(index, "none")
            continue
        points = list(curve.control_points)
        print(index, len(points), " ".join(f"{p.x!r} {p.y!r} {p.z!r}" for p in points))


if __name__ == "__main__":
    main()
