// SPDX-License-Identifier: MIT
// Some texts of the shipped translation table in each of the seven
// languages, as the user is to see them.
#pragma once

#include <QString>
#include <array>

namespace tessarin::testing {

// One row of expected user-facing texts for a shipped language, compared with what the program
// shows after switching to it. Most fields keep placeholders such as %1 and %2, which the caller
// fills in before comparing.
struct LanguageTexts {
  // Runs from 0 to 6 in table order, so a row's code equals its index in the array that
  // ShippedLanguages returns.
  int code;
  // The language's English name as a plain C string, such as "German", not a translated text.
  const char* name;
  QString convertButton;  // KonvertBtn
  QString languageMenu;   // Sprache1
  QString percentLabel;   // Label2
  // A description and a pattern joined by '|', such as "DXF files (*.dxf)|*.dxf"; the pattern
  // after the bar is "*.dxf" in every row, and only the description is translated.
  QString filter;         // OpenDialog1 and SaveDialog1
  // Each row ends this text with "(*)", so the wildcard pattern is the same in every language.
  QString allFiles;       // their second filter
  QString aboutCaption;   // TAboutBox
  QString deleteButton;   // the editor's DeleteRowBtn
  QString copyright;      // the information dialog's line, %1 the year
  QString version;        // the line above it, %1 the version
  // Each row ends with a colon; the French row puts a non-breaking space before it.
  QString finished;       // message 9, before the time
  QString notOpened;      // message 6, before the file name
  QString notCreated;     // message 10, before the file name
  // Every row keeps %1 before %2, so filling in the spline count and then the arc count gives the
  // right order in each language; the French row has a non-breaking space before both colons.
  QString counts;         // message 60: %1 splines, %2 arcs
  // Like the other message prefixes, each row ends with a colon, and in the French row a
  // non-breaking space comes before it.
  QString minPercent;     // message 70, before the number
};

// Builds all seven rows anew on each call, in the order German, English, French, Dutch, Italian,
// Spanish, Portuguese, which matches codes 0 to 6.
inline std::array<LanguageTexts, 7> ShippedLanguages() {
  // U+00A0, the non-breaking space. Only the French row uses it, joined in before each colon, so a
  // text built with an ordinary space there would not compare equal.
  const QChar nbsp(0x00A0);
  // The doubled braces are needed because std::array is an aggregate that wraps a built-in array:
  // the outer pair initialises the std::array, and the inner pair initialises its array of seven
  // rows.
  return {{
      {0, "German", QStringLiteral("DXF Datei konvertieren..."), QStringLiteral("Sprache"),
       QStringLiteral("Maximale Abweichung in %:"), QStringLiteral("DXF-Dateien (*.dxf)|*.dxf"),
       QStringLiteral("Alle Dateien (*)"), QStringLiteral("Info"), QStringLiteral("Zeile löchen"),
       QStringLiteral("Copyright © %1 Die Tessarin-Entwickler"), QStringLiteral("Version %1"),
       QStringLiteral("Konvertierung beendet:"),
       QStringLiteral("Folgende DXF Datei konnte nicht geöffnet werden:"),
       QStringLiteral("Folgende DXF Datei konnte nicht angelegt werden:"),
       QStringLiteral("Splines: %1, Kreisbögen: %2"),
       QStringLiteral("Kleinste Abweichung der letzten Umwandlung in %:")},
      {1, "English", QStringLiteral("Convert DXF file..."), QStringLiteral("Language"),
       QStringLiteral("Maximum deviation in %:"), QStringLiteral("DXF files (*.dxf)|*.dxf"),
       QStringLiteral("All files (*)"), QStringLiteral("About"), QStringLiteral("Delete row"),
       QStringLiteral("Copyright © %1 The Tessarin developers"), QStringLiteral("Version %1"),
       QStringLiteral("Conversion finished:"),
       QStringLiteral("The following DXF file could not be opened:"),
       QStringLiteral("The following DXF file could not be created:"),
       QStringLiteral("Splines: %1, arcs: %2"),
       QStringLiteral("Smallest deviation of the last conversion in %:")},
      {2, "French", QStringLiteral("Convertir un fichier DXF..."), QStringLiteral("Langue"),
       QStringLiteral("Écart maximal en %") + nbsp + QLatin1Char(':'),
       QStringLiteral("Fichiers DXF (*.dxf)|*.dxf"), QStringLiteral("Tous les fichiers (*)"),
       QStringLiteral("À propos"), QStringLiteral("Supprimer la ligne"),
       QStringLiteral("Copyright © %1 Les développeurs de Tessarin"), QStringLiteral("Version %1"),
       QStringLiteral("Conversion terminée") + nbsp + QLatin1Char(':'),
       QStringLiteral("Impossible d'ouvrir le fichier DXF suivant") + nbsp + QLatin1Char(':'),
       QStringLiteral("Impossible de créer le fichier DXF suivant") + nbsp + QLatin1Char(':'),
       QStringLiteral("Splines") + nbsp + QStringLiteral(": %1, arcs") + nbsp +
           QStringLiteral(": %2"),
       QStringLiteral("Écart minimal de la dernière conversion en %") + nbsp + QLatin1Char(':')},
      {3, "Dutch", QStringLiteral("DXF-bestand converteren..."), QStringLiteral("Taal"),
       QStringLiteral("Maximale afwijking in %:"), QStringLiteral("DXF-bestanden (*.dxf)|*.dxf"),
       QStringLiteral("Alle bestanden (*)"), QStringLiteral("Info"),
       QStringLiteral("Rij verwijderen"),
       QStringLiteral("Copyright © %1 De ontwikkelaars van Tessarin"), QStringLiteral("Versie %1"),
       QStringLiteral("Conversie voltooid:"),
       QStringLiteral("Het volgende DXF-bestand kan niet worden geopend:"),
       QStringLiteral("Het volgende DXF-bestand kan niet worden aangemaakt:"),
       QStringLiteral("Splines: %1, bogen: %2"),
       QStringLiteral("Kleinste afwijking van de laatste conversie in %:")},
      {4, "Italian", QStringLiteral("Converti file DXF..."), QStringLiteral("Lingua"),
       QStringLiteral("Deviazione massima in %:"), QStringLiteral("File DXF (*.dxf)|*.dxf"),
       QStringLiteral("Tutti i file (*)"), QStringLiteral("Informazioni"),
       QStringLiteral("Elimina riga"),
       QStringLiteral("Copyright © %1 Gli sviluppatori di Tessarin"), QStringLiteral("Versione %1"),
       QStringLiteral("Conversione completata:"),
       QStringLiteral("Impossibile aprire il seguente file DXF:"),
       QStringLiteral("Impossibile creare il seguente file DXF:"),
       QStringLiteral("Spline: %1, archi: %2"),
       QStringLiteral("Deviazione minima dell'ultima conversione in %:")},
      {5, "Spanish", QStringLiteral("Convertir archivo DXF..."), QStringLiteral("Idioma"),
       QStringLiteral("Desviación máxima en %:"), QStringLiteral("Archivos DXF (*.dxf)|*.dxf"),
       QStringLiteral("Todos los archivos (*)"), QStringLiteral("Acerca de"),
       QStringLiteral("Eliminar fila"),
       QStringLiteral("Copyright © %1 Los desarrolladores de Tessarin"),
       QStringLiteral("Versión %1"), QStringLiteral("Conversión finalizada:"),
       QStringLiteral("No se pudo abrir el siguiente archivo DXF:"),
       QStringLiteral("No se pudo crear el siguiente archivo DXF:"),
       QStringLiteral("Splines: %1, arcos: %2"),
       QStringLiteral("Desviación mínima de la última conversión en %:")},
      {6, "Portuguese", QStringLiteral("Converter arquivo DXF..."), QStringLiteral("Idioma"),
       QStringLiteral("Desvio máximo em %:"), QStringLiteral("Arquivos DXF (*.dxf)|*.dxf"),
       QStringLiteral("Todos os arquivos (*)"), QStringLiteral("Sobre"),
       QStringLiteral("Excluir linha"),
       QStringLiteral("Copyright © %1 Desenvolvedores do Tessarin"), QStringLiteral("Versão %1"),
       QStringLiteral("Conversão concluída:"),
       QStringLiteral("Não foi possível abrir o seguinte arquivo DXF:"),
       QStringLiteral("Não foi possível criar o seguinte arquivo DXF:"),
       QStringLiteral("Splines: %1, arcos: %2"),
       QStringLiteral("Desvio mínimo da última conversão em %:")},
  }};
}

}  // namespace tessarin::testing
