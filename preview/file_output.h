// SPDX-License-Identifier: MIT
// Writing a whole file of ours: beside the target and renamed into place.
#pragma once

#include <string>
#include <string_view>

namespace tessarin {

// Writes `bytes` to a new file beside `path` and renames it over `path`, so
// that a failed write leaves what was there. A `path` that names something
// other than a regular file (a FIFO, /dev/stdout) is written directly. False,
// with the system's reason in `error`, when the bytes could not be written.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace tessarin
