# SPDX-License-Identifier: MIT
# Puts the shipped options.dat SHIPPED (German, code 0) at TARGET, beside the
# program, only where none lies there: one that lies there holds the user's
# choice of language and is never replaced.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${TARGET}")
  # Beside the target first, then renamed into place.
  file(COPY_FILE "${SHIPPED}" "${TARGET}.tmp")
  file(RENAME "${TARGET}.tmp" "${TARGET}")
  message(STATUS "Placed the first-start language (German) at ${TARGET}")
endif()
