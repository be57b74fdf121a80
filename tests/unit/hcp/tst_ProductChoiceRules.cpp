/*
 * The tests call ProductChoiceRules with rows of two kinds: allocations, and RepInventory batches
 * when the disbursement flag is set. That flag must agree with the entity of the row handed over,
 * because it decides which attributes are read. A fresh store gets sample allocations and batches
 * in init(); row() then adds single objects to the same context for one test. The tests follow the
 * picker's course from the listed rows through their texts and the duplicate check to the working
 * line that is inserted.
 */
#include "app/AppDelegate.h"
#include "hcp/ProductChoiceRules.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/ActiveOrder.h"
#include "support/SampleHcps.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using Values = QMap<QString, QVariant>;
// The alias keeps the comma of the QMap type out of the macro's argument.
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(ProductChoiceRules::ConfirmPath)

// What the product picker lists, the texts of its rows, the duplicate refusals of its two
// ways of confirming and the working line it adds.
class tst_ProductChoiceRules : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listed_data();
    void listed();
    void allocationTexts_data();
    void allocationTexts();
    void batchTexts();
    void duplicates_data();
    void duplicates();
    void workingLineCopiesTheRow_data();
    void workingLineCopiesTheRow();

private:
    // Dereferences m_app, so it may be used only between init() and cleanup().
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    // The values are QVariants, so that a test can store the same amount or id as a number or as a
    // text.
    ManagedObject row(const QString& entity, const Values& values);
    QStringList names(const FetchRequest& request);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void tst_ProductChoiceRules::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
    SampleHcps::insertAllocations(context());
    SampleHcps::insertInventory(context());
    // The samples are saved, while the objects added later through row() are left unsaved.
    QVERIFY(context().save());
}

void tst_ProductChoiceRules::cleanup()
{
    m_app.reset();
    m_sandbox.reset();
}

ManagedObject tst_ProductChoiceRules::row(const QString& entity, const Values& values)
{
    ManagedObject object = context().insertNewObject(entity);
    for (auto it = values.begin(); it != values.end(); ++it)
        object.setValue(it.key(), it.value());
    return object;
}

// Gives each hit as "product/lot code" for batches and "product/territory" for other entities, so
// that equal product names can be told apart.
QStringList tst_ProductChoiceRules::names(const FetchRequest& request)
{
    QStringList found;
    bool ok = false;
    // The entity is taken from the request itself, so a request for the wrong entity shows up in
    // the labels.
    const bool batches = request.entityName() == u"RepInventory"_s;
    for (const ManagedObject& object : context().executeFetchRequest(request, &ok))
        found.append(object.value(u"productname"_s).toString() + u'/' +
                     object.value(batches ? u"lotcode"_s : u"territoryid"_s).toString());
    // Marks a failed fetch in the list; otherwise it would pass for the empty result that several
    // data rows expect.
    if (!ok)
        found.append(u"(failed)"_s);
    return found;
}

