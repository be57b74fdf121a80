#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The drop-down message bar: a coloured strip at the top of the window with a title and a
// subtitle, gone after three seconds or a tap. To a screen reader it is a notification named
// by its title and subtitle as it shows, whose press is the tap.
class MessageBar : public QObject
{
    Q_OBJECT
public:
    enum class Type { Message, Warning, Error, Success };

    static void show(const QString& title, const QString& subtitle, Type type);
    static void dismiss();

    static bool isVisible();
    static QString title();
    static QString subtitle();
    static Type type();

    static constexpr int durationMs = 3000;

private:
    MessageBar() = default;
    static MessageBar& instance();

    QString m_title;
    QString m_subtitle;
    Type m_type = Type::Message;
    bool m_visible = false;
    QPointer<QWidget> m_view;
    int m_generation = 0;
};
