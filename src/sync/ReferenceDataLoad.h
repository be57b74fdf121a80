#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>

// The download half of a reference-data load and its run state: the data sets one after
// another on one serial queue ("Featured Doc Downloader"), each reply checked and written
// unchanged as its encrypted data file; a stop skips every later item and the imports.
// run() is called on a worker thread, never the main thread.
class ReferenceDataLoad
{
public:
    struct Item
    {
        QString kind; // data-file name part and the overlay's detail line
        QString path; // service path; empty for the last item
    };

    // What the load needs of the screen that runs it.
    struct Hooks
    {
        // The deep toolbar update on the main thread (the worker waits); its connectivity.
        std::function<bool()> deepToolbarUpdate;
        // The screen's current connectivity (any thread).
        std::function<bool()> isOnline;
        // The overlay's title and detail line (any thread).
        std::function<void(const QString& title, const QString& detail)> showProgress;
        // The import step, run on the main thread while the worker waits; false when it could
        // not run (the screen has gone): the load stops.
        std::function<bool()> importAll;
        // Whether the screen that runs the load has gone (any thread): the load stops at its
        // next step and writes nothing more.
        std::function<bool()> cancelled;
    };

    static constexpr const char* queueName = "Featured Doc Downloader";
    static constexpr const char* populatingClient = "Populating Client";

    // The items in order; DISB and REPINV only for a client that disburses.
    static QList<Item> items(bool canDisburse);

    // Copies taken at the load's start.
    QString baseurl;
    QString urlsvc = QStringLiteral("TBD");
    QUrl url;
    QString passPhrase;
    QString encipheredClientId;
    bool canDisburse = false;
    // Each call's time-out (tests shorten it).
    std::chrono::milliseconds timeout{std::chrono::seconds(600)};

    // Run flags: "STOP" or empty.
    QString stop_process_motion;
    QString ended_session_stop;
    // The elapsed time of the last complete load.
    double elapsedSeconds = 0;

    // The driver: every item, then (unless stopped) the import step. Returns when all is done.
    void run(const Hooks& hooks);

    bool stopped() const { return stop_process_motion == QLatin1String("STOP"); }
    bool sessionEnded() const { return ended_session_stop == QLatin1String("STOP"); }

    // The body of the CLIENT call: the deciphered client id, or an empty object when it is
    // missing or cannot be deciphered.
    static QByteArray clientRequestBody(const QString& encipheredClientId);

private:
    void runItem(const Item& item, const Hooks& hooks);
    static bool isCancelled(const Hooks& hooks) { return hooks.cancelled && hooks.cancelled(); }
    // A written file's replacement of its old one runs beside the next downloads: its flush to
    // the disk at once, its rename after the earlier files' renames and only if they all
    // succeeded, so a stop still leaves later items' files as they were.
    void queueReplacement(const QString& kind, std::function<bool()> flush,
                          std::function<bool()> replace);
    // Whether every replacement queued so far succeeded; without wait, one still running
    // counts as succeeded.
    bool replacementsSucceeded(bool wait);

    std::shared_future<bool> m_replaced;
};