void tst_ProductChoiceRules::listed_data()
{
    QTest::addColumn<bool>("disbursement");
    QTest::addColumn<QVariant>("territory");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // The three names also fix the order, which is by product name.
    QTest::newRow("the territory's allocations, whatever their availability")
        << false << QVariant(u"T01"_s) << QString()
        << QStringList{u"Arvelia/T01"_s, u"Bexitrol/T01"_s, u"Cardiolex/T01"_s};
    QTest::newRow("another territory") << false << QVariant(u"T02"_s) << QString()
                                       << QStringList{u"Arvelia/T02"_s, u"Dermanyl/T02"_s};
    QTest::newRow("a territory without allocations")
        << false << QVariant(u"T09"_s) << QString() << QStringList{};
    // An invalid territory lists nothing, rather than lifting the filter and listing the
    // allocations of all territories.
    QTest::newRow("no territory") << false << QVariant() << QString() << QStringList{};
    QTest::newRow("search in the name, folded")
        << false << QVariant(u"T02"_s) << u"DERMA"_s << QStringList{u"Dermanyl/T02"_s};
    // "comprimes" does not occur in the product name shown, so the hit comes from the description.
    QTest::newRow("search in the description, accents folded")
        << false << QVariant(u"T01"_s) << u"comprimes"_s << QStringList{u"Arvelia/T01"_s};
    // The same word finds the T02 allocation here and the T01 one above, so the search narrows the
    // territory filter and does not replace it.
    QTest::newRow("search stays inside the territory")
        << false << QVariant(u"T02"_s) << u"comprimés"_s << QStringList{u"Arvelia/T02"_s};
    // The quotes and the percent sign are searched for literally. No product contains them, so
    // nothing is found.
    QTest::newRow("search text with quotes and percent")
        << false << QVariant(u"T01"_s) << u"%' OR '1'='1"_s << QStringList{};
    // Batches are listed without a territory, where allocations would give an empty list. Two
    // batches of one product are separate entries.
    QTest::newRow("every batch with a name")
        << true << QVariant() << QString()
        << QStringList{u"Arvelia/L2025-0001"_s, u"Arvelia/L2025-0002"_s, u"Dermanyl/L2025-0107"_s};
    // The territory does not matter for batches: T01 has no Dermanyl allocation, yet the Dermanyl
    // batch is found.
    QTest::newRow("batches by search")
        << true << QVariant(u"T01"_s) << u"derm"_s << QStringList{u"Dermanyl/L2025-0107"_s};
}

void tst_ProductChoiceRules::listed()
{
    QFETCH(bool, disbursement);
    QFETCH(QVariant, territory);
    QFETCH(QString, text);
    // A batch without a name is never listed.
    row(u"RepInventory"_s, {{u"lotcode"_s, u"NONAME"_s}, {u"productid"_s, u"9"_s}});
    // The batch before this one has no name set at all and this one has an empty text; the filter
    // must drop both.
    row(u"RepInventory"_s, {{u"lotcode"_s, u"EMPTY"_s}, {u"productname"_s, u""_s}});
    QTEST(names(ProductChoiceRules::listRequest(disbursement, territory, text)), "found");
}

void tst_ProductChoiceRules::allocationTexts_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    // The detail is the smaller of the two amounts, here 5 out of 12 and 5. The title joins name
    // and description with two blanks.
    QTest::newRow("order maximum below the allocation")
        << Values{{u"productname"_s, u"Arvelia"_s},
                  {u"productdescription"_s, u"10 mg"_s},
                  {u"avail_allocation"_s, qint64(12)},
                  {u"ordermax"_s, qint64(5)}}
        << u"Arvelia  10 mg"_s << u"5"_s;
    // The allocation keeps its fraction, since 2.5 is below 10. A missing description still leaves
    // the two blanks after the name.
    QTest::newRow("a decimal allocation") << Values{{u"productname"_s, u"B"_s},
                                                    {u"avail_allocation"_s, 2.5},
                                                    {u"ordermax"_s, qint64(10)}}
                                          << u"B  "_s << u"2.5"_s;
    // With a missing maximum taken as 0, the smaller of 8 and 0 is shown.
    QTest::newRow("no order maximum counts as 0")
        << Values{{u"productname"_s, u"C"_s}, {u"avail_allocation"_s, qint64(8)}} << u"C  "_s
        << u"0"_s;
    // Amounts stored as texts are read as numbers, and the smaller one, 7, is shown.
    QTest::newRow("amounts sent as text")
        << Values{{u"avail_allocation"_s, u"7"_s}, {u"ordermax"_s, u"9"_s}} << u"  "_s << u"7"_s;
    // The lower bound is not 0: a negative allocation passes through as it is.
    QTest::newRow("a negative allocation")
        << Values{{u"avail_allocation"_s, qint64(-3)}, {u"ordermax"_s, qint64(4)}} << u"  "_s
        << u"-3"_s;
    // 40 + 2 + 41 gives 83 characters, three over the limit. The first 80 are kept and the dots
    // come on top, so the result is 83 characters long again.
    const QString name(40, u'N');
    const QString description(41, u'd');
    QTest::newRow("a long title is cut to 80 characters")
        << Values{{u"productname"_s, name}, {u"productdescription"_s, description}}
        << QString(name + u"  "_s + description).left(80) + u"..."_s << u"0"_s;
    // The name has 38 + 2 = 40 characters, so with two blanks and the 38 of the description the
    // title is exactly 80 and gets no dots.
    const QString exact(38, u'x');
    QTest::newRow("80 characters stay whole")
        << Values{{u"productname"_s, QString(exact + u"xx"_s)}, {u"productdescription"_s, exact}}
        << exact + u"xx  "_s + exact << u"0"_s;
}

