/*
 * Passes product lines and contexts to RequestFormLineDisplay::display and checks the result in
 * three tables: colour with highlight, quantity text with write-back, and product text. Each table
 * builds its input with the same two helpers, which fill in the ordinary case so that a row states
 * only what matters to it. Neighbouring rows often differ in a single amount or option, which pins
 * down the boundary between two outcomes. Similar amounts also recur under different modes,
 * because the modes treat them differently.
 */
#include "request_form/RequestFormLineDisplay.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Mode = RequestFormMode::Mode;
using LD = RequestFormLineDisplay;
using Colour = RequestFormLineDisplay::Colour;
using Highlight = RequestFormLineDisplay::Highlight;

Q_DECLARE_METATYPE(RequestFormLineDisplay::Line)
Q_DECLARE_METATYPE(RequestFormLineDisplay::Context)
Q_DECLARE_METATYPE(RequestFormLineDisplay::Colour)
Q_DECLARE_METATYPE(RequestFormLineDisplay::Highlight)
Q_DECLARE_METATYPE(std::optional<qint64>)

// A product-line row's texts, colours, caps and write-back in every mode, online and offline
// with the back-order options.
class TestRequestFormLineDisplay : public QObject
{
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void quantities_data();
    void quantities();
    void productText_data();
    void productText();
};

namespace {
// An orderable line: allocation, inventory above its low level.
LD::Line line(qint64 max, qint64 allocation, qint64 inventory, qint64 low, qint64 ordermax = 100)
{
    // Texts not set here, such as user_input and quantityordered, keep their defaults, so a line
    // from this helper has no quantity yet. The default order maximum of 100 is higher than any
    // quantity typed in the rows that rely on it.
    LD::Line l;
    l.productname = u"Aprexa"_s;
    l.productdescription = u"10 mg"_s;
    l.max_computed = max;
    l.avail_allocation = allocation;
    l.avail_inventory = inventory;
    l.lowlevelquantity = low;
    l.ordermax = ordermax;
    return l;
}

LD::Context context(Mode mode, bool online, bool bo = false, bool boAlloc = false,
                    bool product = true)
{
    // By default both back-order options are off and the product marker is set, the state in which
    // quantities are capped.
    LD::Context c;
    c.mode = mode;
    c.online = online;
    c.backOrder = bo;
    c.allocationBackOrder = boAlloc;
    c.productMarkerSet = product;
    return c;
}
} // namespace

