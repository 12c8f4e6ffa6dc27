#pragma once

#include <utility>

// What a worker hands its boss. The boss takes ownership when the post
// succeeds and frees it after handling it, handled or not; when the post
// fails (the boss is gone) the worker still owns it, so every record is freed
// exactly once by whoever holds the unique_ptr at the end.
struct TWorkerPost
{
    virtual ~TWorkerPost() = default;
};

// A family's own record (TSEWorkerResult, TPPCWorkerResult...) wrapped for the post.
template <class Record>
struct TWorkerPostOf final : TWorkerPost
{
    explicit TWorkerPostOf(Record record)
        : Value(std::move(record))
    {
    }
    Record Value;
};
