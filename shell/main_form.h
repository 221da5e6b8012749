// SPDX-License-Identifier: MIT
// The main window: the setting fields, the convert, cancel and reset
// buttons, status line, progress bar, result fields and the menus; the
// program's start-up steps and the state it keeps across a use.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <array>
#include <optional>

#include "cancel_token.h"
#include "run_preview.h"
#include "setting_fields.h"
#include "translation_store.h"
#include "window_host.h"
#include "window_placement.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMimeData;
class QMenu;
class QProgressBar;
class QPushButton;
class QTranslator;

namespace tessarin {

class Dialogs;
class FileDialogSettings;
class TAboutBox;
class TTranslateForm;
struct RunReport;

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // `arguments` is the command line with the program's own path first.
  // Creates the window with the defaults of its definition, then records the
  // program folder, builds the translation store and reads "options.dat".
  TMainForm(const QStringList& arguments, Dialogs& dialogs, QWidget* parent = nullptr);
  // Saves the window state unless that has been done since the last restore.
  ~TMainForm() override;

  // The information dialog and the translation editor, created after this
  // window.
  void SetSecondaryWindows(TAboutBox* aboutBox, TTranslateForm* translateForm);
  TAboutBox* aboutBox() const { return aboutBox_; }
  TTranslateForm* translateForm() const { return translateForm_; }

  // What a showing does before the window becomes visible: the restore of
  // the stored window state, then FormShow. The batch mode calls it without
  // showing the window.
  void PrepareShowing();
  // Shows the window after PrepareShowing has run without a showing (an
  // error escaped the batch run): the showing's steps are not repeated, so
  // the values of the command line stay.
  void ShowPrepared();
  // First showing only: registers the messages, puts the stored language in
  // force, translates the windows and, with two or more arguments, runs the
  // batch conversion and requests the end.
  void FormShow();
  // The close handling after the window state has been saved.
  void FormClose();

  // The last completed run's preview.
  RunPreview& preview() { return preview_; }

  // What a run reports to.
  MainFormHost& host() { return host_; }

  // The translation store, built at creation from "translate.dat" in the
  // program folder; it holds the language code in force.
  TranslationStore& store() { return store_; }

  // Runs one conversion with the settings the fields hold.
  RunReport KonvertDXF(const QString& input, const QString& output,
                       const ConversionSettings& settings);
  // A run whose escaping error is shown instead of ending the program;
  // nothing when one escaped. After a completed run the status line also
  // gives the counts and, where a field's text was no number, the values
  // used.
  std::optional<RunReport> GuardedRun(const QString& input, const QString& output,
                                      const ConversionSettings& settings);
  // The files converted last, the latest first (at most five), and the
  // folder of the last one, where the open dialog starts.
  const QStringList& recentFiles() const { return recentFiles_; }
  const QString& lastFolder() const { return lastFolder_; }
  // Fills the menu of the last files; it does so itself when it opens.
  void RebuildRecentMenu();

  // Opens `path` with the desktop's program for it; a box says what failed
  // and why when that cannot be done.
  bool OpenDocument(const QString& path);
  // Opens the user guide.
  void OpenGuide();
  // A result field shows `text` from its start, and the whole number in its
  // tooltip.
  void ShowResult(QLineEdit* field, const QString& text);
  // Marks each number field whose text is no number: a red frame, and a
  // tooltip naming the value a run uses instead.
  void MarkSettingFields();

  // The setting fields as values.
  SettingFields Fields() const;
  void SetFields(const SettingFields& fields);

  // "options.dat" in the program folder.
  void LoadOptions();
  void SaveOptions();
  // The window state in the per-user store.
  void RestoreWindowState();
  void SaveWindowState(bool visible);

  // Handlers of the buttons and menu items.
  void KonvertBtnClick();
  // Converts `input`, asking only for the output (NAME-arcs.dxf beside it
  // proposed): a file the desktop hands over when the user opens it with
  // the program, one dropped onto the window, or one of the last files.
  void KonvertFile(const QString& input);
  void CancelBtnClick();
  void ResetBtnClick();
  void bersetzen1Click();
  void ber1Click();
  // Shows the preview of the last completed run beside this window.
  void Vorschau1Click();
  void Deutsch1Click() { LanguageItemClick(0); }
  void English1Click() { LanguageItemClick(1); }
  void Franais1Click() { LanguageItemClick(2); }
  void Nederlands1Click() { LanguageItemClick(3); }
  void Italian1Click() { LanguageItemClick(4); }
  void Spanish1Click() { LanguageItemClick(5); }
  void Portuguese1Click() { LanguageItemClick(6); }

  // Button states of a run: convert disabled and cancel enabled while it
  // runs.
  void SetRunning(bool running);