void TestRequestFormLineDisplay::colours_data()
{
    QTest::addColumn<LD::Line>("line");
    QTest::addColumn<LD::Context>("ctx");
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<Highlight>("highlight");

    // Mode nil, online.
    QTest::newRow("nil online, max 0") << line(0, 10, 10, 1) << context(Mode::NewRequest, true)
                                       << Colour::Gray << Highlight::White;
    QTest::newRow("nil online, allocation 0")
        << line(5, 0, 10, 1) << context(Mode::NewRequest, true) << Colour::Gray << Highlight::White;
    // The low level -1 is below the inventory 0, so the gray comes from the empty inventory itself
    // and not from the low-level rule.
    QTest::newRow("nil online, inventory 0")
        << line(5, 5, 0, -1) << context(Mode::NewRequest, true) << Colour::Gray << Highlight::White;
    // A low level equal to the inventory already counts as low. The next row lowers it to 4
    // against 5 and gets black.
    QTest::newRow("nil online, low level = inventory")
        << line(5, 5, 5, 5) << context(Mode::NewRequest, true) << Colour::Orange
        << Highlight::CustomText;
    QTest::newRow("nil online, low level one below")
        << line(5, 5, 5, 4) << context(Mode::NewRequest, true) << Colour::Black
        << Highlight::CustomText;
    // Mode nil, offline.
    QTest::newRow("nil offline, BO off, allocation 0")
        << line(5, 0, 10, 1) << context(Mode::NewRequest, false) << Colour::Gray
        << Highlight::White;
    QTest::newRow("nil offline, BO off, low")
        << line(5, 5, 5, 5) << context(Mode::NewRequest, false) << Colour::Orange
        << Highlight::CustomText;
    // A max_computed of 0 grays the line online, but offline it plays no part.
    QTest::newRow("nil offline, BO off, fine")
        << line(0, 5, 10, 1) << context(Mode::NewRequest, false) << Colour::Black
        << Highlight::Unchanged;
    // With back orders on, neither the empty inventory nor the low level 9 matters as long as some
    // allocation is left.
    QTest::newRow("nil offline, BO on, allocation left")
        << line(0, 3, 0, 9) << context(Mode::NewRequest, false, true) << Colour::Black
        << Highlight::Unchanged;
    QTest::newRow("nil offline, BO on, allocation 0, alloc BO on")
        << line(5, 0, 10, 1) << context(Mode::NewRequest, false, true, true) << Colour::Black
        << Highlight::Unchanged;
    // Same amounts as the row before; only the allocation option differs, and it decides between
    // black and gray once the allocation is used up.
    QTest::newRow("nil offline, BO on, allocation 0, alloc BO off")
        << line(5, 0, 10, 1) << context(Mode::NewRequest, false, true, false) << Colour::Gray
        << Highlight::White;
    // Disbursement.
    QTest::newRow("disbursement, no inventory")
        << line(0, 0, 0, -5) << context(Mode::Disbursement, true) << Colour::Gray
        << Highlight::White;
    // Allocation and maximum are both 0 without graying the line: a disbursement looks at the
    // inventory and its low level only. Here 3 against 3 is orange, while in the next row 3
    // against 2 is black.
    QTest::newRow("disbursement, low") << line(0, 0, 3, 3) << context(Mode::Disbursement, false)
                                       << Colour::Orange << Highlight::CustomText;
    QTest::newRow("disbursement, fine") << line(0, 0, 3, 2) << context(Mode::Disbursement, true)
                                        << Colour::Black << Highlight::Unchanged;
    // Template and draft.
    QTest::newRow("draft online, max below 1")
        << line(0, 5, 10, 1) << context(Mode::Draft, true) << Colour::Gray << Highlight::White;
    QTest::newRow("template online, low") << line(5, 5, 5, 5) << context(Mode::Template, true)
                                          << Colour::Orange << Highlight::CustomText;
    QTest::newRow("template offline, BO on only, allocation 0")
        << line(5, 0, 10, 1) << context(Mode::Template, false, true, false) << Colour::Gray
        << Highlight::White;
    // The allocation of 2 keeps the line black despite inventory 0 and low level 9, as it does for
    // a new request.
    QTest::newRow("template offline, BO on only, allocation left")
        << line(5, 2, 0, 9) << context(Mode::Template, false, true, false) << Colour::Black
        << Highlight::Unchanged;
    // A new request with these same amounts and options is black. A draft turns gray on zero
    // allocation even when allocations may be back-ordered.
    QTest::newRow("draft offline, both BO on, allocation 0: gray")
        << line(5, 0, 10, 1) << context(Mode::Draft, false, true, true) << Colour::Gray
        << Highlight::White;
    // The highlight is CustomText, whereas a new request with the same amounts leaves it
    // unchanged.
    QTest::newRow("draft offline, BO off, fine") << line(0, 5, 10, 1) << context(Mode::Draft, false)
                                                 << Colour::Black << Highlight::CustomText;
    // Amounts that would gray a line in other modes have no effect when viewing.
    QTest::newRow("view keeps black")
        << line(0, 0, 0, 9) << context(Mode::View, true) << Colour::Black << Highlight::Unchanged;
}

void TestRequestFormLineDisplay::colours()
{
    QFETCH(LD::Line, line);
    QFETCH(LD::Context, ctx);
    QFETCH(Colour, colour);
    QFETCH(Highlight, highlight);
    const LD::Result result = LD::display(line, ctx);
    QCOMPARE(result.colour, colour);
    QCOMPARE(result.highlight, highlight);
}

