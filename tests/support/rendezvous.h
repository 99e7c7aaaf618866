#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Where the threads of a test meet. A thread that never comes (it failed before) lets the
// others go on after the time limit, so the test fails on its checks instead of hanging.
class Rendezvous {
public:
    explicit Rendezvous(int expected)
        : m_expected(expected)
    {
    }

    void arrive()
    {
        const std::lock_guard lock(m_mutex);
        ++m_arrived;
        m_arrival.notify_all();
    }

    // False when the time ran out before everyone came.
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::unique_lock lock(m_mutex);
        return m_arrival.wait_for(lock, limit, [this] { return m_arrived >= m_expected; });
    }

    bool arriveAndWait()
    {
        arrive();
        return wait();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrival;
    int m_expected;
    int m_arrived = 0;
};
