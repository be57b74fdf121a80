#pragma once

#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>

class LocationProvider;
class QWidget;
class ViewController;

// The small routines many screens share: the one-button alert, the nil guard, the endings of
// the status overlay, the ended-session alert, the Sync badge and the centred sheet anchor.
class ScreenRoutines
{
public:
    enum class BasicMessageOption { None, RefreshSyncBadge, DismissPresented };
    // One alert, one destructive-style button without a handler. Title and message are looked
    // up in the localisation table; a button titled "OK" is not.
    static void basicMessage(ViewController* screen, const QString& title, const QString& message,
                             const QString& button,
                             BasicMessageOption option = BasicMessageOption::None);

    // The value, or the fallback for none or null (the value itself is never converted).
    static QVariant stringOrEmptyString(const QVariant& value,
                                        const QVariant& fallback = QVariant(QString()));

    enum class Wording { Reports, DashboardAndDetail };
    static void dismiss();
    static void dismissSuccess();
    static void dismissNoRecords(Wording wording = Wording::Reports);
    static void dismissError(Wording wording = Wording::Reports);

    // "Ended Session" / "Session has expired"; its "Login" makes a fresh tab bar the root.
    static void showEndedSessionAlert(ViewController* screen);

    // Counts the orders waiting for upload and sets the badge of the screen's Sync tab.
    static int updateSyncBadge(ViewController* screen);

    // The anchor of an action sheet centred on the view.
    static QRectF sourceRectForCenteredAlertController(const QWidget* view);

    // Fits a table's header to the compressed height of the screen's search bar.
    static void fnResizeTableViewHeaderHeight(QWidget* header, const QWidget* searchBar);

    // Starts location updates for the screen (which owns the provider); each batch of fixes
    // goes to onFix as "%f" texts. Screens call it only when globalLocationTrack is "YES".
    static LocationProvider* CurrentLocationIdentifier(
        ViewController* screen,
        std::function<void(const QString& latitude, const QString& longitude)> onFix);
};
