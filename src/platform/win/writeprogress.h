#pragma once
// How a long write reports how far it has come and learns that it must stop.

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

namespace nelbo {

// Told from time to time how many of the items to write are written; answers false to stop.
using WriteProgress = std::function<bool(qint64 done, qint64 total)>;

// Calls a WriteProgress a few times a second at most, whatever the number of items. A writer
// calls step() for each item and stops (throwing err::UserInterrupt) when it gives false.
class ProgressTicker {
public:
    ProgressTicker(WriteProgress progress, qint64 total) : m_progress(std::move(progress)), m_total(total)
    {
        m_clock.start();
    }

    bool step(qint64 done)
    {
        if (!m_progress || (done & 0x3F) != 0 || m_clock.elapsed() < IntervalMs)
            return true;
        m_clock.restart();
        return m_progress(done, m_total);
    }
    // The last report, when everything is written.
    bool finish()
    {
        return !m_progress || m_progress(m_total, m_total);
    }

private:
    static constexpr qint64 IntervalMs = 40;
    WriteProgress m_progress;
    qint64 m_total;
    QElapsedTimer m_clock;
};

} // namespace nelbo