void tst_ProductChoiceRules::allocationTexts()
{
    QFETCH(Values, values);
    const ManagedObject allocation = row(u"Allocation"_s, values);
    QTEST(ProductChoiceRules::title(allocation, false), "title");
    QTEST(ProductChoiceRules::detail(allocation, false), "detail");
}

void tst_ProductChoiceRules::batchTexts()
{
    // Longer than 80 characters by itself, so the shortening used for allocation titles would show
    // here.
    const QString longName(90, u'Z');
    // For a batch the title takes the lot code in place of the description, and the detail is the
    // available quantity without any maximum.
    const ManagedObject batch = row(
        u"RepInventory"_s,
        {{u"productname"_s, longName}, {u"lotcode"_s, u"L-1"_s}, {u"qtyavailable"_s, qint64(14)}});
    // Batch titles are not shortened.
    QCOMPARE(ProductChoiceRules::title(batch, true), longName + u"  L-1"_s);
    QCOMPARE(ProductChoiceRules::detail(batch, true), u"14"_s);
}

void tst_ProductChoiceRules::duplicates_data()
{
    QTest::addColumn<bool>("disbursement");
    // The attributes of the one order line that exists before the choice; an empty map stands for
    // no line.
    QTest::addColumn<Values>("existingLine");
    QTest::addColumn<ProductChoiceRules::ConfirmPath>("path");
    QTest::addColumn<bool>("refused");
    using P = ProductChoiceRules::ConfirmPath;
    // Product 501 in territory T01 is also what duplicates() chooses, so this line is an exact
    // match and the next one differs in the territory alone.
    const Values sameTerritory{{u"productid"_s, u"501"_s}, {u"territoryid"_s, u"T01"_s}};
    const Values otherTerritory{{u"productid"_s, u"501"_s}, {u"territoryid"_s, u"T02"_s}};
    QTest::newRow("no line yet, Done") << false << Values{} << P::DoneButton << false;
    QTest::newRow("no line yet, segue") << false << Values{} << P::Segue << false;
    QTest::newRow("same product and territory, Done")
        << false << sameTerritory << P::DoneButton << true;
    QTest::newRow("same product and territory, segue")
        << false << sameTerritory << P::Segue << true;
    // The Done path compares product and territory, so a T02 line does not block a T01 choice.
    QTest::newRow("product of another territory, Done adds it")
        << false << otherTerritory << P::DoneButton << false;
    // The segue path compares the product id alone for allocations, so the same line is refused
    // here. The two paths must not be merged without changing this.
    QTest::newRow("product of another territory, the segue refuses it")
        << false << otherTerritory << P::Segue << true;
    // The text "501" and the number 501 do not match, even on the segue path where the territory
    // plays no part.
    QTest::newRow("the same product id as a number is another product")
        << false << Values{{u"productid"_s, qint64(501)}, {u"territoryid"_s, u"T01"_s}} << P::Segue
        << false;
    // For a disbursement the product and the lot number are compared on both paths, so a second
    // batch of the same product is allowed.
    const Values sameBatch{{u"productid"_s, u"501"_s}, {u"productlotnumber"_s, u"L2025-0001"_s}};
    const Values otherBatch{{u"productid"_s, u"501"_s}, {u"productlotnumber"_s, u"L2025-0002"_s}};
    QTest::newRow("the same batch, Done") << true << sameBatch << P::DoneButton << true;
    QTest::newRow("the same batch, segue") << true << sameBatch << P::Segue << true;
    QTest::newRow("another batch of the product, Done")
        << true << otherBatch << P::DoneButton << false;
    QTest::newRow("another batch of the product, segue") << true << otherBatch << P::Segue << false;
}

