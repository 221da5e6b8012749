// SPDX-License-Identifier: MIT
// The message catalogue over the real translation store: numbers, German
// texts, lookups in the language in force and the registration of all texts.
#include "message_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"

namespace tessarin {
namespace {

using testing::FileBuilder;
using testing::StoreTest;

// The German keys that RegisterMessages adds to an empty table, in the order the table holds them
// afterwards; a text used by several message numbers appears only once, as 6 and 11 share one
// entry in a later test.
const std::vector<std::u16string> kDistinctTexts = {
    u"Bitte schließen Sie das Programm und starten Sie es neu.",
    u"Übersetzen",
    u"Folgende DXF Datei konnte nicht geöffnet werden:",
    u"Beginne Konvertierung... Bitte warten...",
    u"Abgebrochen...",
    u"Konvertierung beendet:",
    u"Folgende DXF Datei konnte nicht angelegt werden:",
    u"Suchen",
    u"Text gefunden. Weitersuchen?",
    u"Eintrag löschen?",
    u"Binäre DXF Datei, bitte als ASCII DXF speichern:",
    u"UTF-16 Textdatei, bitte als ASCII DXF speichern:",
    u"DWG Zeichnung, bitte als ASCII DXF exportieren:",
    u"Keine DXF Textdatei, sondern Binärdaten:",
    u"Zeile in einem SPLINE länger als 16 MB, Datei nicht konvertiert:",
    u"Spline konnte nicht konvertiert werden und blieb erhalten",
    u"Splines konnten nicht konvertiert werden und blieben erhalten",
    u"Splines: %1, Kreisbögen: %2",
    u"Nicht umgewandelt und erhalten: %1",
    u"Verwendete Werte:",
    u"Keine Zahl. Verwendet wird: %1",
    u"Folgende Datei konnte nicht geöffnet werden:",
    u"Für diese Art von Datei ist kein Programm eingerichtet, oder es ließ sich nicht starten.",
    u"Die Datei gibt es nicht.",
    u"Die Übersetzungen konnten nicht gespeichert werden; die Änderungen gelten nur, bis das "
    u"Programm endet:",
    u"Sprache",
    u"Kleinste Abweichung der letzten Umwandlung in %:",
    u"Kleinste Abweichung der letzten Umwandlung in DXF Einheiten:",
    u"Vorschau",
    u"Abweichung der Kreisbögen vom Spline (Grenze: %1 DXF Einheiten und %2 %):",
    u"unter %1 % der Grenze",
    u"%1 bis %2 % der Grenze",
    u"ab %1 % der Grenze",
    u"Zeichnung",
    u"Spline",
    u"Übergang zwischen Kreisbögen",
    u"Nicht gezeigt:",
    u"Layer %1: %2 Kreisbögen, größte Abweichung %3 DXF Einheiten (%4 %)",
    u"Mausrad: Zoom am Mauszeiger, Ziehen: verschieben, Pos1 oder Doppelklick: ganze Zeichnung",
    u"Noch keine Konvertierung. Die Vorschau zeigt die Zeichnung der letzten Konvertierung.",
    u"Die Vorschau konnte nicht geschrieben werden:",
    u"Die Zeichnung ist zu groß: die Vorschau zeigt nur einen Teil davon.",
    u"Farben der Zeichnung",
};

TEST_F(StoreTest, MessagesOutsideTheCatalogueAreEmpty) {
  Init();
  // Numbers for which the catalogue has no message: negative, zero, inside its range and far past
  // it; each lookup, with the store, without it and the German text alone, must give an empty
  // string.
  for (const int number : {-1, 0, 3, 4, 5, 12, 28, 32, 59, 69, 72, 1000}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(MessageText(number, store_), u"");
    EXPECT_EQ(MessageText(number), u"");
    EXPECT_EQ(GermanMessage(number), u"");
  }
  // Looking a message up only reads: none of these calls adds a key to the built table.
  EXPECT_EQ(store_.TransTable().count(), 0u);
}

TEST_F(StoreTest, EditorMessagesHaveGermanTexts) {
  // German is in force when the store is built, so the texts below are the German keys.
  store_.SetLanguage(kGerman);
  Init();
  EXPECT_EQ(MessageText(kMsgSearchCaption, store_), u"Suchen");
  EXPECT_EQ(MessageText(kMsgSearchFound, store_), u"Text gefunden. Weitersuchen?");
  EXPECT_EQ(MessageText(kMsgDeleteCaption, store_), u"Eintrag löschen?");
}

TEST_F(StoreTest, BeforeTheStoreIsBuiltAndWithoutOneMessagesAreGerman) {
  ASSERT_FALSE(store_.built());
  store_.SetLanguage(kFrench);
  // An unbuilt store gives the German text even with French in force, the same as the call without
  // a store.
  EXPECT_EQ(MessageText(8, store_), u"Abgebrochen...");
  // The command-line tool has no store at all.
  EXPECT_EQ(MessageText(8), u"Abgebrochen...");
  // Registering into an unbuilt store neither adds keys nor writes any file into the store's
  // folder.
  RegisterMessages(store_);
  EXPECT_EQ(store_.TransTable().count(), 0u);
  EXPECT_TRUE(FolderContents().empty());
}

TEST_F(StoreTest, MessagesFollowTheLanguageInForceAtEachCall) {
  FileBuilder file;
  // A header of 20 and the entry count, 2, then each entry's slots in language order: German key,
  // English, French.
  file.Int(20).Int(2);
  file.Entry({u"Abgebrochen...", u"Cancelled...", u"Annulé..."});
  file.Entry(
      {u"Folgende DXF Datei konnte nicht geöffnet werden:", u"Could not open this DXF file:"});
  InitWith(file);
  struct Row {
    int language;
    std::u16string cancelled;
    std::u16string notOpened;
  };
  const Row rows[] = {
      {kGerman, u"Abgebrochen...", u"Folgende DXF Datei konnte nicht geöffnet werden:"},
      {kEnglish, u"Cancelled...", u"Could not open this DXF file:"},
      {kFrench, u"Annulé...", u"Folgende DXF Datei konnte nicht geöffnet werden:"},
      {kDutch, u"Abgebrochen...", u"Folgende DXF Datei konnte nicht geöffnet werden:"},
  };
  // The language changes on the same store between lookups with no rebuild, so each call must read
  // the language in force; a missing slot, French for the second entry and every Dutch one, falls
  // back to the German key.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    store_.SetLanguage(row.language);
    EXPECT_EQ(MessageText(8, store_), row.cancelled);
    // 6 and 11 share one entry.
    EXPECT_EQ(MessageText(6, store_), row.notOpened);
    EXPECT_EQ(MessageText(11, store_), row.notOpened);
  }
  // The lookups added nothing: the table still holds only the file's two entries.
  EXPECT_EQ(store_.TransTable().count(), 2u);
}

TEST_F(StoreTest, RegisterMessagesLearnsEachDistinctTextOnce) {
  Init();
  RegisterMessages(store_);
  std::vector<std::u16string> keys;
  // Slot 0 of each entry is its German key.
  for (const auto& entry : Table()) keys.push_back(entry[0]);
  EXPECT_EQ(keys, kDistinctTexts);
  // The file holds them.
  Init();
  // Building the store again from the file must give the same number of entries, so the
  // registration wrote them all.
  EXPECT_EQ(store_.TransTable().count(), kDistinctTexts.size());
  // A second registration adds nothing and writes nothing.
  std::filesystem::remove(DatFile());
  RegisterMessages(store_);
  EXPECT_EQ(store_.TransTable().count(), kDistinctTexts.size());
  EXPECT_FALSE(std::filesystem::exists(DatFile()));
}

}  // namespace
}  // namespace tessarin
