/*
 * Runs the store engine against a real SQLite file in a sandbox folder. Before each test or data
 * row, init() opens a coordinator on m_path and puts one context on top, and cleanup() takes them
 * down in reverse. Tests change records through m_context. Where the file's own content matters,
 * they open a second coordinator on the same path, since that one shares no handles or uncommitted
 * writes with the first. Injected faults are static state outside the fixture, so they are reset
 * on both sides of a test and armed just before the call meant to fail.
 */
#include "TestModel.h"

#include "platform/foundation/MainQueue.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreFaultInjection.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

// QTest keeps table cells as QVariant, so a type used with addColumn() and QFETCH() has to be
// registered with the meta-type system first.
Q_DECLARE_METATYPE(Predicate)
Q_DECLARE_METATYPE(SortDescriptor)

namespace {
const QString g_item = QStringLiteral("Item");

// Keeps the order of the input, so callers can check sorting as well as membership. A record
// without a label contributes an empty string instead of being skipped, which keeps the list as
// long as the fetch result.
QStringList labels(const QList<ManagedObject>& objects)
{
    QStringList result;
    for (const ManagedObject& object : objects)
        result.append(object.value(QStringLiteral("label")).toString());
    return result;
}

// Gives mode 0600 for files and, with the execute bit that a directory needs to be entered, 0700
// for folders.
QFileDevice::Permissions ownerOnly(bool executable)
{
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    return permissions;
}

QFileDevice::Permissions unixPermissions(const QString& path)
{
    // QFile reports the user bits twice (owner and user); compare the owner/group/other ones.
    const QFileDevice::Permissions all = QFile::permissions(path);
    // Group and other bits stay in the mask on purpose: one stray read bit there makes the
    // comparison with ownerOnly() fail.
    return all & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}
} // namespace

// The store engine: values, predicates, sorting, the write-through context, relationships,
// migration, permissions, failures and the fetched-results controller.
class TestStoreEngine : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this pair around each test function and around each row of a data-driven one, so
    // no row sees records left by another.
    void init();
    void cleanup();

    // QTest pairs a slot with its _data slot by name, and QFETCH() looks columns up by name and
    // type. Renaming a column or changing its type has to be done in both functions.
    void valuesKeepTheirKind_data();
    void valuesKeepTheirKind();
    void predicates_data();
    void predicates();
    void unknownKeyFailsTheFetch();
    void sorting_data();
    void sorting();
    void fetchLimitAndCount();

    void fetchesSeeUnsavedChanges();
    void saveWithoutChangesDoesNothing();
    void handlesKeepTheirIdentity();
    void deletedHandleReadsAbsent();
    void cascadeAndNullify();
    void relationshipToUnsavedRecord();
    void deleteAllObjects();
    void bulkChangeCommitsOnce();

    void migrationAddsMissingColumnsAndTables();
    void storeFilesAreOwnerOnly();
    void corruptedFileIsLeftAlone();
    void injectedWriteFailure();
    void injectedCommitFailureKeepsChanges();
    void closedStoreFailsEveryOperation();

    void resultsControllerSections();
    void resultsControllerFollowsSaves();
    void resultsControllerReadFailure();
    void workerThreadHandsStoreWorkToMain();

private:
    // Returns null when the store can't be opened. Passing false builds the model without its
    // extra part, which the migration test uses as the older schema.
    std::unique_ptr<PersistentStoreCoordinator> openCoordinator(bool withExtra = true);
    // Leaves the new record unsaved; tests call save() themselves when they need it committed.
    ManagedObject insertItem(const QString& label, const QVariant& v = {});
    QStringList committedLabels();

    // Members are destroyed in reverse order of declaration: context, coordinator, path, sandbox.
    // The context is built on a raw pointer to the coordinator, and the coordinator has files open
    // inside the sandbox, so this order must stay.
    std::unique_ptr<TestSandbox> m_sandbox;
    QString m_path;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    std::unique_ptr<ManagedObjectContext> m_context;
};

// Several coordinators may be open on m_path at once; the tests rely on this to read the file
// beside the live m_coordinator.
std::unique_ptr<PersistentStoreCoordinator> TestStoreEngine::openCoordinator(bool withExtra)
{
    auto coordinator = std::make_unique<PersistentStoreCoordinator>(TestModel::create(withExtra));
    if (!coordinator->addSqliteStore(m_path))
        return nullptr;
    return coordinator;
}

// The sandbox comes first because the store path is taken from it. A failed open stops at the
// QVERIFY, before a context could be built on a null coordinator.
void TestStoreEngine::init()
{
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    m_path = QDir(m_sandbox->documents()).filePath(QStringLiteral("test.sqlite"));
    m_coordinator = openCoordinator();
    QVERIFY(m_coordinator);
    m_context = std::make_unique<ManagedObjectContext>(m_coordinator.get());
}

void TestStoreEngine::cleanup()
{
    // A test that stops at a failed check may leave a fault armed, so it is cleared here before
    // the context and coordinator shut down.
    StoreFaultInjection::reset();
    m_context.reset();
    m_coordinator.reset();
    m_sandbox.reset();
}

// Without a second argument v is set to an invalid QVariant, which the store treats as absent, not
// as empty text.
ManagedObject TestStoreEngine::insertItem(const QString& label, const QVariant& v)
{
    ManagedObject item = m_context->insertNewObject(g_item);
    item.setValue(QStringLiteral("label"), label);
    item.setValue(QStringLiteral("v"), v);
    return item;
}

// What another connection sees: only committed rows.
QStringList TestStoreEngine::committedLabels()
{
    auto reader = openCoordinator();
    // A failed open yields a one-element marker instead of an empty list. Otherwise a test that
    // expects no committed rows would pass although nothing had been read.
    if (!reader)
        return {QStringLiteral("<cannot open>")};
    ManagedObjectContext context(reader.get());
    return labels(context.executeFetchRequest(FetchRequest(g_item)));
}

