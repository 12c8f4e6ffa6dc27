#pragma once

#include <QEventLoop>
#include <QThread>

#include <memory>
#include <type_traits>

// Runs `work` on a thread of its own and returns its result, keeping the
// window thread's events flowing meanwhile (user input included: callers
// disable what must not be pressed twice). For short network calls that the
// window waits for, such as the connection test and the support form.
template <class Work>
auto RunOffThread(Work&& work) -> std::invoke_result_t<Work>
{
    using Result = std::invoke_result_t<Work>;
    Result result{};
    std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
    return result;
}
