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
#include "main_form.h"
#include "message_catalogue.h"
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
  std::vector<std::string> arguments;
  for (qsizetype i = 1; i < commandLine.size(); ++i)
    arguments.push_back(commandLine[i].toStdString());
  // The arguments go over the fields' texts once; the fields show them (and
  // keep them for the next start), and the run takes them parsed.
  SettingFields fields = form.Fields();
  SettingTexts texts = TextsOf(fields);
  ApplyBatchArguments(arguments, texts, fields.openresult);
  WarnAboutSettings(texts);
  form.SetFields(FieldsOf(texts, fields.openresult));

  const std::optional<RunReport> report =
      form.GuardedRun(commandLine[1], commandLine[2], ParseSettings(texts));
  if (!report) return std::nullopt;
  if (report->kept > 0) {
    const std::string kept =
        Utf16ToUtf8(MessageText(KeptSplinesMessage(report->kept), form.store()));
    std::fprintf(stderr, "%lld %s\n", static_cast<long long>(report->kept), kept.c_str());
  }
  return ExitStatus(report->outcome);
}

}  // namespace tessarin
