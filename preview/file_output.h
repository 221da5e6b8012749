// SPDX-License-Identifier: MIT
// Writing a whole file of ours: beside the target and renamed into place.
#pragma once

#include <string>
#include <string_view>

namespace tessarin {

// Writes `bytes` to a new file beside `path` and renames it over `path`, so
// that a failed write leaves what was there; a `path` that names a device
// or a FIFO is written in place. False, with the system's reason in
// `error`, when the bytes could not be written.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error);

// Whether `path` and `other` name one file: the same existing file (through
// links too), or the same place where none exists yet. A picture written
// there would replace the drawing.
bool SameDestination(const std::string& path, const std::string& other);

}  // namespace tessarin
