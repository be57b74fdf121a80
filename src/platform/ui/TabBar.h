#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QToolButton;
class TabBarItem;

// The bar of tab buttons: icon, title, disabled state and a badge drawn on the button.
class TabBar : public QWidget
{
    Q_OBJECT
public:
    explicit TabBar(QWidget* parent = nullptr);

    void setItems(const QList<TabBarItem*>& items);
    QList<TabBarItem*> items() const;
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    QToolButton* buttonAt(int index) const;
    void applyTheme();

signals:
    void itemTapped(int index);

private:
    void rebuild();
    void refresh();

    QHBoxLayout* m_layout = nullptr;
    QList<QPointer<TabBarItem>> m_items;
    QList<QToolButton*> m_buttons;
    int m_selected = -1;
};
