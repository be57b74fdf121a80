#include "platform/webview/WebView.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/FocusIndicator.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {
// Room between a link's text and its outline.
constexpr int linkOutlineRoom = 2;

// The link whose whole text the cursor selects (as Tab leaves it), by its target.
QString selectedLink(const QTextCursor& cursor)
{
    if (!cursor.hasSelection())
        return {};
    QTextCursor first(cursor.document());
    first.setPosition(cursor.selectionStart() + 1);
    QTextCursor last(cursor.document());
    last.setPosition(cursor.selectionEnd());
    const QTextCharFormat format = first.charFormat();
    if (!format.isAnchor() || format.anchorHref().isEmpty() ||
        last.charFormat().anchorHref() != format.anchorHref())
        return {};
    return format.anchorHref();
}
} // namespace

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
    // The outline lies outside the selection's own repaint.
    connect(this, &QTextEdit::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    connect(FocusIndicator::instance(), &FocusIndicator::keyboardInUseChanged, viewport(),
            qOverload<>(&QWidget::update));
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

QList<QRect> WebView::focusedLinkLines() const
{
    const QTextCursor cursor = textCursor();
    if (!FocusIndicator::showsOn(this) || selectedLink(cursor).isEmpty())
        return {};
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QList<QRect> lines;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = block.position() + line.textStart();
            const int from = std::max(start, lineStart);
            const int to = std::min(end, lineStart + line.textLength());
            if (from >= to)
                continue;
            const qreal left = line.cursorToX(from - block.position());
            const qreal right = line.cursorToX(to - block.position());
            const QRectF shown(QPointF(std::min(left, right), line.y()),
                               QPointF(std::max(left, right), line.y() + line.height()));
            lines.append(shown.translated(origin).toAlignedRect().translated(-scrolled));
        }
    }
    return lines;
}

void WebView::paintEvent(QPaintEvent* event)
{
    QTextBrowser::paintEvent(event);
    const QList<QRect> lines = focusedLinkLines();
    if (lines.isEmpty())
        return;
    QPainter painter(viewport());
    const int around = linkOutlineRoom + FocusIndicator::width;
    for (const QRect& line : lines)
        FocusIndicator::paint(painter, line.adjusted(-around, -around / 2, around, around / 2));
}

void WebView::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    viewport()->update();
}

void WebView::focusOutEvent(QFocusEvent* event)
{
    QTextBrowser::focusOutEvent(event);
    viewport()->update();
}

bool WebView::focusNextPrevChild(bool next)
{
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    viewport()->update();
    return moved;
}
