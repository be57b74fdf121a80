/*
 * Draws list rows straight from model roles, without a widget per row. sizeHint() takes the height
 * from the model, and paint() has to fit its fixed offsets into that height. KindRole decides
 * between a header, which is finished early, and an HCP row with title, detail, optional check
 * mark and separator.
 */
#include "hcp/HcpRowDelegate.h"

#include "hcp/HcpListModel.h"
#include "platform/ui/NamedColours.h"

#include <QPainter>

namespace {
constexpr int sideMargin = 18;
// Kept free at the right of each HCP row, checked or not, so that the text does not shift when the
// mark moves.
constexpr int checkWidth = 36;
} // namespace

QSize HcpRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(option.rect.width(), index.data(HcpListModel::HeightRole).toInt());
}

void HcpRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    // The view shares one painter among the rows, so both ways out of this method must restore it.
    painter->save();
    const QRect rect = option.rect;
    if (index.data(HcpListModel::KindRole).toInt() == HcpListModel::HeaderRow) {
        painter->fillRect(rect,
                          NamedColours::colour(QStringLiteral("custom-light-gray-universal")));
        QFont font = option.font;
        font.setPixelSize(12);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(QColor(150, 150, 150));
        // The label stands 20 points down in the header, 18 high.
        painter->drawText(
            QRect(rect.left() + sideMargin, rect.top() + 20, rect.width() - sideMargin, 18),
            Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(rect, selected
                                ? QColor(217, 230, 240)
                                : NamedColours::colour(QStringLiteral("custom-white-universal")));
    const bool checked = index.data(HcpListModel::CheckedRole).toBool();
    // A row 320 wide and 60 high leaves a text area of 266 by 48, with 8 above it and 4 below.
    const QRect text(rect.left() + sideMargin, rect.top() + 8,
                     rect.width() - sideMargin - checkWidth, rect.height() - 12);
    QFont titleFont = option.font;
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    painter->setFont(titleFont);
    painter->setPen(NamedColours::colour(QStringLiteral("custom-text-universal")));
    // Measured with the title's own font, as the detail text starts 2 below this height.
    const int titleHeight = QFontMetrics(titleFont).height();
    painter->drawText(QRect(text.left(), text.top(), text.width(), titleHeight),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(titleFont).elidedText(index.data(Qt::DisplayRole).toString(),
                                                         Qt::ElideRight, text.width()));
    QFont detailFont = option.font;
    detailFont.setPixelSize(13);
    painter->setFont(detailFont);
    painter->setPen(QColor(110, 110, 115));
    // Without the single-line flag, line breaks in the detail text start new lines; long lines are
    // not wrapped.
    painter->drawText(QRect(text.left(), text.top() + titleHeight + 2, text.width(),
                            text.height() - titleHeight - 2),
                      Qt::AlignLeft | Qt::AlignTop,
                      index.data(HcpListModel::DetailRole).toString());
    if (checked) {
        // The platform's check mark, in the tint colour.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0, 110, 180), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The mark is centred in the reserved strip: in a row 320 wide starting at 0, right() is
        // 319 and the centre lies at x = 301.
        const QPointF centre(rect.right() - checkWidth / 2.0, rect.center().y());
        const QPointF points[] = {centre + QPointF(-7, 0), centre + QPointF(-2, 5),
                                  centre + QPointF(8, -6)};
        painter->drawPolyline(points, 3);
    }
    painter->setPen(QColor(200, 199, 204));
    // Drawn last, over the background, on the row's own bottom pixel line, and indented to line up
    // with the text.
    painter->drawLine(rect.left() + sideMargin, rect.bottom(), rect.right(), rect.bottom());
    painter->restore();
}
