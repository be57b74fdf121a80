#pragma once

#include <QJsonArray>
#include <QJsonObject>

class ManagedObjectContext;
struct LoadReport;

// The plain data sets, each replacing its entity's rows: PRODUCT into Product, USER into one
// Rep, TERR into Territory, FSA into TerritoryFSA and REPINV into RepInventory.
class CatalogueImporter
{
public:
    static void popProductData(ManagedObjectContext& context, const QString& passPhrase,
                               LoadReport& report);
    static void popRepData(ManagedObjectContext& context, const QString& passPhrase,
                           LoadReport& report);
    static void popTerrData(ManagedObjectContext& context, const QString& passPhrase,
                            LoadReport& report);
    static void popFsaData(ManagedObjectContext& context, const QString& passPhrase,
                           LoadReport& report);
    static void popRepInv(ManagedObjectContext& context, const QString& passPhrase,
                          LoadReport& report);

    enum class ListKind { Product, Territory, PostalArea, RepInventory };
    // The rows of a validated array; returns the number of records (the counter's value).
    static qint64 importList(ManagedObjectContext& context, ListKind kind,
                             const QJsonArray& records);
    static void importRep(ManagedObjectContext& context, const QJsonObject& object);
};
