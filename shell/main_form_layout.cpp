// SPDX-License-Identifier: MIT
// The main window's definition: one table of its controls with their places
// and texts, the code that builds them from it, and their Tab order,
// tooltips and accelerators. The menu bar is built in main_form_menus.cpp.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <array>
#include <span>
#include <type_traits>
#include <variant>

#include "accelerators.h"
#include "appearance.h"
#include "file_dialog_settings.h"
#include "main_form.h"
#include "message_catalogue.h"
#include "setting_fields.h"

namespace tessarin {

namespace {

constexpr int kClientWidth = 635;
constexpr int kClientHeight = 343;
// Edit1 and Edit2: red 240, green 202, blue 166.
constexpr QColor kResultFieldColour(240, 202, 166);

// Where the window keeps a control; the member's type is the kind of
// control that is made.
using ControlMember =
    std::variant<QWidget * TMainForm::*, QPushButton * TMainForm::*, QProgressBar * TMainForm::*,
                 QLabel * TMainForm::*, QLineEdit * TMainForm::*, QCheckBox * TMainForm::*,
                 QComboBox * TMainForm::*>;

enum class Parent { kClientArea, kPanel1 };

struct ControlDefinition {
  ControlMember member;
  const char* name;
  Parent parent;
  // In pixels within the parent. A label of height 0 takes the height of its
  // text; its width reaches to the next control, room for a longer
  // translation, while the text sits where the definition puts it.
  int left, top, width, height;
  const char16_t* text;  // null: none
};

// The controls in the order of their creation, which is also the order in
// which the interface translation meets them (from the last to the first)
// and in which they overlap (the progress bar lies above the panel's edge).
const ControlDefinition kControls[] = {
    {&TMainForm::Panel1, "Panel1", Parent::kClientArea, 0, 0, kClientWidth, 49, nullptr},
    {&TMainForm::KonvertBtn, "KonvertBtn", Parent::kPanel1, 10, 5, 231, 33,
     u"DXF Datei konvertieren..."},
    {&TMainForm::CancelBtn, "CancelBtn", Parent::kPanel1, 247, 5, 162, 33, u"Cancel"},
    {&TMainForm::ProgressBar1, "ProgressBar1", Parent::kClientArea, 8, 43, 150, 17, nullptr},
    {&TMainForm::Label1, "Label1", Parent::kClientArea, 8, 66, kClientWidth - 16, 19, nullptr},
    {&TMainForm::Label6, "Label6", Parent::kClientArea, 328, 88, kClientWidth - 328, 0,
     u"Minimale Werte der letzten Umwandlung:"},
    {&TMainForm::Label2, "Label2", Parent::kClientArea, 8, 107, 245, 0,
     u"Maximale Abweichung in %:"},
    {&TMainForm::AbwEd, "AbwEd", Parent::kClientArea, 255, 104, 70, 21, nullptr},
    {&TMainForm::Edit1, "Edit1", Parent::kClientArea, 327, 104, 70, 21, nullptr},
    {&TMainForm::ResetBtn, "ResetBtn", Parent::kClientArea, 402, 104, 231, 25,
     u"Auf Voreinstellungen zurücksetzen"},
    {&TMainForm::Label3, "Label3", Parent::kClientArea, 8, 134, 245, 0,
     u"Maximale Abweichung in DXF Einheiten:"},
    {&TMainForm::AbwEinhED, "AbwEinhED", Parent::kClientArea, 255, 131, 70, 21, nullptr},
    {&TMainForm::Edit2, "Edit2", Parent::kClientArea, 327, 131, 70, 21, nullptr},
    {&TMainForm::Label7, "Label7", Parent::kClientArea, 408, 136, 217, 81,
     u"Die minimalen Werte der letzten Umwandlung (orange Felder) geben Hinweise auf die "
     u"Dimension der benötigten Einstellungen. Die Einstellung muss größer als die letzten "
     u"minimalen Werte sein, sonst wird nichts umgewandelt."},
    {&TMainForm::Label4, "Label4", Parent::kClientArea, 8, 161, 245, 0,
     u"Kreisbögen an sovielen Stellen testen:"},
    {&TMainForm::TestEd, "TestEd", Parent::kClientArea, 255, 158, 70, 21, nullptr},
    {&TMainForm::Label5, "Label5", Parent::kClientArea, 8, 188, 245, 0,
     u"Spline an sovielen Stellen testen:"},
    {&TMainForm::SplineTestEd, "SplineTestEd", Parent::kClientArea, 255, 185, 70, 21, nullptr},
    {&TMainForm::LeaveSplineCheck, "LeaveSplineCheck", Parent::kClientArea, 10, 224, 535, 17,
     u"Spline Kurven zusätzlich erhalten lassen, um das Ergebnis vergleichen zu können"},
    {&TMainForm::OpenCheck, "OpenCheck", Parent::kClientArea, 8, 247, 534, 17,
     u"Öffne DXF Datei nach der Konvertierung"},
    {&TMainForm::CleanCheck, "CleanCheck", Parent::kClientArea, 8, 270, 534, 17,
     u"Saubere Polylinien: ein Punkt je Übergang, keine Segmente der Länge null"},
    {&TMainForm::MethodLabel, "MethodLabel", Parent::kClientArea, 8, 296, 245, 0,
     u"Methode der Bogenanpassung:"},
    {&TMainForm::MethodCombo, "MethodCombo", Parent::kClientArea, 255, 293, 180, 21, nullptr},
    {&TMainForm::PreviewCheck, "PreviewCheck", Parent::kClientArea, 8, 316, 534, 17,
     u"Vorschau nach der Konvertierung zeigen"},
};

// What the controls do, in the order in which the Tab key goes through them;
// a control joins that order, and gets its tooltip, by a line here. Those
// left out (the read-only result fields, the progress bar) take no focus
// from the Tab key. A field's label, where named, shows the field's tooltip
// and its accelerator moves the focus to the field. The tooltips are texts of
// the translation table, looked up at the first showing.
struct ControlUse {
  const char* name;
  const char* label;  // null: none
  const char16_t* hint;
};
const ControlUse kTabOrder[] = {
    {"KonvertBtn", nullptr,
     u"Eine DXF Datei wählen und ihre Splines in Kreisbögen umwandeln (Strg+O, oder die Datei auf "
     u"das Fenster ziehen)"},
    {"CancelBtn", nullptr,
     u"Die laufende Umwandlung abbrechen (Esc); was bis dahin geschrieben ist, bleibt"},
    {"AbwEd", "Label2",
     u"Größte erlaubte Abweichung eines Kreisbogens vom Spline, in Prozent seiner Größe; "
     u"Bereich 0,01 bis 100"},
    {"AbwEinhED", "Label3",
     u"Größte erlaubte Abweichung eines Kreisbogens vom Spline, in Zeichnungseinheiten; "
     u"Bereich 0,01 bis 10000"},
    {"TestEd", "Label4",
     u"An so vielen Stellen wird jeder Kreisbogen gegen den Spline gemessen; Bereich 3 bis "
     u"10000"},
    {"SplineTestEd", "Label5",
     u"So viele Punkte des Splines werden für jeden Kreisbogen abgetastet; Bereich 10 bis 10000"},
    {"LeaveSplineCheck", nullptr,
     u"Jeden Spline neben seiner Polylinie in der Ausgabe behalten, um beide zu vergleichen"},
    {"OpenCheck", nullptr,
     u"Die fertige DXF Datei mit dem Programm öffnen, das der Desktop für DXF Dateien verwendet"},
    {"CleanCheck", nullptr,
     u"Jeden Übergang zweier Kreisbögen als einen Punkt schreiben und keine Segmente der Länge "
     u"null; aus: zwei Punkte je Kreisbogen wie bisher"},
    {"MethodCombo", "MethodLabel",
     u"Wie die Kreisbögen angepasst werden: durch drei Punkte des Splines (wie bisher) oder "
     u"glatt, ohne Knick zwischen den Bögen, wo der Spline keinen hat"},
    {"PreviewCheck", nullptr,
     u"Nach jeder Umwandlung die Vorschau neben diesem Fenster zeigen: die Zeichnung, ihre "
     u"Splines und die Kreisbögen, farbig nach ihrer Abweichung (Strg+P)"},
    {"ResetBtn", nullptr,
     u"Die vier Zahlen auf 1, 1, 10 und 1000 zurücksetzen; die Schalter bleiben, wie sie sind"},
};
// Controls outside the Tab order with a tooltip of their own. The result
// fields' tooltips are messages (they also name the last values).
const ControlUse kOtherHints[] = {
    {"ProgressBar1", nullptr, u"Fortschritt der laufenden Umwandlung"},
};

// The accelerator letter each text gets in German, where it is free; every
// other text, and every translation without that letter, gets the first
// free letter (see MarkAccelerator). A menu's items share their letters, and
// the menu bar shares its letters with the window's buttons, switches and
// labels.
struct AcceleratorLetter {
  const char* name;
  char16_t letter;
};
constexpr AcceleratorLetter kAcceleratorLetters[] = {
    {"Datei1", u'd'},    {"Sprache1", u's'},   {"Hilfe1", u'h'},        {"KonvertBtn", u'k'},
    {"CancelBtn", u'c'}, {"ResetBtn", u'z'},   {"Konvertieren1", u'k'}, {"Zuletzt1", u'z'},
    {"Beenden1", u'b'},  {"Anleitung1", u'a'}, {"ber1", u'ü'},
};

// A second filter beside the DXF one of the dialogs, added at the first
// showing: the DXF filter is one text of the table (its translation may
// carry its own patterns).
constexpr char16_t kAllFilesFilter[] = u"Alle Dateien (*)";

QString Text16(const char16_t* text) {
  return text != nullptr ? QString::fromUtf16(text) : QString();
}

// The control of one row, with what every control of its kind has.
template <typename Widget>
Widget* CreateControl(const ControlDefinition& definition, QWidget* parent) {
  Widget* widget;
  if constexpr (std::is_same_v<Widget, QWidget> || std::is_same_v<Widget, QProgressBar> ||
                std::is_same_v<Widget, QComboBox>) {
    widget = new Widget(parent);
  } else {
    widget = new Widget(Text16(definition.text), parent);
  }
  widget->setObjectName(QLatin1String(definition.name));
  int height = definition.height;
  if constexpr (std::is_same_v<Widget, QLabel>) {
    if (height == 0) height = widget->sizeHint().height();
  }
  widget->setGeometry(definition.left, definition.top, definition.width, height);
  if constexpr (std::is_same_v<Widget, QPushButton>) {
    // No default button, but Return presses the button that has the focus.
    widget->setAutoDefault(true);
    widget->setDefault(false);
  } else if constexpr (std::is_same_v<Widget, QLineEdit>) {
    widget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  } else if constexpr (std::is_same_v<Widget, QProgressBar>) {
    widget->setRange(0, 100);
    widget->setValue(0);
    widget->setTextVisible(false);
    widget->setFocusPolicy(Qt::NoFocus);
  }
  return widget;
}

// The client area: its fixed size, the definition's font, and the face
// colour of buttons for the whole window.
QWidget* CreateClientArea(QMainWindow& window, const QFont& font) {
  auto* client = new QWidget(&window);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setFixedSize(kClientWidth, kClientHeight);
  client->setFont(font);
  QPalette face = client->palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  client->setPalette(face);
  client->setAutoFillBackground(true);
  window.setCentralWidget(client);
  return client;
}

// What single controls have beyond their kind.
void DecorateControls(TMainForm& form, const QFont& font) {
  form.KonvertBtn->setIcon(QIcon(ConvertPicture(24)));
  form.KonvertBtn->setIconSize(QSize(24, 24));
  form.CancelBtn->setIcon(form.style()->standardIcon(QStyle::SP_DialogCancelButton));
  form.CancelBtn->setEnabled(false);
  form.ResetBtn->setIcon(form.style()->standardIcon(QStyle::SP_BrowserReload));
  QFont statusFont = font;
  statusFont.setPixelSize(16);
  form.Label1->setFont(statusFont);
  QPalette red = form.Label1->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  form.Label1->setPalette(red);
  for (QLineEdit* result : {form.Edit1, form.Edit2}) {
    result->setReadOnly(true);
    QPalette orange = result->palette();
    orange.setColor(QPalette::Base, kResultFieldColour);
    result->setPalette(orange);
  }
  form.Label7->setWordWrap(true);
  form.Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The Tab key goes through the table's controls, and each named label is its
// field's buddy.
void ChainTabOrder(const TMainForm& form) {
  QWidget* previous = nullptr;
  for (const ControlUse& use : kTabOrder) {
    auto* control = form.findChild<QWidget*>(QLatin1String(use.name));
    if (control == nullptr) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, control);
    previous = control;
    if (use.label != nullptr) {
      if (auto* label = form.findChild<QLabel*>(QLatin1String(use.label))) {
        label->setBuddy(control);
      }
    }
  }
}

}  // namespace

void TMainForm::CreateControls() {
  const QFont font = DefinitionFont(11);
  QWidget* client = CreateClientArea(*this, font);
  for (const ControlDefinition& definition : kControls) {
    QWidget* parent = definition.parent == Parent::kPanel1 ? Panel1 : client;
    std::visit(
        [&](auto member) {
          using Widget = std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
          this->*member = CreateControl<Widget>(definition, parent);
        },
        definition.member);
  }

  // Its items in the order of FitMethod.
  MethodCombo->addItem(QString::fromUtf16(u"Drei Punkte je Bogen"));
  MethodCombo->addItem(QString::fromUtf16(u"Glatt: tangentenstetige Bögen"));

  // The fields start at the run's defaults.
  SetFields(SettingFields{});
  DecorateControls(*this, font);

  // The result fields stay out of the Tab order but can still be clicked
  // into to copy their numbers.
  ChainTabOrder(*this);
  for (QLineEdit* result : {Edit1, Edit2}) result->setFocusPolicy(Qt::ClickFocus);
  KonvertBtn->setFocus();
  // A .dxf file dropped onto the window is converted.
  setAcceptDrops(true);

  // Escape presses the cancel button while it is enabled.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    if (CancelBtn->isEnabled()) CancelBtn->click();
  });

  OpenDialog1 = new FileDialogSettings(QStringLiteral("OpenDialog1"), this);
  SaveDialog1 = new FileDialogSettings(QStringLiteral("SaveDialog1"), this);
  for (FileDialogSettings* dialog : {OpenDialog1, SaveDialog1}) {
    dialog->setFilter(QStringLiteral("DXF-Dateien (*.dxf)|*.dxf"));
    dialog->setDefaultExt(QStringLiteral(".dxf"));
  }

  connect(KonvertBtn, &QPushButton::clicked, this, &TMainForm::KonvertBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TMainForm::CancelBtnClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TMainForm::ResetBtnClick);
}

