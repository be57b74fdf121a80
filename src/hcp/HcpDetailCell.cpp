/*
 * Builds one table row as a horizontal line of word-wrapping labels. The constructor makes the
 * layout that addLabel appends to, and setTexts builds the standard pair of labels through
 * addLabel on its first call.
 */
#include "hcp/HcpDetailCell.h"

#include "platform/ui/NamedColours.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QLabel>

HcpDetailCell::HcpDetailCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(parent)
    , m_reuseIdentifier(reuseIdentifier)
{
    setObjectName(QStringLiteral("cell"));
    setProperty("reuseIdentifier", reuseIdentifier);
    // The palette's Window colour is painted only because the fill is switched on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window,
                     NamedColours::colour(QStringLiteral("custom-white-universal")));
    setPalette(palette);
    setMinimumHeight(44);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(18, 6, 18, 6);
    m_layout->setSpacing(12);
}

QLabel* HcpDetailCell::addLabel(const QString& text, int tag, int stretch, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, this);
    // Server and stored texts are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    if (tag != 0)
        ViewTags::setTag(label, tag);
    m_layout->addWidget(label, stretch);
    return label;
}

void HcpDetailCell::setTexts(const QString& text, const QString& detail)
{
    // The first call creates both labels, sharing the width 2 to 3; later calls only replace their
    // texts, so a second pair is never added to the row.
    if (m_textLabel == nullptr) {
        m_textLabel = addLabel(text, 0, 2);
        m_textLabel->setStyleSheet(QStringLiteral("color: #1c1c1e; font-size: 15px;"));
        m_detailLabel = addLabel(detail, 0, 3);
        m_detailLabel->setStyleSheet(QStringLiteral("color: #6e6e73; font-size: 15px;"));
        return;
    }
    m_textLabel->setText(text);
    m_detailLabel->setText(detail);
}