void TestRequestFormLineDisplay::quantities_data()
{
    QTest::addColumn<LD::Line>("line");
    QTest::addColumn<LD::Context>("ctx");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<std::optional<qint64>>("stored");

    // Takes the line by value, so the quantity is added to a copy and the result can be streamed
    // straight into the row.
    const auto typed = [](LD::Line l, const QString& input) {
        l.user_input = input;
        return l;
    };
    // An empty optional means that nothing is written back, which is different from writing back
    // 0.
    const std::optional<qint64> nothing;
    // A new request stores the 0 even though nothing was typed. A template in the same situation
    // shows 0 but stores nothing.
    QTest::newRow("no quantity: 0, stored 0") << line(5, 5, 5, 1) << context(Mode::NewRequest, true)
                                              << u"0"_s << std::optional<qint64>(0);
    // Without the marker the 9 stays above the maximum of 5.
    QTest::newRow("no marker: nothing capped or stored")
        << typed(line(5, 5, 5, 1), u"9"_s) << context(Mode::NewRequest, true, false, false, false)
        << u"9"_s << nothing;
    QTest::newRow("online: cut to max_computed 0")
        << typed(line(0, 5, 5, 1), u"7"_s) << context(Mode::NewRequest, true) << u"0"_s
        << std::optional<qint64>(0);
    // The cap is the smallest of inventory 20, order maximum 30 and allocation 40. The
    // max_computed of 99 is used online only.
    QTest::newRow("offline, BO off: smallest of inventory, ordermax, allocation")
        << typed(line(99, 40, 20, 1, 30), u"50"_s) << context(Mode::NewRequest, false) << u"20"_s
        << std::optional<qint64>(20);
    // Inventory 20 no longer limits the line, so the cap rises to the smaller of 30 and 40.
    QTest::newRow("offline, BO on only: smaller of ordermax and allocation")
        << typed(line(99, 40, 20, 1, 30), u"50"_s) << context(Mode::NewRequest, false, true)
        << u"30"_s << std::optional<qint64>(30);
    // Allocation 4 and inventory 2 both drop out, leaving the order maximum 30.
    QTest::newRow("offline, both BO: ordermax")
        << typed(line(99, 4, 2, 1, 30), u"50"_s) << context(Mode::NewRequest, false, true, true)
        << u"30"_s << std::optional<qint64>(30);
    // An order maximum of 0 is a real cap and does not mean unlimited.
    QTest::newRow("offline, empty ordermax caps to 0")
        << typed(line(99, 40, 20, 1, 0), u"5"_s) << context(Mode::NewRequest, false, true, true)
        << u"0"_s << std::optional<qint64>(0);
    QTest::newRow("under the cap: as typed")
        << typed(line(10, 5, 5, 1), u"3"_s) << context(Mode::NewRequest, true) << u"3"_s
        << std::optional<qint64>(3);
    // 12 is read from "12abc" and then cut to 10. Text rejected as a whole would not reach the
    // cap.
    QTest::newRow("text with letters reads its leading number")
        << typed(line(10, 5, 5, 1), u"12abc"_s) << context(Mode::NewRequest, true) << u"10"_s
        << std::optional<qint64>(10);
    // The 8 stands above both the maximum 0 and the inventory 2, and it is still written back.
    QTest::newRow("disbursement: no cap, written back")
        << typed(line(0, 0, 2, 1), u"8"_s) << context(Mode::Disbursement, true) << u"8"_s
        << std::optional<qint64>(8);
    QTest::newRow("draft: the cap shown and stored")
        << typed(line(4, 5, 5, 1), u"9"_s) << context(Mode::Draft, true) << u"4"_s
        << std::optional<qint64>(4);
    QTest::newRow("template offline: smallest of three, stored")
        << typed(line(99, 40, 20, 1, 30), u"50"_s) << context(Mode::Template, false) << u"20"_s
        << std::optional<qint64>(20);
    // Drafts and templates store a quantity only when the cap changed it. A new request with the
    // same line and input stores the 3.
    QTest::newRow("draft under the cap: nothing to store")
        << typed(line(10, 5, 5, 1), u"3"_s) << context(Mode::Draft, true) << u"3"_s << nothing;
    QTest::newRow("template without quantity: 0")
        << line(10, 5, 5, 1) << context(Mode::Template, true) << u"0"_s << nothing;
    // A negative cap (an overdrawn allocation, a negative maximum) caps to 0: a quantity is
    // never below 0, shown or stored.
    QTest::newRow("draft offline, negative allocation: 0 stored")
        << typed(line(99, -3, 20, 1, 30), u"5"_s) << context(Mode::Draft, false) << u"0"_s
        << std::optional<qint64>(0);
    QTest::newRow("template online, negative maximum: 0 stored")
        << typed(line(-2, 5, 5, 1), u"4"_s) << context(Mode::Template, true) << u"0"_s
        << std::optional<qint64>(0);
    // A missing quantity counts as 0 and the cap of -7 is raised to 0, so the cap changes nothing
    // and there is nothing to write back.
    QTest::newRow("template offline, BO on only, negative allocation, no quantity: 0")
        << line(99, -7, 20, 1, 30) << context(Mode::Template, false, true) << u"0"_s << nothing;
    // Quantity 0 meets a cap raised from -3 to 0, so it is not over the cap. Compared with -3
    // directly, it would count as changed.
    QTest::newRow("draft offline, negative allocation, quantity 0: nothing to store")
        << typed(line(99, -3, 20, 1, 30), u"0"_s) << context(Mode::Draft, false) << u"0"_s
        << nothing;
    QTest::newRow("nil online, negative maximum: 0 stored")
        << typed(line(-4, 5, 5, 1), u"2"_s) << context(Mode::NewRequest, true) << u"0"_s
        << std::optional<qint64>(0);
    // Unlike the draft above, a new request writes its 0 back whether or not the cap changed it.
    QTest::newRow("nil offline, negative allocation, no quantity: 0 stored")
        << line(99, -3, 20, 1, 30) << context(Mode::NewRequest, false) << u"0"_s
        << std::optional<qint64>(0);
    // The lambda is called on the spot because line() does not set quantityordered, the text that
    // view mode shows.
    QTest::newRow("view: the ordered quantity") << [] {
        LD::Line l;
        l.quantityordered = u"6"_s;
        return l;
    }() << context(Mode::View, true) << u"6"_s << nothing;
}

