/*
 * Builds the widgets of a request form row from its reuse identifier. make() picks a builder,
 * which creates the cell, adds its tagged children and hands the cell a layout function that
 * computes their frames from the cell's current size. The tags are the link between the steps: the
 * builder sets them, and the layout finds the children by them again. Layout functions run once
 * when they are set and again at each resize or relayout(), so they hold no widget pointers and
 * work on the cell they are given.
 */
#include "request_form/RequestFormCells.h"

#include "orders/SignatureControl.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/StateButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewTags.h"
#include "request_form/NewTargetTableViewCell.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormLineCell.h"
#include "request_form/RequestFormTable.h"
#include "request_form/RequestFormUpperRows.h"
#include "request_form/TargetTableViewCell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using Cells = RequestFormCells;
using Header = RequestFormUpperRows;

namespace {
QLabel* label(QWidget* parent, int tag, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    // Tag 0 means no tag: such a label has to be found another way, as the related orders label is
    // by its object name.
    if (tag != 0)
        ViewTags::setTag(l, tag);
    return l;
}

// Looks set through the palette and font: a style sheet per widget costs each row dearly.
void colour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Labels draw their text with WindowText and buttons with ButtonText, so setting both lets one
    // helper serve either kind.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void bold(QWidget* widget)
{
    QFont font = widget->font();
    font.setWeight(QFont::DemiBold);
    widget->setFont(font);
}

QPushButton* button(QWidget* parent, int tag, const QString& title)
{
    auto* b = new QPushButton(title, parent);
    // In a dialog an auto-default button can be pressed by Enter, which would fire a row's action
    // while the user types in a field.
    b->setAutoDefault(false);
    b->setAccessibleName(title);
    ViewTags::setTag(b, tag);
    return b;
}

// A switch or check box drawn by its images alone: its name is its field's, its state the
// form's (the image of the state shows).
StateButton* imageButton(QWidget* parent, int tag, const QString& name, const QString& image)
{
    auto* b = new StateButton(parent);
    b->setAutoDefault(false);
    b->setFlat(true);
    b->setAccessibleName(name);
    // The image name is a stem: "toggle" stands for "toggle-off" and "toggle-on", one for each
    // state.
    b->setImages(image + u"-off"_s, image + u"-on"_s);
    b->setIconSize(QSize(50, 26));
    ViewTags::setTag(b, tag);
    return b;
}

TextField* field(QWidget* parent, int tag, const QString& name)
{
    auto* f = new TextField(parent);
    f->setAccessibleName(name);
    ViewTags::setTag(f, tag);
    return f;
}

QWidget* tagged(RequestFormCell* cell, int tag)
{
    return ViewTags::viewWithTag(cell, tag);
}

// Places a child in the cell's coordinates. A tag the cell does not hold is skipped, so a layout
// can name a child without checking for it first.
void place(RequestFormCell* cell, int tag, int x, int y, int w, int h)
{
    if (QWidget* w_ = tagged(cell, tag))
        w_->setGeometry(x, y, w, h);
}

// Captions are made before values and found again by tag for the pairing, so a tag has to be
// unique within this cell. The casts to QLabel hold because label() made the widgets with the
// caption tags.
RequestFormCell* header(QWidget* parent)
{
    auto* cell = new RequestFormCell(RequestFormTable::headerCell, parent);
    for (int tag :
         {Header::referenceCaptionTag, Header::statusCaptionTag, Header::createdCaptionTag,
          Header::releasedCaptionTag, Header::shippedCaptionTag, Header::secondCaptionTag})
        colour(label(cell, tag), QColor(0x6e, 0x6e, 0x73));
    for (int tag :
         {Header::referenceTag, Header::statusTag, Header::createdTag, Header::releasedTag,
          Header::shippedTag, Header::spareTag6, Header::spareTag7, Header::reasonTag})
        label(cell, tag);
    // Each caption labels its value: the row reads them in pairs, whatever the layout.
    const std::pair<int, int> captions[] = {
        {Header::referenceCaptionTag, Header::referenceTag},
        {Header::statusCaptionTag, Header::statusTag},
        {Header::createdCaptionTag, Header::createdTag},
        {Header::releasedCaptionTag, Header::releasedTag},
        {Header::shippedCaptionTag, Header::shippedTag},
        {Header::secondCaptionTag, Header::reasonTag},
    };
    for (const auto& [captionTag, valueTag] : captions)
        static_cast<QLabel*>(tagged(cell, captionTag))->setBuddy(tagged(cell, valueTag));
    QPushButton* tracking = button(cell, Header::trackingButtonTag, QString());
    tracking->setFlat(true);
    QFont underlined = tracking->font();
    underlined.setUnderline(true);
    tracking->setFont(underlined);
    // The button takes nearly the same place as the reason label (both start at x 110 in the third
    // line), so it starts hidden and the two are not meant to show together.
    tracking->hide();
    cell->setLayoutFunction([](RequestFormCell* c) {
        place(c, Header::referenceCaptionTag, 15, 8, 90, 24);
        place(c, Header::referenceTag, 110, 8, 220, 24);
        place(c, Header::statusCaptionTag, 345, 8, 70, 24);
        place(c, Header::statusTag, 420, 8, 220, 24);
        place(c, Header::createdCaptionTag, 15, 38, 110, 24);
        place(c, Header::createdTag, 130, 38, 110, 24);
        place(c, Header::releasedCaptionTag, 255, 38, 115, 24);
        place(c, Header::releasedTag, 375, 38, 100, 24);
        place(c, Header::shippedCaptionTag, 490, 38, 110, 24);
        place(c, Header::shippedTag, 605, 38, 100, 24);
        place(c, Header::secondCaptionTag, 15, 68, 90, 24);
        // Starts at 110 and ends 15 before the right edge: a cell 800 wide gives 675, so the text
        // ends at 785. The minimum of 100 keeps the width positive in a narrow cell, for instance
        // when the layout first runs before the table has sized the row.
        place(c, Header::reasonTag, 110, 68, qMax(100, c->width() - 125), 24);
        place(c, Header::trackingButtonTag, 110, 66, qMax(100, c->width() - 125), 28);
        // Right-aligned with a margin of 15, but not further left than 720, which clears the
        // shipped value ending at 705. At width 1024 x is 809; at width 900 it would be 685, so
        // 720 is used.
        place(c, Header::spareTag6, qMax(720, c->width() - 215), 8, 200, 24);
        place(c, Header::spareTag7, qMax(720, c->width() - 215), 38, 200, 24);
    });
    return cell;
}

// Serves two identifiers with the same content. The cell keeps the identifier it was asked for, so
// the two kinds stay distinct when rows are reused.
RequestFormCell* shipTo(const QString& identifier, QWidget* parent)
{
    auto* cell = new RequestFormCell(identifier, parent);
    bold(label(cell, Cells::nameTag));
    button(cell, Cells::chooseHcpButtonTag, localized(u"Select HCP"_s));
    cell->setLayoutFunction([](RequestFormCell* c) {
        // The name ends 10 before the button: at width 700 it runs from 15 to 515, and the button
        // from 525 to 685.
        place(c, Cells::nameTag, 15, 0, qMax(100, c->width() - 200), c->height());
        place(c, Cells::chooseHcpButtonTag, c->width() - 175, 7, 160, 30);
    });
    return cell;
}

// Its tags have the same values, 1 and 2, as those of the HCP name row. That works because a tag
// is looked up inside one cell, so search from the row and not from the whole table.
RequestFormCell* newLineItem(QWidget* parent)
{
    auto* cell = new RequestFormCell(RequestFormTable::newLineItemCell, parent);
    label(cell, Cells::newProductLabelTag);
    button(cell, Cells::addProductButtonTag, localized(u"Select Products"_s));
    cell->setLayoutFunction([](RequestFormCell* c) {
        place(c, Cells::newProductLabelTag, 15, 0, qMax(100, c->width() - 200), c->height());
        place(c, Cells::addProductButtonTag, c->width() - 175, 7, 160, 30);
    });
    return cell;
}

RequestFormCell* instructions(QWidget* parent)
{
    auto* cell = new RequestFormCell(RequestFormTable::instructionsCell, parent);
    field(cell, Cells::instructionsFieldTag, localized(u"Shipping Instructions"_s));
    cell->setLayoutFunction([](RequestFormCell* c) {
        place(c, Cells::instructionsFieldTag, 15, 6, qMax(100, c->width() - 30), 32);
    });
    return cell;
}

RequestFormCell* carrier(QWidget* parent)
{
    auto* cell = new RequestFormCell(RequestFormTable::carrierCell, parent);
    // One carrier of the two is the request's: the form sets which.
    for (auto [tag, title] : {std::pair{int(Cells::groundButtonTag), u"ATS Ground"_s},
                              std::pair{int(Cells::airButtonTag), u"ATS Air"_s}}) {
        auto* choice = new StateButton(localized(title), cell);
        choice->setAutoDefault(false);
        // Qt groups auto-exclusive buttons by their parent, so both carriers must be direct
        // children of this cell, and another auto-exclusive button added here would join their
        // group.
        choice->setAutoExclusive(true);
        choice->setAccessibleName(choice->text());
        ViewTags::setTag(choice, tag);
    }
    bold(label(cell, Cells::carrierNameTag));
    colour(label(cell, Cells::shipDaysCaptionTag), QColor(0x6e, 0x6e, 0x73));
    label(cell, Cells::shipDaysTag);
    cell->setLayoutFunction([](RequestFormCell* c) {
        place(c, Cells::groundButtonTag, 15, 7, 110, 30);
        place(c, Cells::airButtonTag, 130, 7, 100, 30);
        // Without the carrier buttons the carrier's name starts the row.
        const QWidget* ground = tagged(c, Cells::groundButtonTag);
        // Asks isHidden() and not isVisible(), because a child of a cell that is not yet on screen
        // counts as not visible even when nobody hid it. The state is read when the layout runs,
        // so hiding or showing the buttons later needs a relayout(). With the buttons the name
        // starts at 245, the caption at 360 and the days at 595; without them at 15, 130 and 365.
        const int x = ground != nullptr && !ground->isHidden() ? 245 : 15;
        place(c, Cells::carrierNameTag, x, 0, 110, c->height());
        place(c, Cells::shipDaysCaptionTag, x + 115, 0, 230, c->height());
        place(c, Cells::shipDaysTag, x + 350, 0, 160, c->height());
    });
    return cell;
}

// A caption with an on/off image at the right edge, shared by the shipping notification and
// signature request rows. The caption also names the switch for assistive tools, since the switch
// shows no text.
RequestFormCell* switchRow(const QString& identifier, int captionTag, int switchTag,
                           const QString& caption, QWidget* parent)
{
    auto* cell = new RequestFormCell(identifier, parent);
    label(cell, captionTag, localized(caption));
    imageButton(cell, switchTag, localized(caption), u"toggle"_s);
    // The tags are captured by value because the cell keeps this function long after switchRow()
    // has returned.
    cell->setLayoutFunction([captionTag, switchTag](RequestFormCell* c) {
        place(c, captionTag, 15, 0, qMax(100, c->width() - 110), c->height());
        place(c, switchTag, c->width() - 80, 7, 60, 30);
    });
    return cell;
}

RequestFormCell* repeatOrder(QWidget* parent)
{
    auto* cell = new RequestFormCell(RequestFormTable::repeatOrderCell, parent);
    label(cell, Cells::repeatEveryTag);
    label(cell, Cells::repeatForTag);
    // Kept hidden and left out of the layout below, so it takes no room in the sentence.
    label(cell, Cells::repeatTimesSpareTag)->hide();
    label(cell, Cells::repeatMonthsTag);
    for (int tag : {Cells::monthsButtonTag, Cells::timesButtonTag}) {
        QPushButton* b = button(cell, tag, u"0"_s);
        b->setStyleSheet(u"QPushButton { border: 1.5px solid #006eb4; border-radius: 5px; "
                         "color: #006eb4; background: white; }"
                         "QPushButton:disabled { color: #a0a0a0; border-color: #a0a0a0; }"_s);
    }
    // Covers the whole row when laid out, on top of the repeat sentence, so it starts hidden. It
    // is made without a tag and found by its object name.
    QLabel* related = label(cell, 0);
    related->setObjectName(Cells::relatedOrdersLabel);
    related->setAlignment(Qt::AlignCenter);
    related->hide();
    // Label widths are measured from their current texts, which are still empty when this first
    // runs. After filling the labels, call relayout(), or they keep the old widths and cut the new
    // texts.
    cell->setLayoutFunction([](RequestFormCell* c) {
        // One sentence on the row's centre line, each piece 5 after the previous one.
        int x = 20;
        const int centre = c->height() / 2;
        for (int tag : {Cells::repeatEveryTag, Cells::monthsButtonTag, Cells::repeatForTag,
                        Cells::timesButtonTag, Cells::repeatMonthsTag}) {
            QWidget* w = tagged(c, tag);
            if (w == nullptr)
                continue;
            const bool isButton = tag == Cells::monthsButtonTag || tag == Cells::timesButtonTag;
            const int width =
                isButton ? 60 : w->fontMetrics().horizontalAdvance(static_cast<QLabel*>(w)->text());
            const int height = isButton ? 30 : w->fontMetrics().height() + 4;
            w->setGeometry(x, centre - height / 2, width, height);
            // If the first text is 70 wide, the months button starts at 20 + 70 + 5 = 95 and the
            // next label at 95 + 60 + 5 = 160. Hidden pieces still take their room, and an empty
            // label still adds the gap of 5.
            x += width + 5;
        }
        if (auto* label = c->findChild<QLabel*>(Cells::relatedOrdersLabel))
            label->setGeometry(0, 0, c->width(), c->height());
    });
    return cell;
}

RequestFormCell* signature(QWidget* parent)
{
    auto* cell = new RequestFormCell(RequestFormTable::signatureCell, parent);
    // The pad is made first because later siblings are stacked above earlier ones: the prompt and
    // the date lie over it, and letting touches through is what keeps the pad usable beneath them.
    auto* pad = new SignatureControl(cell);
    ViewTags::setTag(pad, Cells::signaturePadTag);
    QLabel* prompt = label(cell, Cells::signaturePromptTag);
    prompt->setAlignment(Qt::AlignCenter);
    colour(prompt, QColor(0xa0, 0xa0, 0xa0));
    QFont large = prompt->font();
    large.setPixelSize(20);
    prompt->setFont(large);
    // The prompt lets touches through to the pad beneath.
    prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* date = label(cell, Cells::signedDateTag);
    colour(date, QColor(0x3a, 0x3a, 0x3c));
    date->setAttribute(Qt::WA_TransparentForMouseEvents);
    button(cell, Cells::drawButtonTag, localized(u"Draw"_s));
    button(cell, Cells::cameraButtonTag, localized(u"Camera"_s));
    button(cell, Cells::libraryButtonTag, localized(u"Library"_s));
    button(cell, Cells::acceptButtonTag, localized(u"Accept"_s));
    button(cell, Cells::discardButtonTag, localized(u"Discard"_s));
    cell->setLayoutFunction([](RequestFormCell* c) {
        // Leaves 15 on either side and 140 for the button column. At width 700 the pad is 530 wide
        // and ends at 545, and the buttons run from 560 to 670.
        const int padWidth = qMax(200, c->width() - 30 - 140);
        place(c, Cells::signaturePadTag, 15, 10, padWidth, c->height() - 20);
        place(c, Cells::signaturePromptTag, 15, 10, padWidth, c->height() - 20);
        // Lies inside the pad near its lower edge, inset by 10 at both sides.
        place(c, Cells::signedDateTag, 25, c->height() - 40, padWidth - 20, 24);
        const int x = 15 + padWidth + 15;
        place(c, Cells::drawButtonTag, x, 10, 110, 30);
        place(c, Cells::cameraButtonTag, x, 45, 110, 30);
        place(c, Cells::libraryButtonTag, x, 80, 110, 30);
        // Accept and Discard hang from the bottom while the other three hang from the top, the
        // last of them ending at 110. The row must be at least 190 high, or Accept overlaps
        // Library.
        place(c, Cells::acceptButtonTag, x, c->height() - 80, 110, 30);
        place(c, Cells::discardButtonTag, x, c->height() - 45, 110, 30);
    });
    return cell;
}

RequestFormCell* signatureRequest(QWidget* parent)
{
    auto* cell = new RequestFormCell(RequestFormTable::signatureRequestCell, parent);
    // One entry for each channel, pairing a check box with its field. The layout below repeats the
    // same pairs in the same order, so a new channel has to be added in both places.
    const struct
    {
        int check;
        int field;
        QString name;
        QString icon;
    } channels[] = {
        {Cells::emailCheckTag, Cells::emailFieldTag, u"Email"_s, u"email-icon"_s},
        {Cells::smsCheckTag, Cells::smsFieldTag, u"SMS"_s, u"sms-icon"_s},
        {Cells::faxCheckTag, Cells::faxFieldTag, u"Fax"_s, u"fax-icon"_s},
    };
    for (const auto& channel : channels) {
        imageButton(cell, channel.check, localized(channel.name), u"check"_s)
            ->setIconSize(QSize(22, 22));
        TextField* f = field(cell, channel.field, localized(channel.name));
        f->setPlaceholderText(localized(channel.name));
        // The channel's icon only marks the field: a tap on it does nothing.
        f->addDecoration(ImageLibrary::icon(channel.icon), QLineEdit::LeadingPosition);
    }
    button(cell, Cells::requestCancelTag, localized(u"Cancel"_s));
    button(cell, Cells::requestAcceptTag, localized(u"Accept"_s));
    cell->setLayoutFunction([](RequestFormCell* c) {
        // Centres the fields, which are 350 wide: in a cell 768 wide they start at 209 and the
        // check boxes at 182.
        const int left = (c->width() - 350) / 2;
        int fieldY = 10;
        int checkY = 10;
        for (auto [check, field] : {std::pair{Cells::emailCheckTag, Cells::emailFieldTag},
                                    std::pair{Cells::smsCheckTag, Cells::smsFieldTag},
                                    std::pair{Cells::faxCheckTag, Cells::faxFieldTag}}) {
            place(c, field, left, fieldY, 350, 30);
            // Centred 15 left of the field's left edge.
            place(c, check, left - 15 - 12, checkY + 3, 24, 24);
            // Both steps come to 40, which keeps a check box level with its field: fields at 10,
            // 50 and 90, boxes at 13, 53 and 93. After the loop fieldY is 130, so the two buttons
            // sit at 140, 10 to either side of the centre.
            fieldY += 30 + 10;
            checkY += 25 + 15;
        }
        place(c, Cells::requestCancelTag, c->width() / 2 - 110, fieldY + 10, 100, 30);
        place(c, Cells::requestAcceptTag, c->width() / 2 + 10, fieldY + 10, 100, 30);
    });
    return cell;
}
} // namespace