  // Application state.
  const QString& progpath() const { return progpath_; }
  // The folder of "translate.dat" and "options.dat" (see DataFolder).
  const QString& datapath() const { return datapath_; }
  const QString& programName() const { return programName_; }
  bool isfirsttime() const { return isfirsttime_; }
  bool dontchlang() const { return dontchlang_; }
  // The run's cancel request, set by Cancel (and Esc) and by closing.
  bool breaking() const { return cancel_.Requested(); }
  // The same request, for whoever else may set it (signals in batch mode).
  CancelToken& cancelToken() { return cancel_; }
  bool running() const { return running_; }
  int languagesetto() const { return languagesetto_; }
  // The language code in force; the translation store holds it.
  int language() const { return store_.language(); }
  // Set once a batch run has returned: the program is to end.
  bool endRequested() const { return endRequested_; }
  // The batch run's exit status, once it has returned.
  std::optional<int> batchExitStatus() const { return batchExitStatus_; }

  // Controls, named as in the window definition.
  QWidget* Panel1;
  QPushButton* KonvertBtn;
  QPushButton* CancelBtn;
  QProgressBar* ProgressBar1;
  QLabel* Label1;
  QLabel* Label6;
  QLabel* Label2;
  QLineEdit* AbwEd;
  QLineEdit* Edit1;
  QPushButton* ResetBtn;
  QLabel* Label3;
  QLineEdit* AbwEinhED;
  QLineEdit* Edit2;
  QLabel* Label7;
  QLabel* Label4;
  QLineEdit* TestEd;
  QLabel* Label5;
  QLineEdit* SplineTestEd;
  QCheckBox* LeaveSplineCheck;
  QCheckBox* OpenCheck;
  QCheckBox* CleanCheck;
  QLabel* MethodLabel;
  QComboBox* MethodCombo;  // item 0 three points, 1 smooth
  QCheckBox* PreviewCheck;
  FileDialogSettings* OpenDialog1;
  FileDialogSettings* SaveDialog1;
  QMenu* Datei1;
  QAction* Konvertieren1;
  QMenu* Zuletzt1;
  QAction* Beenden1;
  QMenu* Sprache1;
  QMenu* Hilfe1;
  QAction* Anleitung1;
  // The seven language items in menu order; the index is the language code.
  std::array<QAction*, 7> languageItems;
  QActionGroup* languageGroup;
  QAction* bersetzen1;
  QAction* ber1;
  QMenu* Ansicht1;
  QAction* Vorschau1;

 protected:
  // A showing restores the stored state and runs FormShow first.
  void setVisible(bool visible) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateMenus();
  void FormCreate();
  // At the first showing, after the interface translation: tooltips, the
  // dialogs' second filter, the accelerators.
  void FinishTexts();
  void MarkAccelerators();
  // Qt's own texts (dialog buttons, file dialogs) in language `code`.
  void LoadQtTexts(int code);
  // A conversion from `input` to `output` as the user asked for it.
  void Run(const QString& input, const QString& output);
  void ShowRunSummary(const RunReport& report);
  // Catalogue message `number` in the language in force.
  QString Message(int number);
  // The four number fields: whether each text is a number, and the value a
  // run takes from it.
  struct NumberField {
    QLineEdit* field;
    bool number;
    QString used;
  };
  std::array<NumberField, 4> NumberFields() const;
  void LanguageItemClick(int code);
  void TickLanguageItem(int code);
  void CloseIfPending();
  ScreenFacts Screen() const;
  // The window manager's frame around the window; none before it is shown.
  QMargins FrameMargins() const;
  // The frame's rectangle in the normal show state, in screen pixels.
  QRect NormalFrame() const;

  QStringList arguments_;
  Dialogs& dialogs_;
  TranslationStore store_;
  MainFormHost host_;
  CancelToken cancel_;
  RunPreview preview_;
  TAboutBox* aboutBox_ = nullptr;
  TTranslateForm* translateForm_ = nullptr;

  QString progpath_;     // program folder, ending in a separator
  QString datapath_;     // folder of the data files, ending in a separator
  QString programName_;  // program file name without extension
  bool isfirsttime_ = false;
  int languagesetto_ = 1;
  bool dontchlang_ = false;
  bool running_ = false;
  bool closePending_ = false;  // closed during a run: close once it has ended
  bool endRequested_ = false;
  std::optional<int> batchExitStatus_;
  QStringList recentFiles_;
  QString lastFolder_;
  QHash<const QWidget*, QString> hints_;  // the controls' tooltips in the language in force
  QTranslator* qtTexts_;

  // Window state: restored since creation, saved since the last restore.
  bool stateRestored_ = false;
  bool stateSaved_ = false;
  bool centred_ = true;  // no stored placement applies
  bool minimizeAfterStart_ = false;
  bool showingPrepared_ = false;  // the next showing's steps have run
  int placementFlags_ = 0;
  QPoint minPosition_{-1, -1};
  QPoint maxPosition_{-1, -1};
};

// The first local file named *.dxf (in any case) of a drag, or an empty text.
QString DroppedDrawing(const QMimeData& data);

// The folder of the program started as `argument0` (the path as given, not
// the resolved file), ending in a separator.
QString ProgramFolder(const QString& argument0);
// Its file name without extension.
QString ProgramName(const QString& argument0);

}  // namespace tessarin
