#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The navigation bar of a picker shown over the request form: Cancel on the left, the title in
// the middle, Done on the right, in the environment's bar colour.
class PickerBar : public QWidget
{
    Q_OBJECT
public:
    explicit PickerBar(const QString& title, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* doneButton() const { return m_done; }
    QLabel* titleLabel() const { return m_title; }

private:
    QPushButton* m_cancel = nullptr;
    QPushButton* m_done = nullptr;
    QLabel* m_title = nullptr;
};
