// SPDX-License-Identifier: MIT
// The main window: start-up steps, the first showing, the handlers of its
// buttons and menus, and what it keeps between uses. Its controls are built
// in main_form_layout.cpp, the batch run is in batch_run.cpp.
#include "main_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <array>
#include <string>

#include "about_box.h"
#include "appearance.h"
#include "batch_run.h"
#include "conversion_run.h"
#include "data_folder.h"
#include "dialogs.h"
#include "dxf_number.h"
#include "file_dialog_settings.h"
#include "interface_translation.h"
#include "message_catalogue.h"
#include "options_file.h"
#include "translate_form.h"
#include "window_state.h"

namespace tessarin {

namespace {

std::vector<QRect> AvailableScreenAreas() {
  std::vector<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back(screen->availableGeometry());
  }
  return areas;
}

QRect PrimaryScreenArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

int ScreenPixelsPerInch(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96;
}

}  // namespace

QString DroppedDrawing(const QMimeData& data) {
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile()) continue;
    const QString file = url.toLocalFile();
    if (file.endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive) && QFileInfo(file).isFile()) {
      return file;
    }
  }
  return {};
}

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

void TMainForm::PrepareShowing() {
  RestoreWindowState();
  // Centred also when the window is never shown (batch mode), so that the
  // position stored at the end is a sensible one.
  if (centred_) {
    move(OntoScreens(QRect(QPoint(), NormalFrame().size()), {}, PrimaryScreenArea()).topLeft());
  }
  FormShow();
}

QMargins TMainForm::FrameMargins() const {
  const QWindow* window = windowHandle();
  return window != nullptr ? window->frameMargins() : QMargins();
}

