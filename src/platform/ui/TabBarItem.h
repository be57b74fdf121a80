#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <optional>

// The tab of one top-level screen: found by tag, never by position.
class TabBarItem : public QObject
{
    Q_OBJECT
public:
    explicit TabBarItem(QObject* parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QIcon image() const { return m_image; }
    void setImage(const QIcon& image);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Absent: no badge drawn.
    std::optional<QString> badgeValue() const { return m_badge; }
    void setBadgeValue(const std::optional<QString>& badge);

signals:
    void changed();

private:
    int m_tag = 0;
    QString m_title;
    QIcon m_image;
    bool m_enabled = true;
    std::optional<QString> m_badge;
};
