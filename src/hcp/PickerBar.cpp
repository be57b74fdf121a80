/*
 * Lays out Cancel, a centred title and Done in one row. The buttons are not connected here; the
 * screen that owns the bar gets them through the accessors and does that.
 */
#include "hcp/PickerBar.h"

#include "hcp/HcpSearchBars.h"
#include "platform/foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PickerBar::PickerBar(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    // Must match the #pickerBar selectors in the style sheet below, or the title and buttons lose
    // their look.
    setObjectName(QStringLiteral("pickerBar"));
    HcpSearchBars::styleBar(this);
    setFixedHeight(50);
    setStyleSheet(QStringLiteral(
        "#pickerBar QLabel { color: white; font-size: 17px; font-weight: 600; }"
        "#pickerBar QPushButton { color: white; font-size: 15px; border: none; padding: 6px 10px; "
        "background: transparent; }"
        "#pickerBar QPushButton:disabled { color: rgba(255,255,255,110); }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    m_cancel = new QPushButton(localized(QStringLiteral("Cancel")), this);
    m_cancel->setAccessibleName(m_cancel->text());
    m_title = new QLabel(title, this);
    m_title->setAlignment(Qt::AlignCenter);
    m_done = new QPushButton(localized(QStringLiteral("Done")), this);
    m_done->setAccessibleName(m_done->text());
    for (QPushButton* button : {m_cancel, m_done}) {
        button->setCursor(Qt::PointingHandCursor);
        // Keeps Enter in a dialog from pressing the button as its automatic default. With TabFocus
        // below, Tab still reaches the button, but a click does not move the focus to it.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }
    row->addWidget(m_cancel);
    row->addWidget(m_title, 1);
    row->addWidget(m_done);
}
