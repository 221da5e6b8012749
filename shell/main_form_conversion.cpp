// SPDX-License-Identifier: MIT
// A conversion from the main window: the setting fields it reads (marked
// where a text is no number), its start from the buttons or a dropped file,
// the run itself and its outcome on the status line.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>

#include "conversion_run.h"
#include "dialogs.h"
#include "dxf_number.h"
#include "file_dialog_settings.h"
#include "main_form.h"
#include "message_catalogue.h"

namespace tessarin {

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

void TMainForm::ResetBtnClick() {
  const SettingFields defaults;
  AbwEd->setText(defaults.maxpercent);
  AbwEinhED->setText(defaults.maxunits);
  TestEd->setText(defaults.arctests);
  SplineTestEd->setText(defaults.splinetests);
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

void TMainForm::ShowResult(QLineEdit* field, const QString& text) {
  field->setText(text);
  // A long number shows its first digits, and whole in the tooltip.
  field->setCursorPosition(0);
  const QString hint = hints_.value(field);
  field->setToolTip(text.isEmpty() ? hint : hint + QLatin1Char('\n') + text);
}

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

void TMainForm::CancelBtnClick() { cancel_.Request(); }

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

}  // namespace tessarin