// Each row gives the attribute to set, the value written and the value a new connection must
// return. The last two differ where the store normalises: int to qlonglong, a null pointer to
// absent, a local time to UTC.
void TestStoreEngine::valuesKeepTheirKind_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    // 23:30:15.250 at one hour east of UTC, so the stored instant is 22:30:15.250 UTC on the same
    // day.
    const QDateTime offsetTime(QDate(2024, 3, 9), QTime(23, 30, 15, 250), Qt::OffsetFromUTC, 3600);
    QTest::newRow("text stays text")
        << "v" << QVariant(QStringLiteral("7")) << QVariant(QStringLiteral("7"));
    // An int goes in and a qlonglong comes out. The expected cell spells out that type because the
    // test compares type ids too.
    QTest::newRow("number stays number") << "v" << QVariant(7) << QVariant(qlonglong(7));
    QTest::newRow("decimal") << "price" << QVariant(2.5) << QVariant(2.5);
    // The empty Latin-1 literal gives a string that is empty but not null, which the store must
    // keep apart from an absent value.
    QTest::newRow("empty text is a value")
        << "v" << QVariant(QString(QLatin1String(""))) << QVariant(QString(QLatin1String("")));
    QTest::newRow("JSON null is absent") << "v" << QVariant::fromValue(nullptr) << QVariant();
    QTest::newRow("boolean") << "flag" << QVariant(true) << QVariant(true);
    QTest::newRow("date keeps its instant")
        << "when" << QVariant(offsetTime) << QVariant(offsetTime.toUTC());
    // The length is passed explicitly because the first byte is zero; without it QByteArray would
    // stop there and store nothing.
    QTest::newRow("bytes") << "blob" << QVariant(QByteArray("\x00\x01\xff", 3))
                           << QVariant(QByteArray("\x00\x01\xff", 3));
    // The second element checks that an empty entry survives the round trip and the list still has
    // two elements.
    QTest::newRow("transformable list")
        << "list" << QVariant(QStringList{QStringLiteral("a"), QString()})
        << QVariant(QStringList{QStringLiteral("a"), QString()});
    QTest::newRow("accented text") << "v" << QVariant(QStringLiteral("Hélène Ørsted 😀"))
                                   << QVariant(QStringLiteral("Hélène Ørsted 😀"));
}

// Sets the value through one connection, saves, and reads it back through another, so a conversion
// lost on the way to disk can't be hidden by the value still held in memory.
void TestStoreEngine::valuesKeepTheirKind()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);

    ManagedObject item = insertItem(QStringLiteral("a"));
    item.setValue(key, stored);
    QVERIFY(m_context->save());

    // A fresh connection reads what the file holds, not the handle's memory.
    auto reader = openCoordinator();
    QVERIFY(reader);
    ManagedObjectContext context(reader.get());
    const QList<ManagedObject> rows = context.executeFetchRequest(FetchRequest(g_item));
    QCOMPARE(rows.size(), 1);
    const QVariant read = rows.first().value(key);
    QCOMPARE(read.isValid(), expected.isValid());
    if (expected.isValid()) {
        // Comparing the variants alone is too lenient, since Qt treats an int 7 and a qlonglong 7
        // as equal. The type id is checked first to pin the kind as well as the value.
        QCOMPARE(read.typeId(), expected.typeId());
        QCOMPARE(read, expected);
    }
    // In Qt a null QString equals an empty one, so the comparison above would accept either. Text
    // that was stored has to come back non-null.
    if (expected.typeId() == QMetaType::QString)
        QVERIFY(!read.toString().isNull());
}