void tst_ProductChoiceRules::duplicates()
{
    QFETCH(bool, disbursement);
    QFETCH(Values, existingLine);
    QFETCH(ProductChoiceRules::ConfirmPath, path);
    // An empty map must not add a line without values, or the cases with no line yet would not be
    // what they say.
    if (!existingLine.isEmpty())
        row(ActiveOrder::entityName(), existingLine);
    // The chosen row is the same for all cases of its kind; the existing line and the path vary.
    const ManagedObject chosen =
        disbursement
            ? row(u"RepInventory"_s, {{u"productid"_s, u"501"_s}, {u"lotcode"_s, u"L2025-0001"_s}})
            : row(u"Allocation"_s, {{u"productid"_s, u"501"_s}, {u"territoryid"_s, u"T01"_s}});
    // The territory is passed separately from the chosen row and is T01 for disbursements too,
    // although their row has none.
    QTEST(
        ProductChoiceRules::isDuplicate(context(), chosen, disbursement, path, QVariant(u"T01"_s)),
        "refused");
}

void tst_ProductChoiceRules::workingLineCopiesTheRow_data()
{
    QTest::addColumn<bool>("disbursement");
    QTest::addColumn<Values>("source");
    QTest::addColumn<Values>("line");
    // Serves as source and as expected line, because the attributes of an allocation keep their
    // names in the working line.
    const Values allocation{{u"territoryid"_s, u"T01"_s},
                            {u"territoryname"_s, u"Nord"_s},
                            {u"productid"_s, u"501"_s},
                            {u"productname"_s, u"Arvelia"_s},
                            {u"productdescription"_s, u"10 mg"_s},
                            {u"max_computed"_s, qint64(60)},
                            {u"avail_allocation"_s, qint64(-2)},
                            {u"avail_inventory"_s, qint64(0)},
                            {u"lowlevelquantity"_s, qint64(5)},
                            {u"ordermax"_s, qint64(4)}};
    // Copied unchanged, negative and zero amounts too.
    QTest::newRow("from an allocation") << false << allocation << allocation;
    // Two attributes change their names on the way: lotcode becomes productlotnumber and
    // qtyavailable becomes avail_inventory. The quantity 0 is carried over, not left out.
    QTest::newRow("from a batch") << true
                                  << Values{{u"productid"_s, u"504"_s},
                                            {u"productname"_s, u"Dermanyl"_s},
                                            {u"productdescription"_s, u"crème"_s},
                                            {u"lotcode"_s, u"L-7"_s},
                                            {u"qtyavailable"_s, qint64(0)}}
                                  << Values{{u"productid"_s, u"504"_s},
                                            {u"productname"_s, u"Dermanyl"_s},
                                            {u"productdescription"_s, u"crème"_s},
                                            {u"productlotnumber"_s, u"L-7"_s},
                                            {u"avail_inventory"_s, qint64(0)}};
}

void tst_ProductChoiceRules::workingLineCopiesTheRow()
{
    QFETCH(bool, disbursement);
    QFETCH(Values, source);
    QFETCH(Values, line);
    const ManagedObject chosen = row(disbursement ? u"RepInventory"_s : u"Allocation"_s, source);
    // The inserted line is returned, so it can be checked directly without a fetch.
    const ManagedObject made =
        ProductChoiceRules::insertWorkingLine(context(), chosen, disbursement);
    // Compares just the attributes named in the expected map, so those that must stay unset need
    // the checks after the loop.
    for (auto it = line.begin(); it != line.end(); ++it)
        QCOMPARE(made.value(it.key()), it.value());
    // A new line has no quantity entered by the user; an invalid QVariant is not the same as 0.
    QVERIFY(!made.value(u"user_input"_s).isValid());
    // A batch carries no territory, and the working line must not make one up.
    if (disbursement)
        QVERIFY(!made.value(u"territoryid"_s).isValid());
}

QTEST_MAIN(tst_ProductChoiceRules)
#include "tst_ProductChoiceRules.moc"
