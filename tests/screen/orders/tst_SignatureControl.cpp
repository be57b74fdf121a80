/*
 * Checks how a signature pad records strokes, draws them and exports them as an image. Tests feed
 * points straight to processPoint or send mouse and touch events, then read back the recorded list
 * or the pixels of a rendered image. The list is static and so shared between pads, and it is
 * absent until a drawing pass makes it; nothing records before that. Tests that need a recording
 * pad therefore mostly start from readyPad, which renders once. init and cleanup clear the list
 * and the stored order values so that no test sees another's strokes.
 */
#include "app/AppDelegate.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/SignatureControl.h"
#include "orders/SignatureValue.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/TestSandbox.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Renders the pad as a window shows it, over a transparent image.
QImage rendered(SignatureControl& pad)
{
    QImage image(pad.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground, which render() has by default, keeps Qt from filling the
    // image first, so pixels the pad does not paint stay at alpha 0.
    pad.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool isBlack(QRgb pixel)
{
    // The alpha test is needed because a transparent pixel has red, green and blue of 0 and would
    // otherwise count as black.
    return qAlpha(pixel) > 128 && qRed(pixel) < 90 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

bool isBlue(QRgb pixel)
{
    return qAlpha(pixel) > 128 && qBlue(pixel) > 180 && qRed(pixel) < 90 && qGreen(pixel) < 90;
}

int countPixels(const QImage& image, bool (*test)(QRgb))
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

void sendMouse(QWidget& widget, QEvent::Type type, const QPointF& position)
{
    // The last button argument is the state after the event, so a release reports no button held
    // while a press or move reports the left one.
    QMouseEvent event(type, position, widget.mapToGlobal(position), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

QString horizontalLineValue()
{
    return SignatureValue::SignatureConvertBase64(
        {u"{20, 50}"_s, u"{180, 50}"_s, SignatureValue::penUpMarker});
}
} // namespace

class tst_SignatureControl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void moveFilter_data();
    void moveFilter();
    void firstMoveAfterClearIsKept();
    void nothingRecordedWhileTheListIsAbsent();
    void tapRecordsOnlyAMarker();
    void nextStrokeStartsBeyondTheThreshold();
    void mouseStrokesGiveTheValue_data();
    void mouseStrokesGiveTheValue();
    void touchRecords();
    void drawingPassResetsTheLooks();
    void liveStrokesAreBlack();
    void storedSignatureIsDrawnBlueOnly();
    void viewModeStaysBlank();
    void imageExport_data();
    void imageExport();

private:
    // A shown pad whose list exists (its first drawing pass has run).
    std::unique_ptr<SignatureControl> readyPad(const QSize& size = QSize(300, 150));

    // Members are destroyed in reverse order, so the app goes before the sandbox it was created
    // in, even if cleanup does not run.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void tst_SignatureControl::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
    SignatureControl::clearSignature();
    OrderDetailClassValues::resetAll();
}

void tst_SignatureControl::cleanup()
{
    SignatureControl::clearSignature();
    OrderDetailClassValues::resetAll();
    // Undoes the French default that a row of mouseStrokesGiveTheValue sets for the whole process.
    QLocale::setDefault(QLocale::c());
    m_app.reset();
    m_sandbox.reset();
}

std::unique_ptr<SignatureControl> tst_SignatureControl::readyPad(const QSize& size)
{
    auto pad = std::make_unique<SignatureControl>();
    pad->resize(size);
    // The image is dropped; the paint is what counts. It also resets line width, colours, margin
    // and cropping, so a test must set its own looks after this call.
    rendered(*pad);
    return pad;
}

void tst_SignatureControl::moveFilter_data()
{
    QTest::addColumn<QPointF>("move");
    QTest::addColumn<bool>("kept");
    // From a last kept point of (100, 100); more than 2 in x or in y is needed.
    QTest::newRow("within in both") << QPointF(102, 101) << false;
    QTest::newRow("exactly 2 in both") << QPointF(98, 98) << false;
    QTest::newRow("exactly 2 in x") << QPointF(102, 100) << false;
    QTest::newRow("beyond in x") << QPointF(102.5, 100) << true;
    QTest::newRow("beyond in y, upwards") << QPointF(100, 97.9) << true;
    QTest::newRow("just beyond in y") << QPointF(100, 102.01) << true;
    QTest::newRow("same point") << QPointF(100, 100) << false;
}

void tst_SignatureControl::moveFilter()
{
    QFETCH(QPointF, move);
    QFETCH(bool, kept);
    const auto pad = readyPad();
    pad->processPoint(QPointF(100, 100));
    pad->processPoint(move);
    QStringList expected{u"{100, 100}"_s};
    if (kept)
        expected << SignatureValue::pointText(move);
    const QStringList recorded =
        SignatureControl::globsigCoordinates().value_or(QStringList{u"absent"_s});
    QCOMPARE(recorded, expected);
    // A dropped move must leave the reference point alone. In steps of 1 from x 100, the moves to
    // 101 and 102 are dropped and 103 is kept, being 3 away; were the reference to follow each
    // move, a slow stroke would record nothing.
    QCOMPARE(pad->lastTapPoint(), kept ? move : QPointF(100, 100));
}

void tst_SignatureControl::firstMoveAfterClearIsKept()
{
    const auto pad = readyPad();
    pad->processPoint(QPointF(50, 50));
    SignatureControl::clearSignature();
    rendered(*pad); // the next pass makes the list again and forgets the last point
    // (51, 51) is 1 away from (50, 50) in both directions, so it would be dropped if the old last
    // point outlived the clearing.
    pad->processPoint(QPointF(51, 51));
    QCOMPARE(*SignatureControl::globsigCoordinates(), QStringList{u"{51, 51}"_s});
}

void tst_SignatureControl::nothingRecordedWhileTheListIsAbsent()
{
    SignatureControl pad;
    pad.resize(200, 100);
    pad.processPoint(QPointF(10, 10));
    sendMouse(pad, QEvent::MouseButtonPress, QPointF(5, 5));
    sendMouse(pad, QEvent::MouseMove, QPointF(40, 40));
    sendMouse(pad, QEvent::MouseButtonRelease, QPointF(40, 40));
    QVERIFY(!SignatureControl::globsigCoordinates());
    QCOMPARE(pad.lastTapPoint(), QPointF(0, 0));
}

void tst_SignatureControl::tapRecordsOnlyAMarker()
{
    const auto pad = readyPad();
    QObject observer;
    int steady = 0;
    NotificationCenter::defaultCenter().addObserver(&observer,
                                                    SignatureControl::steadySignatureNotification,
                                                    nullptr, [&steady](const Notification& note) {
                                                        QCOMPARE(note.object, nullptr);
                                                        ++steady;
                                                    });
    sendMouse(*pad, QEvent::MouseButtonPress, QPointF(30, 30));
    QCOMPARE(steady, 1); // at the touch-down, before anything is recorded
    sendMouse(*pad, QEvent::MouseButtonRelease, QPointF(30, 30));
    // The press position is not recorded; only moves add points, and the release appends the
    // pen-up marker.
    QCOMPARE(*SignatureControl::globsigCoordinates(), QStringList{SignatureValue::penUpMarker});
    QCOMPARE(steady, 1);
}

void tst_SignatureControl::nextStrokeStartsBeyondTheThreshold()
{
    const auto pad = readyPad();
    sendMouse(*pad, QEvent::MouseButtonPress, QPointF(90, 90));
    sendMouse(*pad, QEvent::MouseMove, QPointF(100, 100));
    sendMouse(*pad, QEvent::MouseButtonRelease, QPointF(100, 100));
    // The new stroke's moves within 2 of the previous stroke's last point are not recorded.
    sendMouse(*pad, QEvent::MouseButtonPress, QPointF(101, 101));
    sendMouse(*pad, QEvent::MouseMove, QPointF(101, 101));
    // Measured from (100, 100), the last kept point: (101, 101) is 1 off and (102, 98) is exactly
    // 2 off in both, so both are dropped; (103, 100) is 3 off in x and is kept. The marker between
    // strokes does not reset that point.
    sendMouse(*pad, QEvent::MouseMove, QPointF(102, 98));
    sendMouse(*pad, QEvent::MouseMove, QPointF(103, 100));
    sendMouse(*pad, QEvent::MouseButtonRelease, QPointF(103, 100));
    QCOMPARE(*SignatureControl::globsigCoordinates(),
             (QStringList{u"{100, 100}"_s, u"{0, 0}"_s, u"{103, 100}"_s, u"{0, 0}"_s}));
}

void tst_SignatureControl::mouseStrokesGiveTheValue_data()
{
    QTest::addColumn<bool>("french");
    QTest::newRow("C locale") << false;
    QTest::newRow("French locale") << true;
}

void tst_SignatureControl::mouseStrokesGiveTheValue()
{
    QFETCH(bool, french);
    if (french)
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const auto pad = readyPad();
    sendMouse(*pad, QEvent::MouseButtonPress, QPointF(5, 5));
    sendMouse(*pad, QEvent::MouseMove, QPointF(10, 20));
    // 15.5 is the coordinate that could tell the two rows apart: French writes a decimal comma,
    // yet the value must come out the same as in the C locale.
    sendMouse(*pad, QEvent::MouseMove, QPointF(15.5, 22));
    sendMouse(*pad, QEvent::MouseButtonRelease, QPointF(15.5, 22));
    sendMouse(*pad, QEvent::MouseButtonPress, QPointF(40, 20));
    sendMouse(*pad, QEvent::MouseMove, QPointF(40, 20));
    sendMouse(*pad, QEvent::MouseButtonRelease, QPointF(40, 20));
    QCOMPARE(SignatureValue::SignatureConvertBase64(*SignatureControl::globsigCoordinates()),
             u"W3siaXNTdGFydCI6IHRydWUsICJ4IjogMTAsICJ5IjogMjB9LHsiaXNTdGFydCI6IGZhbHNlLCAieCI6IDE1"
             "LjUsICJ5IjogMjJ9LHsiaXNTdGFydCI6IHRydWUsICJ4IjogNDAsICJ5IjogMjB9XQ=="_s);
}

void tst_SignatureControl::touchRecords()
{
    const auto pad = readyPad();
    pad->show();
    QVERIFY(QTest::qWaitForWindowExposed(pad.get()));
    QObject observer;
    int steady = 0;
    NotificationCenter::defaultCenter().addObserver(
        &observer, SignatureControl::steadySignatureNotification, nullptr,
        [&steady](const Notification&) { ++steady; });
    QPointingDevice* device = QTest::createTouchDevice();
    // Each touchEvent temporary sends its event when it is destroyed at the end of the statement,
    // so press, moves and release arrive one by one.
    QTest::touchEvent(pad.get(), device).press(0, QPoint(10, 20));
    QCOMPARE(steady, 1);
    QTest::touchEvent(pad.get(), device).move(0, QPoint(30, 20));
    QTest::touchEvent(pad.get(), device).move(0, QPoint(31, 21));
    QTest::touchEvent(pad.get(), device).move(0, QPoint(60, 25));
    QTest::touchEvent(pad.get(), device).release(0, QPoint(60, 25));
    QCOMPARE(*SignatureControl::globsigCoordinates(),
             (QStringList{u"{30, 20}"_s, u"{60, 25}"_s, u"{0, 0}"_s}));
}

void tst_SignatureControl::drawingPassResetsTheLooks()
{
    // readyPad would not do here: its pass comes before the setters could run.
    SignatureControl pad;
    pad.resize(100, 50);
    // Each value set here differs from the one expected after the pass, such as 9 against 3, so a
    // property that the pass left alone would fail.
    pad.setLineWidth(9);
    pad.setForeColor(Qt::red);
    pad.setSignatureImageMargin(20);
    pad.setShouldCropSignatureImage(false);
    QCOMPARE(pad.backgroundColor(), QColor(Qt::white));
    rendered(pad);
    QCOMPARE(pad.lineWidth(), 3.0);
    QCOMPARE(pad.foreColor(), QColor(Qt::black));
    QCOMPARE(pad.signatureImageMargin(), 3.0);
    QVERIFY(pad.shouldCropSignatureImage());
    QCOMPARE(pad.backgroundColor().alpha(), 0);
    // The list is now present and empty, which is not the same as absent: only then do points
    // record.
    QCOMPARE(SignatureControl::globsigCoordinates(), std::optional<QStringList>(QStringList()));

    // Once the list exists, a later pass leaves the looks alone.
    pad.setLineWidth(5);
    rendered(pad);
    QCOMPARE(pad.lineWidth(), 5.0);
}

void tst_SignatureControl::liveStrokesAreBlack()
{
    const auto pad = readyPad(QSize(200, 100));
    pad->processPoint(QPointF(20, 50));
    pad->processPoint(QPointF(180, 50));
    const QImage image = rendered(*pad);
    QVERIFY(isBlack(image.pixel(100, 50)));
    QCOMPARE(qAlpha(image.pixel(100, 80)), 0); // the background is transparent
    QCOMPARE(countPixels(image, isBlue), 0);
}

void tst_SignatureControl::storedSignatureIsDrawnBlueOnly()
{
    const auto pad = readyPad(QSize(200, 100));
    OrderDetailClassValues::setGlobsig(horizontalLineValue());
    // What is drawn on the pad meanwhile still records but does not show.
    pad->processPoint(QPointF(100, 10));
    // This vertical stroke at x 100 crosses the stored line at (100, 50), so if it were drawn the
    // black count would not be 0.
    pad->processPoint(QPointF(100, 90));
    const QImage image = rendered(*pad);
    QVERIFY(isBlue(image.pixel(100, 50)));
    QVERIFY(countPixels(image, isBlue) > 100);
    QCOMPARE(countPixels(image, isBlack), 0);
    QCOMPARE(SignatureControl::globsigCoordinates()->size(), 2);

    // An unreadable stored value draws nothing at all.
    OrderDetailClassValues::setGlobsig(u"bm90IGEgc2lnbmF0dXJl"_s);
    // The pad still holds the two live points; a stored value that cannot be read does not bring
    // them back into view.
    const QImage unreadable = rendered(*pad);
    QCOMPARE(countPixels(unreadable, isBlue) + countPixels(unreadable, isBlack), 0);
}

void tst_SignatureControl::viewModeStaysBlank()
{
    // The mode is set before the first pass, because that pass would otherwise make the background
    // transparent.
    m_app->globalMode = u"VIEW"_s;
    SignatureControl pad;
    pad.resize(200, 100);
    rendered(pad);
    pad.processPoint(QPointF(20, 50));
    pad.processPoint(QPointF(180, 50));
    const QImage image = rendered(pad);
    QCOMPARE(pad.backgroundColor(), QColor(Qt::white));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), qRgba(255, 255, 255, 255));
    }
    // Touches still record in "VIEW".
    QCOMPARE(SignatureControl::globsigCoordinates()->size(), 2);
}

