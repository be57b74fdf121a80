#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>

class WebView;

// One link of a web view's page as a screen reader meets it: a link named by the text it
// underlines, with its target and its place in the page's text, whose press hands it to the
// view's link policy as a click does.
class WebLinkAccessible : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleHyperlinkInterface
{
public:
    struct Link
    {
        QString href;
        int start = 0; // in the page's text
        int end = 0;
        QString text;
        friend bool operator==(const Link&, const Link&) = default;
    };

    WebLinkAccessible(WebView* view, Link link);

    // QAccessibleInterface (and QAccessibleHyperlinkInterface: the view still there)
    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // QAccessibleHyperlinkInterface
    QString anchor() const override;
    QString anchorTarget() const override;
    int startIndex() const override;
    int endIndex() const override;

private:
    QPointer<WebView> m_view;
    Link m_link;
};
