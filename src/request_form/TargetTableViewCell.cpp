#include "request_form/TargetTableViewCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/TextField.h"
#include "request_form/RequestFormTable.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

TargetTableViewCell::TargetTableViewCell(QWidget* parent)
    : RequestFormCell(RequestFormTable::targetCell, parent)
{
    targetTextBox = new TextField(this);
    targetTextBox->setAccessibleName(localized(QStringLiteral("Email")));
    // The mail icon, 20 by 20, always shown at the field's left.
    targetTextBox->addAction(QIcon(ImageLibrary::image(QStringLiteral("email-icon"))),
                             QLineEdit::LeadingPosition);
    // The icon is drawn as a small button inside the field: it takes the field's name.
    for (QToolButton* icon : targetTextBox->findChildren<QToolButton*>())
        icon->setAccessibleName(targetTextBox->accessibleName());
    layoutContents();
}

void TargetTableViewCell::layoutContents()
{
    if (targetTextBox)
        targetTextBox->setGeometry(15, 7, qMax(100, width() - 30), 30);
}
