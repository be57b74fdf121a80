#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/ManagedObject.h"
#include "request_form/RequestFormMode.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

// What the upper rows of the request form show: the header (order number, status, dates,
// tracking or reason), the HCP's name and address, and the instruction text. Read from the
// order object (a stored order, or none) and the chosen HCP's dictionary.
class RequestFormUpperRows
{
public:
    // Header row tags.
    enum HeaderTag {
        referenceTag = 1,
        createdTag = 2,
        releasedTag = 3,
        shippedTag = 4,
        statusTag = 5,
        spareTag6 = 6,
        spareTag7 = 7,
        secondCaptionTag = 8,
        reasonTag = 9,
        trackingButtonTag = 11,
        referenceCaptionTag = 101,
        statusCaptionTag = 102,
        createdCaptionTag = 111,
        releasedCaptionTag = 112,
        shippedCaptionTag = 113,
    };

    struct HeaderRow
    {
        QMap<int, QString> texts; // tag → text
        QSet<int> hidden;         // tags hidden; every other tag of the row shows
        // The tracking button's title and key; empty leaves the button hidden.
        QString trackingText;
    };

    // The order object's text of an attribute (absent → empty).
    static QString text(const ManagedObject& order, const QString& key);
    // A stored date in "dd-MM-yyyy", empty when absent.
    static QString dateText(const ManagedObject& order, const QString& key);

    static HeaderRow header(RequestFormMode::Mode mode, const ManagedObject& order,
                            const QDate& today);
    // The tracking numbers without braces and "-1" (plain replacements).
    static QString trackingText(const QString& trackingnumbers);
    // The carrier's tracking page for a tracking text; empty when the carrier site is no web
    // address. The text is one query value, whatever it holds.
    static QUrl trackingUrl(const QString& trackingText);

    // The HCP name row: tag 1's text.
    struct Markers
    {
        bool hcpSet = false;
        bool productSet = false;
    };
    static QString nameText(RequestFormMode::Mode mode, const Markers& markers,
                            const QMap<QString, QString>& hcp, const ManagedObject& order);
    static QString addressText(RequestFormMode::Mode mode, const Markers& markers,
                               const QMap<QString, QString>& hcp, const ManagedObject& order);
    // The address composed from a dictionary (modes nil, "DISBURSEMENT", "TEMPLATE", "DRAFT").
    static QString hcpAddress(const QMap<QString, QString>& hcp);
    // The address and notes of a stored order ("VIEW").
    static QString orderAddress(const ManagedObject& order);

    static QString instructionsText(const Markers& markers, const ManagedObject& order,
                                    const OptionalText& globalShipInfo);
};
