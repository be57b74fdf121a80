#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// An alert or action sheet: a title, a message, text fields and the actions that end it.
class AlertController
{
public:
    enum class Style { Alert, ActionSheet };

    struct Action
    {
        enum class Style { Default, Cancel, Destructive };
        QString title;
        Style style = Style::Default;
        std::function<void()> handler;
        bool checked = false; // a check mark beside the title (the current choice)
        QColor titleColour;   // the theme's accent when invalid
    };

    struct TextField
    {
        QString placeholder;
        QString text;
        bool secure = false;
    };

    static std::shared_ptr<AlertController> create(const QString& title, const QString& message,
                                                   Style style = Style::Alert);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    Style style() const { return m_style; }

    void addAction(const QString& title, Action::Style style, std::function<void()> handler = {});
    const QList<Action>& actions() const { return m_actions; }
    QStringList actionTitles() const;

    void addTextField(const QString& placeholder, bool secure = false);
    QList<TextField>& textFields() { return m_textFields; }
    const QList<TextField>& textFields() const { return m_textFields; }

    // Where an action sheet comes up: centred on sourceRect of sourceView, without an arrow.
    // Without one it is centred in the window. Setting it again moves a sheet on screen.
    void setPopoverSource(QWidget* sourceView, const QRectF& sourceRect);
    QWidget* popoverSourceView() const { return m_sourceView; }
    QRectF popoverSourceRect() const { return m_sourceRect; }
    void setActionChecked(qsizetype index, bool checked);
    void setActionTitleColour(qsizetype index, const QColor& colour);

    // A popover: a touch outside the card closes it without running an action.
    void setDismissesOnOutsideTap(bool dismisses) { m_dismissesOnOutsideTap = dismisses; }
    bool dismissesOnOutsideTap() const { return m_dismissesOnOutsideTap; }
    // The card's background (white when invalid).
    void setBackgroundColour(const QColor& colour) { m_backgroundColour = colour; }
    QColor backgroundColour() const { return m_backgroundColour; }

    // The view that shows the alert follows the anchor through this.
    void setAnchorObserver(std::function<void()> observer)
    {
        m_anchorObserver = std::move(observer);
    }

private:
    QPointer<QWidget> m_sourceView;
    QRectF m_sourceRect;
    std::function<void()> m_anchorObserver;
    QString m_title;
    QString m_message;
    Style m_style = Style::Alert;
    QList<Action> m_actions;
    QList<TextField> m_textFields;
    bool m_dismissesOnOutsideTap = false;
    QColor m_backgroundColour;
};