// Expected cells name rows by label in any order; predicates() sorts them before comparing. All
// the rows query the attribute v, which holds both texts and numbers.
void TestStoreEngine::predicates_data()
{
    using Folding = TextFolding;
    QTest::addColumn<Predicate>("predicate");
    QTest::addColumn<QStringList>("expected");

    const QString v = QStringLiteral("v");
    // Splits a space-separated string into labels, so a label used in this table can't contain a
    // space.
    const auto list = [](const char* text) {
        return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    const Folding::Options c = Folding::CaseInsensitive;
    const Folding::Options d = Folding::DiacriticInsensitive;
    const Folding::Options cd = c | d;

    // Rows (see predicates()): text7 "7", num7 7, real 7.5, x "X", absent, empty "",
    // helene "Hélène", upper "HELENE", decomposed "Hélène" in decomposed form, pct "50%_off",
    // quote "O'Brien*?", digits 12345.
    QTest::newRow("= text is not the number")
        << Predicate::equal(v, QStringLiteral("7")) << list("text7");
    QTest::newRow("= number is not the text") << Predicate::equal(v, 7) << list("num7");
    // Numbers compare by value across storage kinds: 7.0 finds the integer 7, but neither the text
    // "7" nor 7.5.
    QTest::newRow("= number across int/real") << Predicate::equal(v, 7.0) << list("num7");
    // An absent value counts as different from "X". Plain SQL would drop it, since comparing with
    // NULL is neither true nor false. Of the thirteen rows, just x is left out here.
    QTest::newRow("!= holds for absent")
        << Predicate::notEqual(v, QStringLiteral("X"))
        << list("text7 num7 real x_lower absent empty helene upper decomposed pct quote digits");
    QTest::newRow("NOT IN holds for absent")
        << !Predicate::in(v, {QStringLiteral("X"), QStringLiteral("7")})
        << list("num7 real x_lower absent empty helene upper decomposed pct quote digits");
    QTest::newRow("IN") << Predicate::in(v, {QStringLiteral("X"), QStringLiteral("7")})
                        << list("text7 x");
    // Membership in an empty list is false for each row, so the negated form below must return all
    // thirteen, the absent one included.
    QTest::newRow("IN empty list") << Predicate::in(v, {}) << QStringList();
    QTest::newRow("NOT IN empty list")
        << !Predicate::in(v, {})
        << list("text7 num7 real x x_lower absent empty helene upper decomposed pct quote digits");
    // Comparing with an invalid QVariant asks for absence. The row holding empty text doesn't
    // match, as an empty string is a value.
    QTest::newRow("= nil") << Predicate::equal(v, QVariant()) << list("absent");
    QTest::newRow("!= nil")
        << Predicate::notEqual(v, QVariant())
        << list("text7 num7 real x x_lower empty helene upper decomposed pct quote digits");
    QTest::newRow("NOT = holds for absent")
        << !Predicate::equal(v, QStringLiteral("X"))
        << list("text7 num7 real x_lower absent empty helene upper decomposed pct quote digits");
    // Text operators see a number through its digits: 12345 reads as "12345", which contains "23"
    // and begins with "123".
    QTest::newRow("contains a number's digits")
        << Predicate::contains(v, QStringLiteral("23")) << list("digits");
    QTest::newRow("begins with a number's digits")
        << Predicate::beginsWith(v, QStringLiteral("123")) << list("digits");
    // Finds "7", 7 and 7.5 alike; 12345 has no 7 in it.
    QTest::newRow("contains over text and numbers")
        << Predicate::contains(v, QStringLiteral("7")) << list("text7 num7 real");
    // Without options the characters must match exactly, so the row that stores its accents as
    // separate combining marks isn't found by a precomposed needle.
    QTest::newRow("contains is exact without options")
        << Predicate::contains(v, QStringLiteral("élè")) << list("helene");
    QTest::newRow("contains is case-sensitive without [c]")
        << Predicate::contains(v, QStringLiteral("x")) << list("x_lower");
    QTest::newRow("contains[c]") << Predicate::contains(v, QStringLiteral("x"), c)
                                 << list("x x_lower");
    // Once an option is set, composed and decomposed accents match each other. The accents
    // themselves still count, so plain "HELENE" stays out.
    QTest::newRow("contains[c] folds accented capitals")
        << Predicate::contains(v, QStringLiteral("HÉLÈNE"), c) << list("helene decomposed");
    // Folding accents alone keeps case significant: "Helene" matches both accented spellings but
    // not "HELENE". The next row adds case folding and gains it.
    QTest::newRow("contains[d]") << Predicate::contains(v, QStringLiteral("Helene"), d)
                                 << list("helene decomposed");
    QTest::newRow("contains[cd] helene finds Hélène")
        << Predicate::contains(v, QStringLiteral("helene"), cd) << list("helene upper decomposed");
    QTest::newRow("beginswith[cd]")
        << Predicate::beginsWith(v, QStringLiteral("hél"), cd) << list("helene upper decomposed");
    // "lène" occurs inside the name but not at its start, so a begins-with test that fell back to
    // searching anywhere would be caught here.
    QTest::newRow("beginswith is a prefix test")
        << Predicate::beginsWith(v, QStringLiteral("lène"), cd) << QStringList();
    // This differs from QString::contains(), which is true for an empty needle. Here neither a
    // null nor an empty needle matches a row, with or without folding.
    QTest::newRow("empty needle matches nothing")
        << Predicate::contains(v, QString(), cd) << QStringList();
    QTest::newRow("empty needle, beginswith")
        << Predicate::beginsWith(v, QStringLiteral("")) << QStringList();
    // The percent sign and, in the next row, the underscore are wildcards in SQL LIKE. They must
    // be taken literally, with folding on or off, so each finds just "50%_off".
    QTest::newRow("% is a value") << Predicate::contains(v, QStringLiteral("%")) << list("pct");
    QTest::newRow("_ is a value") << Predicate::contains(v, QStringLiteral("_"), cd) << list("pct");
    QTest::newRow("' is a value") << Predicate::contains(v, QStringLiteral("'")) << list("quote");
    QTest::newRow("* and ? are values")
        << Predicate::contains(v, QStringLiteral("*?"), c) << list("quote");
    // As a wildcard this would match any text. Taken literally it matches none, because "50%_off"
    // has its percent sign in third place.
    QTest::newRow("% does not begin everything")
        << Predicate::beginsWith(v, QStringLiteral("%")) << QStringList();
    // The whole string is one value to compare with. If it became part of the SQL text, its quote
    // would end the literal and the OR would let other rows through.
    QTest::newRow("= with quote injection")
        << Predicate::equal(v, QStringLiteral("X' OR '1'='1")) << QStringList();
    // The parentheses are required: << binds tighter than || and &&, so without them the row would
    // receive just the first predicate.
    QTest::newRow("OR") << (Predicate::equal(v, QStringLiteral("X")) || Predicate::equal(v, 7))
                        << list("num7 x");
    // "O'Brien*?" qualifies through its e. "HELENE" passes the case-folded search and is then
    // removed by the second condition.
    QTest::newRow("AND") << (Predicate::contains(v, QStringLiteral("e"), c) &&
                             Predicate::notEqual(v, QStringLiteral("HELENE")))
                         << list("helene decomposed quote");
    // Negation leaves out the absent row here, unlike in the NOT IN case above, because absence is
    // itself one of the alternatives being negated.
    QTest::newRow("NOT over OR")
        << !(Predicate::equal(v, QStringLiteral("X")) || Predicate::equal(v, QVariant()))
        << list("text7 num7 real x_lower empty helene upper decomposed pct quote digits");
    // Ordering against a number considers numbers alone: 7 and 7.5 are below 8, 12345 is not, and
    // the text "7" is skipped although it looks numeric.
    QTest::newRow("< skips absent and texts") << Predicate::less(v, 8) << list("num7 real");
    // Absent and empty rows both fail, while numbers pass because their text form has a length.
    QTest::newRow("text length > 0")
        << Predicate::textLengthGreaterThan(v, 0)
        << list("text7 num7 real x x_lower helene upper decomposed pct quote digits");
    // An empty conjunction is neutral, so combining it with another condition leaves that
    // condition's result. An empty disjunction, in the next row, matches nothing.
    QTest::newRow("empty AND is true")
        << (Predicate::all({}) && Predicate::equal(v, QStringLiteral("X"))) << list("x");
    QTest::newRow("empty OR is false") << Predicate::any({}) << QStringList();
}

// Fills the same thirteen records for each predicate and requires the fetch and the count to agree
// with the expected labels.
void TestStoreEngine::predicates()
{
    QFETCH(Predicate, predicate);
    QFETCH(QStringList, expected);

    const QList<std::pair<const char*, QVariant>> rows = {
        {"text7", QStringLiteral("7")},
        {"num7", 7},
        {"real", 7.5},
        {"x", QStringLiteral("X")},
        {"x_lower", QStringLiteral("x")},
        {"absent", QVariant()},
        {"empty", QString(QLatin1String(""))},
        {"helene", QStringLiteral("Hélène")},
        {"upper", QStringLiteral("HELENE")},
        {"decomposed", QStringLiteral("He\u0301le\u0300ne")},
        {"pct", QStringLiteral("50%_off")},
        {"quote", QStringLiteral("O'Brien*?")},
        {"digits", 12345},
    };
    // Half saved, half only written through: both must answer alike.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        insertItem(QString::fromUtf8(rows.at(i).first), rows.at(i).second);
        // With thirteen rows the save comes after index 6, "empty". Seven records are then
        // committed, and the six from "helene" on are still pending when the query runs.
        if (i == rows.size() / 2)
            QVERIFY(m_context->save());
    }

    FetchRequest request(g_item);
    request.setPredicate(predicate);
    request.setSortDescriptors({SortDescriptor(QStringLiteral("label"))});
    // Starts at the opposite of the wanted outcome, so the check proves that the fetch reported
    // success itself.
    bool ok = false;
    const QList<ManagedObject> found = m_context->executeFetchRequest(request, &ok);
    QVERIFY(ok);
    // The fetch sorts by label, so the expected labels are put in the same order. They are plain
    // ASCII, for which QStringList::sort() and the store's plain comparison agree.
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    QCOMPARE(labels(found), sortedExpected);
    QCOMPARE(m_context->countForFetchRequest(request), qint64(expected.size()));
}

