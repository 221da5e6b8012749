// SPDX-License-Identifier: MIT
// The preview window on the offscreen platform: when it opens, zoom at the
// cursor, pan, fit, the hover text, and no new painting of the scene while
// the mouse only moves; and the pictures (the SVG file through a real
// renderer, the PNG image), whose drawn pixels must cover the drawing's box
// and show every arc where it lies.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>

#include "bulge_segment.h"
#include "message_catalogue.h"
#include "picture_layout.h"
#include "preview_canvas.h"
#include "preview_form.h"
#include "preview_painter.h"
#include "preview_scene.h"
#include "recording_host.h"
#include "run_record.h"
#include "shell_fixture.h"
#include "svg_picture.h"

namespace tessarin {
namespace {

using testing::ShellTest;

const QString kBracket = QStringLiteral(TESSARIN_SOURCE_DIR "/examples/bracket.dxf");
const QString kLargest = QStringLiteral(TESSARIN_TEST_DATA "/preview/qcad_din7200.dxf");

std::u16string German(int number) { return MessageText(number); }

// The middle of an arc, in the drawing's coordinates.
Vec2 Middle(const SceneArc& arc) {
  const auto circle = ArcOfBulge(arc.start, arc.end, arc.bulge);
  if (!circle) return (arc.start + arc.end) * 0.5;
  const double angle = circle->start + circle->sweep / 2.0;
  return circle->centre + Vec2{std::cos(angle), std::sin(angle)} * circle->radius;
}

QPointF Pixel(const View& view, Vec2 p) {
  const Vec2 q = view.ToPixel(p);
  return QPointF(q.x, q.y);
}

class PreviewWindowTest : public ShellTest {
 protected:
  // Shows the main window and converts `input` with the convert button.
  TMainForm& ShowAndConvert(const QString& input, bool previewChecked) {
    windows_ = Start();
    TMainForm& form = *windows_.mainForm;
    form.show();
    form.PreviewCheck->setChecked(previewChecked);
    dialogs_.openAnswers.push_back(input);
    dialogs_.saveAnswers.push_back(FilePath(QStringLiteral("out.dxf")));
    form.KonvertBtn->click();
    return form;
  }

  // The preview window at a size of its own, painted.
  static PreviewCanvas& Canvas(TMainForm& form) {
    TPreviewForm* preview = form.preview().form();
    preview->resize(800, 640);
    QCoreApplication::processEvents();
    preview->Canvas->repaint();
    return *preview->Canvas;
  }

  static void Wheel(PreviewCanvas& canvas, QPointF at, int delta) {
    QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&canvas, &wheel);
    canvas.repaint();
  }
  static void Move(PreviewCanvas& canvas, QPointF at, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
    canvas.repaint();
  }

