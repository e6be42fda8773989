#pragma once

// Progress for long work that the GUI thread does in one go, such as saving
// ten million records through the grid's contract: a window-modal dialog that
// appears only once the work has run for about 0.3 s, so that quick work
// shows nothing. While it shows, the window repaints, input to it waits, and
// Esc or Cancel asks the work to stop.
//
//   WorkProgress progress(window, u"Saving an.csv…"_s, rowCount);
//   for (qint64 done = 0; ...; ++done)
//       if (!progress.goOn(done)) return cancelled();

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <memory>

class QProgressDialog;
class QWidget;

namespace form1 {

class WorkProgress {
public:
    /// How long work runs before its progress shows.
    static constexpr std::chrono::milliseconds kShowAfter { 300 };

    WorkProgress(QWidget* window, const QString& label, qint64 total, std::chrono::milliseconds showAfter);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    /// Reports that `done` of the total are done; false once the person has
    /// cancelled. Cheap enough to call for every record: it looks at the
    /// clock only every few hundred.
    [[nodiscard]] bool goOn(qint64 done)
    {
        if ((done & 255) != 0 && !m_cancelled)
            return true;
        return update(done);
    }

private:
    bool update(qint64 done);

    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
    qint64 m_total;
    qint64 m_updatedAt = -1;
    bool m_cancelled = false;
};

} // namespace form1
