#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace devserver {

// One representative's reference data, made by a deterministic generator: the same seed, scale
// and representative always give the same records in the same order. The records are plain
// values; ReferenceDataServices writes them in the shapes the application reads. Later services
// (histories, order recording, reports) read the same records: orders name the ship-to address
// and HCP they went to, lines name catalogue products.
struct ReferenceData
{
    // How many records of each kind a scale makes.
    struct Scale
    {
        int hcps = 0;
        int orders = 0;
        int linesPerOrder = 0;
        int products = 0;
        int territories = 0;
        int allocations = 0; // allocation entries over all territories
        int postalAreas = 0;
        int inventoryLots = 0;
        int disbursements = 0;
        // Orders of 0 to 5 lines in turn instead of linesPerOrder each.
        bool variedLines = false;

        static Scale small();
        static Scale large();
        // "small" or "large"; nothing for any other name.
        static std::optional<Scale> named(const QString& name);
    };

    struct Territory
    {
        QString id;   // "T01"
        QString name; // accented where the territory is French-speaking
        QString province;
        QString postalLetters; // first letters of the postal codes it serves
        bool french = false;
    };

    struct PostalArea
    {
        QString fsa; // "H2X"
        QString territoryId;
        QString groundDays; // ship days as text, as the server sends them
        QString airDays;
    };

    struct Address
    {
        QString addressId;
        QString facility;
        QString department;
        QString suite;
        QString line1;
        QString line2;
        QString line3;
        QString city;
        QString province;
        QString postalCode; // covered by a postal area
        QString phone;
        QString fax;
    };

    struct Hcp
    {
        QString id;    // identity-manager id, shared by an HCP's addresses
        QString phlId; // professional id
        QString firstName;
        QString lastName;
        QString title;
        QString gender;
        QString language;
        QString specialty;
        QString specialty2;
        QString email;
        Address address;
        // Records that show the importers' fallbacks (see ReferenceDataGenerator).
        bool faxNull = false;
        bool faxMissing = false;
    };

    struct Product
    {
        QString id; // digits, as text
        QString code;
        QString name;
        QString description;
        QString type;
        QString status;
        int lowLevelQuantity = 0;
        int unitMultiplier = 1;
    };

    struct Allocation
    {
        QString territoryId;
        QString productId;
        int max = 0;
        int available = 0;
        int inventory = 0;
        int lowLevel = 0;
        int orderMax = 0;
    };

    struct TerritoryItems
    {
        QString territoryId;
        QStringList orderableProductIds;
        // One orderable id is sent as a JSON number instead of text (kind-aware matching).
        QString numericProductId;
    };

    struct Line
    {
        QString productId;
        int quantity = 0;
        QString lotCode; // disbursements; empty: the key is left out
    };

    struct Order
    {
        QString orderId;
        QString reference;
        bool referenceAsNumber = false;
        QString refprefix;
        int hcpIndex = 0; // into hcps: the ship-to the order went to
        QString carrier;  // "Ground", "Air", "air"
        QString trackingNumber;
        QString acknowledgement; // empty: the key is left out
        QString signatureRequest;
        QString instructions;
        QString formNumber;
        QString status;
        QString statusReason; // empty: null
        QString created;      // "yyyy-MM-ddTHH:mm:ss" (one with fractional seconds)
        QString signedAt;
        QString shipped; // empty: null
        QString parent;  // empty: null
        QStringList children;
        QList<Line> lines;
        // What a request sent with it (orders taken by CreateOrder); absent for the generated
        // ones, whose contact values come from their HCP.
        struct Sent
        {
            QString email;
            QString phone;
            QString fax;
            QString scheduledTimes;
            QString scheduledMonths;
            QString relatedOrders;
        };
        std::optional<Sent> sent;
    };

    struct Lot
    {
        QString lotCode;
        QString productId;
        int quantity = 0;
    };

    QString userId;
    QString userName;
    QString displayName;
    QString clientId;
    QString allocationId;
    QList<Territory> territories;
    QList<PostalArea> postalAreas;
    QList<Hcp> hcps;
    QList<Product> products;
    QList<TerritoryItems> orderItems;
    QList<Allocation> allocations;
    QList<Order> orders;
    QList<Order> disbursements;
    QList<Lot> lots;

    const Product* product(const QString& id) const;
    const Territory* territory(const QString& id) const;
};

} // namespace devserver