// An unknown attribute must be reported as a failure through ok. An empty list alone would look
// like a query that found nothing.
void TestStoreEngine::unknownKeyFailsTheFetch()
{
    insertItem(QStringLiteral("a"), 1);
    FetchRequest request(g_item);
    request.setPredicate(Predicate::equal(QStringLiteral("nosuch"), 1));
    bool ok = true;
    // The expected warning has to be registered before the call that logs it. QTest also fails the
    // test if the message never arrives, so this checks the logging too.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no attribute nosuch")));
    QVERIFY(m_context->executeFetchRequest(request, &ok).isEmpty());
    QVERIFY(!ok);
}

// The order column lists positions in values as the sorted result should show them. A change to a
// value list therefore means working out its order lists again.
void TestStoreEngine::sorting_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<SortDescriptor>("sort");
    QTest::addColumn<QList<int>>("order"); // indexes into values

    using Comparison = SortDescriptor::Comparison;
    const QVariantList texts = {QStringLiteral("b"), QStringLiteral("B"),  QVariant(),
                                QStringLiteral("a"), QStringLiteral("10"), QStringLiteral("9")};
    // Reads back as absent, "10", "9", "B", "a", "b": character codes decide, so digits precede
    // capitals and capitals precede small letters.
    QTest::newRow("plain ascending, absent first")
        << "v" << texts << SortDescriptor(QStringLiteral("v")) << QList<int>{2, 4, 5, 1, 3, 0};
    QTest::newRow("plain descending, absent last")
        << "v" << texts << SortDescriptor(QStringLiteral("v"), false)
        << QList<int>{0, 3, 1, 5, 4, 2};

    const QVariantList references = {
        QStringLiteral("100"), QStringLiteral("a100"), QStringLiteral("9"),  QStringLiteral("A10"),
        QStringLiteral("10"),  QStringLiteral("a9"),   QStringLiteral("009")};
    // The order is 009, 9, 10, 100, a9, A10, a100. Digit runs compare by value and case is
    // ignored.
    QTest::newRow("numeric-aware ascending")
        << "v" << references
        << SortDescriptor(QStringLiteral("v"), true, Comparison::LocalizedStandard)
        << QList<int>{6, 2, 4, 0, 5, 3, 1};
    // The exact reverse of the ascending order, including 9 before 009. Those two are therefore
    // ordered by a tie-break of their own and not by insertion.
    QTest::newRow("numeric-aware descending")
        << "v" << references
        << SortDescriptor(QStringLiteral("v"), false, Comparison::LocalizedStandard)
        << QList<int>{1, 3, 5, 0, 4, 2, 6};
    // Gives a, b, e, É. The accented letter sorts beside e instead of after the alphabet, and
    // follows it although it was inserted earlier, so the accent decides between otherwise equal
    // letters.
    QTest::newRow("numeric-aware ignores case and accents")
        << "v"
        << QVariantList{QStringLiteral("b"), QStringLiteral("É"), QStringLiteral("a"),
                        QStringLiteral("e")}
        << SortDescriptor(QStringLiteral("v"), true, Comparison::LocalizedStandard)
        << QList<int>{2, 0, 3, 1};

    const QDateTime base(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    // The clock readings are 17:00, 11:59 and 04:01, but the instants are 12:00, 11:59 and 12:01
    // UTC. Sorting the readings as text would give 2, 1, 0 instead of 1, 0, 2.
    QTest::newRow("dates by instant")
        << "when"
        << QVariantList{base.toOffsetFromUtc(5 * 3600), base.addSecs(-60),
                        base.addSecs(60).toOffsetFromUtc(-8 * 3600)}
        << SortDescriptor(QStringLiteral("when")) << QList<int>{1, 0, 2};
    // Gives 2, 10, "0", "1": numbers come first in numeric order, then texts, even when a text
    // looks like a smaller number.
    QTest::newRow("numbers before texts")
        << "v" << QVariantList{QStringLiteral("1"), 2, QStringLiteral("0"), 10}
        << SortDescriptor(QStringLiteral("v")) << QList<int>{1, 3, 2, 0};
    // Descending order reverses the keys but not the ties: the two "x" records stay in the order
    // 0, 2.
    QTest::newRow("ties keep insertion order")
        << "v" << QVariantList{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("x")}
        << SortDescriptor(QStringLiteral("v"), false) << QList<int>{0, 2, 1};
}

void TestStoreEngine::sorting()
{
    QFETCH(QString, key);
    QFETCH(QVariantList, values);
    QFETCH(SortDescriptor, sort);
    QFETCH(QList<int>, order);

    for (qsizetype i = 0; i < values.size(); ++i) {
        // The label records the insertion position, so the fetched labels can be compared directly
        // with the order list, whatever type the sorted attribute has.
        ManagedObject item = insertItem(QString::number(i));
        item.setValue(key, values.at(i));
    }
    FetchRequest request(g_item);
    request.setSortDescriptors({sort});
    QStringList expected;
    for (const int index : order)
        expected.append(QString::number(index));
    QCOMPARE(labels(m_context->executeFetchRequest(request)), expected);
}

// Without sort descriptors the records come back in insertion order, which many other tests here
// depend on when they compare label lists.
void TestStoreEngine::fetchLimitAndCount()
{
    for (int i = 0; i < 5; ++i)
        insertItem(QString::number(i), i);
    FetchRequest request(g_item);
    QCOMPARE(labels(m_context->executeFetchRequest(request)),
             (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                          QStringLiteral("3"), QStringLiteral("4")}));
    // The predicate v > 0 matches the four records 1 to 4. A limit of 2 caps the count at 2, and a
    // limit of 0 means no limit, giving 4.
    request.setFetchLimit(2);
    request.setSortDescriptors({SortDescriptor(QStringLiteral("qty"), false)});
    request.setPredicate(Predicate::greater(QStringLiteral("v"), 0));
    QCOMPARE(m_context->countForFetchRequest(request), qint64(2));
    request.setFetchLimit(0);
    QCOMPARE(m_context->countForFetchRequest(request), qint64(4));
}

