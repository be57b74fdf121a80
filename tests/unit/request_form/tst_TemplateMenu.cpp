/*
 * Checks the request form's template menu without showing the form: alerts are built or presented,
 * then inspected as objects. Table-driven tests take their rows from the function of the same name
 * ending in _data, and each row runs as a test of its own. Alerts travel through the one shared
 * AlertPresenter, which a test reads with current() and answers with tap(). Because that presenter
 * and the preferred languages are process-wide, they are put back after each row and after the
 * whole run respectively.
 */
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "request_form/TemplateMenu.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The template menu's actions by mode, flag and HCP; the naming dialogue; the scroll rule.
class TestTemplateMenu : public QObject
{
    Q_OBJECT

private slots:
    // English is forced because the tests compare titles and messages with literal English text,
    // so the machine's own language must not decide the result.
    void initTestCase() { Localization::setPreferredLanguages({u"en"_s}); }
    void cleanupTestCase() { Localization::setPreferredLanguages({}); }
    // Runs after each data row as well as each test. The row "save without one" leaves its alert
    // presented, and the next row, "load without an HCP", expects no current alert, so it would
    // fail without this reset.
    void cleanup() { AlertPresenter::instance().reset(); }

    void offered_data();
    void offered();
    void actions_data();
    void actions();
    void nameDialogue();
    void anchor();
    void scrolling_data();
    void scrolling();
};

void TestTemplateMenu::offered_data()
{
    // An OptionalText() in a row means the value is absent, which differs from an empty text. Row
    // values must have exactly the column's type, so texts are wrapped explicitly.
    QTest::addColumn<OptionalText>("suppress");
    QTest::addColumn<OptionalText>("mode");
    QTest::addColumn<QStringList>("titles");
    const QStringList both{u"Save Template"_s, u"Load Template"_s};
    const QStringList save{u"Save Template"_s};
    QTest::newRow("new request") << OptionalText() << OptionalText() << both;
    QTest::newRow("template") << OptionalText() << OptionalText(u"TEMPLATE"_s) << both;
    QTest::newRow("disbursement") << OptionalText() << OptionalText(u"DISBURSEMENT"_s) << both;
    // Of the modes listed here only DRAFT withholds loading; saving is offered in every row.
    QTest::newRow("draft") << OptionalText() << OptionalText(u"DRAFT"_s) << save;
    QTest::newRow("from the HCP detail screen")
        << OptionalText(u"TRUE"_s) << OptionalText() << save;
    // The flag is compared exactly: lower-case "true" does not suppress loading, while "TRUE" in
    // the row above does.
    QTest::newRow("flag other than TRUE") << OptionalText(u"true"_s) << OptionalText() << both;
}

void TestTemplateMenu::offered()
{
    QFETCH(OptionalText, suppress);
    QFETCH(OptionalText, mode);
    QFETCH(QStringList, titles);
    // The result of offersLoadTemplate() goes straight into makeMenu(), so one row covers both the
    // decision and the actions that follow from it. The two handlers stay empty because no action
    // is tapped here.
    const auto menu =
        TemplateMenu::makeMenu(TemplateMenu::offersLoadTemplate(suppress, mode), {}, {});
    QCOMPARE(menu->title(), u"Template:"_s);
    QCOMPARE(menu->message(), u"Please select the following:"_s);
    QCOMPARE(menu->style(), AlertController::Style::ActionSheet);
    QCOMPARE(menu->actionTitles(), titles);
    QVERIFY(menu->dismissesOnOutsideTap());
    QCOMPARE(menu->backgroundColour(), QColor::fromRgbF(0.79f, 0.85f, 0.97f));
}

void TestTemplateMenu::actions_data()
{
    QTest::addColumn<bool>("load");
    QTest::addColumn<OptionalText>("hcpChosen");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // Saving and loading have opposite conditions: saving needs a chosen HCP, loading needs none.
    // "NEW" and "EXISTING" both count as chosen.
    QTest::newRow("save with an HCP")
        << false << OptionalText(u"NEW"_s) << true << QString() << QString();
    QTest::newRow("save without one") << false << OptionalText() << false << u"No HCP Selected"_s
                                      << u"Must Select HCP To Save Template!"_s;
    QTest::newRow("load without an HCP")
        << true << OptionalText() << true << QString() << QString();
    QTest::newRow("load with one")
        << true << OptionalText(u"EXISTING"_s) << false << u"Template Loading Unavailable"_s
        << u"You Must Load Template Before Selecting HCP"_s;
}

