// SPDX-License-Identifier: MIT
// The main window: start-up steps, the first showing, the close and what it
// keeps between uses. Its controls are built in main_form_layout.cpp, the
// menus in main_form_menus.cpp, a conversion in main_form_conversion.cpp,
// the stored placement in main_form_placement.cpp; the batch run is in
// batch_run.cpp.
#include "main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include "about_box.h"
#include "appearance.h"
#include "batch_run.h"
#include "data_folder.h"
#include "dialogs.h"
#include "interface_translation.h"
#include "message_catalogue.h"
#include "options_file.h"
#include "translate_form.h"

namespace tessarin {

QString ProgramFolder(const QString& argument0) {
  QString file = argument0;
  const bool hasFolder = file.contains(QLatin1Char('/'))
#ifdef Q_OS_WIN
                         || file.contains(QLatin1Char('\\'))
#endif
      ;
  if (!hasFolder) {
    // Started through the search path: the file found there, as given.
    const QString found = file.isEmpty() ? QString() : QStandardPaths::findExecutable(file);
    file = found.isEmpty() ? QCoreApplication::applicationFilePath() : found;
  }
  QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder;
}

QString ProgramName(const QString& argument0) {
  QString file = argument0;
  if (file.isEmpty()) file = QCoreApplication::applicationFilePath();
  return QFileInfo(file).completeBaseName();
}

TMainForm::TMainForm(const QStringList& arguments, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      arguments_(arguments),
      dialogs_(dialogs),
      host_(*this, dialogs),
      preview_([this](int number) { return MessageText(number, store_); }) {
  if (arguments_.isEmpty()) arguments_.append(QString());
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Morlen Tessarin 1.0"));
  setWindowIcon(QIcon(ConvertPicture(32)));
  qtTexts_ = new QTranslator(this);
  CreateControls();
  CreateMenus();
  for (QLineEdit* field : {AbwEd, AbwEinhED, TestEd, SplineTestEd}) {
    connect(field, &QLineEdit::textChanged, this, &TMainForm::MarkSettingFields);
  }
  // Fixed border: the window keeps the size of its client area and menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  layout()->activate();  // takes that size now, not at the first showing
  FormCreate();
}

TMainForm::~TMainForm() {
  if (!stateSaved_) SaveWindowState(true);
  // The editor refers to the store, which goes before the Qt children do.
  delete translateForm_;
}

void TMainForm::FormCreate() {
  progpath_ = ProgramFolder(arguments_.first());
  programName_ = ProgramName(arguments_.first());
  // The store's file lives in the program folder, or for an installed or
  // write-protected program in the user's data folder.
  datapath_ = DataFolder(progpath_);
  store_.InitTranslation(datapath_.toStdString());
  LoadOptions();
}

void TMainForm::SetSecondaryWindows(TAboutBox* aboutBox, TTranslateForm* translateForm) {
  aboutBox_ = aboutBox;
  translateForm_ = translateForm;
  if (aboutBox_ != nullptr) aboutBox_->onHelp = [this] { OpenGuide(); };
}

void TMainForm::setVisible(bool visible) {
  if (visible && !isVisible()) {
    // A showing. Its steps run before the window is created: a position
    // given then is that of the frame, which the window manager puts there
    // (given to a created window that has not been shown yet, it would be
    // the client area's, and the window would move by its title bar at every
    // start).
    if (showingPrepared_) {
      showingPrepared_ = false;
    } else {
      PrepareShowing();
    }
    if (minimizeAfterStart_) {
      minimizeAfterStart_ = false;
      QTimer::singleShot(0, this, &QWidget::showMinimized);
    }
  }
  QMainWindow::setVisible(visible);
}

void TMainForm::ShowPrepared() {
  showingPrepared_ = true;
  show();
}

void TMainForm::FormShow() {
  if (isfirsttime_) return;
  isfirsttime_ = true;
  RegisterMessages(store_);
  store_.SetLanguage(languagesetto_);
  // German is the language of the window definitions themselves.
  if (languagesetto_ != 0) TranslateComponents(QCoreApplication::instance(), store_);
  QCoreApplication::setApplicationName(QString::fromStdU16String(
      store_.TranslateText(QCoreApplication::applicationName().toStdU16String())));
  FinishTexts();
  LoadQtTexts(languagesetto_);

  const qsizetype count = arguments_.size() - 1;
  // One existing file: opened with the program from the file manager. It is
  // converted once the window is up; any other single argument is ignored.
  if (count == 1 && QFileInfo(arguments_[1]).isFile()) {
    QTimer::singleShot(0, this, [this] { KonvertFile(arguments_[1]); });
  }
  if (count < 2) return;
  const std::optional<int> status = RunBatch(*this, arguments_);
  // An error that escaped the run leaves the program open for the user.
  if (!status) return;
  batchExitStatus_ = status;
  endRequested_ = true;
}

QString TMainForm::Message(int number) {
  return QString::fromStdU16String(MessageText(number, store_));
}

bool TMainForm::OpenDocument(const QString& path) {
  QString reason;
  if (!QFileInfo::exists(path)) {
    reason = Message(kMsgNoFile);
  } else if (!dialogs_.OpenUrl(QUrl::fromLocalFile(path))) {
    reason = Message(kMsgNoProgram);
  } else {
    return true;
  }
  dialogs_.ShowMessage(this, MessageIcon::kError,
                       Message(kMsgNotOpened) + QLatin1Char(' ') + QDir::toNativeSeparators(path) +
                           QLatin1Char('\n') + reason,
                       QString());
  return false;
}

void TMainForm::LoadOptions() {
  languagesetto_ = kEnglish;
  store_.SetLanguage(kEnglish);
  TickLanguageItem(kEnglish);
  const std::optional<int> code = ReadLanguageCode(datapath_ + QStringLiteral("options.dat"));
  if (!code) return;
  languagesetto_ = *code;
  TickLanguageItem(*code);
}

void TMainForm::SaveOptions() {
  // Nothing to tell when it cannot be written: the next start reads the old
  // file or the defaults.
  WriteLanguageCode(datapath_ + QStringLiteral("options.dat"), language());
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run ends first (its output closed as after Cancel); the window
    // closes once it has returned.
    cancel_.Request();
    closePending_ = true;
    event->ignore();
    return;
  }
  SaveWindowState(false);
  FormClose();
  event->accept();
}

void TMainForm::FormClose() { SaveOptions(); }

void TMainForm::CloseIfPending() {
  if (!closePending_) return;
  closePending_ = false;
  close();
}

}  // namespace tessarin
