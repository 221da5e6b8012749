// SPDX-License-Identifier: MIT
// The stored window state as values, without a window: what a save writes
// under which name, and what a restore takes from the stored values.
#include "window_placement.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include "window_state.h"

// Readable rectangles in the failure messages.
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace tessarin {
namespace {

namespace names = state_names;

// An in-memory StoredValues for the tests. The using declarations keep the base class's other Text
// and SetText overloads visible, because the overrides would otherwise hide them.
class MemoryValues final : public StoredValues {
 public:
  using StoredValues::SetText;
  using StoredValues::Text;
  // A missing name gives nullopt, which is kept apart from a stored empty text.
  std::optional<QString> Text(const QString& name) const override {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  void SetText(const QString& name, const QString& value) override {
    // A value is overwritten, but every write is logged, so a name written twice appears twice in
    // `written`.
    values[name] = value;
    written.push_back(name);
  }

  std::map<QString, QString> values;
  std::vector<QString> written;  // names in the order of writing
};

// A 1920 by 1080 screen at 96 pixels per inch. Its size also makes up the screen-specific names,
// such as "NormPos(1920x1080)".
const ScreenFacts kScreen{QSize(1920, 1080), 96};
// A window of 641 by 320 pixels, centred on that screen.
const Placement kCentred{0, QPoint(-1, -1), QPoint(-1, -1), QRect(639, 380, 641, 320)};

TEST(WindowPlacement, SaveWritesEveryValueInOrderAndARestoreTakesItBack) {
  // Given a maximized window moved to 40, 50 with edited fields.
  const Placement placement{8, QPoint(-32000, -32000), QPoint(-8, -8), QRect(40, 50, 641, 320)};
  SettingFields fields;
  // The spaces and the tab show that a save trims the text: it is stored as "0,5".
  fields.maxpercent = QStringLiteral(" 0,5\t");
  // The trailing "\r\n" is dropped as well, so "500" is stored.
  fields.splinetests = QStringLiteral("500\r\n");
  fields.keepsplines = true;
  fields.clean = true;
  fields.method = FitMethod::kSmooth;
  fields.showpreview = true;
  MemoryValues store;

  // When its state is saved.
  WriteWindowState(store, placement, ShowState::kMaximized, true, fields, kScreen);

  // Then every value is written once, in the order of the stored layout.
  const std::vector<std::pair<QString, QString>> expected{
      {QStringLiteral("FormVersion"), QStringLiteral("0")},
      {QStringLiteral("Flags"), QStringLiteral("8")},
      {QStringLiteral("ShowCmd"), QStringLiteral("3")},
      {QStringLiteral("PixelsPerInch"), QStringLiteral("96")},
      {QStringLiteral("MinMaxPos(1920x1080)"), QStringLiteral("-32000,-32000,-8,-8")},
      {QStringLiteral("MinMaxPos"), QStringLiteral("-32000,-32000,-8,-8")},
      {QStringLiteral("NormPos(1920x1080)"), QStringLiteral("40,50,681,370")},
      {QStringLiteral("NormPos"), QStringLiteral("40,50,681,370")},
      {QStringLiteral("Visible"), QStringLiteral("1")},
      {QStringLiteral("OpenCheck_Checked"), QStringLiteral("False")},
      {QStringLiteral("LeaveSplineCheck_Checked"), QStringLiteral("True")},
      {QStringLiteral("AbwEd_Text"), QStringLiteral("0,5")},
      {QStringLiteral("AbwEinhED_Text"), QStringLiteral("1")},
      {QStringLiteral("TestEd_Text"), QStringLiteral("10")},
      {QStringLiteral("SplineTestEd_Text"), QStringLiteral("500")},
      {QStringLiteral("CleanCheck_Checked"), QStringLiteral("True")},
      {QStringLiteral("MethodCombo_ItemIndex"), QStringLiteral("1")},
      {QStringLiteral("PreviewCheck_Checked"), QStringLiteral("True")},
  };
  // ASSERT first, so that indexing `written` below stays in range.
  ASSERT_EQ(store.written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(store.written[i], expected[i].first) << i;
    // The frame is stored as left, top, right, bottom: 40 + 641 = 681 and 50 + 320 = 370. The
    // maximized state is stored as ShowCmd 3.
    EXPECT_EQ(store.values[expected[i].first], expected[i].second) << i;
  }

  // And a restore into a centred window with the defaults gives it back.
  const std::optional<RestoredState> restored =
      ReadWindowState(store, kCentred, SettingFields(), kScreen);
  ASSERT_TRUE(restored.has_value());
  ASSERT_TRUE(restored->placement.has_value());
  EXPECT_EQ(restored->placement->flags, 8);
  EXPECT_EQ(restored->placement->minPosition, QPoint(-32000, -32000));
  EXPECT_EQ(restored->placement->maxPosition, QPoint(-8, -8));
  // "40,50,681,370" turns back into a width of 641 and a height of 320.
  EXPECT_EQ(restored->placement->frame, placement.frame);
  EXPECT_EQ(restored->show, ShowState::kMaximized);
  // The restore gives back the trimmed texts, not the ones that were typed.
  SettingFields trimmed = fields;
  trimmed.maxpercent = QStringLiteral("0,5");
  trimmed.splinetests = QStringLiteral("500");
  EXPECT_EQ(restored->fields, trimmed);
}

TEST(WindowPlacement, StoredPositionAppliesAtTheSameDensityWithinTheIntRange) {
  struct Row {
    const char* name;
    std::map<QString, QString> values;
    std::optional<QPoint> position;  // nothing: no placement applies
  };
  const QString sized = QStringLiteral("NormPos(1920x1080)");
  // In "x,33" only the left is not a number, so 639 stays and 33 applies. 2147483006 + 641 =
  // 2147483647 is the int maximum, so one more overflows. At the bottom, 2147483328 + 320 =
  // 2147483648 is also past it.
  const Row rows[] = {
      {"nothing stored", {}, std::nullopt},
      {"plain name", {{QStringLiteral("NormPos"), QStringLiteral("40,50,0,0")}}, QPoint(40, 50)},
      {"screen-size name first",
       {{sized, QStringLiteral("60,70,0,0")}, {QStringLiteral("NormPos"), QStringLiteral("4,5")}},
       QPoint(60, 70)},
      {"empty screen-size name",
       {{sized, QString()}, {QStringLiteral("NormPos"), QStringLiteral("4,5")}},
       QPoint(4, 5)},
      {"other screen size only",
       {{QStringLiteral("NormPos(800x600)"), QStringLiteral("4,5")}},
       std::nullopt},
      {"no number: the current item",
       {{QStringLiteral("NormPos"), QStringLiteral("x,33")}},
       QPoint(639, 33)},
      // The minimized and maximized positions alone keep the current place.
      {"only MinMaxPos",
       {{QStringLiteral("MinMaxPos"), QStringLiteral("1,2,3,4")}},
       QPoint(639, 380)},
      {"same density",
       {{QStringLiteral("NormPos"), QStringLiteral("4,5")},
        {QStringLiteral("PixelsPerInch"), QStringLiteral("96")}},
       QPoint(4, 5)},
      {"other density",
       {{QStringLiteral("NormPos"), QStringLiteral("4,5")},
        {QStringLiteral("PixelsPerInch"), QStringLiteral("120")}},
       std::nullopt},
      {"right edge just inside",
       {{QStringLiteral("NormPos"), QStringLiteral("2147483006,5")}},
       QPoint(2147483006, 5)},
      {"right edge beyond",
       {{QStringLiteral("NormPos"), QStringLiteral("2147483007,5")}},
       std::nullopt},
      {"bottom edge beyond",
       {{QStringLiteral("NormPos"), QStringLiteral("4,2147483328")}},
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryValues store;
    // Filled directly rather than through SetText, so `written` stays empty.
    store.values = row.values;
    const std::optional<RestoredState> state =
        ReadWindowState(store, kCentred, SettingFields(), kScreen);
    ASSERT_TRUE(state.has_value());
    // A placement is returned exactly when the row expects a position.
    ASSERT_EQ(state->placement.has_value(), row.position.has_value());
    if (!row.position) continue;
    // Only the position comes from storage; the size stays the current window's 641 by 320.
    EXPECT_EQ(state->placement->frame, QRect(*row.position, kCentred.frame.size()));
    // Without a stored "Flags" the current flags stay.
    EXPECT_EQ(state->placement->flags, kCentred.flags);
  }
}

TEST(WindowPlacement, ShowStatesSwitchesAndTheFormVersion) {
  // Codes 2, 6 and 7 give minimized and 3 gives maximized. Every other code, including negative
  // and unknown ones, gives normal.
  const std::pair<int, ShowState> shows[] = {
      {0, ShowState::kNormal},    {1, ShowState::kNormal},    {2, ShowState::kMinimized},
      {3, ShowState::kMaximized}, {4, ShowState::kNormal},    {5, ShowState::kNormal},
      {6, ShowState::kMinimized}, {7, ShowState::kMinimized}, {8, ShowState::kNormal},
      {9, ShowState::kNormal},    {-1, ShowState::kNormal},   {99, ShowState::kNormal},
  };
  for (const auto& [code, show] : shows) EXPECT_EQ(ShowStateOf(code), show) << code;

  // Switches: "True" or "False" in any case; anything else keeps the field,
  // as does a missing text.
  MemoryValues store;
  store.SetText(names::kOpenCheck, QStringLiteral("tRuE"));
  // "yes" is not a switch value, so keepsplines keeps the true it was given.
  store.SetText(names::kLeaveSplineCheck, QStringLiteral("yes"));
  store.SetText(names::kCleanCheck, QStringLiteral("TRUE"));
  // An empty text replaces arctests; only a missing name keeps the field.
  store.SetText(names::kTestEd, QString());
  // Item 2 does not exist, so method keeps kSmooth.
  store.SetText(names::kMethodCombo, QStringLiteral("2"));  // no such item
  SettingFields fields;
  fields.method = FitMethod::kSmooth;
  fields.keepsplines = true;
  // Nothing is stored under maxunits' name, so the "7" stays.
  fields.maxunits = QStringLiteral("7");
  std::optional<RestoredState> state = ReadWindowState(store, kCentred, fields, kScreen);
  ASSERT_TRUE(state.has_value());
  EXPECT_TRUE(state->fields.openresult);
  EXPECT_TRUE(state->fields.keepsplines);
  EXPECT_TRUE(state->fields.clean);
  EXPECT_EQ(state->fields.method, FitMethod::kSmooth);
  EXPECT_EQ(state->fields.maxunits, QStringLiteral("7"));
  EXPECT_EQ(state->fields.arctests, QString());  // an empty text is a text
  // Without a stored ShowCmd, the window shows normally.
  EXPECT_EQ(state->show, ShowState::kNormal);

  // A negative "FormVersion" restores nothing at all; a text that is no
  // number counts as 0.
  store.SetText(names::kFormVersion, QStringLiteral("-1"));
  EXPECT_FALSE(ReadWindowState(store, kCentred, fields, kScreen).has_value());
  store.SetText(names::kFormVersion, QStringLiteral("new"));
  EXPECT_TRUE(ReadWindowState(store, kCentred, fields, kScreen).has_value());
}

TEST(WindowPlacement, RestoredFrameThatIsNotMostlyOnAScreenGoesOntoThePrimaryOne) {
  const QRect primary(0, 0, 1920, 1040);   // 1920 by 1080 less a panel
  const QRect right(1920, 0, 1280, 1024);  // a second monitor to its right
  const QRect scaled(0, 0, 960, 520);      // the primary at QT_SCALE_FACTOR=2
  const QSize window(641, 320);
  // (1920 - 641) / 2 = 639.5, rounded down to 639, and (1040 - 320) / 2 = 360.
  const QPoint centred(639, 360);  // in `primary`, rounded down
  struct Row {
    const char* name;
    std::vector<QRect> screens;  // the first is the primary
    QPoint stored;
    QPoint placed;
  };
  // At a left of 1600, 320 of 641 columns are on screen, which is not more than half; at 1599, 321
  // are. On the scaled screen, (960 - 641) / 2 rounds down to 159 and (520 - 320) / 2 = 100. A
  // window larger than its screen, or a missing screen, is placed at 0, 0.
  const Row rows[] = {
      {"well inside", {primary}, {100, 100}, {100, 100}},
      {"partly off, most of it on", {primary}, {1400, 800}, {1400, 800}},
      {"half off to the right is not mostly on", {primary}, {1920 - 320, 100}, centred},
      {"just more than half on", {primary}, {1920 - 321, 100}, {1920 - 321, 100}},
      {"mostly below the screen", {primary}, {100, 1000}, centred},
      {"title bar above the screen", {primary}, {100, -1}, centred},
      {"title bar at the top edge", {primary}, {100, 0}, {100, 0}},
      {"on the second monitor", {primary, right}, {2500, 500}, {2500, 500}},
      {"across both monitors", {primary, right}, {1700, 500}, {1700, 500}},
      {"second monitor removed", {primary}, {2500, 500}, centred},
      {"far outside the int range's middle", {primary}, {-2000000000, 5}, centred},
      {"stored at scale 1, shown at scale 2", {scaled}, {1200, 700}, {159, 100}},
      {"larger than the screen", {QRect(0, 0, 600, 300)}, {900, 900}, {0, 0}},
      {"no screen at all", {}, {100, 100}, {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // With no screens, the primary area is a null QRect.
    const QRect primaryArea = row.screens.empty() ? QRect() : row.screens.front();
    const QRect placed = OntoScreens(QRect(row.stored, window), row.screens, primaryArea);
    EXPECT_EQ(placed, QRect(row.placed, window));
  }
}

TEST(WindowPlacement, LastFilesKeepTheLatestFirstOnceEachAndAtMostFive) {
  QStringList files;
  // The second "b" moves it to the front, giving b, c, a. Four more files make g, f, e, d, b, c,
  // a, which is cut to five.
  for (const char* file : {"a", "b", "c", "b", "d", "e", "f", "g"}) {
    RememberFile(files, QLatin1String(file));
  }
  EXPECT_EQ(files, (QStringList{"g", "f", "e", "d", "b"}));

  // Stored under numbered names beside the last folder; a shorter list
  // empties the names after it, and empty or repeated values are passed over.
  MemoryValues store;
  WriteRecentFiles(store, files, QStringLiteral("/work/drawings"));
  EXPECT_EQ(store.values[QStringLiteral("RecentFile1")], QStringLiteral("g"));
  EXPECT_EQ(store.values[QStringLiteral("RecentFile5")], QStringLiteral("b"));
  // Two files and no folder: RecentFile3 to RecentFile5 are emptied.
  WriteRecentFiles(store, {QStringLiteral("x"), QStringLiteral("y")}, QString());
  EXPECT_EQ(store.values[QStringLiteral("RecentFile3")], QString());
  // "x" is repeated here under a later number; the read passes it over, as it does the empty
  // RecentFile3.
  store.SetText(QStringLiteral("RecentFile4"), QStringLiteral("x"));
  // The stale values show that the read replaces the list and the folder instead of appending to
  // them.
  QStringList read{QStringLiteral("stale")};
  QString folder = QStringLiteral("stale");
  ReadRecentFiles(store, read, folder);
  EXPECT_EQ(read, (QStringList{"x", "y"}));
  // The folder reads back as the empty text written by the second WriteRecentFiles.
  EXPECT_EQ(folder, QString());
}

}  // namespace
}  // namespace tessarin
