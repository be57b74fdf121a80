#include "request_form/TargetTableViewCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/TextField.h"
#include "request_form/RequestFormTable.h"

#include <QLineEdit>

TargetTableViewCell::TargetTableViewCell(QWidget* parent)
    : RequestFormCell(RequestFormTable::targetCell, parent)
{
    auto* box = new TextField(this);
    box->setAccessibleName(localized(QStringLiteral("Email")));
    // The mail icon, 20 by 20, always shown at the field's left; a tap on it does nothing.
    box->addDecoration(QIcon(ImageLibrary::image(QStringLiteral("email-icon"))),
                       QLineEdit::LeadingPosition);
    targetTextBox = box;
    layoutContents();
}

void TargetTableViewCell::layoutContents()
{
    if (targetTextBox)
        targetTextBox->setGeometry(15, 7, qMax(100, width() - 30), 30);
}
