// SPDX-License-Identifier: MIT
// What a run shows in the main window.
#include "window_host.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QTime>

#include "dialogs.h"
#include "main_form.h"
#include "message_catalogue.h"

namespace tessarin {

namespace {

// Catalogue message `message` in the language in force, then " " and
// `argument` unless it is empty.
QString ComposeMessage(TranslationStore& store, int message, const std::string& argument) {
  // MessageText yields UTF-16 text; an empty argument adds nothing, so a status without detail
  // gets no trailing blank.
  QString text = QString::fromStdU16String(MessageText(message, store));
  if (!argument.empty()) text += QLatin1Char(' ') + QString::fromStdString(argument);
  return text;
}

}  // namespace

void MainFormHost::ShowStatus(int message, const std::string& argument) {
  const QString text = ComposeMessage(form_.store(), message, argument);
  form_.Label1->setText(text);
  // Clears any tooltip a former AddToStatus left for a cut-off line, since the new text replaces
  // the whole line.
  form_.Label1->setToolTip(QString());
  Echo(text);
}

void MainFormHost::AddToStatus(const QStringList& parts) {
  QString text = form_.Label1->text();
  for (const QString& part : parts) {
    text += QStringLiteral(" \u2013 ") + part;
    // Each part reaches the console on its own line, without the dash the status line puts before
    // it.
    Echo(part);
  }
  // Too long for the line: its end is left out there, and the whole text is
  // the tooltip.
  const int width = form_.Label1->contentsRect().width();
  // A label not yet laid out can report a width of zero or less; 1 << 20 pixels is then the limit,
  // so the text is not cut before the window has a size.
  const QString shown =
      form_.Label1->fontMetrics().elidedText(text, Qt::ElideRight, width > 0 ? width : 1 << 20);
  form_.Label1->setText(shown);
  // The tooltip carries the full text only when the line was cut; otherwise it is cleared.
  form_.Label1->setToolTip(shown == text ? QString() : text);
}

void MainFormHost::Echo(const QString& line) {
  // Without a console given by SetConsole, nothing is echoed and the status exists only on screen.
  if (console_ == nullptr) return;
  std::fprintf(console_, "%s\n", line.toUtf8().constData());
  // Flushes each line so a reader of the stream sees progress as it comes, not when a buffer
  // fills.
  std::fflush(console_);
}

void MainFormHost::ShowProgress(int position) { form_.ProgressBar1->setValue(position); }

void MainFormHost::ShowMinima(const std::string& percent, const std::string& units) {
  form_.ShowResult(form_.Edit1, QString::fromStdString(percent));
  form_.ShowResult(form_.Edit2, QString::fromStdString(units));
  // Each console line is the message, a blank and the value; unlike ComposeMessage, the blank is
  // there even when the value is empty.
  const auto line = [this](int message, const std::string& value) {
    return QString::fromStdU16String(MessageText(message, form_.store())) + QLatin1Char(' ') +
           QString::fromStdString(value);
  };
  Echo(line(kMsgMinPercent, percent));
  Echo(line(kMsgMinUnits, units));
}

void MainFormHost::SetRunning(bool running) { form_.SetRunning(running); }

void MainFormHost::ShowMessageBox(int message, const std::string& argument) {
  dialogs_.ShowMessage(&form_, MessageIcon::kNone, ComposeMessage(form_.store(), message, argument),
                       QString());
}

void MainFormHost::Pump() { QCoreApplication::processEvents(); }

bool MainFormHost::OpenResultWanted() { return form_.OpenCheck->isChecked(); }

void MainFormHost::OpenFile(const std::string& path) {
  form_.OpenDocument(QString::fromStdString(path));
}

std::string MainFormHost::TimeOfDay() {
  // Uses the system locale's long time format, not the language chosen for the messages.
  return QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat).toStdString();
}

}  // namespace tessarin
