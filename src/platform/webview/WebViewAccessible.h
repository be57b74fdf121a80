#pragma once

#include "platform/webview/WebLinkAccessible.h"

#include <QAccessibleWidget>
#include <QList>
#include <QMetaObject>

class WebView;

// A web view's page as a screen reader meets it: a document whose text reads as it shows and
// whose links are children of their own (WebLinkAccessible), in the page's order, before the
// view's scroll bars. The links are found again whenever the page changes.
class WebViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit WebViewAccessible(WebView* view);
    ~WebViewAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // QAccessibleTextInterface (the page's plain text; positions as in the document)
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    // The page's links in reading order.
    static QList<WebLinkAccessible::Link> linksOf(const WebView& view);
    WebView* view() const;
    const QList<WebLinkAccessible::Link>& links() const;
    void dropLinks() const;
    int bounded(int offset) const;

    QMetaObject::Connection m_changes;
    mutable bool m_stale = true;
    mutable QList<WebLinkAccessible::Link> m_links;
    mutable QList<QAccessible::Id> m_linkIds; // 0 until the child is asked for
};
