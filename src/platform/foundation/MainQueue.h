#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Hands work to the main thread: later (async) or now, waiting for it (syncOnMain); and work
// that must not hold up the main thread to a background thread whose result comes back to the
// main thread (runInBackground).
class MainQueue
{
public:
    static bool isMainThread();
    // Runs fn on a later turn of the main event loop.
    static void async(std::function<void()> fn);
    // Runs fn on the main thread and returns when it has run; a direct call on the main thread.
    static void syncOnMain(const std::function<void()>& fn);

    template<typename Result> static Result syncOnMainResult(const std::function<Result()>& fn)
    {
        Result result{};
        syncOnMain([&] { result = fn(); });
        return result;
    }

    // Runs work on a background thread, then onMain with its result on a later turn of the main
    // event loop, provided context (a main-thread object, usually the screen that asked) still
    // exists then; a screen that went away in the meantime gets nothing. Nobody waits: the main
    // thread goes on with its event loop while the work runs, and no event loop is nested.
    template<typename Work, typename OnMain>
    static void runInBackground(Work work, QObject* context, OnMain onMain)
    {
        using Result = std::invoke_result_t<Work&>;
        QPointer<QObject> guard(context);
        startInBackground([work = std::move(work), guard, onMain = std::move(onMain)]() mutable {
            if constexpr (std::is_void_v<Result>) {
                work();
                deliver(guard, [onMain]() mutable { onMain(); });
            } else {
                auto result = std::make_shared<Result>(work());
                deliver(guard, [onMain, result]() mutable { onMain(std::move(*result)); });
            }
        });
    }

private:
    // Runs job on a thread of the background pool.
    static void startInBackground(std::function<void()> job);
    // From a background thread: runs fn on the main thread later, if context is still there.
    static void deliver(const QPointer<QObject>& context, std::function<void()> fn);
};
