/*
 * Exposes a web view's page as read-only text, with its links as the first children and the base
 * class's children after them. The links are cached: a change to the document only sets a flag,
 * and the next call to links() searches the page again. m_links and m_linkIds run in step, index
 * for index, so the child methods call links() before they touch either. Text offsets are document
 * positions, and those that move the view's cursor are clamped first.
 */
#include "platform/webview/WebViewAccessible.h"

#include "platform/webview/WebView.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

WebViewAccessible::WebViewAccessible(WebView* view)
    : QAccessibleWidget(view, QAccessible::Document)
{
    // With the view as context the connection ends when the view does. The handle is kept for the
    // other case, where this interface goes first and the lambda would write to a deleted object.
    m_changes = QObject::connect(view->document(), &QTextDocument::contentsChanged, view,
                                 [this] { m_stale = true; });
}

WebViewAccessible::~WebViewAccessible()
{
    QObject::disconnect(m_changes);
    // The link interfaces are registered with Qt's accessibility cache and are not members here,
    // so they must be taken out by id.
    dropLinks();
}

WebView* WebViewAccessible::view() const
{
    return static_cast<WebView*>(widget());
}

QList<WebLinkAccessible::Link> WebViewAccessible::linksOf(const WebView& view)
{
    // Neighbouring fragments with one target are one link (a bold word inside a link).
    QList<WebLinkAccessible::Link> links;
    const QTextDocument* document = view.document();
    // Ranges are gathered and joined first, texts cut afterwards. Fragments at 10 to 14 and 14 to
    // 18 with one target become a link at 10 to 18. A link that runs on into the next block stays
    // two, because the block separator takes a position between them.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            if (!links.isEmpty() && links.last().end == start &&
                links.last().href == format.anchorHref())
                links.last().end = end;
            else
                links.append({format.anchorHref(), start, end, QString()});
        }
    }
    // The plain text has one character per document position, so the ranges index it directly.
    // simplified() then turns line breaks and runs of spaces into single spaces, for a name that
    // reads as one line.
    const QString text = document->toPlainText();
    for (WebLinkAccessible::Link& link : links)
        link.text = text.mid(link.start, link.end - link.start).simplified();
    return links;
}

const QList<WebLinkAccessible::Link>& WebViewAccessible::links() const
{
    if (m_stale) {
        m_stale = false;
        QList<WebLinkAccessible::Link> now = linksOf(*view());
        // When a change leaves the links equal, their interfaces and ids live on and the reader
        // keeps its place. Equality covers target, range and text, so one character put in before
        // a link replaces them all.
        if (now != m_links) {
            // Must come before the assignment: it needs the old ids and clears both lists.
            dropLinks();
            m_links = std::move(now);
            m_linkIds = QList<QAccessible::Id>(m_links.size(), 0);
        }
    }
    return m_links;
}

void WebViewAccessible::dropLinks() const
{
    for (const QAccessible::Id id : std::as_const(m_linkIds)) {
        // An id of 0 was never registered. For the others this call both unregisters and deletes
        // the interface.
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
    m_linkIds.clear();
    m_links.clear();
}

void* WebViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State WebViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString WebViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return view()->toPlainText();
    return QAccessibleWidget::text(t);
}

int WebViewAccessible::childCount() const
{
    // links() refreshes the cache, so the count and a child() call that follows agree while the
    // page stays the same.
    return int(links().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* WebViewAccessible::child(int index) const
{
    const int linkCount = int(links().size());
    if (index < 0)
        return nullptr;
    // With 3 links, index 3 is the base class's child 0.
    if (index >= linkCount)
        return QAccessibleWidget::child(index - linkCount);
    // Made at the first request and registered, so later requests for this link return the same
    // interface. The reference lets the new id go straight into the list.
    QAccessible::Id& id = m_linkIds[index];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new WebLinkAccessible(view(), m_links.at(index)));
    return QAccessible::accessibleInterface(id);
}

int WebViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const int linkCount = int(links().size());
    for (int i = 0; i < linkCount; ++i) {
        // A link with id 0 was never handed out, so it cannot be the child in question.
        if (m_linkIds.at(i) != 0 && QAccessible::accessibleInterface(m_linkIds.at(i)) == child)
            return i;
    }
    const int other = QAccessibleWidget::indexOfChild(child);
    // The base's -1 must pass unshifted: with 3 links it would become 2, the last link.
    return other < 0 ? -1 : other + linkCount;
}

QAccessibleInterface* WebViewAccessible::childAt(int x, int y) const
{
    const int linkCount = int(links().size());
    // Links lie inside the view's own area, so they are tried before the base class. Asking for
    // child(i) creates the interfaces not yet made.
    for (int i = 0; i < linkCount; ++i) {
        QAccessibleInterface* link = child(i);
        if (link != nullptr && link->rect().contains(x, y))
            return link;
    }
    return QAccessibleWidget::childAt(x, y);
}

int WebViewAccessible::bounded(int offset) const
{
    // In a page of 100 characters, -5 becomes 0 and 120 becomes 100, the place after the last one.
    // QTextCursor refuses a position outside the document and would stay where it was.
    return qBound(0, offset, characterCount());
}

void WebViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    // The view has at most one selection, at index 0; any other index leaves both offsets at 0.
    const QTextCursor cursor = view()->textCursor();
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int WebViewAccessible::selectionCount() const
{
    return view()->textCursor().hasSelection() ? 1 : 0;
}

void WebViewAccessible::addSelection(int startOffset, int endOffset)
{
    // The view holds a single selection, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void WebViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    // textCursor() returns a copy; the view changes only when it is set back.
    QTextCursor cursor = view()->textCursor();
    cursor.clearSelection();
    view()->setTextCursor(cursor);
}

void WebViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = view()->textCursor();
    cursor.setPosition(bounded(startOffset));
    // The start becomes the anchor and the end the cursor, so a reversed pair works too: 9 and 4
    // select 4 to 9 with the cursor at 4.
    cursor.setPosition(bounded(endOffset), QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
}

int WebViewAccessible::cursorPosition() const
{
    return view()->textCursor().position();
}

void WebViewAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = view()->textCursor();
    cursor.setPosition(bounded(position));
    view()->setTextCursor(cursor);
}

QString WebViewAccessible::text(int startOffset, int endOffset) const
{
    // A negative length would make mid() return the rest of the page.
    if (startOffset > endOffset)
        return QString();
    return view()->toPlainText().mid(startOffset, endOffset - startOffset);
}

int WebViewAccessible::characterCount() const
{
    return qMax(0, view()->document()->characterCount() - 1); // less the closing separator
}

QRect WebViewAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return QRect();
    QTextCursor cursor(view()->document());
    cursor.setPosition(offset);
    const QRect at = view()->cursorRect(cursor);
    // charFormat() describes the character before the cursor, so the cursor steps past this one to
    // get its font. The place was measured before the step.
    cursor.setPosition(offset + 1, QTextCursor::KeepAnchor);
    const QFontMetrics metrics(cursor.charFormat().font());
    const QRect local(
        at.topLeft(),
        QSize(metrics.horizontalAdvance(view()->document()->characterAt(offset)), at.height()));
    return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int WebViewAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // Checked first, because cursorForPosition() would give the nearest position for a point
    // outside.
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return view()->cursorForPosition(local).position();
}

void WebViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Scrolling goes by way of the cursor, so the user's selection is replaced, and it is the
    // cursor's end, endIndex, that is brought into view.
    setSelection(0, startIndex, endIndex);
    view()->ensureCursorVisible();
}

QString WebViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return QString();
}
