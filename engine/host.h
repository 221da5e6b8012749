// SPDX-License-Identifier: MIT
// What a conversion run asks or tells the program that drives it while it
// runs: the desktop window, the command-line tool and the tests' recording
// host implement it.
#pragma once

#include <cstdint>
#include <string>

namespace tessarin {

// Message numbers of the catalogue that a run reports.
enum RunMessage : int {
  kMsgInputNotOpened = 6,     // "Folgende DXF Datei konnte nicht geöffnet werden:" + input
  kMsgConverting = 7,         // "Beginne Konvertierung... Bitte warten..."
  kMsgCancelled = 8,          // "Abgebrochen..."
  kMsgCompleted = 9,          // "Konvertierung beendet:" + time of day
  kMsgOutputNotCreated = 10,  // "Folgende DXF Datei konnte nicht angelegt werden:" + output
  kMsgInputNotReopened = 11,  // as 6, for the second opening
  // Inputs refused before anything is written; each + the input.
  kMsgBinaryDxf = 40,   // "Binäre DXF Datei, bitte als ASCII DXF speichern:"
  kMsgUtf16Text = 41,   // "UTF-16 Textdatei, bitte als ASCII DXF speichern:"
  kMsgDwg = 42,         // "DWG Zeichnung, bitte als ASCII DXF exportieren:"
  kMsgBinaryData = 43,  // "Keine DXF Textdatei, sondern Binärdaten:"
  // "Zeile in einem SPLINE länger als 16 MB, Datei nicht konvertiert:" +
  // input:line
  kMsgLongSplineLine = 44,
  // The count of splines kept as they were, then " " and this (KeptSplinesMessage).
  kMsgKeptSpline = 45,   // "Spline konnte nicht konvertiert werden und blieb erhalten"
  kMsgKeptSplines = 46,  // "Splines konnten nicht konvertiert werden und blieben erhalten"
};

// The message that follows the count of kept splines: one, or more.
constexpr int KeptSplinesMessage(int64_t kept) {
  return kept == 1 ? kMsgKeptSpline : kMsgKeptSplines;
}

class Host {
 public:
  virtual ~Host() = default;

  // The status line: catalogue message `message`, then " " and `argument`
  // unless it is empty.
  virtual void ShowStatus(int message, const std::string& argument) = 0;
  // The progress bar, 0 to 100.
  virtual void ShowProgress(int position) = 0;
  // A modal box with message `message`, " " and `argument` (a file name);
  // returns when it is closed.
  virtual void ShowMessageBox(int message, const std::string& argument) = 0;
  // Once per fitting step: handles what is pending (the window repaints, a
  // click on Cancel lands on the run's CancelToken).
  virtual void Pump() {}
};

}  // namespace tessarin
