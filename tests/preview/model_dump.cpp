// SPDX-License-Identifier: MIT
// Prints what the preview reads of a drawing as one JSON object per file, for
// the comparison with ezdxf (tests/tools/preview_model_check.py): the
// model-space entities by type, the skipped ones, the bounding box and the
// number of SPLINE entities.
#include <cstdio>
#include <string>

#include "drawing_model.h"

namespace {

void PrintCounts(const char* name, const std::map<std::string, int64_t>& counts) {
  std::printf("\"%s\": {", name);
  const char* separator = "";
  for (const auto& [type, count] : counts) {
    std::printf("%s\"%s\": %lld", separator, type.c_str(), static_cast<long long>(count));
    separator = ", ";
  }
  std::printf("}");
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("{");
  for (int i = 1; i < argc; ++i) {
    const tessarin::DrawingModel model = tessarin::ReadDrawingModelFile(argv[i]);
    std::printf("%s\"%s\": {", i > 1 ? ",\n" : "", argv[i]);
    PrintCounts("entities", model.entities);
    std::printf(", ");
    PrintCounts("skipped", model.skipped);
    const tessarin::Box& box = model.bounds;
    if (box.Empty()) {
      std::printf(", \"bounds\": null");
    } else {
      std::printf(", \"bounds\": [%.17g, %.17g, %.17g, %.17g]", box.minX, box.minY, box.maxX,
                  box.maxY);
    }
    std::printf(", \"splines\": %lld, \"placed\": %zu, \"truncated\": %s}",
                static_cast<long long>(model.splineEntities), model.splines.size(),
                model.truncated ? "true" : "false");
  }
  std::printf("}\n");
  return 0;
}
