/*
 * Holds the fixed list of clients and copies the row chosen by a client code into the process-wide
 * state. The lookup lower-cases the given key and compares it with each code. Three further
 * methods name the single clients that get special treatment; one of them finds its client by
 * position in the list, so the order of the rows matters.
 */
#include "login/ClientTable.h"

#include "app/AppDelegate.h"
#include "login/ClientIdentifiers.h"

const QList<ClientTable::Row>& ClientTable::rows()
{
    // The identifiers (ClientIdentifiers.txt) enciphered by the build under its pass phrase and
    // IV; they decipher to the ids the back end knows for each client.
    static const QList<Row> table = {
        {"brenmoor", ClientIdentifiers::brenmoor, "Brenmoor", "abcdeijklm", "YES", nullptr},
        {"alderpoint", ClientIdentifiers::alderpoint, "alderpoint", "abcdeijklm", "NO", nullptr},
        {"demo", ClientIdentifiers::demo, "demo", "abcdefghiklm", "YES", nullptr},
        {"brightmoor", ClientIdentifiers::brightmoor, "brightmoor", "abcdeijklm", "YES", nullptr},
        {"corvane", ClientIdentifiers::corvane, "corvane", "abcdeijklm", "NO", nullptr},
        {"dunmore", ClientIdentifiers::dunmore, "dunmore", "abcdeijklm", "YES", "DISBURSEMENT"},
        {"elvaris", ClientIdentifiers::elvaris, "elvaris", "abcdeijklm", "NO", nullptr},
        {"fenwick", ClientIdentifiers::fenwick, "fenwick", "abcdeijklm", "NO", nullptr},
        {"galtry", ClientIdentifiers::galtry, "galtry", "abcdeijklm", "NO", nullptr},
        {"halvern", ClientIdentifiers::halvern, "halvern", "abcdeijklm", "YES", "DISBURSEMENT"},
        {"istova", ClientIdentifiers::istova, "istova", "abcdeijklm", "NO", nullptr},
        {"jorvik", ClientIdentifiers::jorvik, "jorvik", "abcdefghiklm", "YES", nullptr},
        {"kelmar", ClientIdentifiers::kelmar, "kelmar", "abcdefghiklm", "YES", nullptr},
        {"lunaris", ClientIdentifiers::lunaris, "lunaris", "abcdefghiklm", "NO", nullptr},
        {"mirabel", ClientIdentifiers::mirabel, "mirabel", "abcdefghiklm", "NO", nullptr},
    };
    return table;
}

QString ClientTable::welcomeClientCode()
{
    // Index 6 is the seventh row, "elvaris". Inserting, removing or moving a row above it changes
    // which client this is.
    return QLatin1String(rows().at(6).code);
}

QString ClientTable::clientWithoutDraftScope()
{
    return QStringLiteral("halvern");
}

QString ClientTable::shippingNotificationClient()
{
    // This has to equal the row's name, not just its code. For "demo" the two are the same,
    // whereas "brenmoor" has the name "Brenmoor".
    return QStringLiteral("demo");
}

bool ClientTable::apply(AppDelegate& app, const QString& clientKey)
{
    // "Demo" and "DEMO" both select the "demo" row. The codes in the table must therefore be
    // lower-case, or they could never match.
    const QString code = clientKey.toLower();
    bool matched = false;
    // Every row is compared, in order, without stopping at a match.
    for (const Row& row : rows()) {
        // The whole code has to be equal: "dem" or an empty key matches no row.
        if (code != QLatin1String(row.code))
            continue;
        matched = true;
        app.globalClientId = QLatin1String(row.clientId);
        app.globalClientName = QString::fromUtf8(row.name);
        app.globalClientHomePage = QLatin1String(row.helpLetters);
        app.globalClientOptionDspMultCarrier = QLatin1String(row.multipleCarriers);
        // These three are "NO" for every client and have no column in the table.
        app.globalClientOptionMaskShipIns = QStringLiteral("NO");
        app.globalClientOptionAllocationByHcp = QStringLiteral("NO");
        app.globalLocationTrack = QStringLiteral("NO");
        // A row without a mode leaves globalMode at its present value instead of clearing it.
        if (row.mode != nullptr)
            app.globalMode = QLatin1String(row.mode);
    }
    return matched;
}