// Covers a change, an insert and a delete that are pending together. Queries on the same context
// must reflect them at once, while a second connection keeps seeing the last commit.
void TestStoreEngine::fetchesSeeUnsavedChanges()
{
    ManagedObject kept = insertItem(QStringLiteral("kept"), QStringLiteral("old"));
    ManagedObject gone = insertItem(QStringLiteral("gone"), 1);
    QVERIFY(m_context->hasChanges());
    // Nothing has been saved so far, yet both inserts are already counted.
    QCOMPARE(m_context->countForFetchRequest(FetchRequest(g_item)), qint64(2));
    QVERIFY(m_context->save());
    QVERIFY(!m_context->hasChanges());

    kept.setValue(QStringLiteral("v"), QStringLiteral("new"));
    insertItem(QStringLiteral("added"), 2);
    QVERIFY(m_context->deleteObject(gone));
    QVERIFY(m_context->hasChanges());

    FetchRequest request(g_item);
    request.setPredicate(Predicate::equal(QStringLiteral("v"), QStringLiteral("new")));
    QCOMPARE(labels(m_context->executeFetchRequest(request)), QStringList{QStringLiteral("kept")});
    QCOMPARE(labels(m_context->executeFetchRequest(FetchRequest(g_item))),
             (QStringList{QStringLiteral("kept"), QStringLiteral("added")}));
    // Not committed yet: another connection still sees the saved state.
    QCOMPARE(committedLabels(), (QStringList{QStringLiteral("kept"), QStringLiteral("gone")}));

    QVERIFY(m_context->save());
    QCOMPARE(committedLabels(), (QStringList{QStringLiteral("kept"), QStringLiteral("added")}));
}

// Neither an untouched context nor one that has just run a fetch counts as changed, so save()
// succeeds without emitting didSave.
void TestStoreEngine::saveWithoutChangesDoesNothing()
{
    QSignalSpy saved(m_context.get(), &ManagedObjectContext::didSave);
    QVERIFY(!m_context->hasChanges());
    QVERIFY(m_context->save());
    m_context->executeFetchRequest(FetchRequest(g_item));
    QVERIFY(m_context->save());
    QCOMPARE(saved.count(), 0);

    insertItem(QStringLiteral("a"));
    QVERIFY(m_context->save());
    QCOMPARE(saved.count(), 1);
    // The signal's first argument lists the names of the entities that changed. The results
    // controller tests show a save of another entity being ignored.
    QCOMPARE(saved.at(0).at(0).toStringList(), QStringList{g_item});
    QVERIFY(m_context->save());
    QCOMPARE(saved.count(), 1);
}

// Fetching a record again gives a handle to the same underlying record as the inserted one, so a
// value set through one handle is read through the others without a save or refetch.
void TestStoreEngine::handlesKeepTheirIdentity()
{
    ManagedObject inserted = insertItem(QStringLiteral("a"), 1);
    QVERIFY(m_context->save());
    const QList<ManagedObject> first = m_context->executeFetchRequest(FetchRequest(g_item));
    const QList<ManagedObject> second = m_context->executeFetchRequest(FetchRequest(g_item));
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first() == inserted);
    QVERIFY(second.first() == inserted);
    ManagedObject other = second.first();
    other.setValue(QStringLiteral("v"), 2);
    QCOMPARE(inserted.value(QStringLiteral("v")), QVariant(2));
}

// Deletion belongs to the record and not to the handle it was requested through, so a copy made
// earlier reports it as well.
void TestStoreEngine::deletedHandleReadsAbsent()
{
    ManagedObject item = insertItem(QStringLiteral("a"), 1);
    QVERIFY(m_context->save());
    ManagedObject copy = item;
    QVERIFY(m_context->deleteObject(item));
    QVERIFY(item.isDeleted());
    QVERIFY(copy.isDeleted());
    QVERIFY(!copy.value(QStringLiteral("label")).isValid());
    // Writing to a deleted record is silently ignored. It must neither bring the record back nor
    // leave something for the next save to write.
    copy.setValue(QStringLiteral("label"), QStringLiteral("again"));
    QVERIFY(!copy.value(QStringLiteral("label")).isValid());
    QVERIFY(m_context->deleteObject(copy)); // a second delete does nothing
    QVERIFY(m_context->save());
    QCOMPARE(m_context->countForFetchRequest(FetchRequest(g_item)), qint64(0));
    QVERIFY(!m_context->hasChanges());

    // A record deleted before it was ever written leaves nothing behind.
    ManagedObject fresh = insertItem(QStringLiteral("fresh"));
    QVERIFY(m_context->deleteObject(fresh));
    QVERIFY(fresh.isDeleted());
    QVERIFY(m_context->save());
    QCOMPARE(committedLabels(), QStringList());
}

