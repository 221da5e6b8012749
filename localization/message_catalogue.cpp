// SPDX-License-Identifier: MIT
// The catalogue table. Messages 6 and 11 share their text and so their
// translation, as do 68 and the language menu's title; 29 to 31 are the
// translation editor's question boxes; 40 to 46 tell of inputs that are
// refused and of splines kept as they were; 60 to 71 are the main window's
// own, 100 to 114 the preview's.
#include "message_catalogue.h"

#include <array>
#include <utility>

#include "translation_store.h"

namespace tessarin {

namespace {

// Sorted by ascending number with each number once, which GermanMessage's first-match search and
// the ascending order of RegisterMessages rely on. The size 44 must match the entries: an extra
// entry does not compile, and a missing one leaves pairs of number 0 with empty text. Entries 6
// and 11 carry the same text, so the store holds one key for both.
constexpr std::array<std::pair<int, std::u16string_view>, 44> kMessages{{
    {1, u"Bitte schließen Sie das Programm und starten Sie es neu."},
    {2, u"Übersetzen"},
    {6, u"Folgende DXF Datei konnte nicht geöffnet werden:"},
    {7, u"Beginne Konvertierung... Bitte warten..."},
    {8, u"Abgebrochen..."},
    {9, u"Konvertierung beendet:"},
    {10, u"Folgende DXF Datei konnte nicht angelegt werden:"},
    {11, u"Folgende DXF Datei konnte nicht geöffnet werden:"},
    {29, u"Suchen"},
    {30, u"Text gefunden. Weitersuchen?"},
    {31, u"Eintrag löschen?"},
    {40, u"Binäre DXF Datei, bitte als ASCII DXF speichern:"},
    {41, u"UTF-16 Textdatei, bitte als ASCII DXF speichern:"},
    {42, u"DWG Zeichnung, bitte als ASCII DXF exportieren:"},
    {43, u"Keine DXF Textdatei, sondern Binärdaten:"},
    {44, u"Zeile in einem SPLINE länger als 16 MB, Datei nicht konvertiert:"},
    {45, u"Spline konnte nicht konvertiert werden und blieb erhalten"},
    {46, u"Splines konnten nicht konvertiert werden und blieben erhalten"},
    {60, u"Splines: %1, Kreisbögen: %2"},
    {61, u"Nicht umgewandelt und erhalten: %1"},
    {62, u"Verwendete Werte:"},
    {63, u"Keine Zahl. Verwendet wird: %1"},
    {64, u"Folgende Datei konnte nicht geöffnet werden:"},
    {65,
     u"Für diese Art von Datei ist kein Programm eingerichtet, oder es ließ sich nicht "
     u"starten."},
    {66, u"Die Datei gibt es nicht."},
    {67,
     u"Die Übersetzungen konnten nicht gespeichert werden; die Änderungen gelten nur, bis "
     u"das Programm endet:"},
    {68, u"Sprache"},
    {70, u"Kleinste Abweichung der letzten Umwandlung in %:"},
    {71, u"Kleinste Abweichung der letzten Umwandlung in DXF Einheiten:"},
    {100, u"Vorschau"},
    {101, u"Abweichung der Kreisbögen vom Spline (Grenze: %1 DXF Einheiten und %2 %):"},
    {102, u"unter %1 % der Grenze"},
    {103, u"%1 bis %2 % der Grenze"},
    {104, u"ab %1 % der Grenze"},
    {105, u"Zeichnung"},
    {106, u"Spline"},
    {107, u"Übergang zwischen Kreisbögen"},
    {108, u"Nicht gezeigt:"},
    {109, u"Layer %1: %2 Kreisbögen, größte Abweichung %3 DXF Einheiten (%4 %)"},
    {110,
     u"Mausrad: Zoom am Mauszeiger, Ziehen: verschieben, Pos1 oder Doppelklick: ganze "
     u"Zeichnung"},
    {111,
     u"Noch keine Konvertierung. Die Vorschau zeigt die Zeichnung der letzten "
     u"Konvertierung."},
    {112, u"Die Vorschau konnte nicht geschrieben werden:"},
    {113, u"Die Zeichnung ist zu groß: die Vorschau zeigt nur einen Teil davon."},
    {114, u"Farben der Zeichnung"},
}};

}  // namespace

// A linear search through the 44 entries, returning the first match; a number the table lacks,
// such as 3 or 0, gives an empty view.
std::u16string_view GermanMessage(int number) {
  for (const auto& [n, text] : kMessages) {
    if (n == number) return text;
  }
  return {};
}

// An unknown number returns empty before the store is asked, so no empty key is ever looked up or
// learned. For 29 the store translates "Suchen", learning it first if it is new.
std::u16string MessageText(int number, TranslationStore& store) {
  const std::u16string_view german = GermanMessage(number);
  if (german.empty()) return {};
  return store.TranslateText(german);
}

// Copies the German text into an owned string; empty for an unknown number.
std::u16string MessageText(int number) { return std::u16string(GermanMessage(number)); }

// Only the lookup's side effect matters; the translations are discarded. Message 11 finds the key
// that message 6 has already put in the store.
void RegisterMessages(TranslationStore& store) {
  for (const auto& message : kMessages) MessageText(message.first, store);
}

}  // namespace tessarin
