#include "login/ClientTable.h"

#include "app/AppDelegate.h"

const QList<ClientTable::Row>& ClientTable::rows()
{
    // The identifiers decipher to the ids the back end knows for each client.
    static const QList<Row> table = {
        {"brenmoor", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYtTgDuX8eKYy0YnVIlAUs7L", "Brenmoor",
         "abcdeijklm", "YES", nullptr},
        {"alderpoint", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYviBhX+eKYon9QAHpS5kPgb",
         "alderpoint", "abcdeijklm", "NO", nullptr},
        {"demo", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYug23/9YBAVfh/mV/y5PWcU", "demo",
         "abcdefghiklm", "YES", nullptr},
        {"brightmoor", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYtLBfhZX0hQuI+kImYE6FaO",
         "brightmoor", "abcdeijklm", "YES", nullptr},
        {"corvane", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYsM32HvQRuC8zmo59G5Lmzo", "corvane",
         "abcdeijklm", "NO", nullptr},
        {"dunmore", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYs2K0cD8osPEwQ+iOYPPH0h", "dunmore",
         "abcdeijklm", "YES", "DISBURSEMENT"},
        {"elvaris", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYtlM+Ae/QUCoOXbkWbg8xVq", "elvaris",
         "abcdeijklm", "NO", nullptr},
        {"fenwick", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYvcbkk7Bz1RwEUWH3XJyI/I", "fenwick",
         "abcdeijklm", "NO", nullptr},
        {"galtry", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYvoLHP0/ONDEEQ6YRGM6feQ", "galtry",
         "abcdeijklm", "NO", nullptr},
        {"halvern", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYurrK5tDur6M6Qf3BJ0xK15", "halvern",
         "abcdeijklm", "YES", "DISBURSEMENT"},
        {"istova", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYs4EzmloP8Hd2TVtzhxt9S1", "istova",
         "abcdeijklm", "NO", nullptr},
        {"jorvik", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYtEZ0Y4lZg3pWIZPt/sNwVw", "jorvik",
         "abcdefghiklm", "YES", nullptr},
        {"kelmar", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYuqK/tMxuzSOrn/SEmonOvc", "kelmar",
         "abcdefghiklm", "YES", nullptr},
        {"lunaris", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYvuq3R2JJMp1/YXQyzD3WGF", "lunaris",
         "abcdefghiklm", "NO", nullptr},
        {"mirabel", "8/4Ny2Um9CkAJa/+ogcf6ebC2wFwl4gxibVJgL6yPYs8AwvNljdygd4Z6SwcoQf5", "mirabel",
         "abcdefghiklm", "NO", nullptr},
    };
    return table;
}

QString ClientTable::welcomeClientCode()
{
    return QLatin1String(rows().at(6).code);
}

bool ClientTable::apply(AppDelegate& app, const QString& clientKey)
{
    const QString code = clientKey.toLower();
    bool matched = false;
    // Every row is compared, in order, without stopping at a match.
    for (const Row& row : rows()) {
        if (code != QLatin1String(row.code))
            continue;
        matched = true;
        app.globalClientId = QLatin1String(row.clientId);
        app.globalClientName = QString::fromUtf8(row.name);
        app.globalClientHomePage = QLatin1String(row.helpLetters);
        app.globalClientOptionDspMultCarrier = QLatin1String(row.multipleCarriers);
        app.globalClientOptionMaskShipIns = QStringLiteral("NO");
        app.globalClientOptionAllocationByHcp = QStringLiteral("NO");
        app.globalLocationTrack = QStringLiteral("NO");
        if (row.mode != nullptr)
            app.globalMode = QLatin1String(row.mode);
    }
    return matched;
}
