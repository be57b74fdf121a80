/*
 * Shows a screen's title above a fixed notice that the screen is not available, laid out when the
 * view loads.
 */
#include "storyboard/PlaceholderViewController.h"

#include "platform/foundation/Localization.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderViewController::PlaceholderViewController(const QString& title, QWidget* parent)
    : ViewController(parent)
{
    setTitle(title);
    setAccessibleName(title);
}

void PlaceholderViewController::viewDidLoad()
{
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title(), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 600; color: #3a3a3c;"));
    auto* note = new QLabel(
        localized(QStringLiteral("This screen is not available in this version.")), this);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("font-size: 15px; color: #6e6e73;"));
    // The stretches share the spare height 1 to 2: 300 spare pixels put 100 above the heading and
    // 200 below the note.
    layout->addStretch(1);
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addStretch(2);
}
