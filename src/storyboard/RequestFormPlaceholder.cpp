/*
 * Shows the state prepared for a sample request and the order lines that go with it, and offers
 * buttons to the HCP and product pickers. The static methods collect the texts from the shared
 * AppDelegate, the user defaults and the store; refresh turns them into labels. viewDidLoad builds
 * the fixed frame and keeps m_values as the part that changes. refresh empties and refills that
 * layout at load and whenever the view is about to appear, so choices made elsewhere show up on
 * return.
 */
#include "storyboard/RequestFormPlaceholder.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpScenes.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/NavigationItem.h"
#include "store/ActiveOrder.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Only an absent value becomes a dash; a present but empty text is shown empty.
QString shown(const OptionalText& text)
{
    return text ? *text : u"—"_s;
}

// A value without a text form becomes an empty string, so callers need to test only isEmpty.
QString text(const ManagedObject& row, const char* key)
{
    return ValueText::variantText(row.value(QLatin1String(key))).value_or(QString());
}
} // namespace

RequestFormPlaceholder::RequestFormPlaceholder(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(QStringLiteral("Sample Request"));
}

QList<QPair<QString, QString>> RequestFormPlaceholder::preparedValues()
{
    const AppDelegate* app = AppDelegate::shared();
    // Without a delegate both static lists are empty, and refresh shows just the count line with
    // 0.
    if (app == nullptr)
        return {};
    const QMap<QString, QString>& hcp = app->globalHcpDictionary;
    const QString name = hcp.isEmpty() ? u"—"_s
                                       : hcp.value(u"lastname"_s) + u", "_s +
                                             hcp.value(u"firstname"_s);
    // Missing parts still contribute their separating space, and trimmed strips only the ends:
    // with just city Toronto and postal M5V, two spaces stand between them. With no parts at all,
    // four spaces remain, trimmed makes them empty, and the dash is shown.
    const QString address = QStringList{hcp.value(u"facility"_s), hcp.value(u"address1"_s),
                                        hcp.value(u"city"_s), hcp.value(u"province"_s),
                                        hcp.value(u"postal"_s)}
                                .join(u' ')
                                .trimmed();
    return {
        {u"Mode"_s, shown(app->globalMode)},
        {u"HCP chosen"_s, shown(app->globalHcpChosen)},
        {u"Product chosen"_s, shown(app->globalProductChosen)},
        {u"HCP"_s, name},
        {u"Ship-to"_s, address.isEmpty() ? u"—"_s : address},
        {u"Ship-to id"_s, hcp.value(u"shiptoaddressid"_s, u"—"_s)},
        {u"Territory"_s, shown(UserDefaultKeys::territoryId.read())},
        {u"Carrier"_s, shown(app->globalShipTypeSelected)},
        {u"Estimate"_s, shown(app->globalShipDays)},
    };
}

QStringList RequestFormPlaceholder::workingLines()
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return {};
    // The lines the form lists: every line of a disbursement; otherwise those of the request's
    // territory, or all of them without one.
    FetchRequest request(ActiveOrder::entityName());
    request.setSortDescriptors({SortDescriptor(u"productname"_s)});
    const QString territory = UserDefaultKeys::territoryId.read().value_or(QString());
    // An absent mode compares unequal to the text, so the territory filter applies to it as well.
    if (app->globalMode != u"DISBURSEMENT"_s && !territory.isEmpty())
        request.setPredicate(Predicate::equal(u"territoryid"_s, territory));
    QStringList lines;
    for (const ManagedObject& line : app->managedObjectContext()->executeFetchRequest(request)) {
        QString entry = text(line, "productname") + u"  "_s + text(line, "productdescription");
        // At most one suffix is added: the lot number wins and the territory is the fallback. A
        // line with lot L1 and territory T2 ends in L1; without a lot it ends in T2.
        if (const QString lot = text(line, "productlotnumber"); !lot.isEmpty())
            entry += u"  · "_s + lot;
        else if (const QString lineTerritory = text(line, "territoryid"); !lineTerritory.isEmpty())
            entry += u"  · "_s + lineTerritory;
        lines.append(entry);
    }
    return lines;
}

QStringList RequestFormPlaceholder::shownTexts() const
{
    QStringList texts;
    // findChildren searches all descendants, so the notice is included with the refreshed labels,
    // while button captions are not.
    for (const QLabel* label : findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

void RequestFormPlaceholder::viewDidLoad()
{
    setTitle(localized(u"Sample Request"_s));
    navigationItem()->setTitle(title());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the content follow the width of the viewport, where the word-wrapped labels break their
    // lines.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAccessibleName(title());
    scroll->verticalScrollBar()->setAccessibleName(title());
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 18, 24, 18);
    auto* note = new QLabel(localized(u"This screen is not available in this version."_s), content);
    note->setStyleSheet(u"font-size: 15px; color: #6e6e73;"_s);
    column->addWidget(note);
    m_values = new QVBoxLayout();
    m_values->setSpacing(4);
    column->addLayout(m_values);

    auto* buttons = new QHBoxLayout();
    auto* chooseHcp = new QPushButton(localized(u"Select HCP"_s), content);
    auto* chooseProduct = new QPushButton(localized(u"Select Products"_s), content);
    for (QPushButton* button : {chooseHcp, chooseProduct}) {
        button->setAccessibleName(button->text());
        // Inside a QDialog a push button is auto-default from the start; turning that off keeps
        // Enter from pressing a picker button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    connectSegue(chooseHcp, HcpScenes::chooseHcp);
    connectSegue(chooseProduct, HcpScenes::chooseProduct);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    refresh();
}

void RequestFormPlaceholder::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    refresh();
}

void RequestFormPlaceholder::refresh()
{
    if (m_values == nullptr)
        return;
    // takeAt hands over the item, and deleting a layout item leaves its widget alive, so both are
    // deleted. The loop ends when the empty layout returns null.
    while (QLayoutItem* item = m_values->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto addLine = [this](const QString& line, const QString& style) {
        auto* label = new QLabel(line);
        // Names and addresses come from the server: plain text only.
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(style);
        label->setWordWrap(true);
        // Makes the label a child of the content widget, which owns it from here on.
        m_values->addWidget(label);
    };
    for (const auto& [label, value] : preparedValues())
        addLine(label + u": "_s + value, u"font-size: 15px; color: #1c1c1e;"_s);
    const QStringList lines = workingLines();
    addLine(u"Working lines: "_s + QString::number(lines.size()),
            u"font-size: 15px; font-weight: 600; color: #1c1c1e; padding-top: 10px;"_s);
    for (const QString& line : lines)
        addLine(u"  "_s + line, u"font-size: 13px; color: #3a3a3c;"_s);
}
