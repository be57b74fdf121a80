#pragma once

#include <QScrollArea>

// A scroll area that never scrolls by itself to show a child (for example the field that
// takes the focus): screens that move their fields with the keyboard keep their own layout.
class controllScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit controllScrollView(QWidget* parent = nullptr);

    void scrollRectToVisible(const QRect& rect, bool animated);

protected:
    bool focusNextPrevChild(bool next) override;
};