// The parent given here owns the new cell through Qt. An address row is a bare cell without
// children, and the line and target rows build their own content in their classes. An identifier
// that matches no branch leaves the pointer null.
RequestFormCell* RequestFormCells::make(const QString& identifier, QWidget* parent)
{
    RequestFormCell* cell = nullptr;
    if (identifier == RequestFormTable::headerCell)
        cell = header(parent);
    else if (identifier == RequestFormTable::shipToCell ||
             identifier == RequestFormTable::shipToViewCell)
        cell = shipTo(identifier, parent);
    else if (identifier == RequestFormTable::addressCell)
        cell = new RequestFormCell(identifier, parent);
    else if (identifier == RequestFormTable::lineItemCell)
        cell = new RequestFormLineCell(identifier, parent);
    else if (identifier == RequestFormTable::newLineItemCell)
        cell = newLineItem(parent);
    else if (identifier == RequestFormTable::instructionsCell)
        cell = instructions(parent);
    else if (identifier == RequestFormTable::carrierCell)
        cell = carrier(parent);
    else if (identifier == RequestFormTable::shippingNotificationCell)
        cell = switchRow(identifier, Cells::notificationCaptionTag, Cells::notificationSwitchTag,
                         u"Shipping notification"_s, parent);
    else if (identifier == RequestFormTable::targetCell)
        cell = new TargetTableViewCell(parent);
    else if (identifier == RequestFormTable::newTargetCell)
        cell = new NewTargetTableViewCell(parent);
    else if (identifier == RequestFormTable::repeatOrderCell)
        cell = repeatOrder(parent);
    else if (identifier == RequestFormTable::signatureCell)
        cell = signature(parent);
    else if (identifier == RequestFormTable::signatureRequestHeaderCell)
        cell = switchRow(identifier, Cells::requestCaptionTag, Cells::requestSwitchTag,
                         u"Signature request"_s, parent);
    else if (identifier == RequestFormTable::signatureRequestCell)
        cell = signatureRequest(parent);
    return cell;
}

// A style sheet that is already set marks the work as done, so calling this at each fill sets it
// just once. A null button is ignored.
void RequestFormCells::lookLikeLink(QPushButton* button)
{
    // A link beside its caption, not a label centred in the row. The style sheet is set when
    // the button is first shown: it costs every header made, and most show no tracking number.
    if (button != nullptr && button->styleSheet().isEmpty())
        button->setStyleSheet(
            u"QPushButton { text-align: left; border: none; padding: 0; color: #006eb4; }"_s);
}
