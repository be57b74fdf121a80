#pragma once

#include <QStringList>

// What the importers of one reference-data load leave for the synchronisation screen: the
// messages about data files and the counters the data-load report shows. An importer sets its
// counters only when its file passed validation.
struct LoadReport
{
    QStringList loadErrorMsg;
    qint64 tot_time = 0;
    qint64 tot_hcp = 0;
    qint64 tot_prod = 0;
    qint64 tot_terr = 0;
    qint64 tot_alloc = 0;
    qint64 tot_orders = 0;
    qint64 tot_disb = 0;
    qint64 tot_repinv = 0;
    qint64 noHcpFound = 0;
    qint64 noAllocationFound = 0;
    // Whether this load's order import ran its deletion (the disbursement import relies on it).
    bool ordersReplaced = false;
};