// Links are made once from each side: the folder adds a, and b points at the folder. Both have to
// show up in the folder's items and in the item's own reference.
void TestStoreEngine::cascadeAndNullify()
{
    ManagedObject shelf = m_context->insertNewObject(QStringLiteral("Shelf"));
    ManagedObject folder = m_context->insertNewObject(QStringLiteral("Folder"));
    folder.setRelatedObject(QStringLiteral("shelf"), shelf);
    ManagedObject a = insertItem(QStringLiteral("a"));
    ManagedObject b = insertItem(QStringLiteral("b"));
    ManagedObject loose = insertItem(QStringLiteral("loose"));
    folder.addRelatedObject(QStringLiteral("items"), a);
    b.setRelatedObject(QStringLiteral("folder"), folder);
    QVERIFY(m_context->save());

    // Without descriptors related records follow insertion order; the next check passes a
    // descending sort and gets them reversed.
    QCOMPARE(labels(folder.relatedObjects(QStringLiteral("items"))),
             (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(labels(folder.relatedObjects(QStringLiteral("items"),
                                          {SortDescriptor(QStringLiteral("label"), false)})),
             (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    QVERIFY(a.relatedObject(QStringLiteral("folder")) == folder);

    // Deleting a line leaves the header (nullify from the line side).
    QVERIFY(m_context->deleteObject(b));
    // The relationship is read again before any save, so deletes have to take effect on links in
    // memory and not just in the file.
    QCOMPARE(labels(folder.relatedObjects(QStringLiteral("items"))),
             QStringList{QStringLiteral("a")});

    // Nullify: the folder stays, without its shelf.
    QVERIFY(m_context->deleteObject(shelf));
    QVERIFY(!folder.isDeleted());
    QVERIFY(folder.relatedObject(QStringLiteral("shelf")).isNull());

    // Cascade: the folder takes its items, not the loose one.
    QVERIFY(m_context->deleteObject(folder));
    QVERIFY(a.isDeleted());
    QVERIFY(!loose.isDeleted());
    QVERIFY(m_context->save());
    QCOMPARE(committedLabels(), QStringList{QStringLiteral("loose")});

    // The same from a fresh connection that has no handles in memory.
    auto reader = openCoordinator();
    ManagedObjectContext context(reader.get());
    const QList<ManagedObject> folders =
        context.executeFetchRequest(FetchRequest(QStringLiteral("Folder")));
    QVERIFY(folders.isEmpty());
}

// Neither record has been written when they are linked. The link must already work in both
// directions, and must still name the right folder once both are in the file.
void TestStoreEngine::relationshipToUnsavedRecord()
{
    ManagedObject folder = m_context->insertNewObject(QStringLiteral("Folder"));
    ManagedObject item = insertItem(QStringLiteral("a"));
    item.setRelatedObject(QStringLiteral("folder"), folder);
    QCOMPARE(labels(folder.relatedObjects(QStringLiteral("items"))),
             QStringList{QStringLiteral("a")});
    QVERIFY(m_context->save());

    auto reader = openCoordinator();
    ManagedObjectContext context(reader.get());
    const QList<ManagedObject> items = context.executeFetchRequest(FetchRequest(g_item));
    QCOMPARE(items.size(), 1);
    const ManagedObject readFolder = items.first().relatedObject(QStringLiteral("folder"));
    QVERIFY(!readFolder.isNull());
    // Handles from two contexts can't be compared by identity, so the ids show that both mean the
    // same stored folder.
    QCOMPARE(readFolder.objectId(), folder.objectId());

    FetchRequest byFolder(g_item);
    // A to-one relationship is queried by wrapping the target's handle in a QVariant and comparing
    // for equality.
    byFolder.setPredicate(
        Predicate::equal(QStringLiteral("folder"), QVariant::fromValue(readFolder)));
    QCOMPARE(context.countForFetchRequest(byFolder), qint64(1));
}

void TestStoreEngine::deleteAllObjects()
{
    // This handle is kept, while the second note's is dropped, to check that clearing the table
    // also marks records the program still holds.
    ManagedObject note = m_context->insertNewObject(QStringLiteral("Note"));
    m_context->insertNewObject(QStringLiteral("Note"));
    ManagedObject folder = m_context->insertNewObject(QStringLiteral("Folder"));
    ManagedObject inFolder = insertItem(QStringLiteral("in folder"));
    ManagedObject loose = insertItem(QStringLiteral("loose"));
    folder.addRelatedObject(QStringLiteral("items"), inFolder);
    QVERIFY(m_context->save());

    // With a to-many relationship the delete rules run per record.
    QVERIFY(m_context->deleteAllObjects(QStringLiteral("Folder")));
    QVERIFY(inFolder.isDeleted());
    QVERIFY(!loose.isDeleted());
    // Without one, one statement clears the table and the live handles.
    QVERIFY(m_context->deleteAllObjects(QStringLiteral("Note")));
    QVERIFY(note.isDeleted());
    QVERIFY(m_context->save());
    QCOMPARE(m_context->countForFetchRequest(FetchRequest(QStringLiteral("Note"))), qint64(0));
    QCOMPARE(committedLabels(), QStringList{QStringLiteral("loose")});
}

// Replaces the whole content as one commit. Until endBulkChange() another connection must see
// either all the old rows or, afterwards, all the new ones, and listeners get a single didSave.
void TestStoreEngine::bulkChangeCommitsOnce()
{
    insertItem(QStringLiteral("old1"));
    insertItem(QStringLiteral("old2"));
    QVERIFY(m_context->save());

    QSignalSpy saved(m_context.get(), &ManagedObjectContext::didSave);
    // From here on save() returns true without committing or signalling, so code that saves per
    // row can run unchanged inside the replacement.
    m_context->beginBulkChange();
    QVERIFY(m_context->deleteAllObjects(g_item));
    insertItem(QStringLiteral("new1"));
    QVERIFY(m_context->save()); // a per-row save inside the replacement only writes through
    insertItem(QStringLiteral("new2"));
    QVERIFY(m_context->save());
    QCOMPARE(committedLabels(), (QStringList{QStringLiteral("old1"), QStringLiteral("old2")}));
    QCOMPARE(saved.count(), 0);
    QVERIFY(m_context->endBulkChange());
    QCOMPARE(committedLabels(), (QStringList{QStringLiteral("new1"), QStringLiteral("new2")}));
    QCOMPARE(saved.count(), 1);
}

void TestStoreEngine::migrationAddsMissingColumnsAndTables()
{
    // The store made by init() has the full schema, so it is closed and its files removed. The
    // -wal and -shm files go as well, as they belong to the deleted database and must not be
    // paired with the new one.
    m_context.reset();
    m_coordinator.reset();
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-wal"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    {
        // The inner scope closes this context and coordinator, in that order, before the file is
        // reopened with the newer model.
        auto older = openCoordinator(false);
        QVERIFY(older);
        ManagedObjectContext context(older.get());
        for (int i = 0; i < 50; ++i) {
            ManagedObject item = context.insertNewObject(g_item);
            item.setValue(QStringLiteral("label"), QString::number(i));
            item.setValue(QStringLiteral("qty"), i);
        }
        QVERIFY(context.save());
    }
    m_coordinator = openCoordinator(true);
    QVERIFY(m_coordinator);
    m_context = std::make_unique<ManagedObjectContext>(m_coordinator.get());
    const QList<ManagedObject> items = m_context->executeFetchRequest(FetchRequest(g_item));
    QCOMPARE(items.size(), 50);
    // Index 49 is the last record in insertion order, so this checks that old values and their
    // order came through the schema change.
    QCOMPARE(items.at(49).value(QStringLiteral("qty")), QVariant(qlonglong(49)));
    // Rows written before the column existed read as absent in it, not as empty text or zero.
    QVERIFY(!items.at(0).value(QStringLiteral("extra")).isValid());
    ManagedObject first = items.at(0);
    first.setValue(QStringLiteral("extra"), QStringLiteral("now"));
    m_context->insertNewObject(QStringLiteral("Note"))
        .setValue(QStringLiteral("text"), QStringLiteral("t"));
    QVERIFY(m_context->save());

    // Opening with the older model again neither fails nor drops the newer column's values.
    m_context.reset();
    m_coordinator.reset();
    // The temporary coordinator closes again at the end of this statement, so the older model has
    // opened and left the file before the newer one returns.
    QVERIFY(openCoordinator(false));
    m_coordinator = openCoordinator(true);
    m_context = std::make_unique<ManagedObjectContext>(m_coordinator.get());
    FetchRequest request(g_item);
    request.setPredicate(Predicate::equal(QStringLiteral("extra"), QStringLiteral("now")));
    QCOMPARE(m_context->countForFetchRequest(request), qint64(1));
}

void TestStoreEngine::storeFilesAreOwnerOnly()
{
    insertItem(QStringLiteral("a"));
    QVERIFY(m_context->save());
    QCOMPARE(unixPermissions(m_path), ownerOnly(false));
    // The side files exist while the connection is open, so their permissions are checked before
    // the coordinator is reset. They can hold the same records as the main file and need the same
    // protection.
    QVERIFY(QFileInfo::exists(m_path + QStringLiteral("-wal")));
    QCOMPARE(unixPermissions(m_path + QStringLiteral("-wal")), ownerOnly(false));
    QCOMPARE(unixPermissions(m_path + QStringLiteral("-shm")), ownerOnly(false));
    // The folder is checked with the execute bit, because its owner needs that bit to reach the
    // files inside.
    QCOMPARE(unixPermissions(QFileInfo(m_path).absolutePath()), ownerOnly(true));

    // An existing store with wider permissions is narrowed when opened.
    m_context.reset();
    m_coordinator.reset();
    // Sets mode 0604; opening the store must bring it back to 0600.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadOther);
    QVERIFY(openCoordinator());
    QCOMPARE(unixPermissions(m_path), ownerOnly(false));
}

// A file that isn't a database must be refused with an error and left byte for byte as it was, not
// replaced by a new empty store.
void TestStoreEngine::corruptedFileIsLeftAlone()
{
    m_context.reset();
    m_coordinator.reset();
    QFile::remove(m_path + QStringLiteral("-wal"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    // The fill is computed, so it is the same on each run. It starts with a zero byte and
    // therefore lacks the text header that begins an SQLite file.
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) & 0xff);
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(garbage);
    }
    // Built directly instead of through openCoordinator(), which returns null on failure and would
    // take the error text with it.
    PersistentStoreCoordinator coordinator(TestModel::create());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store not opened")));
    QVERIFY(!coordinator.addSqliteStore(m_path));
    QVERIFY(!coordinator.isOpen());
    QVERIFY(!coordinator.lastError().isEmpty());
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), garbage);
}

