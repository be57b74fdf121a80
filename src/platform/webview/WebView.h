#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

// A view of one HTML text that its screen writes. It has no base address: it runs no script,
// fetches nothing (no image, style sheet or page, local or remote) and never follows a link by
// itself; every activated link goes to the link policy its screen sets. Each load is reported
// once as a finished navigation, on a later turn of the event loop, as a browser would. The link
// that holds the keyboard focus (reached by Tab) shows the focus indicator around its text.
class WebView : public QTextBrowser
{
    Q_OBJECT
public:
    using LinkPolicy = std::function<void(const QUrl&)>;

    explicit WebView(QWidget* parent = nullptr);

    // Shows html. The text is kept as given; for display "</br>" reads as "<br>", which the
    // rich-text reader would otherwise drop.
    void loadHTMLString(const QString& html);
    // The text of the last load, as given.
    QString loadedHtml() const { return m_html; }
    // Loads so far (each one is followed by one navigationFinished).
    int loadCount() const { return m_loads; }

    // Receives every activated link (a click, Enter on a link reached with the keyboard, a
    // screen reader's press on the link).
    void setLinkPolicy(LinkPolicy policy) { m_linkPolicy = std::move(policy); }
    // What activating a link does: hands it to the link policy.
    void activateLink(const QUrl& url);

    // What the rich-text reader is given for html.
    static QString displayForm(const QString& html);

signals:
    void navigationFinished();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Where the text of the link that has the keyboard focus lies in the viewport, a rectangle
    // per line; none while no link has it.
    QList<QRect> focusedLinkLines() const;

    QString m_html;
    int m_loads = 0;
    LinkPolicy m_linkPolicy;
};