  ProgramWindows windows_;
};

TEST_F(PreviewWindowTest, OpensAfterARunWhenAskedAndFromTheMenu) {
  {
    SCOPED_TRACE("switch off: only the menu opens it");
    TMainForm& form = ShowAndConvert(kBracket, false);
    EXPECT_EQ(form.preview().form(), nullptr);
    form.Vorschau1->trigger();
    ASSERT_NE(form.preview().form(), nullptr);
    EXPECT_TRUE(form.preview().form()->isVisible());
    EXPECT_NE(form.preview().form()->Canvas->scene(), nullptr);
  }
  {
    SCOPED_TRACE("switch on: it opens by itself");
    TMainForm& form = ShowAndConvert(kBracket, true);
    ASSERT_NE(form.preview().form(), nullptr);
    TPreviewForm& preview = *form.preview().form();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Vorschau"));
    EXPECT_EQ(preview.StatusLabel->text().toStdU16String(), German(kMsgNavigation));
    // Its own window beside the main window, which keeps its layout.
    EXPECT_TRUE(preview.isWindow());
    EXPECT_NE(preview.frameGeometry().topLeft(), form.frameGeometry().topLeft());
  }
  {
    SCOPED_TRACE("a drawing opened with the program");
    windows_ = Start({kBracket});
    TMainForm& form = *windows_.mainForm;
    form.show();
    form.PreviewCheck->setChecked(true);
    dialogs_.saveAnswers.push_back(FilePath(QStringLiteral("opened.dxf")));
    QCoreApplication::processEvents();
    ASSERT_NE(form.preview().form(), nullptr);
    EXPECT_TRUE(form.preview().form()->isVisible());
  }
  {
    SCOPED_TRACE("before any run");
    windows_ = Start();
    windows_.mainForm->show();
    windows_.mainForm->Vorschau1->trigger();
    const TPreviewForm& preview = *windows_.mainForm->preview().form();
    EXPECT_EQ(preview.Canvas->scene(), nullptr);
    EXPECT_EQ(preview.StatusLabel->text().toStdU16String(), German(kMsgNoRunYet));
  }
}

// Where the preview opens: the whole frame on the screen, title bar
// included, beside the main window where there is room.
TEST(PreviewFrame, BesideTheMainWindowAndWhollyOnTheScreen) {
  const QMargins decoration(1, 20, 1, 1);  // client 900 x 680 -> frame 902 x 701
  struct Row {
    const char* name;
    QRect main, room, expected;
  };
  const Row rows[] = {
      {"room to the right", QRect(100, 100, 600, 400), QRect(0, 0, 1920, 1080),
       QRect(708, 100, 902, 701)},
      {"room to the left only", QRect(1000, 100, 600, 400), QRect(0, 0, 1920, 1080),
       QRect(90, 100, 902, 701)},
      {"no room beside: against the right edge, raised to show its bottom",
       QRect(323, 289, 637, 381), QRect(0, 0, 1280, 900), QRect(378, 199, 902, 701)},
      {"a screen smaller than the preview: shrunk to it", QRect(100, 100, 600, 400),
       QRect(0, 30, 800, 570), QRect(0, 30, 800, 570)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QRect frame = PreviewFrame(row.main, decoration, QSize(900, 680), row.room);
    EXPECT_EQ(frame, row.expected);
    EXPECT_TRUE(row.room.contains(frame));
  }
}

TEST_F(PreviewWindowTest, ZoomPanFitAndHover) {
  TMainForm& form = ShowAndConvert(kBracket, true);
  PreviewCanvas& canvas = Canvas(form);
  const PreviewScene& scene = *canvas.scene();
  ASSERT_EQ(scene.polylines.size(), 3u);
  const QRectF area = canvas.DrawingArea();

  // Fitted: the drawing's box fills the area but for the margin.
  const View fitted = canvas.view();
  const QPointF topLeft = Pixel(fitted, Vec2{scene.bounds.minX, scene.bounds.maxY});
  const QPointF bottomRight = Pixel(fitted, Vec2{scene.bounds.maxX, scene.bounds.minY});
  EXPECT_TRUE(std::abs(topLeft.x() - kMargin) < 1e-6 || std::abs(topLeft.y() - kMargin) < 1e-6);
  EXPECT_LE(bottomRight.x(), area.right() - kMargin + 1e-6);
  EXPECT_LE(bottomRight.y(), area.bottom() - kMargin + 1e-6);
  const int rendersAtStart = canvas.sceneRenders();

  // The wheel zooms at the cursor: the point under it stays there.
  const QPointF cursor(300, 200);
  const Vec2 under = fitted.ToDrawing(Vec2{cursor.x(), cursor.y()});
  Wheel(canvas, cursor, 120);
  EXPECT_NEAR(canvas.view().scale, fitted.scale * 1.25, 1e-9 * fitted.scale);
  EXPECT_NEAR(Pixel(canvas.view(), under).x(), cursor.x(), 1e-6);
  EXPECT_NEAR(Pixel(canvas.view(), under).y(), cursor.y(), 1e-6);
  EXPECT_EQ(canvas.sceneRenders(), rendersAtStart + 1);

  // Dragging pans; the scene is painted anew only when the mouse is let go.
  const View zoomed = canvas.view();
  QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(300, 200));
  Move(canvas, QPointF(340, 170), Qt::LeftButton);
  Move(canvas, QPointF(350, 160), Qt::LeftButton);
  EXPECT_NEAR(Pixel(canvas.view(), under).x(), cursor.x() + 50, 1e-6);
  EXPECT_NEAR(Pixel(canvas.view(), under).y(), cursor.y() - 40, 1e-6);
  EXPECT_EQ(canvas.view().scale, zoomed.scale);
  EXPECT_EQ(canvas.sceneRenders(), rendersAtStart + 1);
  QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(350, 160));
  canvas.repaint();
  EXPECT_EQ(canvas.sceneRenders(), rendersAtStart + 2);