void TestRequestFormLineDisplay::quantities()
{
    QFETCH(LD::Line, line);
    QFETCH(LD::Context, ctx);
    QFETCH(QString, shown);
    QFETCH(std::optional<qint64>, stored);
    const LD::Result result = LD::display(line, ctx);
    QCOMPARE(result.quantityText, shown);
    // Comparing the optionals tells "nothing to store" apart from a stored 0, which the shown text
    // alone cannot do.
    QCOMPARE(result.writeBack, stored);
}

void TestRequestFormLineDisplay::productText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<LD::Context>("ctx");
    QTest::addColumn<bool>("orderIsDisbursement");
    QTest::addColumn<QString>("text");

    const QString name(100, u'N');
    const QString description193 = QString(92, u'd'); // 100 + 1 + 92 = 193
    const QString description194 = QString(93, u'd');
    QTest::newRow("193: whole") << name << description193 << context(Mode::NewRequest, true)
                                << false << name + u' ' + description193;
    // 100 + 1 + 93 makes 194 characters, exactly at the limit.
    QTest::newRow("194: cut to 194") << name << description194 << context(Mode::NewRequest, true)
                                     << false << QString(name + u' ' + description194).left(194);
    // Tags and the line break count as ordinary characters: the name takes 18 and the blank 1, so
    // 175 of the 300 letters remain.
    QTest::newRow("300 with markup: first 194, as plain text")
        << u"<b>Aprexa</b>\nline"_s << QString(300, u'x') << context(Mode::Draft, true) << false
        << QString(u"<b>Aprexa</b>\nline "_s + QString(300, u'x')).left(194);
    // The lot number takes the place of the description, which is left out entirely.
    QTest::newRow("disbursement: name and lot, never cut")
        << name << description194 << context(Mode::Disbursement, true) << false
        << name + u" LOT-7"_s;
    // 100 + 1 + 93 + 6 makes 200 characters, above the 194 at which an ordinary new request is
    // cut, and the text still stays whole.
    QTest::newRow("nil with a disbursement order: three parts, never cut")
        << name << description194 << context(Mode::NewRequest, true) << true
        << name + u' ' + description194 + u" LOT-7"_s;
}

void TestRequestFormLineDisplay::productText()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(LD::Context, ctx);
    QFETCH(bool, orderIsDisbursement);
    QFETCH(QString, text);
    LD::Line l;
    l.productname = name;
    l.productdescription = description;
    // Every row gets a lot number, so the rows that expect none also prove that it is left out for
    // ordinary orders.
    l.productlotnumber = u"LOT-7"_s;
    // The flag is set on the fetched copy because context() has no parameter for it.
    ctx.orderIsDisbursement = orderIsDisbursement;
    QCOMPARE(LD::display(l, ctx).productText, text);
}

QTEST_GUILESS_MAIN(TestRequestFormLineDisplay)
#include "tst_RequestFormLineDisplay.moc"
