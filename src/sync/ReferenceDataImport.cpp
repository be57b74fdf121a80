#include "sync/ReferenceDataImport.h"

#include "login/ClientConfigurationLoader.h"
#include "sync/AllocationImporter.h"
#include "sync/CatalogueImporter.h"
#include "sync/HcpImporter.h"
#include "sync/LoadReport.h"
#include "sync/OrderImporter.h"

void ReferenceDataImport::importAll(ManagedObjectContext& context, const QString& passPhrase,
                                    bool canDisburse, LoadReport& report)
{
    report.ordersReplaced = false;
    AllocationImporter::popAllocHdrData(context, passPhrase, report);
    HcpImporter::popHcpData(context, passPhrase, report);
    OrderImporter::popOrderData(context, passPhrase, report);
    CatalogueImporter::popProductData(context, passPhrase, report);
    ClientConfigurationLoader::popClientData(report.loadErrorMsg);
    AllocationImporter::popAllocDetailData(context, passPhrase, report);
    CatalogueImporter::popRepData(context, passPhrase, report);
    CatalogueImporter::popTerrData(context, passPhrase, report);
    CatalogueImporter::popFsaData(context, passPhrase, report);
    if (canDisburse) {
        CatalogueImporter::popRepInv(context, passPhrase, report);
        OrderImporter::popDisbData(context, passPhrase, report);
    }
}
