#pragma once

#include "request_form/RequestFormCell.h"

#include <QPointer>

class QLineEdit;

// A notification target row: the address field with its mail icon.
class TargetTableViewCell : public RequestFormCell
{
    Q_OBJECT
public:
    explicit TargetTableViewCell(QWidget* parent = nullptr);

    QPointer<QLineEdit> targetTextBox;
    // Kept for the prototype's outlets; nothing reads them.
    QString isEditing;
    QString isEmail;

protected:
    void layoutContents() override;
};
