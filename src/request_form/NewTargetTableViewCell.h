/*
 * A form row holding a button and a caption, kept as QPointers that turn null once Qt has deleted
 * the widget.
 */
#pragma once

#include "request_form/RequestFormCell.h"

#include <QPointer>

class QLabel;
class QPushButton;

// The row that adds a notification target.
class NewTargetTableViewCell : public RequestFormCell
{
    Q_OBJECT
public:
    explicit NewTargetTableViewCell(QWidget* parent = nullptr);

    QPointer<QPushButton> addNewTargetButton;
    QPointer<QLabel> addNewTargetLabel;

protected:
    void layoutContents() override;
};
