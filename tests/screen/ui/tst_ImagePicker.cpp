/*
 * Calls the picker's static functions first as they behave on a desktop, then with a fake alive
 * that answers in their place with the photo the test gave it. The answer reaches a callback as an
 * optional image, empty when nothing was picked, and is read as soon as present() returns, so the
 * callback has to run before that. The crop sheet is tested by itself, through its selection and
 * the size of the cropped image.
 */
#include "platform/ui/ImageCropSheet.h"
#include "platform/ui/ImagePicker.h"
#include "support/FakeImagePicker.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The picker's seam and its crop sheet: no camera on a desktop, a cancel gives nothing, the
// selection is what the sheet hands back.
class TestImagePicker : public QObject
{
    Q_OBJECT

private slots:
    void desktopHasNoCamera();
    void fakeAnswersAtOnce();
    void cropSelection();
};

void TestImagePicker::desktopHasNoCamera()
{
    QVERIFY(!ImagePicker::isSourceTypeAvailable(ImagePicker::Source::Camera));
    QVERIFY(ImagePicker::isSourceTypeAvailable(ImagePicker::Source::PhotoLibrary));
    // The check inside the callback proves nothing if the callback never runs, so the flag is
    // verified too.
    bool called = false;
    ImagePicker::present(nullptr, ImagePicker::Source::Camera, true,
                         [&](const std::optional<QImage>& image) {
                             called = true;
                             QVERIFY(!image);
                         });
    QVERIFY(called);
}

void TestImagePicker::fakeAnswersAtOnce()
{
    FakeImagePicker fake;
    fake.setCameraAvailable(true);
    QVERIFY(ImagePicker::isSourceTypeAvailable(ImagePicker::Source::Camera));
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(Qt::darkBlue);
    fake.setPhoto(photo);
    std::optional<QImage> got;
    ImagePicker::present(nullptr, ImagePicker::Source::Camera, true,
                         [&](const std::optional<QImage>& image) { got = image; });
    QVERIFY(got);
    QCOMPARE(got->size(), QSize(640, 480));
    QVERIFY(fake.lastAllowedEditing());
    fake.setPhoto(std::nullopt);
    // Filled with a null image first, so that an empty result can only come from the callback.
    got = QImage();
    ImagePicker::present(nullptr, ImagePicker::Source::PhotoLibrary, true,
                         [&](const std::optional<QImage>& image) { got = image; });
    QVERIFY(!got);
    QCOMPARE(fake.presented(), (QList<ImagePicker::Source>{ImagePicker::Source::Camera,
                                                           ImagePicker::Source::PhotoLibrary}));
}

void TestImagePicker::cropSelection()
{
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(Qt::white);
    ImageCropSheet sheet(photo);
    // Before a selection is set, the whole photo is the result.
    QCOMPARE(sheet.croppedImage().size(), QSize(640, 480));
    sheet.setSelection(QRect(100, 50, 500, 350));
    QCOMPARE(sheet.croppedImage().size(), QSize(500, 350));
    // Clipped to the photo: from -50 with a width of 100, only 0 to 49 remains, hence 50 × 50.
    sheet.setSelection(QRect(-50, -50, 100, 100));
    QCOMPARE(sheet.selection(), QRect(0, 0, 50, 50));
    sheet.setSelection(QRect(700, 700, 10, 10)); // outside: the whole photo again
    QCOMPARE(sheet.croppedImage().size(), QSize(640, 480));
}

QTEST_MAIN(TestImagePicker)
#include "tst_ImagePicker.moc"
