/*
 * Runs the importers one after another on the caller's context, logging the time each takes, and
 * then reports failed replacements. Most importers share the pass phrase and the load report; the
 * client configuration gets only the report's error message. The failure count is kept by
 * ImportFrame, not here, so it is reset before the first importer and read after the last.
 */
#include "sync/ReferenceDataImport.h"

#include "app/AppDelegate.h"
#include "login/ClientConfigurationLoader.h"
#include "store/StoreStack.h"
#include "sync/AllocationImporter.h"
#include "sync/CatalogueImporter.h"
#include "sync/HcpImporter.h"
#include "sync/ImportFrame.h"
#include "sync/LoadReport.h"
#include "sync/OrderImporter.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcReferenceImport, "kestrova.sync.import")

namespace {
// Runs one importer and notes how long it took.
template<typename Import> void timed(const char* name, Import&& import)
{
    // The import is called before this returns, so the callers' lambdas can safely capture their
    // arguments by reference.
    QElapsedTimer timer;
    timer.start();
    import();
    qCInfo(lcReferenceImport) << name << "imported in" << timer.elapsed() << "ms";
}
} // namespace

void ReferenceDataImport::importAll(ManagedObjectContext& context, const QString& passPhrase,
                                    bool canDisburse, LoadReport& report)
{
    report.ordersReplaced = false;
    // Without the reset, failures counted in an earlier load would be reported again after this
    // one.
    ImportFrame::resetFailedReplacements();
    timed("ALLOC header",
          [&] { AllocationImporter::popAllocHdrData(context, passPhrase, report); });
    timed("HCP", [&] { HcpImporter::popHcpData(context, passPhrase, report); });
    timed("ORDER", [&] { OrderImporter::popOrderData(context, passPhrase, report); });
    timed("PRODUCT", [&] { CatalogueImporter::popProductData(context, passPhrase, report); });
    timed("CLIENT", [&] { ClientConfigurationLoader::popClientData(report.loadErrorMsg); });
    timed("ALLOC", [&] { AllocationImporter::popAllocDetailData(context, passPhrase, report); });
    timed("USER", [&] { CatalogueImporter::popRepData(context, passPhrase, report); });
    timed("TERR", [&] { CatalogueImporter::popTerrData(context, passPhrase, report); });
    timed("FSA", [&] { CatalogueImporter::popFsaData(context, passPhrase, report); });
    // ReferenceDataLoad::items() downloads these two data sets under the same condition, so
    // otherwise there is no new file to import.
    if (canDisburse) {
        timed("REPINV", [&] { CatalogueImporter::popRepInv(context, passPhrase, report); });
        timed("DISB", [&] { OrderImporter::popDisbData(context, passPhrase, report); });
    }
    // Each failed replacement kept its old rows; the representative is told once per load.
    if (ImportFrame::failedReplacements() > 0) {
        // However many replacements failed, this is one report.
        if (AppDelegate* app = AppDelegate::shared())
            app->storeStack().reportFailure(StoreStack::Failure::Save);
    }
}
