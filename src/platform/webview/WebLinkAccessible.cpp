/*
 * Answers for one link from a stored target, text and character range and a guarded pointer to the
 * view. The range is never updated here: WebViewAccessible deletes this interface once its list of
 * links differs. Place, state and press are worked out from the live view at each call, and give
 * an empty, invalid or idle answer once the view is gone.
 */
#include "platform/webview/WebLinkAccessible.h"

#include "platform/webview/WebView.h"

#include <QTextCursor>
#include <QUrl>
#include <QWindow>

WebLinkAccessible::WebLinkAccessible(WebView* view, Link link)
    : m_view(view)
    , m_link(std::move(link))
{}

bool WebLinkAccessible::isValid() const
{
    return !m_view.isNull();
}

QObject* WebLinkAccessible::object() const
{
    return nullptr; // a stretch of the page's text, no object of its own
}

QWindow* WebLinkAccessible::window() const
{
    // The handle belongs to the view's top-level widget and is null until that has a native
    // window.
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* WebLinkAccessible::childAt(int x, int y) const
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    return nullptr;
}

QAccessibleInterface* WebLinkAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface* WebLinkAccessible::child(int index) const
{
    Q_UNUSED(index)
    return nullptr;
}

int WebLinkAccessible::childCount() const
{
    return 0;
}

int WebLinkAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    Q_UNUSED(child)
    return -1;
}

QString WebLinkAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? m_link.text : QString();
}

void WebLinkAccessible::setText(QAccessible::Text t, const QString& text)
{
    Q_UNUSED(t)
    Q_UNUSED(text)
}

QRect WebLinkAccessible::rect() const
{
    if (!m_view)
        return QRect();
    // The caret rectangles at both ends are united, which spans the text of a link on one line.
    // cursorRect() counts from the viewport, so the result is mapped to the screen through the
    // viewport, not the view.
    QTextCursor cursor(m_view->document());
    cursor.setPosition(m_link.start);
    QRect area = m_view->cursorRect(cursor);
    cursor.setPosition(m_link.end);
    area |= m_view->cursorRect(cursor);
    return QRect(m_view->viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::Role WebLinkAccessible::role() const
{
    return QAccessible::Link;
}

QAccessible::State WebLinkAccessible::state() const
{
    QAccessible::State state;
    if (!m_view) {
        state.invalid = true;
        return state;
    }
    state.linked = true;
    state.focusable = true;
    state.disabled = !m_view->isEnabled();
    state.invisible = !m_view->isVisible();
    // Reached with the keyboard, the link is the view's selection.
    const QTextCursor cursor = m_view->textCursor();
    // Both ends must match: for a link at 10 to 14, a selection of 10 to 12 is not focus.
    state.focused = m_view->hasFocus() && cursor.selectionStart() == m_link.start &&
                    cursor.selectionEnd() == m_link.end;
    return state;
}

void* WebLinkAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each base has its own address inside this object, so the pointer must be cast to the right
    // base before it becomes void*.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::HyperlinkInterface)
        return static_cast<QAccessibleHyperlinkInterface*>(this);
    return nullptr;
}

QStringList WebLinkAccessible::actionNames() const
{
    // Offers the press under the same condition as doAction() carries it out.
    if (!m_view || !m_view->isEnabled())
        return {};
    return {pressAction()};
}

void WebLinkAccessible::doAction(const QString& actionName)
{
    // A disabled view (under an alert) takes no click, and no press either.
    if (actionName == pressAction() && m_view && m_view->isEnabled())
        m_view->activateLink(QUrl(m_link.href));
}

QStringList WebLinkAccessible::keyBindingsForAction(const QString& actionName) const
{
    Q_UNUSED(actionName)
    return {};
}

QString WebLinkAccessible::anchor() const
{
    return m_link.text;
}

QString WebLinkAccessible::anchorTarget() const
{
    return m_link.href;
}

int WebLinkAccessible::startIndex() const
{
    return m_link.start;
}

int WebLinkAccessible::endIndex() const
{
    // One past the last character: a link of 4 characters starting at 5 ends at 9.
    return m_link.end;
}
