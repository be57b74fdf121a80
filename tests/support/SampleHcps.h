#pragma once

#include <QString>
#include <QStringList>

class ManagedObjectContext;

// Made-up reference data for the HCP screens' tests, screenshots and benchmark: HCPs with
// accented names and addresses in three territories, the postal areas of those territories,
// their allocations and a few batches of stock. The same count and seed give the same rows.
class SampleHcps
{
public:
    // count HCPs; the first three are fixed (Hélène Bélanger, H2X; Noah O'Brien, K1A; and one
    // with no values but its ids), the others generated. Not saved.
    static void insertHcps(ManagedObjectContext& context, int count, quint32 seed = 7);
    // Postal areas H2X, H3A (territory T01, 2 and 4 days), K1A (T02, 3 and 5 days), M5V (T03).
    static void insertPostalAreas(ManagedObjectContext& context);
    // Three allocations of T01 and two of T02 (one product in both), as the server sends them.
    static void insertAllocations(ManagedObjectContext& context);
    // Three batches: two of one product in different lots and one of another.
    static void insertInventory(ManagedObjectContext& context);
    // Everything above, saved.
    static bool insertAll(ManagedObjectContext& context, int hcpCount);

    static QStringList firstNames();
    static QStringList lastNames();
};
