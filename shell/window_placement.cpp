// SPDX-License-Identifier: MIT
// Reading and writing the main window's placement, show state and fields
// under the value names of the window-state store.
#include "window_placement.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "window_state.h"

namespace tessarin {

namespace {

namespace names = state_names;

// Four integers joined by commas without blanks, e.g. "10,20,610,420", the form PositionItems
// reads back.
QString PositionText(int a, int b, int c, int d) {
  return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

// Items 1 to 4 of a stored position, split at commas, each `defaults[i]`
// when missing or no number.
std::array<int, 4> PositionItems(const QString& text, const std::array<int, 4>& defaults) {
  // Starting from the defaults lets missing trailing items keep them: "5,x" with defaults
  // {0,0,0,0} gives {5,0,0,0}; items past the fourth are ignored.
  std::array<int, 4> items = defaults;
  const QStringList parts = text.split(QLatin1Char(','));
  for (size_t i = 0; i < items.size(); ++i) {
    if (static_cast<qsizetype>(i) < parts.size()) {
      items[i] = ParseStoredInteger(parts[static_cast<qsizetype>(i)]).value_or(defaults[i]);
    }
  }
  return items;
}

QString ScreenSizeSuffix(const ScreenFacts& screen) {
  // Keys positions by the primary screen's size, e.g. "(1920x1080)", giving the name
  // "NormPos(1920x1080)".
  return QStringLiteral("(%1x%2)").arg(screen.size.width()).arg(screen.size.height());
}

// The position text stored under `name` for this screen's size, else under
// the plain name; nothing when both are missing or empty.
std::optional<QString> PositionValue(const StoredValues& store, QLatin1String name,
                                     const ScreenFacts& screen) {
  std::optional<QString> text = store.Text(QString(name) + ScreenSizeSuffix(screen));
  // An empty sized value counts as missing, so the plain name is tried next.
  if (!text || text->isEmpty()) text = store.Text(name);
  if (!text || text->isEmpty()) return std::nullopt;
  return text;
}

std::optional<Placement> ReadPlacement(const StoredValues& store, const Placement& current,
                                       const ScreenFacts& screen) {
  // Flags not stored, or not a number, keep the window's current ones.
  const int flags = store.Integer(names::kFlags, current.flags);
  const std::optional<QString> minMaxText = PositionValue(store, names::kMinMaxPos, screen);
  const std::optional<QString> normText = PositionValue(store, names::kNormPos, screen);
  const QRect frame = current.frame;
  // MinMaxPos falls back to zeros and NormPos to the current frame as left, top, right, bottom,
  // the layout WriteWindowState writes.
  const std::array<int, 4> minMax = PositionItems(minMaxText.value_or(QString()), {0, 0, 0, 0});
  const std::array<int, 4> norm = PositionItems(
      normText.value_or(QString()),
      {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()});
  const int density = store.Integer(names::kPixelsPerInch, screen.pixelsPerInch);
  // A missing density falls back to the screen's own and so matches; at least one position must be
  // stored.
  if (!(minMaxText || normText) || density != screen.pixelsPerInch) return std::nullopt;
  // Fixed border: only the position is taken, the size stays the window's.
  const int left = norm[0];
  const int top = norm[1];
  // In 64 bits: a stored position near the end of the int range would
  // overflow, and a window placed there could not store its rectangle.
  const int64_t right = int64_t{left} + frame.width();
  const int64_t bottom = int64_t{top} + frame.height();
  constexpr int64_t kLargest = std::numeric_limits<int>::max();
  // Example: left 2147483000 with width 800 gives right 2147483800, above the int maximum, so
  // nothing is restored; left < right also rejects a frame of zero width.
  if (!(left < right && right <= kLargest && bottom <= kLargest)) return std::nullopt;
  // The minimized point takes items 1 and 2 of MinMaxPos, the maximized point items 3 and 4; the
  // frame keeps the window's current size.
  return Placement{flags, QPoint(minMax[0], minMax[1]), QPoint(minMax[2], minMax[3]),
                   QRect(QPoint(left, top), frame.size())};
}

void ReadText(const StoredValues& store, QLatin1String name, QString& field) {
  // A missing value leaves the field as it is; a stored one replaces it after trimming, so a
  // stored empty text empties the field.
  if (const std::optional<QString> text = store.Text(name)) field = TrimBlanksAndControls(*text);
}

void ReadSwitch(const StoredValues& store, QLatin1String name, bool& field) {
  const std::optional<QString> text = store.Text(name);
  if (!text) return;
  if (text->compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
    field = true;
  } else if (text->compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
    field = false;
  }
}

}  // namespace

QRect OntoScreens(const QRect& frame, const std::vector<QRect>& available, const QRect& primary) {
  // In 64 bits: a frame far out may be large.
  const auto area = [](const QRect& rect) {
    // An empty rectangle, such as the intersection with a screen the frame misses, counts as area
    // zero.
    return rect.isEmpty() ? int64_t{0} : int64_t{rect.width()} * rect.height();
  };
  int64_t onScreens = 0;
  bool titleReachable = false;
  // A one-pixel strip along the frame's top stands for the title bar; touching any available area
  // makes the frame reachable.
  const QRect topEdge(frame.left(), frame.top(), frame.width(), 1);
  // The screens do not overlap, so their shares add up.
  for (const QRect& screen : available) {
    onScreens += area(frame.intersected(screen));
    titleReachable = titleReachable || topEdge.intersects(screen);
  }
  // Strictly more than half: an 800x600 frame needs over 240000 of its pixels on screens, so a
  // frame exactly half on screen is moved.
  if (titleReachable && 2 * onScreens > area(frame)) return frame;
  QRect centred(QPoint(), frame.size());
  centred.moveCenter(primary.center());
  // Where the frame is larger than the area, centring puts its corner above or left of it; max
  // clamps to the area's corner. E.g. area 0,0 1280x800 and frame 1400x600: centred left -60
  // becomes 0, top stays 100.
  return QRect(
      QPoint(std::max(centred.left(), primary.left()), std::max(centred.top(), primary.top())),
      frame.size());
}

void RememberFile(QStringList& files, const QString& file) {
  // Dropping earlier copies keeps each file once; prepending makes it the latest, written as
  // RecentFile1.
  files.removeAll(file);
  files.prepend(file);
  while (files.size() > kRecentFileCount) files.removeLast();
}

void ReadRecentFiles(const StoredValues& store, QStringList& files, QString& folder) {
  files.clear();
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const QString file =
        store.Text(QString(names::kRecentFile) + QString::number(i)).value_or(QString());
    // A gap moves later files up: with RecentFile2 empty, RecentFile3 becomes second; a repeated
    // file keeps its first, latest place.
    if (!file.isEmpty() && !files.contains(file)) files.append(file);
  }
  folder = store.Text(names::kLastFolder).value_or(QString());
}

void WriteRecentFiles(StoredValues& store, const QStringList& files, const QString& folder) {
  for (int i = 1; i <= kRecentFileCount; ++i) {
    // value(i - 1) gives an empty string past the list's end, which overwrites an older entry
    // under that number.
    store.SetText(QString(names::kRecentFile) + QString::number(i), files.value(i - 1));
  }
  store.SetText(names::kLastFolder, folder);
}

ShowState ShowStateOf(int showCmd) {
  switch (showCmd) {
    case 2:
    case 6:
    case 7:
      return ShowState::kMinimized;
    case 3:
      return ShowState::kMaximized;
    default:
      return ShowState::kNormal;
  }
}

std::optional<RestoredState> ReadWindowState(const StoredValues& store, const Placement& current,
                                             const SettingFields& fields,
                                             const ScreenFacts& screen) {
  // A missing or non-numeric FormVersion reads as 0 and so restores; only a negative stored value
  // stops the restore.
  if (store.Integer(names::kFormVersion, 0) < 0) return std::nullopt;
  RestoredState state;
  state.placement = ReadPlacement(store, current, screen);
  // A missing ShowCmd reads as 0, which ShowStateOf maps to normal.
  state.show = ShowStateOf(store.Integer(names::kShowCmd, 0));
  // Starting from the given fields lets each value not stored keep the window's current one.
  state.fields = fields;
  ReadSwitch(store, names::kOpenCheck, state.fields.openresult);
  ReadSwitch(store, names::kLeaveSplineCheck, state.fields.keepsplines);
  ReadText(store, names::kAbwEd, state.fields.maxpercent);
  ReadText(store, names::kAbwEinhED, state.fields.maxunits);
  ReadText(store, names::kTestEd, state.fields.arctests);
  ReadText(store, names::kSplineTestEd, state.fields.splinetests);
  ReadSwitch(store, names::kCleanCheck, state.fields.clean);
  // Another index than these keeps the method the fields have.
  const int method = store.Integer(names::kMethodCombo, -1);
  if (method == 0 || method == 1) {
    state.fields.method = method == 1 ? FitMethod::kSmooth : FitMethod::kThreePoint;
  }
  ReadSwitch(store, names::kPreviewCheck, state.fields.showpreview);
  return state;
}

void WriteWindowState(StoredValues& store, const Placement& placement, ShowState show, bool visible,
                      const SettingFields& fields, const ScreenFacts& screen) {
  const QString minMax = PositionText(placement.minPosition.x(), placement.minPosition.y(),
                                      placement.maxPosition.x(), placement.maxPosition.y());
  const QRect& frame = placement.frame;
  const QString norm = PositionText(frame.left(), frame.top(), frame.left() + frame.width(),
                                    frame.top() + frame.height());
  const QString sized = ScreenSizeSuffix(screen);
  // Normal is stored as 1, minimized as 2 and maximized as 3; ShowStateOf reads each back to the
  // same state.
  const int showCmd = show == ShowState::kMinimized ? 2 : show == ShowState::kMaximized ? 3 : 1;
  const auto number = [](int value) { return QString::number(value); };
  const auto truth = [](bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
  };

  // FormVersion 0 passes ReadWindowState's check, so the next start restores what is written here.
  store.SetText(names::kFormVersion, QStringLiteral("0"));
  store.SetText(names::kFlags, number(placement.flags));
  store.SetText(names::kShowCmd, number(showCmd));
  store.SetText(names::kPixelsPerInch, number(screen.pixelsPerInch));
  // Each position is written twice: the sized name keeps one entry per screen size, and the plain
  // name serves a screen size with none of its own.
  store.SetText(QString(names::kMinMaxPos) + sized, minMax);
  store.SetText(names::kMinMaxPos, minMax);
  store.SetText(QString(names::kNormPos) + sized, norm);
  store.SetText(names::kNormPos, norm);
  // Visible is stored as "1" or "0", unlike the switches' "True" and "False".
  store.SetText(names::kVisible, visible ? QStringLiteral("1") : QStringLiteral("0"));
  store.SetText(names::kOpenCheck, truth(fields.openresult));
  store.SetText(names::kLeaveSplineCheck, truth(fields.keepsplines));
  // Trimmed as ReadText trims when reading, so writing and reading back gives the same text.
  store.SetText(names::kAbwEd, TrimBlanksAndControls(fields.maxpercent));
  store.SetText(names::kAbwEinhED, TrimBlanksAndControls(fields.maxunits));
  store.SetText(names::kTestEd, TrimBlanksAndControls(fields.arctests));
  store.SetText(names::kSplineTestEd, TrimBlanksAndControls(fields.splinetests));
  // Switches added since the first layout follow it.
  store.SetText(names::kCleanCheck, truth(fields.clean));
  // Every method other than smooth is stored as index 0.
  store.SetText(names::kMethodCombo, number(fields.method == FitMethod::kSmooth ? 1 : 0));
  store.SetText(names::kPreviewCheck, truth(fields.showpreview));
}

}  // namespace tessarin