void tst_SignatureControl::imageExport_data()
{
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<bool>("crop");
    QTest::addColumn<QRect>("area");
    // The points span x 50 to 150 and y 40 to 90. Taking 6 off the low sides gives 44 and 34, and
    // adding 6 at both ends gives 100 + 12 = 112 by 50 + 12 = 62.
    const QStringList stroke = {u"{50, 40}"_s, u"{150, 40}"_s, u"{150, 90}"_s, u"{0, 0}"_s};
    // Line width 3 plus margin 3 beyond the extreme points on every side.
    QTest::newRow("cropped") << stroke << true << QRect(44, 34, 112, 62);
    QTest::newRow("not cropped") << stroke << false << QRect(0, 0, 300, 150);
    QTest::newRow("no point") << QStringList{u"{0, 0}"_s} << true << QRect(0, 0, 300, 150);
    // Widening by 6 gives x from -4 to 304 and y from -3 to 154, which is cut to the pad's 300 by
    // 150.
    QTest::newRow("clipped to the pad")
        << QStringList{u"{2, 3}"_s, u"{298, 148}"_s} << true << QRect(0, 0, 300, 150);
}

void tst_SignatureControl::imageExport()
{
    QFETCH(QStringList, points);
    QFETCH(bool, crop);
    QFETCH(QRect, area);
    const auto pad = readyPad(QSize(300, 150));
    // The kept points, as the move filter records them.
    for (const QString& entry : points) {
        if (!SignatureValue::isPenUp(entry))
            pad->processPoint(*SignatureValue::pointFromText(entry));
    }
    // Set after readyPad, whose drawing pass turned cropping back on.
    pad->setShouldCropSignatureImage(crop);
    const QImage full = pad->getSignatureImage();
    QCOMPARE(full.size(), area.size());
    if (crop && area.width() < 300) {
        // The strokes at the right and bottom edges are whole: a black column and row inside.
        const int rightStroke = 150 - area.left();
        // Pad coordinates become image coordinates by taking off the crop's corner: x 150 is
        // column 150 - 44 = 106, and y 90 is row 90 - 34 = 56.
        const int bottomStroke = 90 - area.top();
        QVERIFY(isBlack(full.pixel(rightStroke, 60 - area.top())));
        QVERIFY(isBlack(full.pixel(100 - area.left(), 40 - area.top())));
        QCOMPARE(qAlpha(full.pixel(full.width() - 1, bottomStroke)), 0);
        QVERIFY(rightStroke + 2 < full.width());
    }
}

QTEST_MAIN(tst_SignatureControl)
#include "tst_SignatureControl.moc"
