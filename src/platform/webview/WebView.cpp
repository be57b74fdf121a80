#include "platform/webview/WebView.h"

#include "platform/ui/Accessibility.h"

#include <QRegularExpression>
#include <QTimer>

WebView::WebView(QWidget* parent)
    : QTextBrowser(parent)
{
    // Before any interface is made for the view: its links are exposed as links.
    Accessibility::install();
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setSearchPaths({});
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    // A browser's reading size, for text that gives none.
    QFont reading = font();
    reading.setPixelSize(16);
    document()->setDefaultFont(reading);
    connect(this, &QTextBrowser::anchorClicked, this, &WebView::activateLink);
}

QString WebView::displayForm(const QString& html)
{
    static const QRegularExpression closingBreak(QStringLiteral("</\\s*br\\s*>"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString display = html;
    display.replace(closingBreak, QStringLiteral("<br>"));
    return display;
}

void WebView::loadHTMLString(const QString& html)
{
    m_html = html;
    ++m_loads;
    setHtml(displayForm(html));
    // One report per load, after the caller has finished setting up around it.
    QTimer::singleShot(0, this, [this] { emit navigationFinished(); });
}

QVariant WebView::loadResource(int type, const QUrl& name)
{
    // Nothing is fetched, not even a file beside the page: a page written from settings must
    // not be able to read the device's files or reach the network. An empty resource rather
    // than none, since for none the document would read a local file itself.
    Q_UNUSED(type)
    Q_UNUSED(name)
    return QVariant(QByteArray());
}

void WebView::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // The view shows only what its screen loads; a link never replaces the page.
    Q_UNUSED(name)
    Q_UNUSED(type)
}

void WebView::activateLink(const QUrl& url)
{
    if (m_linkPolicy)
        m_linkPolicy(url);
}