void TMainForm::FinishTexts() {
  const auto translate = [this](const char16_t* text) {
    return QString::fromStdU16String(store_.TranslateText(text));
  };
  hints_.clear();
  const std::span<const ControlUse> tables[] = {kTabOrder, kOtherHints};
  for (const std::span<const ControlUse> table : tables) {
    for (const ControlUse& use : table) {
      auto* control = findChild<QWidget*>(QLatin1String(use.name));
      if (control == nullptr) continue;
      const QString hint = translate(use.hint);
      hints_.insert(control, hint);
      control->setToolTip(hint);
      if (use.label != nullptr) {
        if (auto* label = findChild<QLabel*>(QLatin1String(use.label))) label->setToolTip(hint);
      }
    }
  }
  hints_.insert(Edit1, Message(kMsgMinPercent));
  hints_.insert(Edit2, Message(kMsgMinUnits));
  ShowResult(Edit1, Edit1->text());
  ShowResult(Edit2, Edit2->text());
  MarkSettingFields();

  const QString allFiles = translate(kAllFilesFilter) + QStringLiteral("|*");
  for (FileDialogSettings* dialog : {OpenDialog1, SaveDialog1}) {
    dialog->setFilter(dialog->filter() + QLatin1Char('|') + allFiles);
  }
  MarkAccelerators();
}

