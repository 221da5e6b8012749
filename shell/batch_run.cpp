// SPDX-License-Identifier: MIT
// The batch run: arguments 3 to 8 as typed into the fields, parsed once for
// the same conversion as the convert button's.
#include "batch_run.h"

#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "batch_arguments.h"
#include "conversion_run.h"
#include "file_output.h"
#include "main_form.h"
#include "message_catalogue.h"
#include "preview_texts.h"
#include "utf.h"

namespace tessarin {

namespace {

// The fields keep their fallback for a text that is no usable number, but
// say on stderr which argument it was and what the run takes instead.
void WarnAboutSettings(const SettingTexts& texts) {
  for (const SettingProblem& problem : CheckSettingTexts(texts)) {
    std::fprintf(stderr, "tessarin: %s; %s is used\n", DescribeSettingProblem(problem).c_str(),
                 problem.used.c_str());
  }
}

}  // namespace

std::optional<int> RunBatch(TMainForm& form, const QStringList& commandLine) {
  // "--preview FILE.png" anywhere writes the preview as a picture after the
  // run; the other arguments keep their order.
  QStringList rest;
  std::optional<QString> picture;
  for (qsizetype i = 1; i < commandLine.size(); ++i) {
    if (commandLine[i] == QLatin1String("--preview") && !picture) {
      picture = i + 1 < commandLine.size() ? commandLine[++i] : QString();
      continue;
    }
    rest.append(commandLine[i]);
  }
  if (rest.size() < 2 || (picture && picture->isEmpty())) {
    std::fputs("tessarin: usage: tessarin IN OUT [...] [--preview FILE.png]\n", stderr);
    return kExitUsage;
  }
  if (picture && (SameDestination(picture->toStdString(), rest[0].toStdString()) ||
                  SameDestination(picture->toStdString(), rest[1].toStdString()))) {
    std::fputs("tessarin: the --preview picture must not be IN or OUT\n", stderr);
    return kExitUsage;
  }
  std::vector<std::string> arguments;
  for (const QString& argument : rest) arguments.push_back(argument.toStdString());
  // The arguments go over the fields' texts once; the fields show them (and
  // keep them for the next start), and the run takes them parsed.
  SettingFields fields = form.Fields();
  SettingTexts texts = TextsOf(fields);
  ApplyBatchArguments(arguments, texts, fields.openresult);
  WarnAboutSettings(texts);
  SettingFields applied = FieldsOf(texts, fields.openresult);
  applied.showpreview = fields.showpreview;
  form.SetFields(applied);

  const std::optional<RunReport> report = form.GuardedRun(rest[0], rest[1], ParseSettings(texts));
  if (!report) return std::nullopt;
  if (report->kept > 0) {
    const std::string kept =
        Utf16ToUtf8(MessageText(KeptSplinesMessage(report->kept), form.store()));
    std::fprintf(stderr, "%lld %s\n", static_cast<long long>(report->kept), kept.c_str());
  }
  QString error;
  if (report->outcome == RunOutcome::kCompleted && picture &&
      !form.preview().WritePng(*picture, error)) {
    form.host().ShowMessageBox(kMsgPreviewNotWritten,
                               (*picture + QStringLiteral(": ") + error).toStdString());
    return ExitStatus(RunOutcome::kOutputNotCreated);
  }
  return ExitStatus(report->outcome);
}

}  // namespace tessarin
