#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;

// What a screen shows in its navigation bar: a title and bar buttons on either side.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QList<QAction*> leftActions() const { return m_left; }
    QList<QAction*> rightActions() const { return m_right; }
    void setLeftActions(const QList<QAction*>& actions);
    void setRightActions(const QList<QAction*>& actions);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    QString m_title;
    QList<QAction*> m_left;
    QList<QAction*> m_right;
    bool m_hidesBackButton = false;
};
