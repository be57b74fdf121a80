#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Hands work to the main thread: later (async) or now, waiting for it (syncOnMain); and work
// that must not hold up the main thread to a background thread whose result comes back to the
// main thread (runInBackground). The main thread never waits for a worker; a worker may wait
// for the main thread, and that wait always ends.
class MainQueue
{
public:
    static bool isMainThread();
    // Runs fn on a later turn of the main event loop.
    static void async(std::function<void()> fn);
    // From any thread: runs fn(*context) on a later turn of the main event loop, provided
    // context (a guard made on the main thread) still exists then.
    template<typename T, typename Fn> static void async(QPointer<T> context, Fn fn)
    {
        async(std::function<void()>([context = std::move(context), fn = std::move(fn)]() mutable {
            if (context)
                fn(*context);
        }));
    }
    // Runs fn on the main thread and returns when it has run, or when the main thread ended
    // without running it (the application going away); a direct call on the main thread.
    static void syncOnMain(const std::function<void()>& fn);
    // From a worker: runs fn(*context) on the main thread and waits for it, provided context (a
    // guard made on the main thread, usually the screen the work is for) still exists when its
    // turn comes. Returns false, "cancelled", without running fn when the context has gone or
    // the main thread ended without running it: the worker then stops at its next step. On the
    // main thread: a direct call when the context exists.
    template<typename T, typename Fn> static bool syncOnMain(const QPointer<T>& context, Fn&& fn)
    {
        return waitForMain([&context, &fn] {
            if (!context)
                return false;
            fn(*context);
            return true;
        });
    }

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
                async(guard, [onMain](QObject&) mutable { onMain(); });
            } else {
                auto result = std::make_shared<Result>(work());
                async(guard, [onMain, result](QObject&) mutable { onMain(std::move(*result)); });
            }
        });
    }

private:
    // Runs step on the main thread and waits for it; its answer, or false when the main thread
    // ended without running it.
    static bool waitForMain(const std::function<bool()>& step);
    // Runs job on a thread of the background pool.
    static void startInBackground(std::function<void()> job);
};