  // Home fits the drawing again, and so does a double click.
  QTest::keyClick(&canvas, Qt::Key_Home);
  EXPECT_EQ(canvas.view().scale, fitted.scale);
  EXPECT_EQ(canvas.view().origin.x, fitted.origin.x);
  Wheel(canvas, cursor, -360);
  EXPECT_LT(canvas.view().scale, fitted.scale);
  QTest::mouseDClick(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(canvas.view().scale, fitted.scale);
  EXPECT_EQ(canvas.view().origin.y, fitted.origin.y);

  // Hovering a polyline names its layer, its arcs and its largest
  // deviation; the scene itself is not painted anew for it.
  canvas.repaint();
  const int rendersBeforeHover = canvas.sceneRenders();
  const QLabel& status = *form.preview().form()->StatusLabel;
  for (const ScenePolyline& polyline : scene.polylines) {
    SCOPED_TRACE(polyline.layer);
    const SceneArc& arc = scene.arcs[polyline.first + polyline.count / 2];
    Move(canvas, Pixel(canvas.view(), Middle(arc)) + QPointF(0.0, 2.0));
    const QString expected = QString::fromStdString(HoverText(German, polyline));
    EXPECT_EQ(canvas.hoverText(), expected);
    EXPECT_EQ(status.text(), expected);
    EXPECT_TRUE(
        expected.startsWith(QStringLiteral("Layer ") + QString::fromStdString(polyline.layer)));
  }
  Move(canvas, QPointF(area.center().x(), area.bottom() - 2.0));
  EXPECT_TRUE(canvas.hoverText().isEmpty());
  EXPECT_EQ(status.text().toStdU16String(), German(kMsgNavigation));
  EXPECT_EQ(canvas.sceneRenders(), rendersBeforeHover);
}

// The largest drawing of the corpus: every wheel step paints the scene once,
// mouse moves never.
TEST_F(PreviewWindowTest, TheLargestDrawingIsPaintedOncePerViewNotPerMouseMove) {
  TMainForm& form = ShowAndConvert(kLargest, true);
  PreviewCanvas& canvas = Canvas(form);
  ASSERT_NE(canvas.scene(), nullptr);
  EXPECT_EQ(canvas.scene()->drawing.entities.at("SPLINE"), 260);
  const int start = canvas.sceneRenders();
  const QPointF centre = canvas.DrawingArea().center();
  for (int step = 0; step < 10; ++step) Wheel(canvas, centre, 120);
  EXPECT_EQ(canvas.sceneRenders(), start + 10);
  for (int x = 0; x < 800; x += 16) Move(canvas, QPointF(x, centre.y() + x % 50));
  EXPECT_EQ(canvas.sceneRenders(), start + 10);
}

// The picture files: the SVG read by a real renderer (librsvg's
// rsvg-convert) and the PNG image the desktop program writes. Drawn pixels
// cover the drawing's box and no more, and at the middle of every arc lies
// a pixel of its colour: a mirrored arc or a wrong turning direction would
// leave it empty.
TEST_F(PreviewWindowTest, PicturesShowTheDrawingAndEveryArcWhereTheyLie) {
  RunRecord record;
  EngineOptions options;
  options.observer = &record;
  const std::string input = kBracket.toStdString();
  const std::string output = FilePath(QStringLiteral("out.dxf")).toStdString();
  testing::RecordingHost host;
  ASSERT_EQ(KonvertDXF(input, output, {}, host, host.cancel, options).outcome,
            RunOutcome::kCompleted);
  const PreviewScene scene = BuildPreviewScene(input, record, FitSettings{});
  const PreviewTexts texts = ComposePreviewTexts(German, scene);
  const PictureLayout layout = LayPicture(scene, texts, kPictureWidth, kPictureMaxHeight);

  struct Row {
    const char* name;
    QImage image;
  };
  std::vector<Row> rows{{"PNG", PreviewImage(scene, texts)}};
  const QString renderer = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  if (renderer.isEmpty()) {
    std::printf("SKIPPED (part): rsvg-convert is not installed (apt-get install librsvg2-bin)\n");
  } else {
    const QString svg = FilePath(QStringLiteral("p.svg")), png = FilePath(QStringLiteral("p.png"));
    std::string error;
    ASSERT_TRUE(WritePreviewSvg(svg.toStdString(), scene, German, error)) << error;
    EXPECT_EQ(QProcess::execute(renderer, {svg, QStringLiteral("-o"), png}), 0);
    rows.push_back({"SVG", QImage(png)});
  }
  const QPointF boxTopLeft = Pixel(layout.view, Vec2{scene.bounds.minX, scene.bounds.maxY});
  const QPointF boxBottomRight = Pixel(layout.view, Vec2{scene.bounds.maxX, scene.bounds.minY});
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    QImage& image = row.image;
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.width(), static_cast<int>(layout.width));
    EXPECT_EQ(image.height(), static_cast<int>(std::ceil(layout.height)));
    // The drawn pixels above the legend.
    QRect drawn;
    for (int y = 0; y < static_cast<int>(layout.drawingHeight); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != qRgb(255, 255, 255)) drawn |= QRect(x, y, 1, 1);
      }
    }
    // Wide pens and joint marks stand out by up to half their width.
    const double slack = kJointSize / 2.0 + 1.5;
    EXPECT_NEAR(drawn.left(), boxTopLeft.x(), slack);
    EXPECT_NEAR(drawn.top(), boxTopLeft.y(), slack);
    EXPECT_NEAR(drawn.right() + 1, boxBottomRight.x(), slack);
    EXPECT_NEAR(drawn.bottom() + 1, boxBottomRight.y(), slack);
    for (const SceneArc& arc : scene.arcs) {
      const QPointF middle = Pixel(layout.view, Middle(arc));
      const QColor want = QColor(ClosenessColour(arc.closeness).r, ClosenessColour(arc.closeness).g,
                                 ClosenessColour(arc.closeness).b);
      int nearest = 1000;
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          const QColor got = image.pixelColor(qRound(middle.x()) + dx, qRound(middle.y()) + dy);
          nearest = std::min(nearest, std::abs(got.red() - want.red()) +
                                          std::abs(got.green() - want.green()) +
                                          std::abs(got.blue() - want.blue()));
        }
      }
      EXPECT_LT(nearest, 90) << "no arc colour at " << middle.x() << ", " << middle.y();
    }
  }
}

}  // namespace
}  // namespace tessarin
