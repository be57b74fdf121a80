#pragma once

#include <functional>

// Hands work to the main thread: later (async) or now, waiting for it (syncOnMain).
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
};
