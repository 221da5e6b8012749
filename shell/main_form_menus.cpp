// SPDX-License-Identifier: MIT
// The main window's menu bar and the handlers of its items: the last files,
// the languages with Qt's own texts, the translation editor, the preview and
// the help.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <array>

#include "about_box.h"
#include "data_folder.h"
#include "dialogs.h"
#include "main_form.h"
#include "message_catalogue.h"
#include "options_file.h"
#include "translate_form.h"

namespace tessarin {

namespace {

// Pairs the object name of one language item with its menu caption; MarkAccelerators picks
// accelerator letters by object name, and no language item is listed in kAcceleratorLetters, so
// each gets the first free letter within the Sprache menu.
struct LanguageItem {
  const char* name;
  const char16_t* caption;
};
// Indexed by language code: entry n belongs to code n, as do languageItems[n] and kLocales[n] in
// LoadQtTexts, so these tables must keep the same order and the same count.
constexpr std::array<LanguageItem, kLanguageCount> kLanguageItems{{
    {"Deutsch1", u"Deutsch"},
    {"English1", u"English"},
    {"Franais1", u"Français"},
    {"Nederlands1", u"Nederlands"},
    {"Italian1", u"Italian"},
    {"Spanish1", u"Spanish"},
    {"Portuguese1", u"Portuguese"},
}};

}  // namespace

// Each menu and item is given an object name because MarkAccelerators finds preferred letters by
// object name. Ansicht1, Vorschau1 and bersetzen1 are not in its table and take the first free
// letter. MarkAccelerators only runs from FinishTexts, so the menus must exist before that.
void TMainForm::CreateMenus() {
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  Datei1 = menuBar()->addMenu(QStringLiteral("Datei"));
  Datei1->setObjectName(QStringLiteral("Datei1"));
  Konvertieren1 = Datei1->addAction(QStringLiteral("DXF Datei konvertieren..."));
  Konvertieren1->setObjectName(QStringLiteral("Konvertieren1"));
  Konvertieren1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(Konvertieren1, &QAction::triggered, this, &TMainForm::KonvertBtnClick);
  // The entries are made when the menu opens, never while the interface
  // translation walks the window: file names are no texts of the table.
  Zuletzt1 = Datei1->addMenu(QStringLiteral("Zuletzt konvertiert"));
  Zuletzt1->setObjectName(QStringLiteral("Zuletzt1"));
  connect(Zuletzt1, &QMenu::aboutToShow, this, &TMainForm::RebuildRecentMenu);
  Datei1->addSeparator();
  Beenden1 = Datei1->addAction(QStringLiteral("Beenden"));
  Beenden1->setObjectName(QStringLiteral("Beenden1"));
  Beenden1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(Beenden1, &QAction::triggered, this, &QWidget::close);

  Sprache1 = menuBar()->addMenu(QStringLiteral("Sprache"));
  Sprache1->setObjectName(QStringLiteral("Sprache1"));
  // With the exclusive policy, checking one language item unchecks the others, so a single
  // setChecked(true) is enough to move the tick.
  languageGroup = new QActionGroup(this);
  languageGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  for (int code = 0; code < kLanguageCount; ++code) {
    const LanguageItem& item = kLanguageItems[static_cast<size_t>(code)];
    QAction* action = Sprache1->addAction(QString::fromUtf16(item.caption));
    action->setObjectName(QLatin1String(item.name));
    action->setCheckable(true);
    languageGroup->addAction(action);
    // The code is captured by value, so each item calls LanguageItemClick with its own index
    // rather than the loop's last value.
    connect(action, &QAction::triggered, this, [this, code] { LanguageItemClick(code); });
    languageItems[static_cast<size_t>(code)] = action;
  }
  Sprache1->addSeparator();
  bersetzen1 = Sprache1->addAction(QStringLiteral("Übersetzen..."));
  bersetzen1->setObjectName(QStringLiteral("bersetzen1"));
  connect(bersetzen1, &QAction::triggered, this, &TMainForm::bersetzen1Click);

  Ansicht1 = menuBar()->addMenu(QStringLiteral("Ansicht"));
  Ansicht1->setObjectName(QStringLiteral("Ansicht1"));
  Vorschau1 = Ansicht1->addAction(QStringLiteral("Vorschau..."));
  Vorschau1->setObjectName(QStringLiteral("Vorschau1"));
  Vorschau1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(Vorschau1, &QAction::triggered, this, &TMainForm::Vorschau1Click);

  Hilfe1 = menuBar()->addMenu(QStringLiteral("Hilfe"));
  Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
  Anleitung1 = Hilfe1->addAction(QStringLiteral("Anleitung..."));
  Anleitung1->setObjectName(QStringLiteral("Anleitung1"));
  Anleitung1->setShortcut(QKeySequence(Qt::Key_F1));
  connect(Anleitung1, &QAction::triggered, this, &TMainForm::OpenGuide);
  ber1 = Hilfe1->addAction(QStringLiteral("Über..."));
  ber1->setObjectName(QStringLiteral("ber1"));
  connect(ber1, &QAction::triggered, this, &TMainForm::ber1Click);
}

// Removes and deletes the old entries before adding new ones; without this, each opening of the
// menu would append the list again.
void TMainForm::RebuildRecentMenu() {
  for (QAction* action : Zuletzt1->actions()) {
    Zuletzt1->removeAction(action);
    delete action;
  }
  int number = 0;
  for (const QString& file : recentFiles_) {
    QString text = file;
    // Doubling '&' keeps a file name's ampersand from becoming a mnemonic. For example, the first
    // file "A&B.dxf" becomes "&1 A&&B.dxf", which shows as "1 A&B.dxf" with 1 as its key.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = Zuletzt1->addAction(QStringLiteral("&%1 %2").arg(++number).arg(text));
    connect(action, &QAction::triggered, this, [this, file] { KonvertFile(file); });
  }
  // An empty list leaves the submenu disabled, matching what RestoreWindowState sets at start.
  Zuletzt1->menuAction()->setEnabled(!recentFiles_.isEmpty());
}

void TMainForm::LanguageItemClick(int code) {
  // TickLanguageItem raises dontchlang_ around its own check, and while it is set this handler
  // stores nothing and shows no notice.
  if (dontchlang_) return;
  languageItems[static_cast<size_t>(code)]->setChecked(true);
  store_.SetLanguage(code);
  LoadQtTexts(code);
  // The notice comes in the language just chosen; the windows follow at the
  // next start.
  dialogs_.ShowMessage(this, MessageIcon::kInformation, Message(kMsgRestart),
                       Message(kMsgLanguageCaption));
}

void TMainForm::TickLanguageItem(int code) {
  dontchlang_ = true;
  languageItems[static_cast<size_t>(code)]->setChecked(true);
  dontchlang_ = false;
}

void TMainForm::LoadQtTexts(int code) {
  // The locales of the language codes; Portuguese as the table writes it.
  static constexpr std::array<const char*, kLanguageCount> kLocales{"de", "en", "fr",   "nl",
                                                                    "it", "es", "pt_BR"};
  // The old translator is removed first. An out-of-range code or a failed load then leaves Qt's
  // texts untranslated instead of in the previous language.
  QCoreApplication::removeTranslator(qtTexts_);
  if (code < 0 || code >= kLanguageCount) return;
  // Code 6, for example, loads "qtbase_pt_BR" from Qt's translations folder. The translator is
  // installed only if that load succeeds.
  if (qtTexts_->load(QStringLiteral("qtbase_") + QLatin1String(kLocales[static_cast<size_t>(code)]),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qtTexts_);
  }
}

void TMainForm::bersetzen1Click() {
  // The editor's grid is refilled before each modal showing. Without an editor, only the restart
  // notice appears.
  if (translateForm_ != nullptr) {
    translateForm_->FillStringGrid();
    translateForm_->exec();
  }
  // However the editor was closed: its changes reach the windows at the
  // next start only.
  dialogs_.ShowMessage(this, MessageIcon::kInformation, Message(kMsgRestart),
                       Message(kMsgTranslateCaption));
}

void TMainForm::ber1Click() {
  if (aboutBox_ != nullptr) aboutBox_->exec();
}

void TMainForm::Vorschau1Click() { preview_.Show(*this); }

void TMainForm::OpenGuide() {
  // The about box supplies the guide's path when it exists; otherwise the shipped guide file is
  // looked up under progpath_.
  OpenDocument(aboutBox_ != nullptr ? aboutBox_->guide()
                                    : ShippedFile(progpath_, QString::fromUtf16(kUserGuideName)));
}

}  // namespace tessarin
