/*
 * Checks a web view that shows HTML handed to it but neither navigates nor loads anything by
 * itself. The tests load strings and compare the kept source with the shown text, count the
 * finished signals, click a link and query the document for resources. Signals arrive through the
 * event loop, so tests that depend on them let events run before the final comparison.
 */
#include "platform/webview/WebView.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {
// Whether a resource of the page holds anything: the bytes read, or the picture made of them.
bool holdsSomething(const QVariant& resource)
{
    // Pictures are tested by type first, since an image variant does not convert to bytes and
    // would look empty in the last line.
    if (resource.typeId() == QMetaType::QImage)
        return !resource.value<QImage>().isNull();
    if (resource.typeId() == QMetaType::QPixmap)
        return !resource.value<QPixmap>().isNull();
    return !resource.toByteArray().isEmpty();
}
} // namespace

class tst_WebView : public QObject
{
    Q_OBJECT
private slots:
    void closingBreakReadsAsBreak_data();
    void closingBreakReadsAsBreak();
    void oneFinishedNavigationPerLoad();
    void linksGoToThePolicyOnly();
    void fetchesNothing();
};

void tst_WebView::closingBreakReadsAsBreak_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("display");
    QTest::newRow("closing break") << u"a</br>b"_s << u"a<br>b"_s;
    QTest::newRow("capitals and blanks") << u"a</ BR >b"_s << u"a<br>b"_s;
    QTest::newRow("plain break kept") << u"a<br>b"_s << u"a<br>b"_s;
    // Escaped markup is text the reader should see, so it must pass through unchanged.
    QTest::newRow("text about breaks kept") << u"&lt;/br&gt;"_s << u"&lt;/br&gt;"_s;
}

void tst_WebView::closingBreakReadsAsBreak()
{
    QFETCH(QString, html);
    QFETCH(QString, display);
    QCOMPARE(WebView::displayForm(html), display);

    WebView view;
    view.loadHTMLString(html);
    // The view keeps the HTML as it was given; only the displayed form has the rewritten break.
    QCOMPARE(view.loadedHtml(), html);
    if (display.contains(u"<br>"_s))
        QCOMPARE(view.toPlainText(), u"a\nb"_s);
}

void tst_WebView::oneFinishedNavigationPerLoad()
{
    WebView view;
    QSignalSpy finished(&view, &WebView::navigationFinished);
    view.loadHTMLString(u"<p>one</p>"_s);
    view.loadHTMLString(u"<p>two</p>"_s);
    // Reported later, as a browser would, never inside the load call.
    QCOMPARE(finished.count(), 0);
    QTRY_COMPARE(finished.count(), 2);
    // A further round of events gives a surplus signal the chance to arrive before the count is
    // checked again.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 2);
    QCOMPARE(view.loadCount(), 2);
    QCOMPARE(view.toPlainText(), u"two"_s);
}

void tst_WebView::linksGoToThePolicyOnly()
{
    WebView view;
    view.resize(400, 200);
    QList<QUrl> activated;
    view.setLinkPolicy([&activated](const QUrl& url) { activated.append(url); });
    const QString page = u"<p><a href='https://www.example.com/x'>a link to follow</a></p>"_s;
    view.loadHTMLString(page);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QTextCursor cursor(view.document());
    // Position 4 lies inside the word "link", so the centre of the cursor's rectangle is a point
    // on the anchor. The view is exposed first, so that the text is laid out at its shown size.
    cursor.setPosition(4);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(cursor).center());
    QCOMPARE(activated, QList<QUrl>{QUrl(u"https://www.example.com/x"_s)});

    // Asked to go there itself, it stays.
    view.setSource(QUrl(u"https://www.example.com/x"_s));
    QCoreApplication::processEvents();
    QCOMPARE(view.toPlainText(), u"a link to follow"_s);
    QCOMPARE(view.loadedHtml(), page);
    // The request changed neither the text nor the load count, and the view records no source
    // address.
    QCOMPARE(view.loadCount(), 1);
    QVERIFY(view.source().isEmpty());
}

void tst_WebView::fetchesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"local.png"_s);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));
    const QUrl fileUrl = QUrl::fromLocalFile(path);
    const QString page = u"<p><img src='"_s + fileUrl.toString() + u"'><img src='local.png'></p>"_s;

    // A browser of the toolkit's own reads the file: the test would see a fetch.
    QTextBrowser ordinary;
    ordinary.setSearchPaths({folder.path()});
    ordinary.setHtml(page);
    // This proves that the file can be found and read; without it, the empty results below could
    // just mean a bad path.
    QVERIFY(holdsSomething(ordinary.document()->resource(QTextDocument::ImageResource, fileUrl)));

    WebView view;
    view.setSearchPaths({folder.path()});
    view.loadHTMLString(page);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QUrl addresses[] = {fileUrl, QUrl(u"local.png"_s),
                              QUrl(u"https://www.example.com/s.css"_s)};
    for (const QUrl& address : addresses) {
        // Each address is asked for as image and as style sheet, six lookups in all, and each must
        // come back empty.
        for (auto type : {QTextDocument::ImageResource, QTextDocument::StyleSheetResource}) {
            const QVariant resource = view.document()->resource(type, address);
            QVERIFY2(!holdsSomething(resource), qPrintable(address.toString()));
        }
    }
}

QTEST_MAIN(tst_WebView)
#include "tst_WebView.moc"