// A save that breaks partway must commit none of its rows, keep them pending, and leave the
// context able to save again.
void TestStoreEngine::injectedWriteFailure()
{
    insertItem(QStringLiteral("saved"));
    QVERIFY(m_context->save());

    insertItem(QStringLiteral("first"));
    insertItem(QStringLiteral("second"));
    // Two inserts are pending and the second write is set to fail, so the save breaks after one
    // has gone through. The committed rows must still be just "saved".
    StoreFaultInjection::failNthWrite(2);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("injected")));
    QVERIFY(!m_context->save());
    QVERIFY(m_context->lastError().contains(QStringLiteral("injected")));
    QVERIFY(m_context->hasChanges());
    QCOMPARE(committedLabels(), QStringList{QStringLiteral("saved")});

    // The next save writes what is left.
    QVERIFY(m_context->save());
    QCOMPARE(committedLabels(), (QStringList{QStringLiteral("saved"), QStringLiteral("first"),
                                             QStringLiteral("second")}));
}

// Has an update, an insert and a delete pending when the commit fails, since each has to be
// restored in its own way after the rollback.
void TestStoreEngine::injectedCommitFailureKeepsChanges()
{
    ManagedObject saved = insertItem(QStringLiteral("saved"), 1);
    ManagedObject doomed = insertItem(QStringLiteral("doomed"));
    QVERIFY(m_context->save());

    saved.setValue(QStringLiteral("v"), 2);
    ManagedObject added = insertItem(QStringLiteral("added"));
    QVERIFY(m_context->deleteObject(doomed));
    // The count pushes the pending changes into the open transaction first. The failing commit
    // then rolls back writes already made, not changes that were still just in memory.
    QCOMPARE(m_context->countForFetchRequest(FetchRequest(g_item)), qint64(2)); // writes through
    // The id exists once the record is written, before any commit. It must be the same after the
    // rollback and the second write, or ids kept by other code would point at nothing.
    const qint64 addedId = added.objectId();
    QVERIFY(addedId != 0);

    StoreFaultInjection::failNthCommit(1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("injected")));
    QVERIFY(!m_context->save());
    QVERIFY(m_context->hasChanges());
    QCOMPARE(committedLabels(), (QStringList{QStringLiteral("saved"), QStringLiteral("doomed")}));

    // The rolled-back writes are made again before anything reads.
    QCOMPARE(labels(m_context->executeFetchRequest(FetchRequest(g_item))),
             (QStringList{QStringLiteral("saved"), QStringLiteral("added")}));
    QVERIFY(m_context->save());
    QVERIFY(!m_context->hasChanges());
    QCOMPARE(committedLabels(), (QStringList{QStringLiteral("saved"), QStringLiteral("added")}));
    QCOMPARE(added.objectId(), addedId);

    auto reader = openCoordinator();
    ManagedObjectContext context(reader.get());
    FetchRequest request(g_item);
    // The labels alone wouldn't show whether the update survived, so the new value of v is looked
    // up from a fresh connection.
    request.setPredicate(Predicate::equal(QStringLiteral("v"), 2));
    QCOMPARE(labels(context.executeFetchRequest(request)), QStringList{QStringLiteral("saved")});
}

// The coordinator has a model but no store was added. Records can still be created and read in
// memory, while fetching and saving fail with a warning and the changes stay pending.
void TestStoreEngine::closedStoreFailsEveryOperation()
{
    PersistentStoreCoordinator closed(TestModel::create());
    ManagedObjectContext context(&closed);
    ManagedObject item = context.insertNewObject(g_item);
    item.setValue(QStringLiteral("label"), QStringLiteral("memory only"));
    QCOMPARE(item.value(QStringLiteral("label")).toString(), QStringLiteral("memory only"));
    bool ok = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not open")));
    QVERIFY(context.executeFetchRequest(FetchRequest(g_item), &ok).isEmpty());
    QVERIFY(!ok);
    // An ignored message is used up by one match, so the save needs its own entry for the same
    // text.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not open")));
    QVERIFY(!context.save());
    QVERIFY(context.hasChanges());
}