QRect TMainForm::NormalFrame() const {
  // A window not shown has no frame yet: it stands where it was moved.
  if (!isVisible()) return frameGeometry();
  // Asked of the window system each time: the widget's own idea of its frame
  // may date from before the window manager put one around it.
  const bool normal = !(isMaximized() || isMinimized()) || normalGeometry().isEmpty();
  return (normal ? geometry() : normalGeometry()).marginsAdded(FrameMargins());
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

RunReport TMainForm::KonvertDXF(const QString& input, const QString& output,
                                const ConversionSettings& settings) {
  const RunReport report = RunConversion(input.toStdString(), output.toStdString(), settings, host_,
                                         cancel_, preview_.RunOptions());
  preview_.RunEnded(report, input.toStdString(), settings);
  return report;
}

std::optional<RunReport> TMainForm::GuardedRun(const QString& input, const QString& output,
                                               const ConversionSettings& settings) {
  std::optional<RunReport> report;
  try {
    report = KonvertDXF(input, output, settings);
  } catch (const std::exception& error) {
    SetRunning(false);
    dialogs_.ShowMessage(this, MessageIcon::kError, QString::fromLocal8Bit(error.what()),
                         QString());
    return std::nullopt;
  }
  if (report->outcome == RunOutcome::kCompleted) ShowRunSummary(*report);
  return report;
}

QString TMainForm::Message(int number) {
  return QString::fromStdU16String(MessageText(number, store_));
}

std::array<TMainForm::NumberField, 4> TMainForm::NumberFields() const {
  const SettingTexts texts = TextsOf(Fields());
  const ConversionSettings used = ParseSettings(texts);
  const auto number = [](double value) { return QString::fromStdString(FloatToDXF(value)); };
  return {{{AbwEd, IsSettingNumber(texts.maxpercent), number(used.maxpercent)},
           {AbwEinhED, IsSettingNumber(texts.maxunits), number(used.maxunits)},
           {TestEd, IsSettingNumber(texts.arctests), QString::number(used.arctests)},
           {SplineTestEd, IsSettingNumber(texts.splinetests), QString::number(used.splinetests)}}};
}

void TMainForm::ShowRunSummary(const RunReport& report) {
  QStringList parts;
  // The values a run took where a field's text is no number: first, since
  // the line may be too short for everything.
  const std::array<NumberField, 4> fields = NumberFields();
  if (std::any_of(fields.begin(), fields.end(), [](const NumberField& f) { return !f.number; })) {
    parts.append(Message(kMsgValuesUsed) + QLatin1Char(' ') +
                 QStringLiteral("%1 %, %2, %3, %4")
                     .arg(fields[0].used, fields[1].used, fields[2].used, fields[3].used));
  }
  parts.append(Message(kMsgRunCounts).arg(report.splines).arg(report.arcs));
  if (report.kept > 0) parts.append(Message(kMsgKept).arg(report.kept));
  host_.AddToStatus(parts);
}

void TMainForm::SetRunning(bool running) {
  running_ = running;
  KonvertBtn->setEnabled(!running);
  CancelBtn->setEnabled(running);
}

void TMainForm::KonvertBtnClick() {
  if (running_) return;
  // Until a file has been chosen in this use, the dialog starts in the
  // folder of the last one converted.
  OpenDialog1->setInitialDir(lastFolder_);
  const QString input = dialogs_.GetOpenFileName(this, *OpenDialog1);
  if (input.isEmpty()) return;
  const QString output = dialogs_.GetSaveFileName(this, *SaveDialog1);
  if (output.isEmpty()) return;
  Run(input, output);
}

void TMainForm::KonvertFile(const QString& input) {
  if (running_) return;
  const QFileInfo file(input);
  OpenDialog1->setFileName(input);
  SaveDialog1->setFileName(QDir::toNativeSeparators(
      file.dir().filePath(file.completeBaseName() + QStringLiteral("-arcs.dxf"))));
  const QString output = dialogs_.GetSaveFileName(this, *SaveDialog1);
  if (output.isEmpty()) return;
  Run(input, output);
}

void TMainForm::Run(const QString& input, const QString& output) {
  RememberFile(recentFiles_, input);
  lastFolder_ = QDir::toNativeSeparators(QFileInfo(input).absolutePath());
  const std::optional<RunReport> report =
      GuardedRun(input, output, ParseSettings(TextsOf(Fields())));
  // The preview opens by itself where the switch asks for it.
  if (report && report->outcome == RunOutcome::kCompleted && PreviewCheck->isChecked()) {
    Vorschau1Click();
  }
  CloseIfPending();
}

void TMainForm::RebuildRecentMenu() {
  for (QAction* action : Zuletzt1->actions()) {
    Zuletzt1->removeAction(action);
    delete action;
  }
  int number = 0;
  for (const QString& file : recentFiles_) {
    QString text = file;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = Zuletzt1->addAction(QStringLiteral("&%1 %2").arg(++number).arg(text));
    connect(action, &QAction::triggered, this, [this, file] { KonvertFile(file); });
  }
  Zuletzt1->menuAction()->setEnabled(!recentFiles_.isEmpty());
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!running_ && !DroppedDrawing(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QString input = DroppedDrawing(*event->mimeData());
  if (running_ || input.isEmpty()) return;
  event->acceptProposedAction();
  // The run starts once the drop has ended, so that the program the file
  // came from is not kept waiting for the save dialog.
  QTimer::singleShot(0, this, [this, input] { KonvertFile(input); });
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

void TMainForm::OpenGuide() {
  OpenDocument(aboutBox_ != nullptr ? aboutBox_->guide()
                                    : ShippedFile(progpath_, QString::fromUtf16(kUserGuideName)));
}

void TMainForm::ShowResult(QLineEdit* field, const QString& text) {
  field->setText(text);
  // A long number shows its first digits, and whole in the tooltip.
  field->setCursorPosition(0);
  const QString hint = hints_.value(field);
  field->setToolTip(text.isEmpty() ? hint : hint + QLatin1Char('\n') + text);
}

void TMainForm::MarkSettingFields() {
  for (const auto& [field, number, used] : NumberFields()) {
    const QString hint = hints_.value(field);
    if (number) {
      field->setStyleSheet(QString());
      field->setToolTip(hint);
    } else {
      field->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid red; }"));
      const QString note = Message(kMsgNoNumber).arg(used);
      field->setToolTip(hint.isEmpty() ? note : hint + QLatin1Char('\n') + note);
    }
  }
}

void TMainForm::LoadQtTexts(int code) {
  // The locales of the language codes; Portuguese as the table writes it.
  static constexpr std::array<const char*, kLanguageCount> kLocales{"de", "en", "fr",   "nl",
                                                                    "it", "es", "pt_BR"};
  QCoreApplication::removeTranslator(qtTexts_);
  if (code < 0 || code >= kLanguageCount) return;
  if (qtTexts_->load(QStringLiteral("qtbase_") + QLatin1String(kLocales[static_cast<size_t>(code)]),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qtTexts_);
  }
}

void TMainForm::CancelBtnClick() { cancel_.Request(); }

void TMainForm::ResetBtnClick() {
  const SettingFields defaults;
  AbwEd->setText(defaults.maxpercent);
  AbwEinhED->setText(defaults.maxunits);
  TestEd->setText(defaults.arctests);
  SplineTestEd->setText(defaults.splinetests);
}

void TMainForm::bersetzen1Click() {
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

void TMainForm::LanguageItemClick(int code) {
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

SettingFields TMainForm::Fields() const {
  return {AbwEd->text(),
          AbwEinhED->text(),
          TestEd->text(),
          SplineTestEd->text(),
          LeaveSplineCheck->isChecked(),
          OpenCheck->isChecked(),
          CleanCheck->isChecked(),
          MethodCombo->currentIndex() == 1 ? FitMethod::kSmooth : FitMethod::kThreePoint,
          PreviewCheck->isChecked()};
}

void TMainForm::SetFields(const SettingFields& fields) {
  AbwEd->setText(fields.maxpercent);
  AbwEinhED->setText(fields.maxunits);
  TestEd->setText(fields.arctests);
  SplineTestEd->setText(fields.splinetests);
  LeaveSplineCheck->setChecked(fields.keepsplines);
  OpenCheck->setChecked(fields.openresult);
  CleanCheck->setChecked(fields.clean);
  MethodCombo->setCurrentIndex(fields.method == FitMethod::kSmooth ? 1 : 0);
  PreviewCheck->setChecked(fields.showpreview);
}

ScreenFacts TMainForm::Screen() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return {screen != nullptr ? screen->size() : QSize(), ScreenPixelsPerInch(*this)};
}

void TMainForm::RestoreWindowState() {
  stateSaved_ = false;
  stateRestored_ = true;
  const WindowStateStore store(programName_);
  ReadRecentFiles(store, recentFiles_, lastFolder_);
  Zuletzt1->menuAction()->setEnabled(!recentFiles_.isEmpty());
  // The stored rectangle is that of the frame in screen pixels.
  const Placement current{placementFlags_, minPosition_, maxPosition_, NormalFrame()};
  const std::optional<RestoredState> state = ReadWindowState(store, current, Fields(), Screen());
  if (!state) return;
  if (state->placement) {
    centred_ = false;
    placementFlags_ = state->placement->flags;
    minPosition_ = state->placement->minPosition;
    maxPosition_ = state->placement->maxPosition;
    move(OntoScreens(state->placement->frame, AvailableScreenAreas(), PrimaryScreenArea())
             .topLeft());
  }
  const Qt::WindowStates normal = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  switch (state->show) {
    case ShowState::kMinimized:
      // The window stays normal; the application is minimized after start.
      setWindowState(normal);
      minimizeAfterStart_ = true;
      break;
    case ShowState::kMaximized:
      setWindowState(normal | Qt::WindowMaximized);
      break;
    case ShowState::kNormal:
      setWindowState(normal);
      break;
  }
  SetFields(state->fields);
}

void TMainForm::SaveWindowState(bool visible) {
  // A window that was never shown has nothing to store.
  if (!stateRestored_) return;
  const ShowState show = isMinimized()   ? ShowState::kMinimized
                         : isMaximized() ? ShowState::kMaximized
                                         : ShowState::kNormal;
  // The normal rectangle, also while the window is maximized or minimized.
  const Placement placement{placementFlags_, minPosition_, maxPosition_, NormalFrame()};
  WindowStateStore store(programName_);
  WriteWindowState(store, placement, show, visible, Fields(), Screen());
  WriteRecentFiles(store, recentFiles_, lastFolder_);
  store.Sync();
  stateSaved_ = true;
}

}  // namespace tessarin