void TestTemplateMenu::actions()
{
    QFETCH(bool, load);
    QFETCH(OptionalText, hcpChosen);
    QFETCH(bool, proceeds);
    QFETCH(QString, title);
    QFETCH(QString, message);
    bool ran = false;
    // The flag is read right after the call, so the continuation has to run before saveTemplate()
    // or loadTemplate() returns; a deferred call would fail the rows that proceed.
    const auto next = [&ran] { ran = true; };
    if (load)
        TemplateMenu::loadTemplate(nullptr, hcpChosen, next);
    else
        TemplateMenu::saveTemplate(nullptr, hcpChosen, next);
    QCOMPARE(ran, proceeds);
    AlertController* alert = AlertPresenter::instance().current();
    // Exactly one of two things may happen: the continuation runs and no alert is up, or an alert
    // is up and the continuation has not run.
    QCOMPARE(alert != nullptr, !proceeds);
    // Rows that proceed carry empty title and message columns, which are never compared because no
    // alert exists for them.
    if (alert != nullptr) {
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->message(), message);
        QCOMPARE(alert->actionTitles(), QStringList{u"OK"_s});
    }
}

void TestTemplateMenu::nameDialogue()
{
    QString created;
    int runs = 0;
    // The handler records both the name and the number of calls, so that the Cancel step below can
    // show that it was not called again.
    auto dialogue = TemplateMenu::makeNameDialogue([&](const QString& name) {
        created = name;
        ++runs;
    });
    QCOMPARE(dialogue->title(), u"Template Name"_s);
    QCOMPARE(dialogue->message(), u"chose your template name"_s);
    QCOMPARE(dialogue->textFields().size(), 1);
    QCOMPARE(dialogue->textFields().first().placeholder, u"Template Name"_s);
    QCOMPARE(dialogue->actionTitles(), (QStringList{u"Create"_s, u"Cancel"_s}));
    // Index 1 is Cancel. It is expected to have the default style, not a special cancel style.
    QCOMPARE(dialogue->actions().at(1).style, AlertController::Action::Style::Default);
    AlertPresenter::instance().present(dialogue);
    // The surrounding blanks and a character outside the 16-bit range must reach the handler
    // unchanged, so the name is neither trimmed nor filtered. The text is set after presenting, as
    // typing would do, and before the tap that reads it.
    dialogue->textFields()[0].text = u" Roy \U0001F600 "_s;
    QVERIFY(AlertPresenter::instance().tap(u"Create"_s));
    QCOMPARE(created, u" Roy \U0001F600 "_s);
    // The same dialogue is presented a second time. tap() must find Cancel, yet the count stays at
    // 1 from the earlier Create.
    AlertPresenter::instance().present(dialogue);
    QVERIFY(AlertPresenter::instance().tap(u"Cancel"_s));
    QCOMPARE(runs, 1);
}

void TestTemplateMenu::anchor()
{
    // For a 1024 by 700 area the anchor starts at 512 - 65 = 447 across and 700 - 54 = 646 down.
    // Its width and height are not checked.
    const QRectF anchor = TemplateMenu::anchorRect(QSizeF(1024, 700), 0);
    QCOMPARE(anchor.x(), 1024.0 / 2 - 65);
    QCOMPARE(anchor.y(), 700.0 - 54);
}

void TestTemplateMenu::scrolling_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<OptionalText>("mode");
    QTest::addColumn<OptionalText>("prevent");
    QTest::addColumn<OptionalText>("active");
    QTest::addColumn<bool>("allowed");
    const OptionalText yes(u"YES"_s);
    // This is the one row that allows scrolling. Each later row changes a single condition from
    // it, so a failure points at the condition that was ignored.
    QTest::newRow("landscape, locked for a signature")
        << true << OptionalText() << yes << yes << true;
    QTest::newRow("portrait") << false << OptionalText() << yes << yes << false;
    QTest::newRow("view") << true << OptionalText(u"VIEW"_s) << yes << yes << false;
    QTest::newRow("not locked") << true << OptionalText() << OptionalText(u"NO"_s) << yes << false;
    // An absent value for the last column refuses scrolling; it is not taken as YES.
    QTest::newRow("no signature entry") << true << OptionalText() << yes << OptionalText() << false;
}

void TestTemplateMenu::scrolling()
{
    QFETCH(bool, landscape);
    QFETCH(OptionalText, mode);
    QFETCH(OptionalText, prevent);
    QFETCH(OptionalText, active);
    QFETCH(bool, allowed);
    QCOMPARE(TemplateMenu::scrollingAllowed(landscape, mode, prevent, active), allowed);
}

QTEST_MAIN(TestTemplateMenu)
#include "tst_TemplateMenu.moc"