// Seven names sort as absent, "", Abel, Adams, Zorn, bertin, Émile. The controller cuts this
// sequence into sections, so their order follows the sort and not the alphabet of the titles.
void TestStoreEngine::resultsControllerSections()
{
    const QStringList names = {QStringLiteral("Adams"), QString(),
                               QStringLiteral("Abel"),  QStringLiteral("Zorn"),
                               QStringLiteral("Émile"), QStringLiteral("bertin"),
                               QStringLiteral("")};
    // A null name becomes an absent value and the last, empty one stays a real value. Both kinds
    // are needed to show that they end up in one section.
    for (const QString& name : names)
        insertItem(name, name.isNull() ? QVariant() : QVariant(name));
    FetchRequest request(g_item);
    request.setSortDescriptors({SortDescriptor(QStringLiteral("v"))});
    FetchedResultsController controller(m_context.get(), request, QStringLiteral("initial"),
                                        QStringLiteral("SomeCache"));
    QVERIFY(controller.performFetch());
    QCOMPARE(controller.fetchedObjects().size(), names.size());
    QStringList sectionNames;
    QList<int> sizes;
    for (const auto& section : controller.sections()) {
        sectionNames.append(section.name);
        sizes.append(section.numberOfObjects);
    }
    // Absent and empty names share the section with the empty title.
    QCOMPARE(sectionNames, (QStringList{QString(), QStringLiteral("A"), QStringLiteral("Z"),
                                        QStringLiteral("b"), QStringLiteral("É")}));
    QCOMPARE(sizes, (QList<int>{2, 2, 1, 1, 1}));
    // Index titles are capitalised while section names are kept as they are, so the section "b"
    // appears under "B".
    QCOMPARE(controller.sectionIndexTitles(),
             (QStringList{QString(), QStringLiteral("A"), QStringLiteral("Z"), QStringLiteral("B"),
                          QStringLiteral("É")}));
    QCOMPARE(controller.sectionForSectionIndexTitle(QStringLiteral("Z"), 2), 2);
    // The arguments are section and row. Section 1 holds Abel at row 0 and Adams at row 1, and the
    // lookup by object below must lead back to the same place.
    const ManagedObject adams = controller.objectAt(1, 1);
    QCOMPARE(adams.value(QStringLiteral("v")).toString(), QStringLiteral("Adams"));
    const auto path = controller.indexPathForObject(adams);
    QCOMPARE(path.section, 1);
    QCOMPARE(path.row, 1);
    // An index past the end gives a null object instead of failing, both for a section that
    // doesn't exist and for row 2 in a section of two.
    QVERIFY(controller.objectAt(9, 0).isNull());
    QVERIFY(controller.objectAt(1, 2).isNull());
    FetchedResultsController::deleteCacheWithName(QStringLiteral("SomeCache"));
}

void TestStoreEngine::resultsControllerFollowsSaves()
{
    insertItem(QStringLiteral("a"));
    QVERIFY(m_context->save());
    FetchedResultsController controller(m_context.get(), FetchRequest(g_item));
    // The spy is attached before the first fetch, so the zero counts below also show that
    // performFetch() itself doesn't emit contentChanged.
    QSignalSpy changed(&controller, &FetchedResultsController::contentChanged);
    QVERIFY(controller.performFetch());
    // With no section key all the records form a single section.
    QCOMPARE(controller.numberOfSections(), 1);
    QCOMPARE(controller.sections().first().numberOfObjects, 1);

    m_context->insertNewObject(QStringLiteral("Note"));
    QVERIFY(m_context->save());
    QCOMPARE(changed.count(), 0); // another entity

    insertItem(QStringLiteral("b"));
    QCOMPARE(changed.count(), 0); // not saved yet
    QVERIFY(m_context->save());
    QCOMPARE(changed.count(), 1);
    // No second performFetch() is made: the save alone has to refresh the controller's list.
    QCOMPARE(labels(controller.fetchedObjects()),
             (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// After a failed read the controller has no sections at all, not one empty section, and a later
// fetch on the same controller works because the fault fires once.
void TestStoreEngine::resultsControllerReadFailure()
{
    insertItem(QStringLiteral("a"));
    QVERIFY(m_context->save());
    FetchedResultsController controller(m_context.get(), FetchRequest(g_item));
    StoreFaultInjection::failNthRead(1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("injected")));
    QVERIFY(!controller.performFetch());
    QVERIFY(controller.fetchedObjects().isEmpty());
    QCOMPARE(controller.numberOfSections(), 0);
    QVERIFY(controller.performFetch());
    QCOMPARE(controller.fetchedObjects().size(), 1);
}

void TestStoreEngine::workerThreadHandsStoreWorkToMain()
{
    // Both start at values the checks reject, so the test fails if the worker's calls never run.
    qint64 counted = -1;
    bool ranOnMain = false;
    QThread* worker = QThread::create([&] {
        for (int i = 0; i < 3; ++i) {
            // The worker waits for each block to finish on the main thread, so the inserts happen
            // one after another and capturing i by reference is fine.
            MainQueue::syncOnMain([&] {
                ranOnMain = MainQueue::isMainThread();
                insertItem(QString::number(i));
            });
        }
        counted = MainQueue::syncOnMainResult<qint64>(
            [&] { return m_context->countForFetchRequest(FetchRequest(g_item)); });
    });
    // The main thread has to keep processing events while the worker waits for it. Calling wait()
    // straight away would leave both threads waiting for each other.
    QEventLoop loop;
    // Connected before the start, and delivered through the main thread's event queue because loop
    // lives there. Even if the worker ends early, the quit is handled inside exec() and isn't
    // lost.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal is emitted while the thread is still winding down, so it is joined
    // before being deleted. After this, counted can also be read without a race.
    worker->wait();
    delete worker;
    QVERIFY(ranOnMain);
    QCOMPARE(counted, qint64(3));
}

// Creates a QCoreApplication, which supplies the event loop the worker test needs without
// requiring a display.
QTEST_GUILESS_MAIN(TestStoreEngine)
#include "tst_StoreEngine.moc"
