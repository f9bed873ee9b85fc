#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// A fixed set of store connections shared by the service's worker threads: each request borrows
// one for as long as it reads and gives it back however the request ends (a damaged store
// throws), since a lost connection would leave the pool short for good.
template <typename Connection> class ConnectionPool {
public:
    // One connection, lent until the lease ends.
    class Lease {
    public:
        explicit Lease(ConnectionPool& pool) : m_pool(pool), m_connection(pool.Acquire()) {}
        ~Lease() { m_pool.Release(std::move(m_connection)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        Connection& operator*() const { return *m_connection; }
        Connection* operator->() const { return m_connection.get(); }

    private:
        ConnectionPool& m_pool;
        std::unique_ptr<Connection> m_connection;
    };

    // Only while no lease is out: the pool is filled at the start.
    void Add(std::unique_ptr<Connection> connection) { m_idle.push_back(std::move(connection)); }
    void Clear() { m_idle.clear(); }
    size_t Size() const { return m_idle.size(); }
    Connection& First() { return *m_idle.front(); }

private:
    std::unique_ptr<Connection> Acquire() {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return !m_idle.empty(); });
        auto connection = std::move(m_idle.back());
        m_idle.pop_back();
        return connection;
    }

    void Release(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(m_mutex);
            m_idle.push_back(std::move(connection));
        }
        m_released.notify_one();
    }

    std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<std::unique_ptr<Connection>> m_idle;
};
