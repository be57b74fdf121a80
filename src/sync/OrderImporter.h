#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

class DataSetRecords;
class ManagedObject;
class ManagedObjectContext;
struct LoadReport;

// The ORDER and DISB data sets into Order rows with their OrderLineItem rows. The order import
// replaces the server copies and keeps drafts and orders waiting for upload; the disbursement
// import adds its copies (status "Disbursement") after the order import of the same load has
// removed the earlier ones.
class OrderImporter
{
public:
    static constexpr const char* orderKind = "ORDER";
    static constexpr const char* disbursementKind = "DISB";

    static void popOrderData(ManagedObjectContext& context, const QString& passPhrase,
                             LoadReport& report);
    static void popDisbData(ManagedObjectContext& context, const QString& passPhrase,
                            LoadReport& report);

    static void importOrders(ManagedObjectContext& context, const QJsonArray& records,
                             LoadReport& report);
    static void importOrders(ManagedObjectContext& context, const DataSetRecords& records,
                             LoadReport& report);
    static void importDisbursements(ManagedObjectContext& context, const QJsonArray& records,
                                    LoadReport& report);
    static void importDisbursements(ManagedObjectContext& context, const DataSetRecords& records,
                                    LoadReport& report);

    // What every record of one import shares: the time of the import, the device's zone and
    // the localised parts of the related-orders text (looked up once, not per record).
    struct Shared
    {
        QDateTime now;
        QTimeZone zone;
        QString parent;
        QString blank;
        QString children;
        static Shared current();
    };

    static void fillOrder(ManagedObject& order, const QJsonObject& record, const Shared& shared);
    static void fillDisbursement(ManagedObject& order, const QJsonObject& record,
                                 const Shared& shared);
    static void fillLine(ManagedObject& line, const QJsonObject& item, bool disbursement);
    // "PARENT: <parent> " then "CHILDS: <a>, <b>" (each part only when present).
    static QString relatedOrders(const QJsonObject& record, const Shared& shared);
    static QString childrenText(const QJsonValue& children);
};
