/*
 * Creates the row's plus button and caption and places both by fixed geometry instead of a Qt
 * layout.
 */
#include "request_form/NewTargetTableViewCell.h"

#include "request_form/RequestFormTable.h"

#include <QLabel>
#include <QPushButton>

NewTargetTableViewCell::NewTargetTableViewCell(QWidget* parent)
    : RequestFormCell(RequestFormTable::newTargetCell, parent)
{
    addNewTargetButton = new QPushButton(QStringLiteral("+"), this);
    // Otherwise Return typed in another field of a dialog could press this button.
    addNewTargetButton->setAutoDefault(false);
    addNewTargetLabel = new QLabel(this);
    addNewTargetLabel->setTextFormat(Qt::PlainText);
    layoutContents();
}

void NewTargetTableViewCell::layoutContents()
{
    if (addNewTargetButton)
        addNewTargetButton->setGeometry(15, 7, 30, 30);
    // A row 400 wide gives the label 330; from 170 downwards it stays at 100.
    if (addNewTargetLabel)
        addNewTargetLabel->setGeometry(55, 0, qMax(100, width() - 70), height());
}
