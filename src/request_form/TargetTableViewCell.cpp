#include "request_form/TargetTableViewCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/ImageLibrary.h"
#include "request_form/RequestFormTable.h"

#include <QAction>
#include <QLineEdit>

TargetTableViewCell::TargetTableViewCell(QWidget* parent)
    : RequestFormCell(RequestFormTable::targetCell, parent)
{
    targetTextBox = new QLineEdit(this);
    targetTextBox->setAccessibleName(localized(QStringLiteral("Email")));
    // The mail icon, 20 by 20, always shown at the field's left.
    targetTextBox->addAction(QIcon(ImageLibrary::image(QStringLiteral("email-icon"))),
                             QLineEdit::LeadingPosition);
    layoutContents();
}

void TargetTableViewCell::layoutContents()
{
    if (targetTextBox)
        targetTextBox->setGeometry(15, 7, qMax(100, width() - 30), 30);
}