void TMainForm::MarkAccelerators() {
  const auto preferred = [](const QObject* object) {
    for (const AcceleratorLetter& entry : kAcceleratorLetters) {
      if (object->objectName() == QLatin1String(entry.name)) return QChar(entry.letter);
    }
    return QChar();
  };
  const auto markAction = [&](QAction* action, QString& used) {
    if (action->isSeparator() || action->text().isEmpty()) return;
    const QObject* named = action;
    if (action->menu() != nullptr) named = action->menu();
    action->setText(MarkAccelerator(action->text(), preferred(named), used));
  };
  // The menu bar and the window's controls share Alt and their letters.
  QString used;
  for (QAction* title : menuBar()->actions()) markAction(title, used);
  for (const ControlUse& use : kTabOrder) {
    if (auto* button = findChild<QAbstractButton*>(QLatin1String(use.name))) {
      button->setText(MarkAccelerator(button->text(), preferred(button), used));
    }
    if (use.label == nullptr) continue;
    if (auto* label = findChild<QLabel*>(QLatin1String(use.label))) {
      label->setText(MarkAccelerator(label->text(), preferred(label), used));
    }
  }
  // Each menu's items among themselves.
  for (QAction* title : menuBar()->actions()) {
    if (title->menu() == nullptr) continue;
    QString items;
    for (QAction* action : title->menu()->actions()) markAction(action, items);
  }
}

}  // namespace tessarin
